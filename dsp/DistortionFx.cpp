/*
 * Distorts up to two channels in place with one of four curves, combined with a filter that sits
 * after the shaper, before it or out of the path. The setters clamp their values and either store
 * them for the next block or move a smoother's target, which process follows per sample. Two ramps
 * hide switching: fade scales the wet part when the unit goes on or off, and crossfade leads from
 * the last output level to the new signal when routing or filter mode changes.
 */
#include "dsp/DistortionFx.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int holdLength = 18;            // "Downsample" takes a new value every 18 samples
    constexpr float tapeCornerHz = 4500.0f;   // one-pole low-pass after the tape saturator
    constexpr float bypassMix = 0.0001f;
}

DistortionFx::DistortionFx()
{
    prepare (sampleRate, 1);
}

// Puts the smoothed settings back to defaults, so drive, filter frequency and Q have to be set
// again afterwards; type, mix, routing and filter mode are kept.
void DistortionFx::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    // One-pole coefficient for the corner at this rate: at 48000 Hz it is 1 - exp(-0.589), about
    // 0.445.
    tapeCoeff = 1.0f - std::exp (-juce::MathConstants<float>::twoPi * tapeCornerHz / (float) sampleRate);

    filter.prepare ({ sampleRate, (juce::uint32) std::max (1, maxBlockSize), 2 });
    filter.reset();

    filterFrequency.reset (sampleRate, 0.015);
    filterFrequency.setCurrentAndTargetValue (800.0f);
    filterQ.reset (sampleRate, 0.015);
    filterQ.setCurrentAndTargetValue (0.7f);
    crossfade.reset (sampleRate, 0.010);
    // At 1 no crossfade is running. Together with the two copies below, this keeps the first block
    // from starting one.
    crossfade.setCurrentAndTargetValue (1.0f);
    lastRouting = routing;
    lastFilterMode = filterMode;
    drive.reset (sampleRate, 0.015);
    drive.setCurrentAndTargetValue (1.0f);
    fade.reset (sampleRate, 0.030);
    fade.setCurrentAndTargetValue (enabled ? 1.0f : 0.0f);

    tapeState = {};
    holdValue = {};
    holdCounter = {};
    heldOutput = {};
    lastOutput = {};
}

void DistortionFx::setType (int newType) noexcept { type = juce::jlimit (0, 3, newType); }
void DistortionFx::setMix (float newMix) noexcept { mix = juce::jlimit (0.0f, 1.0f, newMix); }
void DistortionFx::setRouting (int newRouting) noexcept { routing = juce::jlimit (0, 2, newRouting); }
void DistortionFx::setFilterMode (int newMode) noexcept { filterMode = juce::jlimit (0, 2, newMode); }

void DistortionFx::setDrive (float decibels) noexcept
{
    // Decibels become a gain from 1 to about 7.94: 6 dB gives about 2, anything above 18 dB counts
    // as 18. The gain never falls below 1, which the level compensation in process relies on.
    const auto gain = decibels < 0.0f ? 1.0f : std::pow (10.0f, std::min (decibels, 18.0f) / 20.0f);
    drive.setTargetValue (gain);
}

void DistortionFx::setFilterFrequency (float hz) noexcept
{
    // Keeps the cutoff below Nyquist at any sample rate, so the filter stays stable.
    const auto ceiling = std::max (40.0f, (float) (sampleRate / 2.0) - 100.0f);
    filterFrequency.setTargetValue (hz < 20.0f ? 20.0f : std::min (hz, ceiling));
}

void DistortionFx::setQ (float q) noexcept
{
    filterQ.setTargetValue (juce::jlimit (0.3f, 10.0f, q));
}

// Tape and downsample advance per-channel state on each call, so this must run exactly once per
// sample and channel. All curves are scaled so that a steady input of 1 comes out as about 1.
float DistortionFx::shapeSample (float x, int channel) noexcept
{
    const auto ch = (size_t) juce::jlimit (0, 1, channel);

    switch (type)
    {
        case tapeSat:
        {
            const auto s = std::tanh (4.0f * x) / std::tanh (4.0f);
            tapeState[ch] += tapeCoeff * (s - tapeState[ch]);
            return tapeState[ch];
        }
        case softClip:
        {
            // Clipping starts at an input of 1/6. There d is 1 and d - d³/3 is 2/3, which the
            // division brings back to 1; an input of 1/12 gives d = 0.5 and an output of about
            // 0.69.
            const auto d = juce::jlimit (-1.0f, 1.0f, 6.0f * x);
            return (d - d * d * d / 3.0f) / 0.6666667f;
        }
        case downsample:
        {
            // The counter starts at 0, so the first sample is taken at once; that call and the
            // next 17 return it.
            if (holdCounter[ch] < 1)
            {
                holdValue[ch] = x;
                holdCounter[ch] = holdLength;
            }
            --holdCounter[ch];
            return holdValue[ch];
        }
        case tube:
        default:
        {
            // The negative half is driven less, which makes the curve asymmetric.
            auto y = 12.0f * x;
            if (y < 0.0f)
                y *= 0.6f;
            // An input of 0.1 gives tanh(1.2), about 0.83, while -0.1 gives tanh(-0.72), about
            // -0.62.
            return std::tanh (y) / std::tanh (12.0f);
        }
    }
}

void DistortionFx::updateFilterCoefficients (float frequency, float q) noexcept
{
    // Each setter recomputes the coefficients; skipping unchanged values gives the same result.
    if (frequency != filter.getCutoffFrequency())
        filter.setCutoffFrequency (frequency);
    if (q != filter.getResonance())
        filter.setResonance (q);
}

void DistortionFx::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numChannels = std::min (2, buffer.getNumChannels());
    const auto numSamples = buffer.getNumSamples();

    fade.setTargetValue (enabled ? 1.0f : 0.0f);

    const bool fadedOut = ! enabled && ! fade.isSmoothing() && fade.getCurrentValue() <= 0.0f;
    // The fade has to finish before the early return, or switching off would cut the wet part
    // abruptly.
    if (mix <= bypassMix || fadedOut)
    {
        // A later crossfade then starts from the dry signal.
        if (numChannels > 0 && numSamples > 0)
            for (int ch = 0; ch < numChannels; ++ch)
                lastOutput[(size_t) ch] = buffer.getSample (ch, numSamples - 1);
        return;
    }

    if (numChannels == 0 || numSamples == 0)
        return;

    juce::ScopedNoDenormals noDenormals;

    if (routing != lastRouting || filterMode != lastFilterMode)
    {
        heldOutput = lastOutput;
        // The current value must drop to 0 first: a ramp that already stands at 1 would not move
        // when given the target 1.
        crossfade.setCurrentAndTargetValue (0.0f);
        crossfade.setTargetValue (1.0f);
        lastRouting = routing;
        lastFilterMode = filterMode;
    }

    using FilterType = juce::dsp::StateVariableTPTFilterType;
    filter.setType (filterMode == bandPass ? FilterType::bandpass
                  : filterMode == highPass ? FilterType::highpass
                                           : FilterType::lowpass);

    auto* const* channels = buffer.getArrayOfWritePointers();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto f = filterFrequency.getNextValue();
        const auto q = filterQ.getNextValue();
        // Done once per sample ahead of the channel loop, so both channels are filtered with the
        // same coefficients.
        updateFilterCoefficients (f, q);

        const auto c = crossfade.getNextValue();
        const auto d = fade.getNextValue();
        const auto g = drive.getNextValue();
        // Takes back part of the level the drive adds: a gain of 1 leaves 1, the largest gain of
        // about 7.94 gives 1 / 3.78, about 0.26.
        const auto comp = 1.0f / ((g - 1.0f) * 0.4f + 1.0f);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto x = channels[ch][i];
            float shaped;

            if (routing == routingPost)
            {
                shaped = filterSample (shapeSample (g * x, ch) * comp, ch);
            }
            else if (routing == routingPre)
            {
                shaped = shapeSample (g * filterSample (x, ch), ch) * comp;
            }
            else
            {
                // The filter keeps running unheard, so its state is current when routing changes.
                filterSample (x, ch);
                shaped = shapeSample (g * x, ch) * comp;
            }

            // With d at 0 this is the plain input, so the on/off fade ends exactly on the dry
            // signal.
            const auto wet = x + d * mix * (shaped - x);
            const auto held = heldOutput[(size_t) ch];
            // Starts at the frozen level and ends at the wet signal, so a routing change makes no
            // step.
            const auto y = held + c * (wet - held);
            channels[ch][i] = y;
            // Kept for each sample, because the next block may begin a crossfade from here.
            lastOutput[(size_t) ch] = y;
        }
    }
}
