#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

/** Distortion: drives the signal into one of four shapers, optionally through a tone filter
    placed before or after the shaper, and mixes it with the dry signal. Works on the first two
    channels. Switching on or off fades the wet part over 30 ms; a change of filter routing or
    mode crossfades from the last output over 10 ms so it never clicks. */
class DistortionFx
{
public:
    enum Type : int { tube = 0, tapeSat = 1, softClip = 2, downsample = 3 };
    enum Routing : int { routingOff = 0, routingPre = 1, routingPost = 2 };
    enum FilterMode : int { lowPass = 0, bandPass = 1, highPass = 2 };

    /** Prepared at the default rate, so a block processed before prepare finds its filter
        sized for two channels and cleared. */
    DistortionFx();

    void prepare (double sampleRate, int maxBlockSize);

    // Plain settings, taken as set once per block.
    void setType (int newType) noexcept;
    void setMix (float newMix) noexcept;
    void setEnabled (bool shouldBeEnabled) noexcept { enabled = shouldBeEnabled; }
    void setRouting (int newRouting) noexcept;
    void setFilterMode (int newMode) noexcept;

    // Smoothed settings.
    void setDrive (float decibels) noexcept;          // 0..18 dB, negative counts as 0 dB
    void setFilterFrequency (float hz) noexcept;      // 20 Hz .. just below Nyquist
    void setQ (float q) noexcept;                     // 0.3..10

    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** One shaper step for a sample that already carries the drive gain. */
    float shapeSample (float x, int channel) noexcept;

private:
    float filterSample (float x, int channel) noexcept { return filter.processSample (channel, x); }
    void updateFilterCoefficients (float frequency, float q) noexcept;

    int type = tube;
    float mix = 0.0f;
    bool enabled = true;
    double sampleRate = 44100.0;
    juce::SmoothedValue<float> drive;
    juce::SmoothedValue<float> fade;
    std::array<float, 2> tapeState {};
    float tapeCoeff = 0.0f;
    std::array<float, 2> holdValue {};
    std::array<int, 2> holdCounter {};
    int routing = routingOff;
    int filterMode = lowPass;
    juce::dsp::StateVariableTPTFilter<float> filter;
    juce::SmoothedValue<float> filterFrequency;
    juce::SmoothedValue<float> filterQ;
    juce::SmoothedValue<float> crossfade;
    int lastRouting = routingOff, lastFilterMode = lowPass;
    std::array<float, 2> heldOutput {};
    std::array<float, 2> lastOutput {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DistortionFx)
};
