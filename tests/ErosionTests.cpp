/*
 * Checks an effect that adds filtered noise to a stereo signal, scaled by an amount, an on/off
 * fade and an envelope that is either given or followed from the input. Most tests subtract the
 * dry input, or feed silence, to see the noise alone, and compare it with a reference chain or
 * with a twin unit. The twin method works because units start from the same noise seeds: as long
 * as both process the same number of samples, their noise matches and the ratio of the outputs is
 * the gain under test.
 */
#include "dsp/ErosionFx.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

using morva::test::constantBuffer;
using morva::test::isFiniteAndWithin;
using morva::test::noiseBuffer;

namespace
{
    // The noise a unit added on one channel: its output minus the dry input.
    std::vector<float> addedNoise (const juce::AudioBuffer<float>& out, const juce::AudioBuffer<float>& dry, int channel)
    {
        std::vector<float> noise ((size_t) out.getNumSamples());
        for (int i = 0; i < out.getNumSamples(); ++i)
            noise[(size_t) i] = out.getSample (channel, i) - dry.getSample (channel, i);
        return noise;
    }

    // The gain that maps reference onto scaled around index i (least squares over a short window).
    double gainAround (const std::vector<float>& scaled, const std::vector<float>& reference, int i)
    {
        // The gain is sum (scaled * reference) / sum (reference^2). Dividing two single samples
        // would be useless where the noise crosses zero; up to 17 samples avoid that yet span just
        // 0.35 ms at 48 kHz, too short for the envelope to move much. The reference must not be
        // silent throughout the window.
        double num = 0.0, den = 0.0;
        for (int k = std::max (0, i - 8); k <= std::min ((int) scaled.size() - 1, i + 8); ++k)
        {
            num += (double) scaled[(size_t) k] * reference[(size_t) k];
            den += (double) reference[(size_t) k] * reference[(size_t) k];
        }
        return num / den;
    }

    // A unit with the noise at full amount, scaled by a given envelope of ones.
    struct ConstantEnvelopeErosion
    {
        // The switch is set before prepare so that the unit starts settled, fully on or fully off.
        // Setting it afterwards starts a fade, which the switching test relies on.
        explicit ConstantEnvelopeErosion (double rate, bool enabledAtPrepare = true)
        {
            fx.setEnabled (enabledAtPrepare);
            fx.prepare (rate, 4096);
            fx.setFollowEnvelope (false);
            fx.setAmount (1.0f);
        }

        // The input is silent, so the output is the noise itself. Filters, ramps and generator
        // carry on from one run to the next. At most 8192 samples fit the envelope of ones.
        juce::AudioBuffer<float> run (int samples)
        {
            auto buffer = constantBuffer (2, samples, 0.0f);
            fx.process (buffer, ones.data(), samples);
            return buffer;
        }

        ErosionFx fx;
        std::vector<float> ones = std::vector<float> (8192, 1.0f);
    };
}

TEST (Erosion, NoiseGeneratorsFollowTheDrand48RecurrenceFromTheirSeeds)
{
    for (auto seed : { ErosionFx::sharedNoiseSeed, ErosionFx::leftNoiseSeed, ErosionFx::rightNoiseSeed })
    {
        std::uint64_t state = seed;
        // erand48 keeps its 48-bit state in three 16-bit words, lowest first, so the seed is split
        // that way. Both generators advance their state in place.
        unsigned short reference[3] = { (unsigned short) (seed & 0xffff),
                                        (unsigned short) ((seed >> 16) & 0xffff),
                                        (unsigned short) ((seed >> 32) & 0xffff) };
        for (int i = 0; i < 2000; ++i)
        {
            const auto expected = 2.0 * erand48 (reference) - 1.0;
            const auto noise = ErosionFx::nextNoise (state);
            ASSERT_NEAR (noise, expected, 2.5e-7) << "seed " << seed << " step " << i;
            ASSERT_GE (noise, -1.0f);
            // Checked apart from the tolerance: a double just below 1 can round up to 1.0f when it
            // becomes a float.
            ASSERT_LT (noise, 1.0f);
        }
    }
}

TEST (Erosion, EachSideCarriesItsOwnFilteredNoiseAtFullWidthAndContinuesAcrossPrepare)
{
    constexpr double rate = 44100.0;
    constexpr int block = 2048;
    constexpr int amountRamp = 661;   // 15 ms
    ConstantEnvelopeErosion unit (rate);

    // The same noise run through a fresh high-pass, high-pass, low-pass chain at the
    // default colour's 8500 Hz.
    std::array<std::uint64_t, 2> states { ErosionFx::leftNoiseSeed, ErosionFx::rightNoiseSeed };
    std::array<std::array<juce::dsp::StateVariableTPTFilter<float>, 3>, 2> chains;
    const auto resetReference = [&chains, rate]
    {
        // Preparing a filter also clears its memory, so calling this again restarts the chains
        // while the noise states, kept outside, run on.
        for (auto& chain : chains)
        {
            for (auto& filter : chain)
                filter.prepare ({ rate, block, 1 });
            chain[0].setType (juce::dsp::StateVariableTPTFilterType::highpass);
            chain[1].setType (juce::dsp::StateVariableTPTFilterType::highpass);
            chain[0].setCutoffFrequency (180.0f);
            chain[1].setCutoffFrequency (180.0f);
            chain[2].setType (juce::dsp::StateVariableTPTFilterType::lowpass);
            chain[2].setCutoffFrequency (8500.0f);
        }
    };
    // About 1.372 * 0.45 = 0.617, the level at full amount with an envelope of 1.
    const auto gain = ErosionFx::compensationForCutoff (8500.0f) * 0.45f;

    resetReference();
    for (int pass = 0; pass < 2; ++pass)
    {
        if (pass == 1)
        {
            // The second prepare clears the filters but does not reseed the noise. If it did, the
            // reference, whose states continue from sample 2048, would no longer match.
            unit.fx.prepare (rate, block);
            unit.fx.setAmount (1.0f);
            resetReference();
        }

        const auto out = unit.run (block);
        for (int i = 0; i < block; ++i)
        {
            for (int side = 0; side < 2; ++side)
            {
                // Generator and filters must step during the amount ramp as well, though nothing
                // is compared there; skipping would put the reference out of step.
                auto x = ErosionFx::nextNoise (states[(size_t) side]);
                for (auto& filter : chains[(size_t) side])
                    x = filter.processSample (0, x);

                if (i >= amountRamp)
                {
                    ASSERT_NEAR (out.getSample (side, i), x * gain, 1.0e-5) << "pass " << pass << " side " << side << " sample " << i;
                }
            }
        }
    }
}

TEST (Erosion, RunsBeforePrepareAsAtTheDefaultRate)
{
    ErosionFx unprepared, prepared;
    prepared.prepare (44100.0, 512);
    const std::vector<float> envelope (1024, 1.0f);

    // Both units get a copy of the same input, and the results must be equal to the last bit, not
    // merely close.
    auto expected = noiseBuffer (2, 1024, 0.5f);
    auto buffer = expected;
    for (auto* fx : { &unprepared, &prepared })
    {
        fx->setFollowEnvelope (false);
        fx->setAmount (1.0f);
    }
    unprepared.process (buffer, envelope.data(), 1024);
    prepared.process (expected, envelope.data(), 1024);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (ch, i), expected.getSample (ch, i)) << ch << " " << i;
}

TEST (Erosion, AddsNothingWithoutAnEnvelopeOrASecondChannel)
{
    struct Case
    {
        const char* name;
        int channels;
        bool follow;
        float inputScale;
    };
    // Three ways to get no noise: no level to scale it by, a followed level of 0, and a mono
    // buffer. Eight blocks of 512 last 85 ms, well beyond the 15 ms amount ramp, so noise could
    // not hide behind the ramp.
    const Case cases[] = {
        { "follow off, no envelope given", 2, false, 1.0f },
        { "follow on, silent input", 2, true, 0.0f },
        { "one channel", 1, true, 1.0f },
    };

    for (const auto& c : cases)
    {
        ErosionFx fx;
        fx.prepare (48000.0, 512);
        fx.setFollowEnvelope (c.follow);
        fx.setAmount (1.0f);
        fx.setColor (0.0f);

        for (int block = 0; block < 8; ++block)
        {
            const auto dry = noiseBuffer (c.channels, 512, c.inputScale, block);
            auto buffer = dry;
            fx.process (buffer, 512);
            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < 512; ++i)
                    ASSERT_EQ (buffer.getSample (ch, i), dry.getSample (ch, i)) << c.name;
        }
    }
}

TEST (Erosion, WidthZeroPutsTheSameNoiseOnBothSides)
{
    ErosionFx fx;
    fx.prepare (48000.0, 1024);
    fx.setAmount (1.0f);
    fx.setWidth (0.0f);

    // Let the width glide home and the filters forget the independent noise of width 1.
    juce::AudioBuffer<float> buffer;
    // 30 blocks of 1024 are 640 ms at 48 kHz. The buffer is refilled in each round, so the checks
    // below see the last block. The constant 0.5 keeps the followed envelope open.
    for (int block = 0; block < 30; ++block)
    {
        buffer = constantBuffer (2, 1024, 0.5f);
        fx.process (buffer, 1024);
    }

    float largestNoise = 0.0f;
    for (int i = 0; i < 1024; ++i)
    {
        ASSERT_NEAR (buffer.getSample (0, i), buffer.getSample (1, i), 1.0e-6f) << i;
        largestNoise = std::max (largestNoise, std::abs (buffer.getSample (0, i) - 0.5f));
    }
    // Without this, a unit that added no noise would pass the comparison of the sides.
    EXPECT_GT (largestNoise, 0.05f);
}

TEST (Erosion, ColorSetsCutoffAndDarkerNoiseIsBoostedUpTo2Point2)
{
    struct Case
    {
        float color, cutoff, comp;
    };
    // The cutoff is linear, 1000 + 15000 * color. The boost matches the square root of 16000 /
    // cutoff: 16000 / 8500 gives 1.372, while at 1000 Hz the root would be 4 and the limit of 2.2
    // applies.
    for (const auto& c : { Case { 0.0f, 1000.0f, 2.2f }, Case { 0.5f, 8500.0f, 1.3720f }, Case { 1.0f, 16000.0f, 1.0f } })
    {
        EXPECT_FLOAT_EQ (ErosionFx::cutoffForColor (c.color), c.cutoff);
        EXPECT_NEAR (ErosionFx::compensationForCutoff (c.cutoff), c.comp, 1.0e-4f) << c.color;
    }
}

TEST (Erosion, SwitchingFadesTheNoiseOverFortyMs)
{
    for (const auto rate : { 44100.0, 48000.0 })
    {
        const auto fadeLength = (int) std::floor (rate * 0.04);

        // Fading out: a twin that stays on gives the same noise at full level.
        {
            // 2048 samples take both units past the amount ramp (720 samples at 48 kHz) with equal
            // noise states before one is switched.
            ConstantEnvelopeErosion on (rate), switched (rate);
            on.run (2048);
            switched.run (2048);

            switched.fx.setEnabled (false);
            const auto full = on.run (fadeLength + 100);
            const auto faded = switched.run (fadeLength + 100);
            const auto reference = addedNoise (full, constantBuffer (2, fadeLength + 100, 0.0f), 0);
            const auto scaled = addedNoise (faded, constantBuffer (2, fadeLength + 100, 0.0f), 0);

            for (int i = 0; i < fadeLength; ++i)
                if (std::abs (reference[(size_t) i]) > 1.0e-3f)
                {
                    // The first sample is already one step down: at 44.1 kHz it has 1763/1764 of
                    // the level, and sample 1763 reaches 0. Noise under 0.001 is skipped because
                    // the division would magnify rounding errors.
                    ASSERT_NEAR (scaled[(size_t) i] / reference[(size_t) i], 1.0 - (i + 1.0) / fadeLength, 1.0e-4) << rate << " out " << i;
                }
            for (int i = fadeLength; i < fadeLength + 100; ++i)
                ASSERT_EQ (faded.getSample (0, i), 0.0f) << i;

            // Faded out, the unit no longer touches the signal.
            const auto dry = noiseBuffer (2, 512, 1.0f, 7);
            auto buffer = dry;
            switched.fx.process (buffer, switched.ones.data(), 512);
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (buffer.getSample (1, i), dry.getSample (1, i));
        }

        // Fading in from a unit prepared while off.
        {
            // Both units begin their amount ramp at the same sample, so it cancels in the ratio
            // and leaves the switch fade.
            ConstantEnvelopeErosion on (rate), switched (rate, false);
            switched.fx.setEnabled (true);
            const auto full = on.run (fadeLength + 100);
            const auto faded = switched.run (fadeLength + 100);
            const auto reference = addedNoise (full, constantBuffer (2, fadeLength + 100, 0.0f), 1);
            const auto scaled = addedNoise (faded, constantBuffer (2, fadeLength + 100, 0.0f), 1);

            for (int i = 0; i < fadeLength; ++i)
                if (std::abs (reference[(size_t) i]) > 1.0e-3f)
                {
                    ASSERT_NEAR (scaled[(size_t) i] / reference[(size_t) i], (i + 1.0) / fadeLength, 1.0e-4) << rate << " in " << i;
                }
            for (int i = fadeLength; i < fadeLength + 100; ++i)
                ASSERT_EQ (faded.getSample (1, i), full.getSample (1, i)) << i;
        }
    }
}

TEST (Erosion, FollowedEnvelopeAttacksIn8MsAndReleasesIn120Ms)
{
    constexpr double rate = 48000.0;
    constexpr int stepLength = 24000;   // 500 ms of full level, then 500 ms of silence

    // The follower's level is the ratio of its noise to a twin's noise at a given level of 1.
    ErosionFx following, given;
    for (auto* fx : { &following, &given })
    {
        fx->prepare (rate, 2 * stepLength);
        fx->setAmount (1.0f);
    }
    given.setFollowEnvelope (false);

    juce::AudioBuffer<float> dry (2, 2 * stepLength);
    dry.clear();
    // The sides have opposite signs and sum to zero, so a follower that added the channels before
    // taking the level would see silence.
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (dry.getWritePointer (ch), ch == 0 ? 1.0f : -1.0f, stepLength);

    auto followed = dry, reference = dry;
    const std::vector<float> ones ((size_t) (2 * stepLength), 1.0f);
    following.process (followed, 2 * stepLength);
    given.process (reference, ones.data(), 2 * stepLength);

    const auto envelopeAt = [&] (double seconds)
    {
        // The level after a time t is that of the last sample processed by then: 8 ms are 384
        // samples, so index 383.
        const auto i = (int) std::lround (seconds * rate) - 1;
        return gainAround (addedNoise (followed, dry, 0), addedNoise (reference, dry, 0), i);
    };

    // One time constant after the step the attack has covered 1 - 1/e = 0.632, and the release has
    // fallen to 1/e = 0.368. The amount ramp is still running at 8 ms but affects both units
    // alike.
    EXPECT_NEAR (envelopeAt (0.008), 1.0 - std::exp (-1.0), 0.005);
    EXPECT_NEAR (envelopeAt (0.040), 1.0 - std::exp (-5.0), 0.005);
    EXPECT_NEAR (envelopeAt (0.5 + 0.12), std::exp (-1.0), 0.005);
    EXPECT_NEAR (envelopeAt (0.5 + 0.36), std::exp (-3.0), 0.005);
}

TEST (Erosion, OutputStaysFiniteAtEveryRateWithExtremeSettings)
{
    // At 22050 Hz the highest cutoff of 16000 Hz is above half the rate, and at 32000 Hz exactly
    // on it, where a filter is most likely to become unstable.
    for (const auto rate : { 22050.0, 32000.0, 44100.0, 96000.0, 192000.0 })
    {
        for (const auto follow : { true, false })
        {
            ErosionFx fx;
            fx.prepare (rate, 512);
            fx.setFollowEnvelope (follow);
            fx.setAmount (1.0f);
            const std::vector<float> loudEnvelope (512, 4.0f);

            for (int block = 0; block < (int) (rate / 512); ++block)
            {
                // Colour and width jump between their ends so the cutoff glides over its whole range.
                fx.setColor ((block / 8) % 2 == 0 ? 1.0f : 0.0f);
                fx.setWidth ((block / 5) % 2 == 0 ? 1.0f : 0.0f);
                // Off for 5 blocks, 2560 samples. That is 116 ms at 22050 Hz, longer than the 40
                // ms fade, but 13 ms at 192 kHz, so there the fade turns round halfway.
                fx.setEnabled (block % 40 < 35);

                auto buffer = noiseBuffer (2, 512, 1.0f, block);
                fx.process (buffer, loudEnvelope.data(), 512);
                // The limit of 100 is far above normal levels; it catches a filter that runs away
                // and does not describe the loudness.
                ASSERT_TRUE (isFiniteAndWithin (buffer, 100.0f)) << rate << " block " << block;
            }
        }
    }
}
