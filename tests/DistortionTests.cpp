/*
 * Drives DistortionFx with constants, a ramp, a phase-continuous sine and noise, and compares the
 * processed buffer with numbers worked out beforehand or with a second unit. The second unit gets
 * the same input, and where it differs in a setting, its output serves as the target. Since
 * process works in place, tests copy the input first when they need it afterwards. State carried
 * between calls, such as the hold, the crossfade and the on/off fade, is tested by splitting the
 * signal over several blocks.
 */
#include "dsp/DistortionFx.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

using morva::test::constantBuffer;
using morva::test::isFiniteAndWithin;
using morva::test::noiseBuffer;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int crossfadeSamples = 480;   // 10 ms at 48 kHz
    constexpr int fadeSamples = 1440;       // 30 ms at 48 kHz

    // Two cycles of a 100 Hz tone per 960 samples; each block continues the phase.
    juce::AudioBuffer<float> toneBlock (int channels, int samples, int offset)
    {
        // One cycle is 480 samples, and offset is the number of samples already sent. A block of
        // 500 at offset 0 has to be followed by offset 500, or the tone jumps at the block border.
        juce::AudioBuffer<float> buffer (channels, samples);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (ch, i, 0.3f * (float) std::sin (juce::MathConstants<double>::twoPi * 100.0 * (i + offset) / rate));
        return buffer;
    }

    // Routing and mode are set before prepare, so the first block starts no crossfade.
    void setUp (DistortionFx& fx, int type, int routing, int mode, float mix = 1.0f)
    {
        fx.setRouting (routing);
        fx.setFilterMode (mode);
        fx.prepare (rate, 512);
        fx.setType (type);
        fx.setMix (mix);
    }

    // On a mismatch the ASSERT macros leave only this helper; the calling test carries on. With
    // the default tolerance of 0 the samples have to be equal. The loop limits come from a, so b
    // must hold at least as many samples.
    void expectSameBuffers (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, float tolerance = 0.0f)
    {
        ASSERT_EQ (a.getNumChannels(), b.getNumChannels());
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                ASSERT_NEAR (a.getSample (ch, i), b.getSample (ch, i), tolerance) << "channel " << ch << ", sample " << i;
    }
}

TEST (Distortion, ShapersFollowTheirCurvesWithDriveCompensation)
{
    struct Case { int type; float driveDb; float input; float expected; };
    // The last row spells out its arithmetic: 0.2 times 1.9952623, the gain of 6 dB, times the
    // compensation factor 0.7152539 gives about 0.2854. Holding a constant input does not alter
    // it, so nothing else enters the product.
    const Case cases[] = {
        { DistortionFx::softClip, 0.0f, 0.1f, 0.792f },
        { DistortionFx::softClip, 0.0f, -0.05f, -0.4365f },
        { DistortionFx::softClip, 18.0f, 0.1f, 0.264738f },   // clipped to 1, times the 18 dB compensation
        { DistortionFx::softClip, 6.0f, 0.02f, 0.251973f },
        { DistortionFx::softClip, -6.0f, 0.1f, 0.792f },      // negative drive counts as 0 dB
        { DistortionFx::softClip, 30.0f, 0.1f, 0.264738f },   // drive is limited to 18 dB
        { DistortionFx::tube, 0.0f, 0.05f, 0.537050f },
        { DistortionFx::tube, 0.0f, -0.05f, -0.345214f },     // the negative half is driven less
        { DistortionFx::tube, 18.0f, 0.5f, 0.264738f },
        { DistortionFx::tapeSat, 0.0f, 0.1f, 0.380204f },     // after the low-pass has settled on DC
        { DistortionFx::tapeSat, 6.0f, -0.2f, -0.659260f },
        { DistortionFx::downsample, 6.0f, 0.2f, 0.2f * 1.9952623f * 0.7152539f },
    };

    for (const auto& c : cases)
    {
        DistortionFx fx;
        setUp (fx, c.type, DistortionFx::routingOff, DistortionFx::lowPass);
        fx.setDrive (c.driveDb);

        // At 48 kHz the ramp takes 720 samples, which leaves over 1300 for the tape low-pass to
        // settle. Only the last sample, 2047, is compared, because earlier ones may still be on
        // the way.
        auto buffer = constantBuffer (2, 2048, c.input);   // longer than the 15 ms drive ramp
        fx.process (buffer);

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR (buffer.getSample (ch, 2047), c.expected, 1.0e-4f)
                << "type " << c.type << ", drive " << c.driveDb << " dB, input " << c.input;
    }
}

// The input rises by 0.001 per sample, so each output value tells which input sample it was taken
// from. Index 40, for example, must give 40 / 18 * 18 = 36 in integer arithmetic, that is 0.036.
// The hold from index 18 to 35 begins inside the third block, so the counter and the held value
// have to survive calls to process.
TEST (Distortion, DownsampleHoldsEachValueForEighteenSamplesAcrossBlocks)
{
    DistortionFx fx;
    setUp (fx, DistortionFx::downsample, DistortionFx::routingOff, DistortionFx::lowPass);

    constexpr int total = 200, blockSize = 7;   // blocks that do not divide the hold length
    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min (blockSize, total - start);
        juce::AudioBuffer<float> buffer (1, n);
        for (int i = 0; i < n; ++i)
            buffer.setSample (0, i, (float) (start + i) / 1000.0f);
        fx.process (buffer);

        for (int i = 0; i < n; ++i)
        {
            const int index = start + i;
            ASSERT_NEAR (buffer.getSample (0, i), (float) (index / 18 * 18) / 1000.0f, 1.0e-6f) << "sample " << index;
        }
    }
}

// The only difference between the units is the prepare call, so exact equality shows that the
// initial state matches 44100 Hz. The block of 1024 samples is twice the size announced to
// prepare.
TEST (Distortion, RunsBeforePrepareAsAtTheDefaultRate)
{
    DistortionFx unprepared, prepared;
    prepared.prepare (44100.0, 512);

    auto expected = noiseBuffer (2, 1024, 0.5f);
    auto buffer = expected;
    for (auto* fx : { &unprepared, &prepared })
    {
        fx->setRouting (DistortionFx::routingPre);
        fx->setType (DistortionFx::tube);
        fx->setMix (1.0f);
    }
    unprepared.process (buffer);
    prepared.process (expected);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (ch, i), expected.getSample (ch, i)) << ch << " " << i;
}

TEST (Distortion, MixZeroLeavesTheSignalUntouched)
{
    // The comparison has no tolerance, so a mix of 0.0001 has to count as off: blending in even
    // that share of a fully driven tube signal would alter samples.
    for (const float mix : { 0.0f, 0.0001f })
        for (int routing = 0; routing < 3; ++routing)
        {
            DistortionFx fx;
            setUp (fx, DistortionFx::tube, routing, DistortionFx::bandPass, mix);
            fx.setDrive (18.0f);

            auto buffer = noiseBuffer (2, 1024, 0.8f);
            const auto input = buffer;
            fx.process (buffer);
            expectSameBuffers (buffer, input);
        }
}

TEST (Distortion, RoutingAndModeChangesCrossfadeFromTheLastOutputOverTenMilliseconds)
{
    // Unit a switches after the first block; unit b runs the new setting from the start. The
    // filter's state does not depend on its mode, so b's output is what a fades towards.
    struct Case { const char* name; int routingBefore, modeBefore, routingAfter, modeAfter; float firstMix; };
    const Case cases[] = {
        { "mode", DistortionFx::routingPost, DistortionFx::lowPass, DistortionFx::routingPost, DistortionFx::highPass, 1.0f },
        { "routing", DistortionFx::routingOff, DistortionFx::lowPass, DistortionFx::routingPre, DistortionFx::lowPass, 1.0f },
        { "after bypass", DistortionFx::routingPost, DistortionFx::lowPass, DistortionFx::routingPost, DistortionFx::bandPass, 0.0f },
    };

    for (const auto& c : cases)
    {
        DistortionFx a, b;
        setUp (a, DistortionFx::softClip, c.routingBefore, c.modeBefore, c.firstMix);
        setUp (b, DistortionFx::softClip, c.routingAfter, c.modeAfter, c.firstMix);

        // The 500 samples end 19 samples into the second cycle, where the input is about 0.074, so
        // the crossfade does not start from zero.
        auto first = toneBlock (2, 500, 0);
        auto firstB = first;
        a.process (first);
        b.process (firstB);

        a.setRouting (c.routingAfter);
        a.setFilterMode (c.modeAfter);
        a.setMix (1.0f);
        b.setMix (1.0f);
        auto second = toneBlock (2, 1000, 500);
        auto target = second;
        a.process (second);
        b.process (target);

        // A bypassed block hands its last input on as the sample the crossfade starts from.
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto held = first.getSample (ch, 499);
            for (int i = 0; i < 1000; ++i)
            {
                // Sample 0 is already 1/480 of the way, sample 239 is halfway and sample 479
                // reaches the target, after which both units agree. The starting point is one
                // fixed value per channel; the old setting does not run on beneath the fade.
                const auto c01 = std::min (1.0f, (float) (i + 1) / crossfadeSamples);
                const auto expected = held + c01 * (target.getSample (ch, i) - held);
                ASSERT_NEAR (second.getSample (ch, i), expected, 1.0e-5f) << c.name << ", channel " << ch << ", sample " << i;
            }
        }
    }
}

TEST (Distortion, TypeChangeSwitchesAtOnce)
{
    DistortionFx a, b;
    setUp (a, DistortionFx::tube, DistortionFx::routingOff, DistortionFx::lowPass);
    setUp (b, DistortionFx::softClip, DistortionFx::routingOff, DistortionFx::lowPass);

    auto first = toneBlock (2, 500, 0);
    auto firstB = first;
    a.process (first);
    b.process (firstB);

    // Until this call the units differ only in type. They have to agree from the next sample on,
    // which leaves no room for a crossfade as with routing or mode, nor for anything left over
    // from the tube shaper.
    a.setType (DistortionFx::softClip);
    auto second = toneBlock (2, 500, 500);
    auto target = second;
    a.process (second);
    b.process (target);
    expectSameBuffers (second, target, 1.0e-6f);
}

TEST (Distortion, SwitchingOffFadesToDryOverThirtyMillisecondsThenBypassesAndBack)
{
    DistortionFx a, reference;   // reference stays on: its output is the shaped signal
    setUp (a, DistortionFx::tube, DistortionFx::routingOff, DistortionFx::lowPass);
    setUp (reference, DistortionFx::tube, DistortionFx::routingOff, DistortionFx::lowPass);

    int offset = 0;
    auto run = [&] (int samples, juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& out, juce::AudioBuffer<float>& shaped)
    {
        input = toneBlock (2, samples, offset);
        out = input;
        shaped = input;
        a.process (out);
        reference.process (shaped);
        offset += samples;
    };

    juce::AudioBuffer<float> input, out, shaped;
    run (256, input, out, shaped);
    expectSameBuffers (out, shaped, 1.0e-6f);

    // Off has to come first, since the unit starts switched on and the second pass fades back in
    // from the bypass that the first one ends in.
    for (const bool on : { false, true })
    {
        a.setEnabled (on);
        run (fadeSamples + 200, input, out, shaped);
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            // Here d is the shaped share. When switching off, sample 719 has a ramp of 720 / 1440
            // = 0.5 and is an even blend; from sample 1439 on d is 0 and the dry input remains.
            // The 200 extra samples check that the end value holds.
            const auto ramp = std::min (1.0f, (float) (i + 1) / fadeSamples);
            const auto d = on ? ramp : 1.0f - ramp;
            const auto x = input.getSample (0, i);
            ASSERT_NEAR (out.getSample (0, i), x + d * (shaped.getSample (0, i) - x), 1.0e-5f) << (on ? "on " : "off ") << i;
        }

        if (! on)
        {
            // The reference processes these 300 samples too, so the fade back in is measured
            // against a unit that never paused.
            run (300, input, out, shaped);   // faded out: bypassed, bit for bit
            expectSameBuffers (out, input);
        }
    }
}

TEST (Distortion, OnlyTheFirstTwoChannelsAreShaped)
{
    DistortionFx stereo, mono, three;
    for (auto* fx : { &stereo, &mono, &three })
        setUp (*fx, DistortionFx::tapeSat, DistortionFx::routingPre, DistortionFx::bandPass);

    const auto input = noiseBuffer (3, 512, 0.5f);
    // The three-channel buffer is a copy of its own, so input keeps the unprocessed third channel
    // for the comparison below.
    juce::AudioBuffer<float> stereoBuffer (2, 512), monoBuffer (1, 512), threeBuffer (input);
    stereoBuffer.copyFrom (0, 0, input, 0, 0, 512);
    stereoBuffer.copyFrom (1, 0, input, 1, 0, 512);
    monoBuffer.copyFrom (0, 0, input, 0, 0, 512);

    stereo.process (stereoBuffer);
    mono.process (monoBuffer);
    three.process (threeBuffer);

    for (int i = 0; i < 512; ++i)
    {
        ASSERT_EQ (monoBuffer.getSample (0, i), stereoBuffer.getSample (0, i)) << i;
        ASSERT_EQ (threeBuffer.getSample (1, i), stereoBuffer.getSample (1, i)) << i;
        ASSERT_EQ (threeBuffer.getSample (2, i), input.getSample (2, i)) << i;
    }
}

TEST (Distortion, StaysFiniteAndBoundedAtEveryRateWithExtremeSettings)
{
    for (const double sampleRate : { 22050.0, 32000.0, 44100.0, 96000.0, 192000.0 })
        for (int type = 0; type < 4; ++type)
            for (int routing = 0; routing < 3; ++routing)
                for (int mode = 0; mode < 3; ++mode)
                {
                    DistortionFx fx;
                    fx.prepare (sampleRate, 256);
                    fx.setType (type);
                    fx.setRouting (routing);
                    fx.setFilterMode (mode);
                    fx.setMix (1.0f);
                    fx.setDrive (18.0f);
                    fx.setQ (10.0f);

                    for (int block = 0; block < 16; ++block)
                    {
                        // 20000 Hz lies above half the sample rate at 22050 and 32000 Hz, so the
                        // filter has to stay stable when asked for more than the rate can carry.
                        // The jump to 5 Hz at block 8 comes without a reset, right after eight
                        // loud blocks.
                        fx.setFilterFrequency (block < 8 ? 20000.0f : 5.0f);
                        auto buffer = noiseBuffer (2, 256, 4.0f, block + 1);
                        fx.process (buffer);
                        ASSERT_TRUE (isFiniteAndWithin (buffer, 100.0f))
                            << sampleRate << " Hz, type " << type << ", routing " << routing << ", mode " << mode
                            << ", block " << block;
                    }
                }
}
