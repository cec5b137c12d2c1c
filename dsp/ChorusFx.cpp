#include "dsp/ChorusFx.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double centreDelayMs = 15.0;
}

ChorusFx::ChorusFx()
{
    prepare (sampleRate, 1);
}

void ChorusFx::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    // A little over 30 ms: ample for the 22 ms the modulation reaches at full depth.
    const auto maxDelay = std::max (64, 8 + static_cast<int> (0.03 * sampleRate));
    const juce::dsp::ProcessSpec processSpec { sampleRate, static_cast<juce::uint32> (std::max (1, maxBlockSize)), 1 };
    for (auto* line : { &lineLeft, &lineRight })
    {
        line->setMaximumDelayInSamples (maxDelay);
        line->prepare (processSpec);   // also clears the line
    }

    rate.reset (sampleRate, 0.025);
    rate.setCurrentAndTargetValue (1.535f);
    depth.reset (sampleRate, 0.025);
    depth.setCurrentAndTargetValue (3.5f);
    mix.reset (sampleRate, 0.025);
    mix.setCurrentAndTargetValue (0.5f);
    fade.reset (sampleRate, 0.03);
    fade.setCurrentAndTargetValue (enabled ? 1.0f : 0.0f);

    phaseLeft = 0.0;
    phaseRight = juce::MathConstants<double>::halfPi;
}

void ChorusFx::setRate (float x)
{
    rate.setTargetValue (0.05f + 4.95f * std::clamp (x, 0.0f, 1.0f));
}

void ChorusFx::setDepth (float x)
{
    depth.setTargetValue (7.0f * std::clamp (x, 0.0f, 1.0f));
}

void ChorusFx::setMix (float x)
{
    mix.setTargetValue (std::clamp (x, 0.0f, 1.0f));
}

float ChorusFx::processSide (Line& line, double phase, float x, float depthMs, float wet) noexcept
{
    // The line is written before it is read, so the delay counts from this very sample.
    line.pushSample (0, x);
    const auto delaySamples = std::max (1.0, (std::sin (phase) * depthMs + centreDelayMs) * 0.001 * sampleRate);
    const auto y = line.popSample (0, static_cast<float> (delaySamples));
    return x + wet * (y - x);
}

void ChorusFx::process (juce::AudioBuffer<float>& buffer)
{
    fade.setTargetValue (enabled ? 1.0f : 0.0f);

    // Off and faded out: the input passes and the lines are not fed.
    if (! enabled && ! fade.isSmoothing() && fade.getCurrentValue() <= 0.0f)
        return;

    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();
    if (numChannels < 1 || numSamples < 1)
        return;

    juce::ScopedNoDenormals noDenormals;

    auto* left = buffer.getWritePointer (0);
    auto* right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;
    constexpr auto twoPi = juce::MathConstants<double>::twoPi;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto r = rate.getNextValue();
        const auto dp = depth.getNextValue();
        const auto wet = mix.getNextValue() * fade.getNextValue();

        left[i] = processSide (lineLeft, phaseLeft, left[i], dp, wet);
        if (right != nullptr)
            right[i] = processSide (lineRight, phaseRight, right[i], dp, wet);

        // Both phases advance even in a mono block, so the right side keeps its quarter-cycle lead.
        const auto inc = r * twoPi / sampleRate;
        phaseLeft += inc;
        if (phaseLeft >= twoPi)
            phaseLeft -= twoPi;
        phaseRight += inc;
        if (phaseRight >= twoPi)
            phaseRight -= twoPi;
    }
}
