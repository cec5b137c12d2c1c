/*
 * Makes audio buffers of known content and reduces a buffer to one number or verdict that a test
 * can check. The makers return new buffers by value, and the measuring functions only read what
 * they are given. No state is kept between calls, so their order does not matter.
 */
#include "tests/support/TestSignals.h"

#include <cmath>

namespace morva::test
{
juce::AudioBuffer<float> constantBuffer (int channels, int samples, float value)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, samples);
    return buffer;
}

juce::AudioBuffer<float> noiseBuffer (int channels, int samples, float amplitude, int seed)
{
    // One generator runs through the channels in turn, so each continues the sequence. At
    // amplitude 1, a draw of 0.75 becomes 2 * 0.75 - 1 = 0.5.
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
    return buffer;
}

int firstSampleAbove (const juce::AudioBuffer<float>& buffer, float level)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (0, i)) > level)
            return i;
    return -1;
}

float peakFrom (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    // The stretch from start to start + length must lie inside the buffer.
    float peak = 0.0f;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        peak = juce::jmax (peak, buffer.getMagnitude (channel, start, length));
    return peak;
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // b needs at least as many channels and samples as a.
    float difference = 0.0f;
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            difference = juce::jmax (difference, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));
    return difference;
}

::testing::AssertionResult isFiniteAndWithin (const juce::AudioBuffer<float>& buffer, float bound)
{
    // A sample exactly at the bound fails; an empty buffer succeeds.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (const auto y = buffer.getSample (ch, i); ! (std::isfinite (y) && std::abs (y) < bound))
                return ::testing::AssertionFailure() << "sample " << i << " of channel " << ch << " is " << y;

    return ::testing::AssertionSuccess();
}
} // namespace morva::test
