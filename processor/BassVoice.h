#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "processor/AmpEnvelope.h"
#include "processor/BasslineZoneSet.h"

#include <array>

/** The instrument's single voice: plays the loaded preset's zone nearest the current note at the
    note's pitch, with glide, legato moves that crossfade into another zone over 12 ms, retriggers
    that fade the old note out over 3 ms, an amplitude envelope, a low-pass filter, a 7 kHz high
    shelf and an output level. It adds its stereo output into a block and writes its amplitude
    envelope for the erosion effect. Audio thread only (construction excepted); it reads the zones
    it points at and never owns them. */
class BassVoice
{
public:
    BassVoice();

    /** Rate 0 or less counts as 44100 Hz. Keeps the envelope stage and the note; a sounding note
        keeps its pitch at the new rate, its read position restarts at 0. */
    void prepare (double newSampleRate, int blockSize);

    /** Attaches (or, with nullptr, detaches) the zone set and moves to the zone nearest the current
        note, keeping the note's pitch; any zone crossfade is dropped. */
    void setZoneSet (const BasslineZoneSet* newZoneSet);

    /** A legato note glides (without a new attack) when the voice still sounds; otherwise the
        note retriggers, fading a sounding note out over 3 ms first. */
    void noteOn (int noteNumber, float velocity, bool legato);

    /** Releases the envelope and drops a pending retrigger. */
    void allNotesOff();

    /** Adds the voice into channels 0 and 1 of buffer from startSample on, and writes the amplitude
        envelope to envelopeOut[startSample + i] when envelopeOut is given. */
    void render (juce::AudioBuffer<float>& buffer, int startSample, int numSamples, float* envelopeOut);

    void setAmpEnvelope (float attackMs, float decayMs, float sustain, float releaseMs, float curve);
    void setLevel (float newLevel);
    /** Cutoff 20..20000 Hz; resonance 0..1 maps to a filter resonance of 0.7..10. */
    void setFilter (float cutoff, float resonance);
    /** Ends a glide in progress at its target when the time changes. */
    void setGlideTime (float ms);
    /** Glide into retriggered notes too, from the last played pitch. */
    void setGlideAlways (bool shouldGlideAlways) noexcept { glideAlways = shouldGlideAlways; }
    /** Octave shift -1..1; a sounding note jumps to the new octave at once. */
    void setOctave (int octave);
    /** Gain of the 7 kHz high shelf in dB (0 or more). */
    void setHighShelfGain (float dB);

    /** Read step per output sample in the zone being played, for a note in a zone: the zone's rate
        over the output rate, shifted by the note's distance from the zone's root and the octave. */
    double getPitchRatio (int noteNumber, const SampleZone* zone) const noexcept;

    double getPlaybackRate() const noexcept { return increment.getCurrentValue(); }
    int getCurrentNote() const noexcept { return note; }
    const SampleZone* getCurrentZone() const noexcept { return currentZone; }
    bool isCrossfading() const noexcept { return crossfading; }
    const AmpEnvelope& getAmpEnvelope() const noexcept { return ampEnvelope; }

private:
    /** A linear playback-rate ramp that can be carried into another zone mid-glide: both ends
        scale, the steps left stay the same. */
    class RateRamp : public juce::SmoothedValue<double>
    {
    public:
        void reset (int numSteps) noexcept;
        void scaleBy (double factor) noexcept;

    private:
        int rampSteps = 0;
    };

    enum FadeState
    {
        noFade = 0,
        fadingOut = 1,
        fadingIn = 2
    };

    void startNote (int noteNumber, float velocity);
    bool isSounding() const noexcept;
    bool hasRunOut() const noexcept;
    void switchToZone (const SampleZone* newZone) noexcept;
    void dropCrossfade() noexcept;
    void advanceCrossfade (double targetIncrement) noexcept;
    float processShelf (int channel, float x) noexcept;
    int glideSteps() const noexcept;

    static double zonePitchScale (const SampleZone* zone) noexcept;
    static void wrapIntoLoop (const SampleZone& zone, double& readPosition) noexcept;

    const SampleZone* currentZone = nullptr;
    const BasslineZoneSet* zoneSet = nullptr;
    double sampleRate = 44100.0;
    double position = 0.0;
    RateRamp increment;
    int note = 60;
    juce::SmoothedValue<float> velocityGain;
    float glideTimeMs = 40.0f;
    bool glideAlways = false;
    int octaveSemitones = 0;
    bool noteActive = false;
    AmpEnvelope ampEnvelope;

    struct EnvelopeSettings
    {
        float attackSeconds = 0.001f;
        float decaySeconds = 0.1f;
        float sustain = 1.0f;
        float releaseSeconds = 0.1f;
        float curve = 0.0f;
    };
    EnvelopeSettings ampEnvelopeSettings;

    juce::dsp::StateVariableTPTFilter<float> filter;
    float cutoffHz = 800.0f;
    float resonanceQ = 0.7f;

    float shelfB0 = 1.0f, shelfB1 = 0.0f, shelfB2 = 0.0f, shelfA1 = 0.0f, shelfA2 = 0.0f;
    struct ShelfState
    {
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    };
    std::array<ShelfState, 2> shelfState;
    float shelfGainDb = 0.0f;

    float level = 0.85f;

    int fadeState = noFade;
    float fadeGain = 1.0f;
    float fadeStep = 1.0f;
    int pendingNote = 60;
    float pendingVelocity = 1.0f;

    const SampleZone* crossfadeTarget = nullptr;
    double crossfadeTargetPosition = 0.0;
    juce::SmoothedValue<double> crossfadeTargetIncrement;
    float crossfadeMix = 0.0f;
    bool crossfading = false;
    bool crossfadeTowardTarget = true;
    float crossfadeStep = 1.0f;

    // Pitch scale (rate over 2^(root / 12)) of the zone the rate is measured in, so the rate can
    // follow a zone change without reading a zone set that may already be gone.
    double currentZoneScale = 0.0;
};
