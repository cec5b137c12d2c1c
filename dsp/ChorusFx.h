#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

/** Stereo chorus: each side runs through its own delay line whose delay swings around
    15 ms under a sine LFO, the right side's LFO a quarter cycle ahead of the left's. */
class ChorusFx
{
public:
    /** Prepared at the default rate, so a block processed before prepare finds its lines sized. */
    ChorusFx();

    /** A sample rate of 0 or less counts as 44100. Sizes and clears the delay lines and
        restarts the LFOs. */
    void prepare (double newSampleRate, int maxBlockSize);

    /** On/off switch, taken once per block; the wet part fades in and out over 30 ms. */
    void setEnabled (bool shouldBeEnabled) noexcept { enabled = shouldBeEnabled; }
    /** 0..1 maps to an LFO rate of 0.05 to 5 Hz. */
    void setRate (float x);
    /** 0..1 maps to a modulation depth of 0 to 7 ms around the 15 ms centre. */
    void setDepth (float x);
    /** Wet amount 0..1. */
    void setMix (float x);

    /** Processes the first two channels in place. */
    void process (juce::AudioBuffer<float>& buffer);

    /** The longest delay the lines can hold, in samples. */
    int getMaximumDelayInSamples() const noexcept { return lineLeft.getMaximumDelayInSamples(); }

private:
    using Line = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear>;

    float processSide (Line& line, double phase, float x, float depthMs, float wet) noexcept;

    double sampleRate = 44100.0;
    bool enabled = false;
    Line lineLeft, lineRight;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> rate, depth, mix, fade;
    double phaseLeft = 0.0;
    double phaseRight = juce::MathConstants<double>::halfPi;
};
