/*
 * Feeds the output stages with tones, silence or noise and measures what comes back, with no
 * stored reference audio. The width tests build a buffer from a mid and a side tone, run it
 * through a stage that settleWidth has already brought to its width, and mostly judge the result
 * by the level of the side. Levels are taken late in the signal, since glides and filter states
 * need time to settle. The last test chains all three stages on one buffer and asks only that the
 * output stays finite.
 */
#include "dsp/BreakFilter.h"
#include "dsp/SidechainDucker.h"
#include "dsp/StereoWidthFx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;

    float sine (double hz, int i, double sampleRate = rate)
    {
        return (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / sampleRate);
    }

    // L and R from a mid and a side tone: L = mid + side, R = mid - side.
    juce::AudioBuffer<float> midSideBuffer (int samples, double midHz, float midLevel, double sideHz, float sideLevel)
    {
        juce::AudioBuffer<float> buffer (2, samples);
        for (int i = 0; i < samples; ++i)
        {
            const float m = midLevel * sine (midHz, i);
            const float s = sideLevel * sine (sideHz, i);
            buffer.setSample (0, i, m + s);
            buffer.setSample (1, i, m - s);
        }
        return buffer;
    }

    // The start index skips the settling part and must be smaller than v.size(), as the mean
    // divides by the number of samples left. Over whole periods of a sine the result is its peak
    // divided by the square root of two.
    double rmsOf (const std::vector<float>& v, size_t start)
    {
        double sum = 0.0;
        for (size_t i = start; i < v.size(); ++i)
            sum += (double) v[i] * v[i];
        return std::sqrt (sum / (double) (v.size() - start));
    }

    // Undoes midSideBuffer: ((m + s) - (m - s)) / 2 = s, so a side tone of peak 0.4 comes back
    // with peak 0.4.
    std::vector<float> sideOf (const juce::AudioBuffer<float>& b)
    {
        std::vector<float> side ((size_t) b.getNumSamples());
        for (int i = 0; i < b.getNumSamples(); ++i)
            side[(size_t) i] = (b.getSample (0, i) - b.getSample (1, i)) * 0.5f;
        return side;
    }

    // Prepares the width stage and lets it glide to the given width before the test signal.
    void settleWidth (StereoWidthFx& fx, float width)
    {
        fx.prepare (rate, 4096);
        fx.setWidth (width);
        juce::AudioBuffer<float> silence (2, 2048);
        silence.clear();
        fx.process (silence);
    }

    // Half a second at 48 kHz, measured from 0.1 s on. The 19200 samples left hold whole periods
    // of the tones measured this way, for example 20 periods at 50 Hz, so no cut period disturbs
    // the RMS.
    constexpr int length = 24000;
    constexpr size_t settled = 4800;
}

TEST (StereoWidth, WidthZeroMakesBothChannelsTheMid)
{
    StereoWidthFx fx;
    settleWidth (fx, 0.0f);

    auto buffer = midSideBuffer (length, 300.0, 0.5f, 1000.0, 0.4f);
    const auto input = buffer;
    fx.process (buffer);

    for (int i = 0; i < length; ++i)
    {
        // The channels must match bit for bit, while the mid itself may be off by float rounding.
        ASSERT_EQ (buffer.getSample (0, i), buffer.getSample (1, i)) << i;
        ASSERT_NEAR (buffer.getSample (0, i), 0.5f * (input.getSample (0, i) + input.getSample (1, i)), 1.0e-6f) << i;
    }
}

TEST (StereoWidth, WidthOneKeepsMidAndSideLevelAtEveryFrequency)
{
    for (double sideHz : { 50.0, 120.0, 1000.0, 8000.0 })
    {
        StereoWidthFx fx;
        settleWidth (fx, 1.0f);

        auto buffer = midSideBuffer (length, 300.0, 0.5f, sideHz, 0.4f);
        const auto input = buffer;
        fx.process (buffer);

        for (int i = 0; i < length; i += 7)
            ASSERT_NEAR (buffer.getSample (0, i) + buffer.getSample (1, i),
                         input.getSample (0, i) + input.getSample (1, i), 1.0e-5f) << sideHz << " Hz, " << i;

        // Only the level of the side is compared, so a shift in its phase passes. The tolerance of
        // 0.004 is about 1.4 % of the expected RMS of 0.283.
        EXPECT_NEAR (rmsOf (sideOf (buffer), settled), rmsOf (sideOf (input), settled), 0.01 * 0.4) << sideHz << " Hz";
    }
}

TEST (StereoWidth, WidthTwoDoublesTheSideAboveTheSplitAndKeepsTheLowSide)
{
    struct Case { double sideHz; double expectedGain; double tolerance; };
    const Case cases[] = { { 30.0, 1.0, 0.02 }, { 4000.0, 2.0, 0.02 } };

    for (const auto& c : cases)
    {
        StereoWidthFx fx;
        settleWidth (fx, 2.0f);

        // The mid is silent because a width above one also derives side signal from the mid, which
        // would add to the measured level. The input side has an RMS of 0.25 / sqrt (2) = 0.177,
        // so a gain of 2 reads as about 0.354.
        auto buffer = midSideBuffer (length, 300.0, 0.0f, c.sideHz, 0.25f);
        fx.process (buffer);

        EXPECT_NEAR (rmsOf (sideOf (buffer), settled) / (0.25 / std::sqrt (2.0)), c.expectedGain, c.tolerance) << c.sideHz << " Hz";
    }
}

TEST (StereoWidth, WidthAboveOneDecorrelatesTheMidAboveTheSplitOnly)
{
    struct Case { float width; double midHz; bool widened; };
    const Case cases[] = { { 1.0f, 1000.0, false }, { 2.0f, 1000.0, true }, { 2.0f, 30.0, false } };

    for (const auto& c : cases)
    {
        StereoWidthFx fx;
        settleWidth (fx, c.width);

        // With a side level of 0 both channels start out equal, so side signal in the output can
        // only come from the mid.
        auto buffer = midSideBuffer (length, c.midHz, 0.5f, 1000.0, 0.0f);
        fx.process (buffer);

        const double sideLevel = rmsOf (sideOf (buffer), settled);
        if (c.widened)
            EXPECT_GT (sideLevel, 0.01) << c.width << ", " << c.midHz;
        else
            EXPECT_LT (sideLevel, 0.005) << c.width << ", " << c.midHz;
    }
}

TEST (StereoWidth, OneChannelBufferIsLeftUnchanged)
{
    StereoWidthFx fx;
    // Width 0 alters stereo input clearly, so an unchanged mono buffer shows that the stage
    // skipped it and not that there was nothing to do.
    settleWidth (fx, 0.0f);

    juce::AudioBuffer<float> buffer (1, 256);
    for (int i = 0; i < 256; ++i)
        buffer.setSample (0, i, sine (440.0, i));
    const auto input = buffer;
    fx.process (buffer);

    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (buffer.getSample (0, i), input.getSample (0, i));
}

TEST (AllpassSection, NewSectionPassesItsInputAndSetSectionKeepsTheLevel)
{
    AllpassSection fresh;
    for (float x : { 0.3f, -1.0f, 0.0f, 2.5f })
        EXPECT_EQ (fresh.processSample (x), x);

    AllpassSection section;
    // An all-pass shifts phase, so its output can't be compared with the input sample by sample.
    // The root of the ratio of summed squares gives the gain, taken after the first 4800 samples
    // so that the start-up transient does not count.
    section.setAllpass (rate, 642.0f, 0.7f);
    double inSum = 0.0, outSum = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const float x = sine (3000.0, i);
        const float y = section.processSample (x);
        if (i >= (int) settled)
        {
            inSum += (double) x * x;
            outSum += (double) y * y;
        }
    }
    EXPECT_NEAR (std::sqrt (outSum / inSum), 1.0, 0.005);
}

TEST (BreakFilter, CutoffGlidesFromTwentyToTwoHundredTwentyHzOverTwentyFiveMs)
{
    BreakFilter filter;
    filter.prepare (rate, 512);
    EXPECT_EQ (filter.getCurrentCutoff(), 20.0f);

    filter.setAmount (1.0f);
    const int glide = (int) (rate * 0.025);   // 1200 samples

    // Each process call moves the glide on by its block length: 600 of 1200 samples give 20 + 200
    // * 600 / 1200 = 120 Hz, and the second block reaches 220 Hz.
    juce::AudioBuffer<float> buffer (2, glide / 2);
    buffer.clear();
    filter.process (buffer);
    EXPECT_NEAR (filter.getCurrentCutoff(), 120.0f, 0.01f);

    filter.process (buffer);
    EXPECT_FLOAT_EQ (filter.getCurrentCutoff(), 220.0f);

    // An amount above 1 counts as 1. The block processed next would reveal a glide towards a
    // higher cutoff.
    filter.setAmount (5.0f);
    filter.process (buffer);
    EXPECT_FLOAT_EQ (filter.getCurrentCutoff(), 220.0f);
}

TEST (BreakFilter, AmountMovesTheLowCut)
{
    struct Case { float amount; double hz; double minGain; double maxGain; };
    const Case cases[] = {
        { 0.0f, 0.0, 0.0, 0.001 },     // DC is removed even at amount 0
        { 0.0f, 100.0, 0.95, 1.01 },
        { 1.0f, 60.0, 0.0, 0.1 },      // 220 Hz fourth-order low cut
        { 1.0f, 3000.0, 0.99, 1.01 },
    };

    for (const auto& c : cases)
    {
        BreakFilter filter;
        filter.prepare (rate, length);
        filter.setAmount (c.amount);

        juce::AudioBuffer<float> buffer (2, length);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                buffer.setSample (ch, i, c.hz == 0.0 ? 1.0f : sine (c.hz, i));
        filter.process (buffer);

        // Measuring the second channel catches a filter that handles only the first. The last 4800
        // samples lie well past the 1200-sample glide. DC has an RMS equal to its level, so its
        // divisor is 1 and not 1 / sqrt (2).
        std::vector<float> right (buffer.getReadPointer (1), buffer.getReadPointer (1) + length);
        const double inputLevel = c.hz == 0.0 ? 1.0 : 1.0 / std::sqrt (2.0);
        const double gain = rmsOf (right, (size_t) length - 4800) / inputLevel;
        EXPECT_GE (gain, c.minGain) << c.amount << ", " << c.hz << " Hz";
        EXPECT_LE (gain, c.maxGain) << c.amount << ", " << c.hz << " Hz";
    }
}

TEST (OutputStages, StayFiniteAtEverySampleRateWithExtremeSettings)
{
    // At 8000 Hz the band frequency of 5120 Hz set below lies above the Nyquist limit of 4000 Hz,
    // and a rate of 0 is no usable rate at all; both must still give finite output.
    for (double sampleRate : { 8000.0, 22050.0, 32000.0, 44100.0, 48000.0, 96000.0, 192000.0, 0.0 })
    {
        StereoWidthFx width;
        BreakFilter breakFilter;
        SidechainDucker ducker;

        width.prepare (sampleRate, 256);
        breakFilter.prepare (sampleRate, 256);
        ducker.prepare (sampleRate, 256);

        width.setWidth (2.0f);
        breakFilter.setAmount (1.0f);
        ducker.setAmount (1.0f);
        ducker.setBandSplit (true);
        ducker.setBandFrequency (5120.0f);

        // The fixed seed gives the same noise at every rate and in every run, so a failure can be
        // repeated.
        juce::Random random (42);
        juce::AudioBuffer<float> buffer (2, 256);
        double ppq = 0.0;

        for (int block = 0; block < 200; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

            // Any six blocks in a row pair the fast and the slow tempo with both a given and an
            // absent position, while the shapes cycle at their own pace. The position grows by
            // 0.37 a block whatever the tempo, so the ducker also meets positions that don't fit
            // the tempo it was told.
            ducker.setShape (block % SidechainDucker::numShapes);
            ducker.setTempo (block % 2 == 0 ? 300.0 : 20.0, block % 3 == 0 ? std::optional<double> (ppq) : std::nullopt);
            ppq += 0.37;

            width.process (buffer);
            ducker.process (buffer);
            breakFilter.process (buffer);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)))
                        << sampleRate << " Hz, block " << block << ", channel " << ch << ", sample " << i;
        }
    }
}
