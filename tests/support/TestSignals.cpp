/*
 * Creates test signals and checks buffers against a bound, with seeded noise so that a failing run
 * can be repeated.
 */
#include "tests/support/TestSignals.h"

#include <cmath>

namespace morva::test
{
juce::AudioBuffer<float> constantBuffer (int channels, int samples, float value)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    // The AudioBuffer constructor leaves its samples uninitialised, so each channel has to be
    // filled.
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, samples);
    return buffer;
}

juce::AudioBuffer<float> noiseBuffer (int channels, int samples, float amplitude, int seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (channels, samples);
    // Channels draw in turn from one generator, so they differ from each other. nextFloat lies
    // from 0 to below 1: 0.25 gives -0.5 times the amplitude.
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
    return buffer;
}

::testing::AssertionResult isFiniteAndWithin (const juce::AudioBuffer<float>& buffer, float bound)
{
    // A magnitude equal to the bound fails, and a buffer without samples passes.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (const auto y = buffer.getSample (ch, i); ! (std::isfinite (y) && std::abs (y) < bound))
                return ::testing::AssertionFailure() << "sample " << i << " of channel " << ch << " is " << y;

    return ::testing::AssertionSuccess();
}
} // namespace morva::test
