#pragma once

#include "dsp/FilterRest.h"
#include "dsp/SidechainCurveModel.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <optional>

/** Tempo-synced ducking: multiplies the signal by a gain that follows the custom curve or
    a shape preset over every beat, optionally only below a crossover frequency, and records
    the input's peak level in 128 buckets across the beat for the curve display.

    The custom curve and the display peaks are relaxed atomics, so the message thread may read
    and write them while audio runs; everything else belongs to the audio thread. */
class SidechainDucker
{
public:
    static constexpr int curveSize = 128;
    static constexpr int numShapes = numSidechainShapePresets + 1;   // custom + presets

    SidechainDucker();

    void prepare (double sampleRate, int maxBlockSize);

    /** Call every block before process. A position is given only while the host plays;
        without one (or with one that is not finite) the ducker counts beats itself. */
    void setTempo (double bpm, std::optional<double> ppqPosition);
    void setShape (int index);            // 0 = custom curve, 1..8 = shape presets
    void setPosition (float newPosition);
    void setBandSplit (bool on);
    void setBandFrequency (float hz);
    void setAmount (float newAmount);

    void process (juce::AudioBuffer<float>& buffer) noexcept;

    // Message thread
    float getCurveValue (int index) const noexcept;
    void setCurveValue (int index, float value) noexcept;
    void setCurve (const float* values) noexcept;   // exactly curveSize values
    float getDisplayPeak (int index) const noexcept;

private:
    using Filter = juce::dsp::StateVariableTPTFilter<float>;

    void setFilterTypes();
    void setFilterCutoffs() noexcept;
    float shapeValueForBlock (const SidechainShapePreset* row, const float* curve, double beatPos) const noexcept;
    void collectPeak (double beatPos, float peak) noexcept;

    double sampleRate = 44100.0;
    double bpm = 120.0;
    double phase = 0.0;
    double beatCounter = 0.0;
    float amount = 0.0f;
    int shape = 0;
    float position = 0.5f;
    std::array<std::atomic<float>, curveSize> customCurve;
    float gain = 1.0f;
    float smoothingCoeff = 1.0f;
    bool bandSplit = false;
    float bandMix = 0.0f;
    float bandFrequency = 200.0f;
    Filter lowPass1, lowPass2, highPass1, highPass2;
    FilterRestCheck restCheck;
    std::array<std::atomic<float>, curveSize> displayPeaks;
    int peakBucket = -1;
    float bucketPeak = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SidechainDucker)
};
