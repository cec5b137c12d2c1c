#pragma once

#include <juce_dsp/juce_dsp.h>

#include "dsp/FilterRest.h"

#include <utility>

/** The low cut and high cut the delay and the reverb put on the signal they take in: a
    high-pass and a low-pass per side, their cutoffs gliding over 20 ms and held below Nyquist
    so the filters stay stable at low sample rates. */
class InputCutFilters
{
public:
    /** Starts at the given cutoffs with cleared filters. */
    void prepare (double sampleRate, int maxBlockSize, float lowHz, float highHz);

    /** Swapped when given in reverse order, each held to 20..20000 Hz. */
    void setCuts (float lowHz, float highHz) noexcept;

    /** One stereo frame through both cuts; the cutoffs glide one sample further. */
    std::pair<float, float> process (float left, float right) noexcept;

    /** True while the cutoffs hold still and every filter holds zero state: silence then passes
        through as exact zeros, so a caller may leave the filters out of a silent block. */
    bool isAtRest() noexcept;

private:
    using Filter = juce::dsp::StateVariableTPTFilter<float>;

    Filter lowCutLeft, lowCutRight;
    Filter highCutLeft, highCutRight;
    juce::SmoothedValue<float> lowCut, highCut;
    FilterRestCheck restCheck;
    double sampleRate = 44100.0;
};
