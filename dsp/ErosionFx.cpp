/*
 * Adds filtered noise to a stereo buffer, scaled sample by sample by an envelope. For each frame
 * process steps three generators, blends the shared one with each side's own by width, and sends
 * the results through one filter chain per side, whose low-pass cutoff comes from color. The level
 * is then the product of amount, envelope, fade and a boost for dark colors. The setters defined
 * here only move the targets of ramps that process advances, and prepare puts those ramps back to
 * defaults, so settings have to be sent again after it.
 */
#include "dsp/ErosionFx.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float highPassHz = 180.0f;
    constexpr float noiseGain = 0.45f;
}

float ErosionFx::nextNoise (std::uint64_t& state) noexcept
{
    constexpr std::uint64_t mask48 = (std::uint64_t { 1 } << 48) - 1;
    // The product wraps modulo 2^64, which leaves the low 48 bits exact, so masking afterwards
    // gives the true remainder modulo 2^48.
    state = (state * 0x5DEECE66Dull + 11u) & mask48;

    // The low 16 bits are dropped because the low bits of a power-of-two generator repeat after
    // short periods.
    const auto top32 = static_cast<std::uint32_t> (state >> 16);
    // Rounding to single precision can reach 1.0; keep the result inside [-1, 1).
    const auto u = std::min (static_cast<float> (top32) * 0x1.0p-32f, 0.9999999f);
    return 2.0f * u - 1.0f;
}

float ErosionFx::cutoffForColor (float c) noexcept
{
    return 1000.0f + 15000.0f * c;
}

float ErosionFx::compensationForCutoff (float cutoffHz) noexcept
{
    // At 4000 Hz this gives 1 / sqrt(0.25) = 2; at 1000 Hz it would give 4 and is cut to 2.2.
    const auto comp = 1.0f / std::sqrt (std::max (cutoffHz / 16000.0f, 0.05f));
    return std::clamp (comp, 1.0f, 2.2f);
}

ErosionFx::ErosionFx()
{
    prepare (sampleRate, 1);
}

void ErosionFx::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    const juce::dsp::ProcessSpec processSpec { sampleRate, static_cast<juce::uint32> (std::max (1, maxBlockSize)), 1 };
    for (auto* chain : { &chainLeft, &chainRight })
    {
        for (auto& filter : *chain)
            filter.prepare (processSpec);   // also clears the filter

        (*chain)[0].setType (Filter::Type::highpass);
        (*chain)[1].setType (Filter::Type::highpass);
        (*chain)[0].setCutoffFrequency (highPassHz);
        (*chain)[1].setCutoffFrequency (highPassHz);
        (*chain)[2].setType (Filter::Type::lowpass);
    }

    // At 22050 Hz the ceiling is 10925 Hz, so colors above about 0.66 share that cutoff there.
    maxLowPassCutoff = static_cast<float> (std::max (40.0, sampleRate / 2.0 - 100.0));

    color.reset (sampleRate, 0.03);
    color.setCurrentAndTargetValue (0.5f);
    width.reset (sampleRate, 0.03);
    width.setCurrentAndTargetValue (1.0f);
    amount.reset (sampleRate, 0.015);
    amount.setCurrentAndTargetValue (0.0f);
    fade.reset (sampleRate, 0.04);
    fade.setCurrentAndTargetValue (enabled ? 1.0f : 0.0f);

    // An 8 ms attack and a 120 ms release.
    attackCoeff = 1.0f - std::exp (-1.0f / static_cast<float> (sampleRate * 0.008));
    // Each coefficient is the share of the remaining gap closed per sample, so about 37 % of a gap
    // is left after the stated time.
    releaseCoeff = 1.0f - std::exp (-1.0f / static_cast<float> (sampleRate * 0.12));

    envelope = 0.0f;
}

void ErosionFx::setColor (float newColor)
{
    color.setTargetValue (std::clamp (newColor, 0.0f, 1.0f));
}

void ErosionFx::setWidth (float newWidth)
{
    width.setTargetValue (std::clamp (newWidth, 0.0f, 1.0f));
}

void ErosionFx::setAmount (float newAmount)
{
    amount.setTargetValue (std::clamp (newAmount, 0.0f, 1.0f));
}

float ErosionFx::filterNoise (float x, FilterChain& chain, float cutoffHz) noexcept
{
    // Coefficients are recomputed only while the colour glides: the same cutoff gives the same ones.
    const auto lowPassCutoff = std::min (cutoffHz, maxLowPassCutoff);
    if (lowPassCutoff != chain[2].getCutoffFrequency())
        chain[2].setCutoffFrequency (lowPassCutoff);
    for (auto& filter : chain)
        x = filter.processSample (0, x);
    return x;
}

void ErosionFx::process (juce::AudioBuffer<float>& buffer, const float* givenEnvelope, int numSamples)
{
    if (buffer.getNumChannels() < 2)
        return;

    fade.setTargetValue (enabled ? 1.0f : 0.0f);

    // Both ramps must have arrived, since a running fade still has to be heard to its end. On the
    // early return the generators, filters, follower and other ramps stand still and later carry
    // on from there.
    const auto settled = ! fade.isSmoothing() && ! amount.isSmoothing();
    if (settled && (fade.getCurrentValue() <= 0.0f || amount.getCurrentValue() <= 0.0f))
        return;

    juce::ScopedNoDenormals noDenormals;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    const auto count = std::min (numSamples, buffer.getNumSamples());

    // The width's sines and the level boost follow their smoothed inputs and are recomputed only
    // when those move; the generators work on local copies, which the compiler keeps in registers.
    auto lastWidth = -1.0f, cs = 1.0f, sn = 0.0f;
    auto lastCutoff = -1.0f, comp = 1.0f;
    auto shared = noiseShared, noiseL = noiseLeft, noiseR = noiseRight;

    for (int i = 0; i < count; ++i)
    {
        const auto w = width.getNextValue();
        if (w != lastWidth)
        {
            // The squares of cosine and sine add up to 1, so blending independent noises holds
            // their power: width 0.5 takes 0.707 of each.
            const auto angle = w * juce::MathConstants<float>::halfPi;
            cs = std::cos (angle);
            sn = std::sin (angle);
            lastWidth = w;
        }

        const auto cutoff = cutoffForColor (color.getNextValue());
        if (cutoff != lastCutoff)
        {
            comp = compensationForCutoff (cutoff);
            lastCutoff = cutoff;
        }

        const auto nS = nextNoise (shared);
        const auto nL = nextNoise (noiseL);
        const auto nR = nextNoise (noiseR);

        // At width 0 both sides get the shared noise; at width 1 each side its own.
        const auto common = nS * cs;
        const auto wL = filterNoise (nL * sn + common, chainLeft, cutoff);
        const auto wR = filterNoise (nR * sn + common, chainRight, cutoff);

        float env = 0.0f;
        if (followEnvelope)
        {
            // Read before the noise is added below, so the follower hears only the input.
            const auto e = (std::abs (left[i]) + std::abs (right[i])) * 0.5f;
            envelope += (e > envelope ? attackCoeff : releaseCoeff) * (e - envelope);
            env = envelope;
        }
        else if (givenEnvelope != nullptr)
        {
            env = givenEnvelope[i];
        }

        const auto am = amount.getNextValue();
        const auto fd = fade.getNextValue();
        const auto level = (am > 0.0f ? am * noiseGain : 0.0f) * env * fd;

        left[i] += wL * comp * level;
        right[i] += wR * comp * level;
    }

    // Without storing the states back, each block would repeat the same noise.
    noiseShared = shared;
    noiseLeft = noiseL;
    noiseRight = noiseR;
}
