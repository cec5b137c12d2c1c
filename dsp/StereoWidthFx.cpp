/*
 * Splits a stereo block into mid and side, scales the side by the width and writes both back as
 * left and right. The side is divided into two bands so that the low one stops growing at width 1,
 * while the mid feeds two all-pass chains whose difference supplies the extra width. prepare sets
 * up the filters for one sample rate and clears them; the constructor runs it once so that process
 * has working filters from the start. Filter state carries over from block to block.
 */
#include "dsp/StereoWidthFx.h"

#include "dsp/NyquistGuard.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float splitFrequency = 120.0f;
    constexpr float allpassQ = 0.7f;
    constexpr double widthRampSeconds = 0.02;

    // Chain A (sections 0-3) and chain B (4-7): equal level, different phase, so their
    // difference is a decorrelated copy of the mid.
    constexpr std::array<float, 8> allpassFrequencies { 140.0f, 642.0f, 2551.0f, 9257.0f,
                                                        226.0f, 910.0f, 3589.0f, 12925.0f };
}

void AllpassSection::setAllpass (double sampleRate, float frequency, float q) noexcept
{
    const double w = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    const double alpha = std::sin (w) / (2.0 * q);
    const double a0 = 1.0 + alpha;

    // The feedback terms mirror the feed-forward ones (a1 = b1, a2 = b0, b2 = 1), which gives a
    // gain of 1 at every frequency and leaves only a phase shift. Dividing by a0 here spares
    // processSample the division.
    b0 = static_cast<float> ((1.0 - alpha) / a0);
    b1 = static_cast<float> (-2.0 * std::cos (w) / a0);
    b2 = 1.0f;
    a1 = b1;
    a2 = b0;
}

float AllpassSection::processSample (float x) noexcept
{
    const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

void AllpassSection::clear() noexcept
{
    x1 = x2 = y1 = y2 = 0.0f;
}

StereoWidthFx::StereoWidthFx()
{
    prepare (sampleRate, 1);
}

void StereoWidthFx::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = (newSampleRate > 0.0 && std::isfinite (newSampleRate)) ? newSampleRate : 44100.0;

    const juce::dsp::ProcessSpec processSpec { sampleRate, static_cast<juce::uint32> (std::max (1, maxBlockSize)), 1 };
    const auto cutoff = holdBelowNyquist (splitFrequency, sampleRate);

    for (auto* f : { &lowSide1, &lowSide2, &highSide1, &highSide2, &wideA1, &wideA2, &wideB1, &wideB2 })
    {
        f->prepare (processSpec);
        f->setType (juce::dsp::StateVariableTPTFilterType::highpass);
        f->setCutoffFrequency (cutoff);
        f->reset();
    }

    // The loop made every filter a high-pass; these two are the exceptions, so they are switched
    // after it.
    lowSide1.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    lowSide2.setType (juce::dsp::StateVariableTPTFilterType::lowpass);

    for (size_t i = 0; i < allpass.size(); ++i)
    {
        allpass[i].setAllpass (sampleRate, holdBelowNyquist (allpassFrequencies[i], sampleRate), allpassQ);
        allpass[i].clear();
    }

    restCheck.prepare (sampleRate, maxBlockSize);
    width.reset (sampleRate, widthRampSeconds);
    // Width 1 applies at once, without a ramp; a later setWidth glides from there over 20 ms.
    width.setCurrentAndTargetValue (1.0f);
}

void StereoWidthFx::setWidth (float newWidth)
{
    if (std::isfinite (newWidth))
        width.setTargetValue (std::clamp (newWidth, 0.0f, 2.0f));
}

bool StereoWidthFx::isAtRest() noexcept
{
    for (const auto& section : allpass)
        if (! section.isAtRest())
            return false;

    for (auto* f : { &lowSide1, &lowSide2, &highSide1, &highSide2, &wideA1, &wideA2, &wideB1, &wideB2 })
        if (! restCheck.isAtRest (*f, 1))
            return false;

    return true;
}

void StereoWidthFx::process (juce::AudioBuffer<float>& buffer) noexcept
{
    if (buffer.getNumChannels() < 2)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    // A local copy of the all-pass sections, which the compiler keeps in registers while the
    // block's samples are written.
    auto sections = allpass;

    // Silence into filters at rest comes out as silence: then only the width ramp moves on.
    const bool idle = isSilent (buffer, 2) && isAtRest();

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const float w = width.getNextValue();
        if (idle)
            continue;

        const float side = (left[i] - right[i]) * 0.5f;
        const float mid = (left[i] + right[i]) * 0.5f;

        const float lowS = lowSide2.processSample (0, lowSide1.processSample (0, side));
        const float highS = highSide2.processSample (0, highSide1.processSample (0, side));

        float a = mid;
        for (size_t s = 0; s < 4; ++s)
            a = sections[s].processSample (a);
        a = wideA2.processSample (0, wideA1.processSample (0, a));

        float b = mid;
        for (size_t s = 4; s < 8; ++s)
            b = sections[s].processSample (b);
        b = wideB2.processSample (0, wideB1.processSample (0, b));

        // At width 1.5 this is 0.075 * (a - b). At 1 or below it is zero, yet the chains still run
        // so that their state follows the signal.
        const float extra = (a - b) * 0.5f * std::max (w - 1.0f, 0.0f) * 0.3f;
        const float s = std::min (w, 1.0f) * lowS + w * highS;

        // s and extra enter with opposite signs, so left plus right stays twice the mid at any
        // width. At width 0 both are zero and the channels are equal.
        left[i] = mid + s + extra;
        right[i] = mid - s - extra;
    }

    // The advanced state must go back, or the next block would start the chains from old samples.
    allpass = sections;

    for (auto* f : { &lowSide1, &lowSide2, &highSide1, &highSide2, &wideA1, &wideA2, &wideB1, &wideB2 })
        f->snapToZero();
}
