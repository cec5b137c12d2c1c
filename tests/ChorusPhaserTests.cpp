/*
 * Runs ChorusFx and PhaserFx on synthetic buffers and compares what comes out with a twin unit, a
 * closed formula or exact sample positions. The templates in the anonymous namespace hold checks
 * both effects share, and the tests below instantiate them per effect. Units process buffers in
 * place, so a dry copy is kept wherever the input is needed afterwards. Call order matters: a
 * setting made before prepare is in force from the first sample, while one made after it may glide
 * or fade, and several tests depend on that difference.
 */
#include "dsp/ChorusFx.h"
#include "dsp/PhaserFx.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using morva::test::isFiniteAndWithin;
using morva::test::noiseBuffer;

namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    // Both channels carry the same sine. startSample shifts the phase, so a buffer starting at
    // sample 512 continues one that ended at 511.
    juce::AudioBuffer<float> sineBuffer (int samples, double hz, double rate, int startSample = 0)
    {
        juce::AudioBuffer<float> buffer (2, samples);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (ch, i, (float) std::sin (twoPi * hz * (startSample + i) / rate));
        return buffer;
    }

    // Output minus input: the wet part a unit added.
    std::vector<double> wetPart (const juce::AudioBuffer<float>& out, const juce::AudioBuffer<float>& dry, int channel)
    {
        std::vector<double> wet ((size_t) out.getNumSamples());
        for (int i = 0; i < out.getNumSamples(); ++i)
            wet[(size_t) i] = (double) out.getSample (channel, i) - dry.getSample (channel, i);
        return wet;
    }

    // Fades checked against a twin that stays on: both see the same input, so their wet parts
    // differ only by the fade gain.
    template <typename Unit>
    void expectWetFadesOverThirtyMs()
    {
        constexpr double rate = 44100.0;
        constexpr int fadeLength = 1323;   // floor(0.03 * 44100)
        constexpr int length = fadeLength + 200;
        const auto dry = noiseBuffer (2, length, 1.0f, 3);

        for (const auto fadingIn : { false, true })
        {
            // The state set before prepare is where the switched unit starts, fully on or fully
            // off. The setEnabled call after prepare then starts the fade at sample 0 of the
            // block. Moving that call ahead of prepare would leave no fade to measure.
            Unit on, switched;
            on.setEnabled (true);
            switched.setEnabled (! fadingIn);
            on.prepare (rate, length);
            switched.prepare (rate, length);
            switched.setEnabled (fadingIn);

            auto full = dry, faded = dry;
            on.process (full);
            switched.process (faded);

            for (int ch = 0; ch < 2; ++ch)
            {
                const auto reference = wetPart (full, dry, ch);
                const auto scaled = wetPart (faded, dry, ch);
                for (int i = 0; i < fadeLength; ++i)
                {
                    // The gain is read as a ratio of wet parts, and near a zero crossing of the
                    // reference the division would magnify float rounding beyond the 1.0e-3
                    // tolerance.
                    if (std::abs (reference[(size_t) i]) < 1.0e-2)
                        continue;
                    // The gain already moves on the first sample: fading in gives 1/1323 at i = 0
                    // and exactly 1 at i = 1322. Fading out mirrors this, from 1322/1323 down to
                    // 0.
                    const auto expected = fadingIn ? (i + 1.0) / fadeLength : 1.0 - (i + 1.0) / fadeLength;
                    ASSERT_NEAR (scaled[(size_t) i] / reference[(size_t) i], expected, 1.0e-3)
                        << (fadingIn ? "in" : "out") << " ch " << ch << " sample " << i;
                }
                // Past the fade the comparison is exact: a unit faded in matches its twin bit for
                // bit, and one faded out returns the dry input with no residue of the wet path.
                for (int i = fadeLength; i < length; ++i)
                    ASSERT_EQ (faded.getSample (ch, i), fadingIn ? full.getSample (ch, i) : dry.getSample (ch, i));
            }

            // Switched off and faded out, later blocks pass unchanged.
            if (! fadingIn)
            {
                auto later = noiseBuffer (2, 256, 1.0f, 9);
                const auto laterDry = later;
                switched.process (later);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 256; ++i)
                        ASSERT_EQ (later.getSample (ch, i), laterDry.getSample (ch, i));
            }
        }
    }

    // Feeds one unit two channels and its twin the first of them alone. The outputs must be
    // identical over 40 consecutive blocks, so LFO and filter state must advance the same way
    // whatever the channel count.
    template <typename Unit>
    void expectMonoBufferProcessedLikeTheLeftChannel()
    {
        Unit stereo, mono;
        stereo.setEnabled (true);
        mono.setEnabled (true);
        stereo.prepare (48000.0, 512);
        mono.prepare (48000.0, 512);

        for (int block = 0; block < 40; ++block)
        {
            auto both = noiseBuffer (2, 512, 1.0f, block);
            juce::AudioBuffer<float> single (1, 512);
            single.copyFrom (0, 0, both, 0, 0, 512);
            const auto dry = single;

            stereo.process (both);
            mono.process (single);

            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (single.getSample (0, i), both.getSample (0, i)) << block << " " << i;
            // Two units that both passed their input through would also agree, so the last block
            // confirms that the effect really changed the signal.
            if (block == 39)
            {
                EXPECT_NE (single.getSample (0, 100), dry.getSample (0, 100));
            }
        }
    }

    // Runs about one second of audio per rate, for example 86 blocks at 44100 Hz. configure is
    // called before each block, so settings may jump while the unit's state carries over.
    template <typename Unit, typename Configure>
    void expectFiniteAtEveryRate (Configure configure)
    {
        for (const auto rate : { 22050.0, 32000.0, 44100.0, 96000.0, 192000.0 })
        {
            Unit unit;
            unit.setEnabled (true);
            unit.prepare (rate, 512);

            for (int block = 0; block < (int) (rate / 512); ++block)
            {
                configure (unit, block);
                // Blocks 45 to 49 of each 50 run switched off, which puts a fade out and a fade
                // back in into the run: at 44100 Hz they start at blocks 45 and 50.
                unit.setEnabled (block % 50 < 45);

                auto buffer = noiseBuffer (2, 512, 1.0f, block);
                // Every seventh block is a constant 1.0 instead of noise, to load the delay lines
                // and feedback paths with a steady offset.
                if (block % 7 == 0)
                    for (int ch = 0; ch < 2; ++ch)
                        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 1.0f, 512);
                unit.process (buffer);

                ASSERT_TRUE (isFiniteAndWithin (buffer, 100.0f)) << rate << " block " << block;
            }
        }
    }
}

TEST (Chorus, DelayLinesHoldALittleOverThirtyMs)
{
    struct Case
    {
        double rate;
        int samples;
    };
    // The sizes fit 30 ms plus 8 samples: 0.03 * 44100 + 8 = 1331 and 0.03 * 192000 + 8 = 5768. At
    // 1000 Hz that would be 38, so the floor of 64 applies. A zero or negative rate gives the
    // 44100 Hz size.
    for (const auto& c : { Case { 44100.0, 1331 }, Case { 48000.0, 1448 }, Case { 192000.0, 5768 },
                           Case { 1000.0, 64 }, Case { 0.0, 1331 }, Case { -48000.0, 1331 } })
    {
        ChorusFx chorus;
        chorus.prepare (c.rate, 512);
        EXPECT_EQ (chorus.getMaximumDelayInSamples(), c.samples) << c.rate;
    }
}

TEST (Chorus, RunsBeforePrepareAsAtTheDefaultRate)
{
    ChorusFx unprepared, prepared;
    prepared.prepare (44100.0, 512);

    auto expected = noiseBuffer (2, 2048, 0.5f);
    auto buffer = expected;
    // Both units get their settings after the one prepare call, so any glide towards mix 1 starts
    // from the same point in each and the outputs can be compared exactly.
    for (auto* chorus : { &unprepared, &prepared })
    {
        chorus->setEnabled (true);
        chorus->setMix (1.0f);
    }
    unprepared.process (buffer);
    prepared.process (expected);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (ch, i), expected.getSample (ch, i)) << ch << " " << i;
}

TEST (Chorus, DepthZeroDoublesTheSignalFifteenMsLater)
{
    ChorusFx chorus;
    chorus.setEnabled (true);
    chorus.prepare (48000.0, 4800);
    chorus.setDepth (0.0f);

    juce::AudioBuffer<float> buffer (2, 4800);
    buffer.clear();
    chorus.process (buffer);   // lets the depth glide to 0

    // process works in place, so the buffer is emptied again before the impulse goes in.
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 0, 1.0f);
    chorus.process (buffer);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4800; ++i)
        {
            // Depth 0 holds the delay at the centre of the sweep, 0.015 * 48000 = 720 samples. The
            // mix stays at its default, where dry and delayed signal each come out at half level.
            const auto expected = (i == 0 || i == 720) ? 0.5f : 0.0f;
            ASSERT_NEAR (buffer.getSample (ch, i), expected, 1.0e-4f) << ch << " " << i;
        }
}

TEST (Chorus, DelaySwingsFrom8To22MsWithTheRightSideAQuarterCycleAhead)
{
    constexpr double rate = 44100.0;
    constexpr int length = 44100;
    constexpr double scale = 0.001;   // input rises by this per sample

    ChorusFx chorus;
    chorus.setEnabled (true);
    chorus.prepare (rate, length);
    chorus.setDepth (1.0f);
    chorus.setMix (1.0f);

    // On a rising line, a linearly interpolated read at delay d returns input(n - d).
    juce::AudioBuffer<float> buffer (2, length);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            buffer.setSample (ch, i, (float) (i * scale));
    chorus.process (buffer);

    // Mix 1 leaves just the delayed signal, so the delay can be read back from the output: if
    // sample 5000 holds 4.5, the read position was 4500 and the delay is 500 samples.
    const auto delayAt = [&] (int ch, int i) { return i - buffer.getSample (ch, i) / scale; };

    double shortest = 1.0e9, longest = 0.0;
    // The default LFO rate of 1.535 Hz makes a quarter cycle 7182 samples and a full one about
    // 28730, so the 42100 samples examined include both extremes of the swing.
    const auto quarterCycle = (int) std::lround (rate / 1.535 / 4.0);
    // Skipping 2000 samples lets depth and mix settle. It also keeps the longest delay, about 970
    // samples, from reaching back before the start of the ramp.
    for (int i = 2000; i < length; ++i)
    {
        shortest = std::min (shortest, delayAt (0, i));
        longest = std::max (longest, delayAt (0, i));
        // The right channel at i must match the left a quarter cycle later. The last 7182 samples
        // have no such partner inside the buffer.
        if (i + quarterCycle < length)
        {
            ASSERT_NEAR (delayAt (1, i), delayAt (0, i + quarterCycle), 0.05) << i;
        }
    }
    EXPECT_NEAR (shortest, 0.008 * rate, 0.1);
    EXPECT_NEAR (longest, 0.022 * rate, 0.1);
}

TEST (Chorus, WetPartFadesInAndOutOverThirtyMs)
{
    expectWetFadesOverThirtyMs<ChorusFx>();
}

TEST (Phaser, WetPartFadesInAndOutOverThirtyMs)
{
    expectWetFadesOverThirtyMs<PhaserFx>();
}

TEST (ChorusPhaser, OneChannelBufferIsProcessedLikeTheLeftChannel)
{
    expectMonoBufferProcessedLikeTheLeftChannel<ChorusFx>();
    expectMonoBufferProcessedLikeTheLeftChannel<PhaserFx>();
}

TEST (Phaser, RunsBeforePrepareAsAtTheDefaultRate)
{
    PhaserFx unprepared, prepared;
    // The block size is optional for the phaser, which is why the shared templates can still pass
    // it two arguments.
    prepared.prepare (44100.0);

    auto expected = noiseBuffer (2, 2048, 0.5f);
    auto buffer = expected;
    for (auto* phaser : { &unprepared, &prepared })
    {
        phaser->setEnabled (true);
        phaser->setMix (1.0f);
    }
    unprepared.process (buffer);
    prepared.process (expected);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (ch, i), expected.getSample (ch, i)) << ch << " " << i;
}

TEST (Phaser, SweepStaysBetween40HzAndBelowNyquist)
{
    struct Case
    {
        float lfo, depth;
        double rate;
        float hz;
    };
    // The sweep starts at 200 Hz and spans 3200 Hz scaled by depth, with the LFO mapped from -1..1
    // to 0..1: lfo 0 at depth 1 gives 200 + 0.5 * 3200 = 1800. The last two cases have too low a
    // rate for that range. At 6000 Hz the top drops from 3400 to 2800, and at 300 Hz even the 200
    // Hz base lies above half the rate and becomes 60.
    for (const auto& c : { Case { 1.0f, 0.0f, 44100.0, 200.0f }, Case { -1.0f, 1.0f, 44100.0, 200.0f },
                           Case { 1.0f, 1.0f, 44100.0, 3400.0f }, Case { 0.0f, 1.0f, 44100.0, 1800.0f },
                           Case { 1.0f, 1.0f, 6000.0, 2800.0f }, Case { -1.0f, 0.0f, 300.0, 60.0f } })
        EXPECT_FLOAT_EQ (PhaserFx::sweepFrequency (c.lfo, c.depth, c.rate), c.hz) << c.rate << " " << c.lfo << " " << c.depth;

    // Steps of 0.125 are exact in binary, so both loops land precisely on their end values and the
    // extremes are included.
    for (const auto rate : { 6000.0, 22050.0, 32000.0, 44100.0, 96000.0, 192000.0 })
        for (float lfo = -1.0f; lfo <= 1.0f; lfo += 0.125f)
            for (float depth = 0.0f; depth <= 1.0f; depth += 0.125f)
            {
                const auto hz = PhaserFx::sweepFrequency (lfo, depth, rate);
                EXPECT_GE (hz, 40.0f);
                EXPECT_LE (hz, 3400.0f);
                EXPECT_LT (hz, rate / 2.0);
            }
}

TEST (Phaser, FeedsTheLastStageBackAroundStagesSittingAt200HzAtDepthZero)
{
    // Six all-pass stages at 200 Hz turn a 200 Hz tone by -3 pi; with feedback fb from the last
    // stage's previous output the chain gives -x / (1 + fb e^-jw), so the averaged output is
    // x fb e^-jw / (2 (1 + fb e^-jw)): a full notch without feedback.
    constexpr double rate = 48000.0;
    constexpr int length = 48000;
    const auto w = twoPi * 200.0 / rate;

    for (const auto setting : { 0.0f, 0.5f, 1.0f })
    {
        PhaserFx phaser;
        phaser.setEnabled (true);
        phaser.prepare (rate);
        phaser.setDepth (0.0f);
        phaser.setFeedback (setting);
        // Mix 1 is the average of input and all-pass chain here, not the chain alone. The notch
        // needs both halves at equal level.
        phaser.setMix (1.0f);

        auto buffer = sineBuffer (length, 200.0, rate);
        phaser.process (buffer);

        double sum = 0.0;
        // Measures the second half, after depth, feedback and filters have settled. Its 24000
        // samples hold 100 whole cycles, so the mean square is exactly half the squared amplitude.
        for (int i = length / 2; i < length; ++i)
            sum += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
        const auto amplitude = std::sqrt (2.0 * sum / (length / 2));

        // Full feedback corresponds to a loop gain of 0.85, which keeps the loop stable. The
        // expected amplitudes are 0, about 0.149 and about 0.230 for the three settings.
        const auto fb = 0.85 * setting;
        const auto expected = fb / (2.0 * std::abs (1.0 + fb * std::polar (1.0, -w)));
        EXPECT_NEAR (amplitude, expected, 0.003) << "feedback " << setting;
    }
}

TEST (ChorusPhaser, OutputStaysFiniteAtEveryRateWithExtremeSettings)
{
    expectFiniteAtEveryRate<ChorusFx> ([] (ChorusFx& chorus, int block)
    {
        // The rate jumps between its two ends every six blocks, and the mix moves with it: 0.5 at
        // the fast end, 1 at the slow end.
        const auto high = (block / 6) % 2 == 0 ? 1.0f : 0.0f;
        chorus.setRate (high);
        chorus.setDepth (1.0f);
        chorus.setMix (1.0f - 0.5f * high);
    });
    expectFiniteAtEveryRate<PhaserFx> ([] (PhaserFx& phaser, int block)
    {
        const auto high = (block / 6) % 2 == 0 ? 1.0f : 0.0f;
        phaser.setRate (high);
        phaser.setDepth (1.0f);
        phaser.setFeedback (1.0f);
        phaser.setMix (1.0f - 0.5f * high);
    });
}
