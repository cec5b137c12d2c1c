#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/FilterRest.h"

/** Low cut for breaks: two cascaded high-passes whose cutoff glides from 20 Hz (amount 0)
    to 220 Hz (amount 1) over 25 ms. */
class BreakFilter
{
public:
    BreakFilter();

    void prepare (double sampleRate, int maxBlockSize);
    void setAmount (float amount);   // 0..1
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** The cutoff the filters use now, in Hz. */
    float getCurrentCutoff() const noexcept { return cutoff.getCurrentValue(); }

private:
    using Filter = juce::dsp::StateVariableTPTFilter<float>;

    Filter highPass1, highPass2;
    FilterRestCheck restCheck;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> cutoff;
    double sampleRate = 44100.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BreakFilter)
};
