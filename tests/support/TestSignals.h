#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

namespace morva::test
{
// Every sample of every channel at `value`.
juce::AudioBuffer<float> constantBuffer (int channels, int samples, float value);

// Uniform white noise in -amplitude..amplitude, the same for the same seed.
juce::AudioBuffer<float> noiseBuffer (int channels, int samples, float amplitude = 1.0f, int seed = 1);

// Success when every sample is finite and below `bound` in magnitude; otherwise names the first
// sample that is not.
::testing::AssertionResult isFiniteAndWithin (const juce::AudioBuffer<float>& buffer, float bound);
} // namespace morva::test
