#include "dsp/SidechainDucker.h"

#include "dsp/NyquistGuard.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double defaultRate = 44100.0;
    constexpr double defaultBpm = 120.0;
    constexpr double smoothingSeconds = 0.003;
    constexpr float minBandFrequency = 20.0f;
    constexpr float maxBandFrequency = 5120.0f;

    double wrapBeat (double t) noexcept
    {
        // For t >= 0 this equals fmod (t, 1.0) exactly (both are exact), at a fraction of its cost.
        if (t >= 0.0)
            return t - std::floor (t);

        auto v = std::fmod (t, 1.0);
        if (v < 0.0)
            v += 1.0;
        return v;
    }

    // A beat position of exactly 1 (from rounding a tiny negative remainder) still belongs
    // to the last bucket.
    int bucketFor (double beatPos) noexcept
    {
        return std::clamp (static_cast<int> (beatPos * SidechainDucker::curveSize), 0, SidechainDucker::curveSize - 1);
    }
}

SidechainDucker::SidechainDucker()
{
    const auto table = makeDefaultSidechainTable (curveSize);

    for (int i = 0; i < curveSize; ++i)
    {
        customCurve[(size_t) i].store (table[(size_t) i], std::memory_order_relaxed);
        displayPeaks[(size_t) i].store (0.0f, std::memory_order_relaxed);
    }

    // Ready for two channels at the default rate, so a block processed before prepare
    // passes at unity gain.
    for (auto* f : { &lowPass1, &lowPass2, &highPass1, &highPass2 })
        f->prepare ({ sampleRate, 1, 2 });

    setFilterTypes();
    setFilterCutoffs();
    restCheck.prepare (sampleRate, 1);
}

void SidechainDucker::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = (newSampleRate > 0.0 && std::isfinite (newSampleRate)) ? newSampleRate : defaultRate;
    smoothingCoeff = static_cast<float> (std::exp (-1.0 / (sampleRate * smoothingSeconds)));

    const juce::dsp::ProcessSpec processSpec { sampleRate, static_cast<juce::uint32> (std::max (1, maxBlockSize)), 2 };

    for (auto* f : { &lowPass1, &lowPass2, &highPass1, &highPass2 })
        f->prepare (processSpec);

    setFilterTypes();
    setFilterCutoffs();
    restCheck.prepare (sampleRate, maxBlockSize);

    phase = 0.0;
    beatCounter = 0.0;
    gain = 1.0f;
    peakBucket = -1;
    bucketPeak = 0.0f;

    for (auto* f : { &lowPass1, &lowPass2, &highPass1, &highPass2 })
        f->reset();
}

void SidechainDucker::setTempo (double newBpm, std::optional<double> ppqPosition)
{
    bpm = (std::isfinite (newBpm) && newBpm > 1.0) ? newBpm : defaultBpm;
    phase = (ppqPosition.has_value() && std::isfinite (*ppqPosition)) ? *ppqPosition : beatCounter;
}

void SidechainDucker::setShape (int index)
{
    if (index >= 0 && index < numShapes)
        shape = index;
}

void SidechainDucker::setPosition (float newPosition)
{
    if (std::isfinite (newPosition))
        position = std::clamp (newPosition, 0.0f, 1.0f);
}

void SidechainDucker::setBandSplit (bool on)
{
    bandSplit = on;
}

void SidechainDucker::setBandFrequency (float hz)
{
    if (std::isfinite (hz))
        bandFrequency = std::clamp (hz, minBandFrequency, maxBandFrequency);
}

void SidechainDucker::setAmount (float newAmount)
{
    if (std::isfinite (newAmount))
        amount = std::clamp (newAmount, 0.0f, 1.0f);
}

void SidechainDucker::setFilterTypes()
{
    lowPass1.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    lowPass2.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    highPass1.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    highPass2.setType (juce::dsp::StateVariableTPTFilterType::highpass);
}

void SidechainDucker::setFilterCutoffs() noexcept
{
    const auto cutoff = holdBelowNyquist (bandFrequency, sampleRate);

    for (auto* f : { &lowPass1, &lowPass2, &highPass1, &highPass2 })
        f->setCutoffFrequency (cutoff);
}

float SidechainDucker::shapeValueForBlock (const SidechainShapePreset* row, const float* curve, double beatPos) const noexcept
{
    if (row != nullptr)
        return shapePresetValue (*row, beatPos, position);

    // Linear between neighbouring values; over the last 1/128 of the beat it runs from the
    // last value back to the first, so the curve joins up across the beat boundary.
    const double u = std::clamp (beatPos, 0.0, 0.999999) * curveSize;
    const int k = std::clamp (static_cast<int> (u), 0, curveSize - 1);
    const float a = curve[k];
    const float b = curve[(k + 1) % curveSize];
    return a + (b - a) * static_cast<float> (u - k);
}

void SidechainDucker::collectPeak (double beatPos, float peak) noexcept
{
    const int b = bucketFor (beatPos);

    if (b == peakBucket)
    {
        bucketPeak = std::max (peak, bucketPeak);
        return;
    }

    // A bucket is published once the beat has left it, so the display never sees a half-filled one.
    if (peakBucket >= 0)
        displayPeaks[(size_t) peakBucket].store (bucketPeak, std::memory_order_relaxed);

    peakBucket = b;
    bucketPeak = peak;
}

void SidechainDucker::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();

    if (numSamples < 1)
        return;

    const double inc = bpm / 60.0 / sampleRate;
    setFilterCutoffs();

    const float bandTarget = bandSplit ? 1.0f : 0.0f;
    const float step = 1.0f - smoothingCoeff;

    const SidechainShapePreset* row = nullptr;
    std::array<float, curveSize> curve {};

    if (shape != 0)
        row = &sidechainShapePresets[(size_t) std::clamp (shape - 1, 0, numSidechainShapePresets - 1)];
    else
        for (int i = 0; i < curveSize; ++i)
            curve[(size_t) i] = customCurve[(size_t) i].load (std::memory_order_relaxed);

    // The band split keeps filter state for two channels; further channels are ducked full-band.
    const int splitChannels = std::min (numChannels, 2);
    auto* const* channels = buffer.getArrayOfWritePointers();

    double t = phase;
    // Local copies, which the compiler keeps in registers while the block's samples are written.
    float g = gain, split = bandMix;

    // Silence into band filters at rest comes out as silence whatever the gain: then only the gain
    // and the display peaks move on.
    bool idle = isSilent (buffer, numChannels);
    for (auto* f : { &lowPass1, &lowPass2, &highPass1, &highPass2 })
        idle = idle && restCheck.isAtRest (*f, 2);

    for (int i = 0; i < numSamples; ++i)
    {
        const double v = wrapBeat (t);

        float peak = 0.0f;
        for (int ch = 0; ch < numChannels; ++ch)
            peak = std::max (peak, std::abs (channels[ch][i]));

        collectPeak (v, peak);

        // Without ducking the curve's value is multiplied by zero: 1 is exactly what it would give.
        const float target = amount == 0.0f ? 1.0f : 1.0f - (1.0f - shapeValueForBlock (row, curve.data(), v)) * amount;
        g += step * (target - g);
        split += step * (bandTarget - split);

        if (idle)
        {
            t += inc;
            continue;
        }

        for (int ch = 0; ch < splitChannels; ++ch)
        {
            const float x = channels[ch][i];
            const float low = lowPass2.processSample (ch, lowPass1.processSample (ch, x));
            const float high = highPass2.processSample (ch, highPass1.processSample (ch, x));
            const float full = g * x;
            channels[ch][i] = full + split * (g * low + high - full);
        }

        for (int ch = splitChannels; ch < numChannels; ++ch)
            channels[ch][i] *= g;

        t += inc;
    }

    for (auto* f : { &lowPass1, &lowPass2, &highPass1, &highPass2 })
        f->snapToZero();

    gain = g;
    bandMix = split;
    phase = t;
    beatCounter += numSamples * inc;
}

float SidechainDucker::getCurveValue (int index) const noexcept
{
    if (index < 0 || index >= curveSize)
        return 0.0f;

    return customCurve[(size_t) index].load (std::memory_order_relaxed);
}

void SidechainDucker::setCurveValue (int index, float value) noexcept
{
    if (index < 0 || index >= curveSize || ! std::isfinite (value))
        return;

    customCurve[(size_t) index].store (std::clamp (value, 0.0f, 1.0f), std::memory_order_relaxed);
}

void SidechainDucker::setCurve (const float* values) noexcept
{
    if (values == nullptr)
        return;

    for (int i = 0; i < curveSize; ++i)
        setCurveValue (i, values[i]);
}

float SidechainDucker::getDisplayPeak (int index) const noexcept
{
    if (index < 0 || index >= curveSize)
        return 0.0f;

    return displayPeaks[(size_t) index].load (std::memory_order_relaxed);
}
