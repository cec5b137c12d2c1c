#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

namespace morva::test
{
// Every sample of every channel at `value`.
juce::AudioBuffer<float> constantBuffer (int channels, int samples, float value);

// Uniform white noise in -amplitude..amplitude, the same for the same seed.
juce::AudioBuffer<float> noiseBuffer (int channels, int samples, float amplitude = 1.0f, int seed = 1);

// The first sample of channel 0 above `level` in magnitude, or -1.
int firstSampleAbove (const juce::AudioBuffer<float>& buffer, float level);

// The largest magnitude in any channel over a stretch of samples.
float peakFrom (const juce::AudioBuffer<float>& buffer, int start, int length);

// The largest difference between two buffers' samples, over the channels and samples of `a`.
float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

// Success when every sample is finite and below `bound` in magnitude; otherwise names the first
// sample that is not.
::testing::AssertionResult isFiniteAndWithin (const juce::AudioBuffer<float>& buffer, float bound);
} // namespace morva::test
