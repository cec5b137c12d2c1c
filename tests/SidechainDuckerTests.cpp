/*
 * Feeds known signals through a SidechainDucker and reads its gain back from the output: with a
 * constant 1 going in, an output sample is the gain itself. A test sets curve or shape, amount and
 * position, then calls setTempo and process, which works in place. That order matters, since a
 * block starts from the beat position set last; without a position the ducker counts beats for
 * itself. Most tests take a ducker prepared at 48 kHz from the fixture.
 */
#include "dsp/SidechainDucker.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using morva::test::constantBuffer;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int samplesPerBeat = 24000;   // 120 bpm at 48 kHz

    juce::AudioBuffer<float> sineBuffer (int channels, int samples, double hz, double sampleRate = rate)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (ch, i, (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / sampleRate));
        return buffer;
    }

    double rms (const juce::AudioBuffer<float>& b, int channel, int start, int count)
    {
        double sum = 0.0;
        for (int i = start; i < start + count; ++i)
            sum += (double) b.getSample (channel, i) * b.getSample (channel, i);
        return std::sqrt (sum / count);
    }

    // The vector is gone when this returns, yet callers process afterwards, so they rely on the
    // ducker keeping the values and not the pointer.
    void fillCurve (SidechainDucker& ducker, float value)
    {
        std::vector<float> curve (SidechainDucker::curveSize, value);
        ducker.setCurve (curve.data());
    }

    // Runs blocks of constant 1 that each restart at the same host position, so the gain
    // settles on the target of that beat position; returns the last gain.
    float settledGainAt (SidechainDucker& ducker, double bpm, double ppq)
    {
        float last = 0.0f;
        // 60 blocks of 64 samples are 3840 samples, about 27 time constants of 144 samples, so the
        // gain left by an earlier case no longer shows.
        for (int block = 0; block < 60; ++block)
        {
            auto buffer = constantBuffer (1, 64, 1.0f);
            // Set again before each block; otherwise the beat would run on and the gain would
            // follow the curve instead of settling at one place.
            ducker.setTempo (bpm, ppq);
            ducker.process (buffer);
            last = buffer.getSample (0, 63);
        }
        return last;
    }

    struct PreparedDucker : ::testing::Test
    {
        PreparedDucker() { ducker.prepare (rate, 512); }
        SidechainDucker ducker;
    };
}

TEST (SidechainDucker, GainStaysAtOneBeforePrepare)
{
    SidechainDucker ducker;
    // A zero curve at full amount silences a prepared ducker, so an unchanged output shows that
    // ducking starts only with prepare.
    fillCurve (ducker, 0.0f);
    ducker.setAmount (1.0f);

    auto buffer = sineBuffer (2, 2048, 440.0);
    const auto input = buffer;
    ducker.setTempo (120.0, std::nullopt);
    ducker.process (buffer);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i)) << ch << ", " << i;
}

TEST_F (PreparedDucker, AmountScalesHowFarAFlatCurveDucks)
{
    // The gain settles at 1 - (1 - curve) * amount: curve 0 at amount 0.5 gives 0.5, and curve 0.4
    // at amount 1 gives 0.4. Amount 3 taken as it is would give -2; the expected 0 means it is
    // held at 1.
    struct Case { float curve; float amount; float expectedGain; };
    const Case cases[] = { { 0.0f, 0.0f, 1.0f }, { 0.0f, 0.5f, 0.5f }, { 0.0f, 1.0f, 0.0f },
                           { 1.0f, 1.0f, 1.0f }, { 0.4f, 1.0f, 0.4f }, { 0.0f, 3.0f, 0.0f } };

    for (const auto& c : cases)
    {
        ducker.prepare (rate, 512);
        fillCurve (ducker, c.curve);
        ducker.setAmount (c.amount);
        EXPECT_NEAR (settledGainAt (ducker, 120.0, 0.3), c.expectedGain, 1.0e-4f)
            << "curve " << c.curve << ", amount " << c.amount;
    }
}

TEST_F (PreparedDucker, FullDuckOnZeroCurveFallsToSilenceWithThreeMillisecondTimeConstant)
{
    fillCurve (ducker, 0.0f);
    ducker.setAmount (1.0f);
    ducker.setTempo (120.0, std::nullopt);

    auto buffer = constantBuffer (2, 4800, 1.0f);
    ducker.process (buffer);

    const int timeConstant = (int) (rate * 0.003);   // 144 samples
    // Index n - 1 holds the gain after n steps, so 144 steps leave e^-1 = 0.368 and 288 steps
    // leave e^-2 = 0.135. The two checks read different channels, because both must get the same
    // gain.
    EXPECT_NEAR (buffer.getSample (0, timeConstant - 1), std::exp (-1.0f), 0.01f);
    EXPECT_NEAR (buffer.getSample (1, 2 * timeConstant - 1), std::exp (-2.0f), 0.01f);
    EXPECT_LT (std::abs (buffer.getSample (0, 4799)), 1.0e-6f);
}

TEST_F (PreparedDucker, AmountZeroWithBandSplitKeepsTheLevelButTurnsThePhase)
{
    ducker.setBandSplit (true);
    ducker.setBandFrequency (200.0f);
    ducker.setTempo (120.0, std::nullopt);

    auto buffer = sineBuffer (2, 9600, 200.0);
    const auto input = buffer;
    ducker.process (buffer);

    // The window holds 20 whole cycles of 240 samples, so the rms does not depend on the phase
    // shift the filters add.
    const int start = 4800, count = 4800;   // after the 3 ms blend and the filters have settled
    EXPECT_NEAR (rms (buffer, 0, start, count), rms (input, 0, start, count), 0.01 * rms (input, 0, start, count));

    float maxDifference = 0.0f;
    for (int i = start; i < start + count; ++i)
        maxDifference = std::max (maxDifference, std::abs (buffer.getSample (0, i) - input.getSample (0, i)));
    EXPECT_GT (maxDifference, 0.5f);   // the crossover's all-pass turns a tone at the crossover by 180 degrees
}

TEST_F (PreparedDucker, BandSplitDucksOnlyBelowTheCrossover)
{
    struct Case { double hz; double expectedLevel; };
    const Case cases[] = { { 40.0, 0.0 }, { 5000.0, 1.0 } };

    for (const auto& c : cases)
    {
        ducker.prepare (rate, 512);
        fillCurve (ducker, 0.0f);
        ducker.setAmount (1.0f);
        ducker.setBandSplit (true);
        ducker.setBandFrequency (200.0f);
        ducker.setTempo (120.0, std::nullopt);

        auto buffer = sineBuffer (1, 24000, c.hz);
        ducker.process (buffer);

        // A sine of peak 1 has an rms of sqrt (0.5), so after the division 1 means untouched and 0
        // means silent.
        const double level = rms (buffer, 0, 12000, 12000) / std::sqrt (0.5);
        EXPECT_NEAR (level, c.expectedLevel, 0.03) << c.hz << " Hz";
    }
}

TEST_F (PreparedDucker, CustomCurveWrapsFromLastValueToFirstOverTheLastBucket)
{
    fillCurve (ducker, 1.0f);
    // This must follow fillCurve, which would overwrite it. Value 127 is the only dip, and the
    // curve climbs from it back to value 0, which is 1: a quarter into the last bucket the gain is
    // 0.25.
    ducker.setCurveValue (127, 0.0f);
    ducker.setAmount (1.0f);

    // At 2 bpm a block of 64 samples moves the beat by 0.6 % of one bucket.
    for (double fraction : { 0.1, 0.25, 0.5, 0.75, 0.9 })
        EXPECT_NEAR (settledGainAt (ducker, 2.0, (127.0 + fraction) / 128.0), (float) fraction, 0.01f) << fraction;

    EXPECT_NEAR (settledGainAt (ducker, 2.0, 126.5 / 128.0), 0.5f, 0.01f);
}

TEST_F (PreparedDucker, PresetShapesFollowTheBeat)
{
    ducker.setAmount (1.0f);
    ducker.setPosition (1.0f);

    ducker.setShape (4);   // "Gate": silent until 0.8 of the beat at position 1
    EXPECT_NEAR (settledGainAt (ducker, 120.0, 0.5), 0.0f, 1.0e-4f);
    EXPECT_NEAR (settledGainAt (ducker, 120.0, 0.95), 1.0f, 1.0e-4f);
    // Whole beats drop out, so 3.95 reads the shape at 0.95.
    EXPECT_NEAR (settledGainAt (ducker, 120.0, 3.95), 1.0f, 1.0e-4f);

    ducker.setShape (0);   // default custom curve at the middle of the beat
    EXPECT_NEAR (settledGainAt (ducker, 2.0, 0.5), 0.18747f, 1.0e-4f);
}

TEST_F (PreparedDucker, ShapeOutsideTheListIsIgnored)
{
    ducker.setAmount (1.0f);
    ducker.setPosition (1.0f);
    ducker.setShape (4);

    // 9 is the first number past the eight presets. The gate is silent at 0.5, while the default
    // custom curve would give about 0.19 there, so a fall back to shape 0 would show.
    for (int bad : { 9, -1, 100 })
    {
        ducker.setShape (bad);
        EXPECT_NEAR (settledGainAt (ducker, 120.0, 0.5), 0.0f, 1.0e-4f) << bad;
    }
}

TEST_F (PreparedDucker, DoubleDucksTwicePerBeat)
{
    ducker.setAmount (1.0f);
    ducker.setPosition (0.0f);
    ducker.setShape (7);
    ducker.setTempo (120.0, 0.0);

    auto buffer = constantBuffer (1, samplesPerBeat, 1.0f);
    ducker.process (buffer);

    auto at = [&] (double beat) { return buffer.getSample (0, (int) (beat * samplesPerBeat)); };
    // 0.03 of a beat is 720 samples, five time constants, which gives the gain time to follow the
    // curve down. 0.53 is the same place in the second half.
    EXPECT_LT (at (0.03), 0.2f);
    EXPECT_LT (at (0.53), 0.2f);
    EXPECT_GT (at (0.48), 0.95f);
    EXPECT_GT (at (0.98), 0.95f);
}

TEST_F (PreparedDucker, DisplayPeaksFillOneBucketPer187AndAHalfSamples)
{
    ducker.setTempo (120.0, std::nullopt);

    // A spike late in bucket 0 and one early in bucket 1.
    auto first = constantBuffer (2, 188, 0.1f);
    // Sample 187 lies at 187 / 187.5 = 0.997 buckets, the last of bucket 0. Being negative and on
    // the second channel, it is found only if the peak takes magnitudes over both channels.
    first.setSample (1, 187, -0.8f);
    ducker.process (first);
    EXPECT_EQ (ducker.getDisplayPeak (0), 0.0f);   // still collecting

    auto second = constantBuffer (2, 187, 0.1f);   // up to sample 374, the end of bucket 1
    second.setSample (0, 0, 0.6f);
    ducker.process (second);
    EXPECT_FLOAT_EQ (ducker.getDisplayPeak (0), 0.8f);   // published once the beat left it
    EXPECT_EQ (ducker.getDisplayPeak (1), 0.0f);

    // Sample 375 lies at 375 / 187.5 = 2, where bucket 2 starts, so the beat leaves bucket 1 and
    // its peak is published.
    auto third = constantBuffer (2, 2, 0.1f);
    ducker.process (third);
    EXPECT_FLOAT_EQ (ducker.getDisplayPeak (1), 0.6f);
}

TEST_F (PreparedDucker, DisplayPeaksUseOneBucketSetPerBeatEvenForDouble)
{
    ducker.setShape (7);
    ducker.setTempo (120.0, std::nullopt);

    auto buffer = constantBuffer (1, samplesPerBeat + 200, 0.0f);
    // 6090 / 187.5 = 32.5 and 18090 / 187.5 = 96.5. Counted per half beat, both spikes would land
    // in bucket 64 and the louder would hide the other.
    buffer.setSample (0, samplesPerBeat / 4 + 90, 0.3f);       // inside bucket 32
    buffer.setSample (0, 3 * samplesPerBeat / 4 + 90, 0.9f);   // inside bucket 96
    ducker.process (buffer);

    EXPECT_FLOAT_EQ (ducker.getDisplayPeak (32), 0.3f);
    EXPECT_FLOAT_EQ (ducker.getDisplayPeak (96), 0.9f);
}

TEST_F (PreparedDucker, BeatCounterRunsOnWhenTheHostStops)
{
    // Curve: ducked in the first half of the beat, open in the second.
    std::vector<float> curve (SidechainDucker::curveSize, 1.0f);
    for (int i = 0; i < 62; ++i)
        curve[(size_t) i] = 0.0f;
    ducker.setCurve (curve.data());
    ducker.setAmount (1.0f);

    // The host plays from beat 2.5 for a quarter beat: host position 2.75, own count 0.25.
    double host = 2.5;
    for (int block = 0; block < samplesPerBeat / 4 / 500; ++block)
    {
        auto buffer = constantBuffer (1, 500, 1.0f);
        ducker.setTempo (120.0, host);
        ducker.process (buffer);
        host += 500.0 / samplesPerBeat;
    }

    // Stopped: the ducker continues from its own count, in the ducked half.
    float last = 1.0f;
    // Four blocks take the own count from 0.25 to 0.33, inside the ducked values; going on from
    // the host's 2.75 would keep the gain at 1. The 2000 samples are about 14 time constants,
    // enough to fall below 0.001.
    for (int block = 0; block < 4; ++block)
    {
        auto buffer = constantBuffer (1, 500, 1.0f);
        ducker.setTempo (120.0, std::nullopt);
        ducker.process (buffer);
        last = buffer.getSample (0, 499);
    }
    EXPECT_LT (last, 1.0e-3f);
}

TEST_F (PreparedDucker, BadHostPositionOrTempoFallsBackToOwnCount)
{
    ducker.setAmount (1.0f);
    fillCurve (ducker, 0.5f);

    for (double bad : { std::nan (""), HUGE_VAL, -HUGE_VAL })
    {
        auto buffer = constantBuffer (2, 512, 1.0f);
        ducker.setTempo (bad, bad);
        ducker.process (buffer);
        EXPECT_TRUE (std::isfinite (buffer.getSample (0, 511))) << bad;
    }

    // -7.25 wraps to 0.75. A NaN left in the gain by the blocks above would never fade, so this
    // also shows that the ducker recovers.
    EXPECT_NEAR (settledGainAt (ducker, 120.0, -7.25), 0.5f, 1.0e-4f);   // negative positions wrap too
}

TEST (SidechainDucker, CurveAndPeakAccessorsIgnoreIndicesOutsideTheCurve)
{
    SidechainDucker ducker;
    EXPECT_NEAR (ducker.getCurveValue (64), 0.18747f, 1.0e-5f);   // default curve

    // Writes outside 0 to 127 are dropped and values are held to 0..1, but a NaN is dropped as
    // well, so index 7 keeps its default of 0.05.
    ducker.setCurveValue (128, 0.3f);
    ducker.setCurveValue (-1, 0.3f);
    ducker.setCurveValue (5, 2.0f);
    ducker.setCurveValue (6, -1.0f);
    ducker.setCurveValue (7, std::nanf (""));

    EXPECT_EQ (ducker.getCurveValue (128), 0.0f);
    EXPECT_EQ (ducker.getCurveValue (-1), 0.0f);
    EXPECT_EQ (ducker.getCurveValue (5), 1.0f);
    EXPECT_EQ (ducker.getCurveValue (6), 0.0f);
    EXPECT_EQ (ducker.getCurveValue (7), 0.05f);
    EXPECT_EQ (ducker.getDisplayPeak (128), 0.0f);
    EXPECT_EQ (ducker.getDisplayPeak (-1), 0.0f);
}

TEST_F (PreparedDucker, EmptyBlockChangesNothing)
{
    fillCurve (ducker, 0.0f);
    ducker.setAmount (1.0f);
    ducker.setTempo (120.0, std::nullopt);

    juce::AudioBuffer<float> empty (2, 0);
    ducker.process (empty);

    auto buffer = constantBuffer (1, 1, 1.0f);
    ducker.process (buffer);
    // One step takes the gain to e^(-1/144) = 0.993; a second would take it to 0.986 and fail, so
    // the empty block must not have moved it.
    EXPECT_GT (buffer.getSample (0, 0), 0.99f);   // the gain has only begun to fall
}
