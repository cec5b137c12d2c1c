#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** Stereo phaser: six first-order all-pass stages per channel, swept together by one sine
    LFO, with feedback from the last stage; the all-passed signal is averaged with the dry
    one, which cuts the moving notches. */
class PhaserFx
{
public:
    static constexpr int numStages = 6;

    /** The frequency the stages sit at, in Hz, for an LFO value of -1..1 and a depth of
        0..1: 200 Hz up to 3400 Hz, held to 40 Hz .. max(60, sampleRate / 2 - 200). */
    static float sweepFrequency (float lfo, float depthAmount, double sampleRate) noexcept;

    /** Prepared at the default rate, so a block processed before prepare starts from the
        settings' defaults and fades in. */
    PhaserFx();

    /** A sample rate of 0 or less counts as 44100. Clears the stages and restarts the LFO. */
    void prepare (double newSampleRate);
    /** The same; the phaser keeps no block-sized storage. */
    void prepare (double newSampleRate, int /*maxBlockSize*/) { prepare (newSampleRate); }

    /** On/off switch, taken once per block; the wet part fades in and out over 30 ms. */
    void setEnabled (bool shouldBeEnabled) noexcept { enabled = shouldBeEnabled; }
    /** 0..1 maps to an LFO rate of 0.02 to 2.5 Hz. */
    void setRate (float x);
    /** Sweep depth 0..1. */
    void setDepth (float x);
    /** 0..1 maps to a feedback gain of 0 to 0.85. */
    void setFeedback (float x);
    /** Wet amount 0..1. */
    void setMix (float x);

    /** Processes the first two channels in place. */
    void process (juce::AudioBuffer<float>& buffer);

private:
    double sampleRate = 44100.0;
    bool enabled = false;
    std::array<std::array<float, numStages>, 2> allpassState {};
    std::array<float, 2> lastOutput {};
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> rate, depth, feedback, mix, fade;
    double lfoPhase = 0.0;
};
