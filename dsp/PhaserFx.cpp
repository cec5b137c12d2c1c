/*
 * Sends each channel through a chain of all-pass stages whose shared coefficient follows a sine,
 * then averages the result with the input. process turns the LFO phase into a frequency through
 * sweepFrequency, derives the coefficient and runs the stages, keeping the last stage's output as
 * feedback for the next sample. prepare clears that state and resets the ramps to defaults, so
 * settings must be sent again after it.
 */
#include "dsp/PhaserFx.h"

#include <algorithm>
#include <cmath>

float PhaserFx::sweepFrequency (float lfo, float depthAmount, double sr) noexcept
{
    // The LFO value is shifted to 0..1 first: at depth 0.5 and its peak of 1 this gives 200 + 1600
    // = 1800 Hz.
    const auto f = 200.0f + 3200.0f * depthAmount * (lfo + 1.0f) * 0.5f;
    const auto upper = static_cast<float> (std::max (60.0, sr / 2.0 - 200.0));
    return std::min (std::max (f, 40.0f), upper);
}

PhaserFx::PhaserFx()
{
    prepare (sampleRate);
}

void PhaserFx::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    rate.reset (sampleRate, 0.025);
    // The value setRate (0.3) would give; 0.255 below matches setFeedback (0.3) likewise.
    rate.setCurrentAndTargetValue (0.764f);
    depth.reset (sampleRate, 0.025);
    depth.setCurrentAndTargetValue (0.5f);
    feedback.reset (sampleRate, 0.025);
    feedback.setCurrentAndTargetValue (0.255f);
    mix.reset (sampleRate, 0.025);
    mix.setCurrentAndTargetValue (0.5f);
    fade.reset (sampleRate, 0.03);
    fade.setCurrentAndTargetValue (enabled ? 1.0f : 0.0f);

    for (auto& stages : allpassState)
        stages.fill (0.0f);
    lastOutput.fill (0.0f);
    lfoPhase = 0.0;
}

void PhaserFx::setRate (float x)
{
    rate.setTargetValue (0.02f + 2.48f * std::clamp (x, 0.0f, 1.0f));
}

void PhaserFx::setDepth (float x)
{
    depth.setTargetValue (std::clamp (x, 0.0f, 1.0f));
}

void PhaserFx::setFeedback (float x)
{
    // The all-pass stages have unit gain, so a loop gain below 1 lets the feedback die away.
    feedback.setTargetValue (0.85f * std::clamp (x, 0.0f, 1.0f));
}

void PhaserFx::setMix (float x)
{
    mix.setTargetValue (std::clamp (x, 0.0f, 1.0f));
}

void PhaserFx::process (juce::AudioBuffer<float>& buffer)
{
    fade.setTargetValue (enabled ? 1.0f : 0.0f);

    // Off and faded out: the input passes and the stages stand still.
    if (! enabled && ! fade.isSmoothing() && fade.getCurrentValue() <= 0.0f)
        return;

    const auto numChannels = std::min (buffer.getNumChannels(), 2);
    const auto numSamples = buffer.getNumSamples();
    if (numChannels < 1 || numSamples < 1)
        return;

    juce::ScopedNoDenormals noDenormals;

    constexpr auto twoPi = juce::MathConstants<double>::twoPi;
    const auto pi = juce::MathConstants<float>::pi;
    const auto rateF = static_cast<float> (sampleRate);
    std::array<float*, 2> channels { buffer.getWritePointer (0), numChannels > 1 ? buffer.getWritePointer (1) : nullptr };
    // Local copies of the stages, which the compiler keeps in registers while the block's samples
    // are written.
    auto stages = allpassState;
    auto feedbackSource = lastOutput;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto r = rate.getNextValue();
        const auto dp = depth.getNextValue();
        const auto fb = feedback.getNextValue();
        const auto wet = mix.getNextValue() * fade.getNextValue();

        // One coefficient for every stage of both channels, from the phase before this step.
        const auto f = sweepFrequency (std::sin (static_cast<float> (lfoPhase)), dp, sampleRate);
        // Places the stage's 90 degree phase shift at f. At a quarter of the sample rate A is 1
        // and a is 0; lower frequencies move a towards -1.
        const auto A = std::tan (pi * f / rateF);
        const auto a = (A - 1.0f) / (A + 1.0f);

        lfoPhase += r * twoPi / sampleRate;
        // One subtraction is enough, as a step at 2.5 Hz or less is far below a full turn.
        if (lfoPhase >= twoPi)
            lfoPhase -= twoPi;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto& sample = channels[(size_t) ch][i];
            const auto x = sample;
            auto signal = x + fb * feedbackSource[(size_t) ch];

            for (auto& state : stages[(size_t) ch])
            {
                const auto w = signal - a * state;
                signal = a * w + state;
                state = w;
            }

            feedbackSource[(size_t) ch] = signal;
            // Where the stages turn the phase by half a cycle, signal is -x and a wet of 1 gives
            // 0: a notch.
            sample = x + wet * ((signal + x) * 0.5f - x);
        }
    }

    allpassState = stages;
    lastOutput = feedbackSource;
}
