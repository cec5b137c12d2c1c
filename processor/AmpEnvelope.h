#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The voice's amplitude envelope: a straight attack, a decay whose curve bends from a fast to a
    slow start, a sustain level that ramps over 12 ms when it changes, and a curved release that
    starts from wherever the envelope stands. One value per output sample. */
class AmpEnvelope
{
public:
    enum Stage
    {
        idle = 0,
        attack = 1,
        decay = 2,
        sustain = 3,
        release = 4
    };

    AmpEnvelope();

    /** Sets the rate (0 or less counts as 44100 Hz) and restarts the sustain ramp at its target;
        the stage in progress is kept. */
    void prepare (double newSampleRate);

    /** Times in seconds, sustain 0..1, curve -1..1 (both clamped). The rates follow at once, also
        for a stage in progress; a new sustain level is reached over 12 ms. */
    void setParameters (float attackSeconds, float decaySeconds, float sustain, float releaseSeconds, float curve);

    /** Starts the attack from level 0. */
    void noteOn();

    /** Starts the release from the current level, from any stage; an idle envelope stays idle. */
    void noteOff();

    float getNextSample();

    int getStage() const noexcept { return stage; }
    bool isIdle() const noexcept { return stage == idle; }
    float getLevel() const noexcept { return level; }

private:
    void updateRates();

    int stage = idle;
    float attackSeconds = 0.001f;
    float decaySeconds = 0.1f;
    float sustainLevel = 1.0f;
    float releaseSeconds = 0.1f;
    float decayCurve = 0.0f;
    double sampleRate = 44100.0;
    float phase = 0.0f;
    float attackIncrement = 1.0f;
    float decayIncrement = 1.0f;
    float releaseIncrement = 1.0f;
    float decayPower = 1.0f;
    float level = 0.0f;
    float releaseStartLevel = 0.0f;
    juce::SmoothedValue<float> sustainSmoothed;
};
