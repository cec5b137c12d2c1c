#include "dsp/DelayFx.h"

#include <algorithm>
#include <cmath>

double DelayFx::divisionToBeats (int division) noexcept
{
    switch (division)
    {
        case 0: return 4.0;
        case 1: return 2.0;
        case 2: return 1.0;
        case 3: return 0.5;
        case 4: return 0.25;
        case 5: return 0.125;
        case 6: return 0.0625;
        default: return 0.5;
    }
}

void DelayFx::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    const juce::dsp::ProcessSpec processSpec { sampleRate, (juce::uint32) std::max (1, maxBlockSize), 1 };

    for (auto* line : { &lineLeft, &lineRight })
    {
        line->setMaximumDelayInSamples ((int) (sampleRate * maxDelaySeconds));
        line->prepare (processSpec);
    }

    inputCuts.prepare (sampleRate, maxBlockSize, 350.0f, 20000.0f);
    feedback.reset (sampleRate, 0.030);
    feedback.setCurrentAndTargetValue (0.32f);
    delayTime.reset (sampleRate, 0.050);
    delayTime.setCurrentAndTargetValue ((float) (sampleRate * 0.25));

    lineLeft.reset();
    lineRight.reset();
    lineLength = lineLeft.getMaximumDelayInSamples() + 1;
    zerosInLines = lineLength;
}

void DelayFx::setTime (double bpm, int division) noexcept
{
    if (! (bpm > 1.0))   // also catches a tempo that is not a number
        bpm = 120.0;

    const auto longest = (double) lineLeft.getMaximumDelayInSamples() - 1.0;
    const auto samples = 60.0 / bpm * divisionToBeats (division) * sampleRate;
    delayTime.setTargetValue ((float) juce::jlimit (1.0, std::max (1.0, longest), samples));
}

void DelayFx::setCuts (float lowHz, float highHz) noexcept
{
    inputCuts.setCuts (lowHz, highHz);
}

void DelayFx::setFeedback (float newFeedback) noexcept
{
    feedback.setTargetValue (juce::jlimit (0.0f, 0.9f, newFeedback));
}

void DelayFx::setMix (float newMix) noexcept
{
    mix = juce::jlimit (0.0f, 1.0f, newMix);
}

namespace
{
bool isPlusZero (float x) noexcept { return x == 0.0f && ! std::signbit (x); }
} // namespace

bool DelayFx::isResting (const juce::AudioBuffer<float>& buffer) noexcept
{
    return zerosInLines >= lineLength && ! delayTime.isSmoothing() && ! feedback.isSmoothing()
           && (! enabled || isSilent (buffer, std::min (2, buffer.getNumChannels()))) && inputCuts.isAtRest();
}

void DelayFx::process (juce::AudioBuffer<float>& buffer) noexcept
{
    if (lineLength == 0 || buffer.getNumChannels() < 1)
        return;

    juce::ScopedNoDenormals noDenormals;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;
    const bool bounce = pingPong && right != nullptr;

    // Silence into empty lines: the filters, the lines and the feedback would only move +0
    // around, and the lines read +0 wherever they stand, so only the dry part is computed.
    if (isResting (buffer))
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            left[i] = (1.0f - mix) * left[i] + mix * 0.0f;
            if (right != nullptr)
                right[i] = (1.0f - mix) * right[i] + mix * 0.0f;
        }
        return;
    }

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto t = delayTime.getNextValue();
        // Set only while the time glides: the same delay gives the same read position.
        if (t != lineLeft.getDelay())
        {
            lineLeft.setDelay (t);
            lineRight.setDelay (t);
        }

        const auto xL = left[i];
        const auto xR = right != nullptr ? right[i] : xL;

        // Read before write, so an echo comes exactly t samples after its input.
        const auto dL = lineLeft.popSample (0);
        const auto dR = lineRight.popSample (0);

        const auto fb = feedback.getNextValue();
        const auto [fL, fR] = inputCuts.process (enabled ? xL : 0.0f, enabled ? xR : 0.0f);

        // The feedback is filtered only once, at the input, so repeats keep the first echo's tone.
        const auto writeLeft = bounce ? (fL + fR) * 0.5f + fb * dR : fb * dL + fL;
        const auto writeRight = bounce ? fb * dL : fb * dR + fR;
        lineLeft.pushSample (0, writeLeft);
        lineRight.pushSample (0, writeRight);
        zerosInLines = isPlusZero (writeLeft) && isPlusZero (writeRight) ? std::min (zerosInLines + 1, lineLength) : 0;

        left[i] = (1.0f - mix) * xL + mix * dL;
        if (right != nullptr)
            right[i] = (1.0f - mix) * xR + mix * dR;
    }
}
