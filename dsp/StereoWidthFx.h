#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/FilterRest.h"

#include <array>

/** One second-order all-pass section in direct form I; a new section passes its input unchanged. */
struct AllpassSection
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;

    /** Sets the coefficients for a centre frequency and Q; the state is kept. */
    void setAllpass (double sampleRate, float frequency, float q) noexcept;
    float processSample (float x) noexcept;
    void clear() noexcept;
    bool isAtRest() const noexcept { return x1 == 0.0f && x2 == 0.0f && y1 == 0.0f && y2 == 0.0f; }
};

/** Stereo width from mono (0) through unchanged (1) to extra wide (2). The side below
    120 Hz is never widened; above width 1 a decorrelated copy of the mid (the difference of
    two all-pass chains) is added above 120 Hz. */
class StereoWidthFx
{
public:
    StereoWidthFx();

    void prepare (double sampleRate, int maxBlockSize);
    void setWidth (float newWidth);   // 0..2
    void process (juce::AudioBuffer<float>& buffer) noexcept;

private:
    using Filter = juce::dsp::StateVariableTPTFilter<float>;

    bool isAtRest() noexcept;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> width;
    Filter lowSide1, lowSide2;
    Filter highSide1, highSide2;
    Filter wideA1, wideA2;
    Filter wideB1, wideB2;
    std::array<AllpassSection, 8> allpass;
    FilterRestCheck restCheck;
    double sampleRate = 44100.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StereoWidthFx)
};
