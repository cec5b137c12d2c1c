#include "dsp/FilterRest.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

bool isSilent (const float* data, int numSamples) noexcept
{
    // All bits but the signs ORed together are zero only for zeros (a NaN counts as sound);
    // without an exit per sample the compiler tests several samples at once.
    std::uint32_t bits = 0;
    for (int i = 0; i < numSamples; ++i)
    {
        std::uint32_t sampleBits;
        std::memcpy (&sampleBits, data + i, sizeof (sampleBits));
        bits |= sampleBits;
    }

    return (bits & 0x7fffffffu) == 0;
}

bool isSilent (const juce::AudioBuffer<float>& buffer, int numChannels) noexcept
{
    for (int ch = 0; ch < std::min (numChannels, buffer.getNumChannels()); ++ch)
        if (! isSilent (buffer.getReadPointer (ch), buffer.getNumSamples()))
            return false;

    return true;
}
