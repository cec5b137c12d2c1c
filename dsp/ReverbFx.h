#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/InputCutFilters.h"

/** Plate or hall reverb: the input passes a low cut, a high cut and a pre-delay into JUCE's
    reverb (wet only), whose stereo width is adjustable before the mix with the dry signal.
    Switched off, it stops taking new input and lets its tail ring out; the dry signal keeps
    its (1 - mix) level. Works on the first two channels; one channel runs the reverb in mono. */
class ReverbFx
{
public:
    static constexpr float maxPreDelayMs = 200.0f;

    ReverbFx() = default;

    void prepare (double sampleRate, int maxBlockSize);

    /** Call every block: picks the voicing and re-applies the room to the reverb core. */
    void setHall (bool shouldBeHall) noexcept;
    void setCuts (float lowHz, float highHz) noexcept;   // swapped when given in reverse order
    void setSize (float newSize) noexcept;               // 0..1
    void setDamping (float newDamping) noexcept;         // 0..1
    void setPreDelay (float milliseconds) noexcept;      // 0..200 ms
    void setWidth (float newWidth) noexcept;             // 0..2, 1 leaves the core's image

    // Plain settings, taken as set once per block.
    void setMix (float newMix) noexcept;
    void setEnabled (bool shouldBeEnabled) noexcept { enabled = shouldBeEnabled; }

    /** In place; leaves the buffer alone until the unit is prepared. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

private:
    using Line = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear>;

    void updateRoom() noexcept;
    void setCoreParameters (const juce::dsp::Reverb::Parameters& parameters) noexcept;
    bool isResting (const float* left, const float* right, int length) noexcept;
    void processChunk (juce::AudioBuffer<float>& buffer, int start, int length) noexcept;

    juce::dsp::Reverb core;
    InputCutFilters inputCuts;
    Line preDelayLeft, preDelayRight;
    juce::SmoothedValue<float> preDelay;
    juce::SmoothedValue<float> size, damping;
    float appliedSize = -1.0f, appliedDamping = -1.0f;
    float sizeOffset = 0.45f, dampingOffset = 0.25f;
    juce::SmoothedValue<float> width;
    bool hall = false;
    float mix = 0.0f;
    bool enabled = true;
    double sampleRate = 44100.0;

    juce::AudioBuffer<float> dry;   // one prepared block of the first two channels; empty until prepare
    int maxChunk = 1;

    // What proves the reverb silent, so that silence into it may skip the work: how many of the
    // latest writes into both pre-delay lines were +0 (at their length they hold only +0), whether
    // the core has taken in anything but +0 since it was cleared, and how many stereo frames it
    // has run since its settings last changed (its own smoothing then has come to rest).
    int zerosInPreDelay = 0;
    int preDelayLength = 0;
    bool coreHoldsNothing = true;
    int framesSinceRoomChange = 0;
    int roomSettleFrames = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReverbFx)
};
