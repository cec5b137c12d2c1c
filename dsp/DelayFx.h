#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/InputCutFilters.h"

/** Tempo-synced stereo delay: one 12-second line per side, a note-value delay time, feedback,
    a low cut and a high cut on the signal entering the lines, and an optional ping-pong mode
    in which the echoes bounce between left and right. Switched off, it stops feeding the lines
    and lets the echoes already in them ring out; the dry signal keeps its (1 - mix) level. */
class DelayFx
{
public:
    static constexpr double maxDelaySeconds = 12.0;
    static constexpr int numDivisions = 7;   // "1/1" .. "1/64"

    DelayFx() = default;

    void prepare (double sampleRate, int maxBlockSize);

    /** Delay time from the tempo and a note division (0 = "1/1" .. 6 = "1/64"); a tempo of
        1 bpm or less counts as 120. Held within 1 .. the lines' maximum delay - 1 samples. */
    void setTime (double bpm, int division) noexcept;
    void setCuts (float lowHz, float highHz) noexcept;   // swapped when given in reverse order
    void setFeedback (float newFeedback) noexcept;       // 0..0.9

    // Plain settings, taken as set once per block.
    void setPingPong (bool shouldPingPong) noexcept { pingPong = shouldPingPong; }
    void setMix (float newMix) noexcept;
    void setEnabled (bool shouldBeEnabled) noexcept { enabled = shouldBeEnabled; }

    /** In place; leaves the buffer alone until the unit is prepared. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** Length of a division in beats; unknown divisions count as "1/8". */
    static double divisionToBeats (int division) noexcept;

private:
    using Line = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear>;

    bool isResting (const juce::AudioBuffer<float>& buffer) noexcept;

    Line lineLeft, lineRight;
    InputCutFilters inputCuts;
    juce::SmoothedValue<float> feedback;
    juce::SmoothedValue<float> delayTime;
    double sampleRate = 44100.0;
    bool pingPong = false;
    bool enabled = true;
    float mix = 0.0f;

    // How many of the latest writes into both lines were +0; once it reaches the lines' length
    // they hold nothing but +0 and every read gives +0.
    int zerosInLines = 0;
    int lineLength = 0;   // 0 until prepare: the lines have no storage before it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DelayFx)
};
