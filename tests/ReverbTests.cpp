/*
 * Renders test signals through the reverb unit and compares the result with a second rendering
 * whose relation to it is known: a JUCE reverb set up by hand, a second unit with one setting
 * changed, or the untouched input. Units are prepared first and then given their settings; where
 * ramps would blur a comparison, silence is run through until they end. Rendering works in place,
 * so inputs needed later are copied beforehand. The remaining checks cover level bounds, tail
 * decay and a unit that was never prepared.
 */
#include "dsp/ReverbFx.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

using morva::test::isFiniteAndWithin;
using morva::test::noiseBuffer;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int settleSamples = 4800;   // 100 ms: longer than every ramp of the unit and its core

    template <typename Unit>
    void render (Unit& unit, juce::AudioBuffer<float>& buffer, int blockSize = 512)
    {
        // Each block is a view onto the caller's samples, not a copy, so the unit's output lands
        // directly in the buffer. The last block may be shorter: 12000 samples give 23 blocks of
        // 512 and one of 224. The block size must be above zero or the loop never advances.
        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            const int n = std::min (blockSize, buffer.getNumSamples() - start);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
            unit.process (block);
        }
    }

    // Settings must be made before this call, as their ramps run out during the silence. Silence
    // also leaves no reverb tail behind that would leak into the measured part.
    template <typename Unit>
    void settle (Unit& unit, int channels)
    {
        juce::AudioBuffer<float> silence (channels, settleSamples);
        silence.clear();
        render (unit, silence);
    }

    // A tolerance of 0 demands equal samples. Only the channel counts are compared up front, so b
    // must be at least as long as a. A failed assertion leaves this helper at the first differing
    // sample, which keeps the output to one message.
    void expectNearBuffers (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, float tolerance, const char* what)
    {
        ASSERT_EQ (a.getNumChannels(), b.getNumChannels());
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                ASSERT_NEAR (a.getSample (ch, i), b.getSample (ch, i), tolerance) << what << ", channel " << ch << ", sample " << i;
    }

    // JUCE's reverb alone, wet only, behind the unit's default cuts (300 Hz and 20 kHz).
    struct ReferenceReverb
    {
        ReferenceReverb (float roomSize, float damping, float width)
        {
            core.prepare ({ rate, 512, 2 });
            juce::dsp::Reverb::Parameters parameters;
            parameters.roomSize = roomSize;
            parameters.damping = damping;
            parameters.wetLevel = 1.0f;
            parameters.dryLevel = 0.0f;
            parameters.width = width;
            core.setParameters (parameters);
            core.reset();

            // Each filter serves one channel and keeps that channel's state, so it is prepared as
            // mono and later called with channel index 0, whichever side it filters.
            for (auto* filter : { &lowCuts[0], &lowCuts[1], &highCuts[0], &highCuts[1] })
                filter->prepare ({ rate, 512, 1 });
            for (int ch = 0; ch < 2; ++ch)
            {
                lowCuts[ch].setType (juce::dsp::StateVariableTPTFilterType::highpass);
                lowCuts[ch].setCutoffFrequency (300.0f);
                highCuts[ch].setType (juce::dsp::StateVariableTPTFilterType::lowpass);
                highCuts[ch].setCutoffFrequency (20000.0f);
            }
        }

        void process (juce::AudioBuffer<float>& buffer)
        {
            // The inner call is the low cut, so the signal passes it first and the high cut
            // second, and both before the reverb core, which then replaces the buffer with its wet
            // output.
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, highCuts[ch].processSample (0, lowCuts[ch].processSample (0, buffer.getSample (ch, i))));

            juce::dsp::AudioBlock<float> block (buffer);
            core.process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        juce::dsp::Reverb core;
        juce::dsp::StateVariableTPTFilter<float> lowCuts[2], highCuts[2];
    };

    // The mix is set because a unit left at its default mix passes its input unchanged, as the mix
    // test below shows.
    void prepareWet (ReverbFx& fx, double sampleRate = rate, int maxBlock = 512)
    {
        fx.prepare (sampleRate, maxBlock);
        fx.setMix (1.0f);
    }
}

TEST (Reverb, PlateAndHallDriveTheCoreWithTheirVoicingsAndNoPreDelay)
{
    // The expected core values follow from the rows: hall adds 0.38 to the size and takes 0.05 off
    // the damping, plate takes 0.05 off the size and 0.25 off the damping, and the results are
    // held within 0 to 1. Hall with size 0.7 and damping 0 gives 1.08 and -0.05, so the core gets
    // 1 and 0. The core width depends on the mode alone.
    struct Case { bool hall; float size, damping; float coreRoom, coreDamping, coreWidth; int channels; };
    const Case cases[] = {
        { false, 0.5f, 0.5f, 0.45f, 0.25f, 0.65f, 2 },
        { true, 0.5f, 0.5f, 0.88f, 0.45f, 1.0f, 2 },
        { true, 1.0f, 0.2f, 1.0f, 0.15f, 1.0f, 2 },     // 1.38 held at 1
        { false, 0.0f, 1.0f, 0.0f, 0.75f, 0.65f, 2 },   // -0.05 held at 0
        { false, 0.5f, 0.5f, 0.45f, 0.25f, 0.65f, 1 },  // one channel: the core runs in mono
        { true, 0.7f, 0.0f, 1.0f, 0.0f, 1.0f, 1 },
    };

    for (const auto& c : cases)
    {
        ReverbFx fx;
        prepareWet (fx);
        fx.setHall (c.hall);
        fx.setSize (c.size);
        fx.setDamping (c.damping);
        settle (fx, c.channels);

        // The reference gets the same stretch of silence, since the JUCE core ramps its own
        // parameters too.
        ReferenceReverb reference (c.coreRoom, c.coreDamping, c.coreWidth);
        settle (reference, c.channels);

        auto out = noiseBuffer (c.channels, 12000, 0.5f);
        auto expected = out;
        render (fx, out);
        render (reference, expected);
        expectNearBuffers (out, expected, 1.0e-5f, c.hall ? "hall" : "plate");
    }
}

TEST (Reverb, PreDelayShiftsTheWetSignalByItsLength)
{
    ReverbFx direct, delayed;
    for (auto* fx : { &direct, &delayed })
        prepareWet (*fx);
    delayed.setPreDelay (250.0f);   // held at 200 ms: 9600 samples
    for (auto* fx : { &direct, &delayed })
        settle (*fx, 2);

    // The buffers are 13600 samples long: 4000 of noise, then room for the delayed unit to bring
    // out its answer to all of them.
    constexpr int shift = 9600;
    auto input = noiseBuffer (2, 4000, 0.5f);
    juce::AudioBuffer<float> a (2, shift + 4000), b (2, shift + 4000);
    a.clear();
    b.clear();
    for (int ch = 0; ch < 2; ++ch)
    {
        a.copyFrom (ch, 0, input, ch, 0, 4000);
        b.copyFrom (ch, 0, input, ch, 0, 4000);
    }
    render (direct, a);
    render (delayed, b);

    // Exactly zero, not just quiet: with the mix at 1, any dry signal or early wet sample would
    // show here.
    EXPECT_EQ (b.getMagnitude (0, shift), 0.0f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4000; ++i)
            ASSERT_NEAR (b.getSample (ch, shift + i), a.getSample (ch, i), 1.0e-6f) << ch << ", " << i;
}

TEST (Reverb, WidthScalesTheWetSideSignal)
{
    // Width 5 expects the same result as width 2, where the range ends. The gain of 0.88 appears
    // at width 2 and not at 0.5 or below.
    struct Case { float width; float gain; };
    const Case cases[] = { { 0.0f, 1.0f }, { 0.5f, 1.0f }, { 2.0f, 0.88f }, { 5.0f, 0.88f } };

    for (const auto& c : cases)
    {
        ReverbFx plain, shaped;
        for (auto* fx : { &plain, &shaped })
            prepareWet (*fx);
        shaped.setWidth (c.width);
        for (auto* fx : { &plain, &shaped })
            settle (*fx, 2);

        auto a = noiseBuffer (2, 6000, 0.5f);
        auto b = a;
        render (plain, a);
        render (shaped, b);

        const auto w = std::min (c.width, 2.0f);
        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            // Split the plain output into mid and side, scale the side and join them again. At
            // width 2, a pair of 0.2 and 0.1 has mid 0.15 and side 0.05, doubled to 0.1; with the
            // gain this gives 0.22 and 0.044. The plain unit keeps its default width, which has to
            // leave the side as it is.
            const auto mid = (a.getSample (0, i) + a.getSample (1, i)) * 0.5f;
            const auto side = (a.getSample (0, i) - a.getSample (1, i)) * 0.5f * w;
            ASSERT_NEAR (b.getSample (0, i), (mid + side) * c.gain, 1.0e-5f) << "width " << c.width << ", " << i;
            ASSERT_NEAR (b.getSample (1, i), (mid - side) * c.gain, 1.0e-5f) << "width " << c.width << ", " << i;
        }
    }
}

// The mix is never set here, so the test also pins the default to 0. Nothing is settled either, so
// a ramp coming down from another mix would show in the first samples.
TEST (Reverb, MixZeroPassesTheInputUntouched)
{
    ReverbFx fx;
    fx.prepare (rate, 512);
    fx.setHall (true);
    auto buffer = noiseBuffer (2, 3000, 0.7f);
    const auto input = buffer;
    render (fx, buffer);
    expectNearBuffers (buffer, input, 0.0f, "mix 0");
}

TEST (Reverb, SwitchedOffTheTailDecaysWhileTheDryKeepsItsLevel)
{
    // Unit a hears a tone after switching off, unit b silence: if no new input enters, both
    // carry the same decaying tail.
    ReverbFx a, b;
    for (auto* fx : { &a, &b })
    {
        fx->prepare (rate, 512);
        fx->setMix (0.5f);
        // 200 ms of the same kind of noise fills both reverbs, so there is a tail to follow once
        // they are switched off.
        auto excitation = noiseBuffer (2, 9600, 0.5f);
        render (*fx, excitation);
        fx->setEnabled (false);
    }

    const int length = 3 * 48000;
    juce::AudioBuffer<float> tone (2, length), tail (2, length);
    tail.clear();
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            tone.setSample (ch, i, 0.3f * (float) std::sin (0.02 * i));
    auto withTone = tone;
    render (a, withTone);
    render (b, tail);

    for (int ch = 0; ch < 2; ++ch)
    {
        // At a mix of 0.5 the dry part is half the tone. Taking it away leaves the wet part of
        // unit a, which has to equal the output of unit b, whose dry input is silence.
        for (int i = 0; i < length; ++i)
            ASSERT_NEAR (withTone.getSample (ch, i) - 0.5f * tone.getSample (ch, i), tail.getSample (ch, i), 1.0e-6f)
                << "channel " << ch << ", sample " << i;

        // Two stretches of 100 ms, the second starting half a second in. The lower bound on the
        // first keeps a unit that cuts its tail off at once from passing.
        const auto early = tail.getRMSLevel (ch, 0, 4800);
        const auto later = tail.getRMSLevel (ch, 24000, 4800);
        EXPECT_GT (early, 0.01f);
        EXPECT_LT (later, 0.5f * early);
        EXPECT_LT (tail.getMagnitude (ch, length - 4800, 4800), 1.0e-4f);   // died away: half the input remains
    }
}

TEST (Reverb, BlocksLongerThanPreparedRunInPreparedPieces)
{
    ReverbFx whole, pieces;
    for (auto* fx : { &whole, &pieces })
    {
        fx->prepare (rate, 64);
        fx->setMix (0.6f);
        fx->setSize (0.9f);
        fx->setPreDelay (3.0f);
    }

    auto a = noiseBuffer (2, 2000, 0.5f);
    auto b = a;
    // One call with 2000 samples against 31 calls with 64 and one with 16. The results must be
    // identical, so the long block has to be divided at the same places, with any running ramp
    // advancing in the same steps.
    render (whole, a, 2000);
    render (pieces, b, 64);
    expectNearBuffers (a, b, 0.0f, "oversized block");
}

TEST (Reverb, StaysFiniteAndBoundedAtEveryRateWithExtremeSettings)
{
    // At 22050 and 32000 Hz the cut of 20000 Hz lies above half the sample rate, where a filter's
    // tuning can break down. Giving both cuts the same value also makes the two filters meet at
    // one frequency.
    for (const double sampleRate : { 22050.0, 32000.0, 44100.0, 96000.0, 192000.0 })
        for (const bool hall : { false, true })
            for (const float cut : { 0.0f, 20.0f, 20000.0f })   // 0: the cuts prepare sets
            {
                ReverbFx fx;
                prepareWet (fx, sampleRate);
                fx.setHall (hall);
                fx.setSize (1.0f);
                fx.setDamping (0.0f);
                fx.setWidth (2.0f);
                fx.setPreDelay (200.0f);
                if (cut > 0.0f)
                    fx.setCuts (cut, cut);

                auto buffer = noiseBuffer (2, 16384, 4.0f);
                render (fx, buffer);
                ASSERT_TRUE (isFiniteAndWithin (buffer, 1000.0f))
                    << sampleRate << " Hz, hall " << hall << ", cuts " << cut;
            }
}

TEST (Reverb, LeavesTheBufferAloneUntilPrepared)
{
    ReverbFx fx;
    // Full wet, so the unchanged buffer comes from the unit being unprepared and not from a dry
    // mix.
    fx.setMix (1.0f);
    auto buffer = noiseBuffer (2, 256, 0.5f);
    const auto input = buffer;
    fx.process (buffer);
    expectNearBuffers (buffer, input, 0.0f, "unprepared");
}
