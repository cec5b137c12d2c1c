#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>

/** Adds band-limited, envelope-shaped noise on top of a stereo signal, so that the noise
    breathes with the sound. The envelope is the unit's own follower of the input level or
    one handed in per block (the instrument passes its voice's amplitude envelope). */
class ErosionFx
{
public:
    /** Seeds of the shared, left and right noise generators. They are set once, at
        construction, so the noise sequence carries on across prepares. */
    static constexpr std::uint64_t sharedNoiseSeed = 0x45524F53;
    static constexpr std::uint64_t leftNoiseSeed = 0x494F4E31;
    static constexpr std::uint64_t rightNoiseSeed = 0x494F4E32;

    /** Steps a 48-bit linear congruential generator (the drand48 recurrence) and returns
        its new value mapped to [-1, 1). */
    static float nextNoise (std::uint64_t& state) noexcept;

    /** Low-pass cutoff in Hz for a color of 0..1: 1000 Hz (dark) to 16000 Hz (bright). */
    static float cutoffForColor (float color) noexcept;

    /** Level boost for darker noise: 1 / sqrt(cutoff / 16000), held to 1..2.2. */
    static float compensationForCutoff (float cutoffHz) noexcept;

    /** Prepared at the default rate, so a block processed before prepare finds its filters set
        and its ramps sized. */
    ErosionFx();

    /** A sample rate of 0 or less counts as 44100. Clears the filters and the follower;
        the noise generators carry on. */
    void prepare (double newSampleRate, int maxBlockSize);

    /** On/off switch, taken once per block; the noise fades in and out over 40 ms. */
    void setEnabled (bool shouldBeEnabled) noexcept { enabled = shouldBeEnabled; }
    /** Each clamped to 0..1; colour and width glide over 30 ms, the amount over 15 ms.
        Width 0 puts the same noise on both sides, width 1 independent noise on each. */
    void setColor (float newColor);
    void setWidth (float newWidth);
    void setAmount (float newAmount);
    /** True: the noise follows the input's own level; false: the envelope given to process. */
    void setFollowEnvelope (bool shouldFollow) noexcept { followEnvelope = shouldFollow; }

    /** Adds the noise in place to channels 0 and 1 for numSamples samples. envelope, when
        not null, holds one gain per sample and is read only while following is off; without
        one and with following off no noise is added. */
    void process (juce::AudioBuffer<float>& buffer, const float* envelope, int numSamples);
    void process (juce::AudioBuffer<float>& buffer, int numSamples) { process (buffer, nullptr, numSamples); }

private:
    using Filter = juce::dsp::StateVariableTPTFilter<float>;
    /** High-pass, high-pass, low-pass. */
    using FilterChain = std::array<Filter, 3>;

    float filterNoise (float x, FilterChain& chain, float cutoffHz) noexcept;

    bool enabled = true;
    bool followEnvelope = true;
    double sampleRate = 44100.0;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> color, width, amount, fade;
    std::uint64_t noiseShared = sharedNoiseSeed;
    std::uint64_t noiseLeft = leftNoiseSeed;
    std::uint64_t noiseRight = rightNoiseSeed;
    FilterChain chainLeft, chainRight;
    float envelope = 0.0f;
    float attackCoeff = 0.0f;
    float releaseCoeff = 0.0f;
    /** The low-pass stays below Nyquist so that it is stable at low sample rates. */
    float maxLowPassCutoff = 16000.0f;
};
