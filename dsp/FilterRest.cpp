#include "dsp/FilterRest.h"

#include <algorithm>

void FilterRestCheck::prepare (double sampleRate, int maxBlockSize)
{
    scratch.prepare ({ sampleRate > 0.0 ? sampleRate : 44100.0, (juce::uint32) std::max (1, maxBlockSize), maxChannels });
}

bool FilterRestCheck::isAtRest (const Filter& filter, int numChannels) noexcept
{
    using Type = juce::dsp::StateVariableTPTFilterType;

    for (const auto type : { Type::highpass, Type::bandpass, Type::lowpass })
    {
        // Both hold at most maxChannels states, so the copy reuses the scratch storage.
        scratch = filter;
        scratch.setType (type);

        for (int ch = 0; ch < std::min (numChannels, maxChannels); ++ch)
            if (scratch.processSample (ch, 0.0f) != 0.0f)
                return false;
    }

    return true;
}

bool isSilent (const juce::AudioBuffer<float>& buffer, int numChannels) noexcept
{
    for (int ch = 0; ch < std::min (numChannels, buffer.getNumChannels()); ++ch)
    {
        // Without an early exit per sample the compiler runs the test over several samples at once.
        const auto* data = buffer.getReadPointer (ch);
        bool sound = false;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            sound |= data[i] != 0.0f;

        if (sound)
            return false;
    }

    return true;
}
