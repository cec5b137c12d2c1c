#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

/** Tells whether state-variable filters hold no signal, so that a unit may leave them out on
    silent input without changing its output. A step on zero input gives zero at all three of a
    filter's outputs exactly when both its states are zero: the high-pass output is then zero, the
    band-pass output equals the first state and the low-pass output the second. The step runs on
    a scratch copy, so the filter itself is left as it was. */
class FilterRestCheck
{
public:
    using Filter = juce::dsp::StateVariableTPTFilter<float>;
    static constexpr int maxChannels = 2;

    /** Sizes the scratch copy for up to maxChannels channels, so later checks never allocate. */
    void prepare (double sampleRate, int maxBlockSize);

    /** True when the first numChannels channels of the filter (as prepared) hold zero state. */
    bool isAtRest (const Filter& filter, int numChannels) noexcept;

private:
    Filter scratch;
};

/** True when the first numChannels channels of the buffer hold nothing but zeros. */
bool isSilent (const juce::AudioBuffer<float>& buffer, int numChannels) noexcept;

/** True when the samples hold nothing but zeros. */
bool isSilent (const float* data, int numSamples) noexcept;
