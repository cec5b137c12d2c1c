/*
 * Mixes a signal with its reverberation: each chunk is copied as the dry part, cut by the input
 * filters, delayed, run through the core, adjusted in width and blended back. Alongside the sound,
 * counters and a flag record whether the pre-delay and the core hold nothing but zeros and whether
 * the core's smoothing is over, so isResting can skip the whole path for silence. prepare has to
 * run first: until it has sized the dry buffer, process returns at once.
 */
#include "dsp/ReverbFx.h"

#include <algorithm>
#include <cmath>

namespace
{
    // A -0 compares equal to 0, so the sign bit has to be looked at as well.
    bool isPlusZero (float x) noexcept { return x == 0.0f && ! std::signbit (x); }

    constexpr int preDelayHeadroom = 32;   // samples beyond the longest pre-delay
    constexpr float roomTolerance = 0.0005f;
}

void ReverbFx::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    maxChunk = std::max (1, maxBlockSize);
    const juce::dsp::ProcessSpec monoSpec { sampleRate, (juce::uint32) maxChunk, 1 };

    core.prepare ({ sampleRate, (juce::uint32) maxChunk, 2 });

    inputCuts.prepare (sampleRate, maxChunk, 300.0f, 20000.0f);

    for (auto* line : { &preDelayLeft, &preDelayRight })
    {
        line->setMaximumDelayInSamples (preDelayHeadroom + (int) (sampleRate * maxPreDelayMs / 1000.0));
        line->prepare (monoSpec);
    }
    preDelay.reset (sampleRate, 0.020);
    preDelay.setCurrentAndTargetValue (0.0f);
    // This many +0 frames in a row cover every delay from 0 to the maximum, so no older sound can
    // still be read.
    preDelayLength = preDelayLeft.getMaximumDelayInSamples() + 1;
    // The core smooths its settings over 10 ms.
    roomSettleFrames = (int) std::ceil (0.010 * sampleRate) + 2;
    // The rest shortcut stays shut until roomSettleFrames stereo frames have run, 443 at 44.1 kHz.
    framesSinceRoomChange = 0;

    size.reset (sampleRate, 0.060);
    size.setCurrentAndTargetValue (0.5f);
    damping.reset (sampleRate, 0.060);
    damping.setCurrentAndTargetValue (0.5f);
    appliedSize = appliedDamping = -1.0f;
    width.reset (sampleRate, 0.020);
    width.setCurrentAndTargetValue (1.0f);

    dry.setSize (2, maxChunk, false, false, true);

    // Comes after size and damping are set, because updateRoom reads their current values.
    setHall (hall);

    core.reset();
    coreHoldsNothing = true;
    preDelayLeft.reset();
    preDelayRight.reset();
    zerosInPreDelay = preDelayLength;
}

void ReverbFx::setHall (bool shouldBeHall) noexcept
{
    hall = shouldBeHall;

    auto parameters = core.getParameters();
    // The core gives only the wet part; processChunk blends in the dry copy itself.
    parameters.wetLevel = 1.0f;
    parameters.dryLevel = 0.0f;
    parameters.width = hall ? 1.0f : 0.65f;
    setCoreParameters (parameters);

    sizeOffset = hall ? 0.88f : 0.45f;
    dampingOffset = hall ? 0.45f : 0.25f;
    // Lies outside 0..1 by more than the tolerance, so updateRoom applies the new offsets even
    // when size and damping have not moved.
    appliedSize = appliedDamping = -1.0f;
    updateRoom();
}

void ReverbFx::updateRoom() noexcept
{
    const auto s = size.getCurrentValue();
    const auto d = damping.getCurrentValue();

    // Compared with the last applied values, not the last chunk's, so slow drifts add up until
    // they exceed the tolerance.
    if (std::abs (s - appliedSize) <= roomTolerance && std::abs (d - appliedDamping) <= roomTolerance)
        return;

    auto parameters = core.getParameters();
    // A size of 0.5 gives the offset itself, 0.88 for the hall; from 0.62 upwards the hall is held
    // at 1.
    parameters.roomSize = juce::jlimit (0.0f, 1.0f, s - 0.5f + sizeOffset);
    parameters.damping = juce::jlimit (0.0f, 1.0f, d - 0.5f + dampingOffset);
    setCoreParameters (parameters);
    appliedSize = s;
    appliedDamping = d;
}

void ReverbFx::setCoreParameters (const juce::dsp::Reverb::Parameters& parameters) noexcept
{
    // The same settings again start no smoothing in the core.
    const auto& current = core.getParameters();
    if (parameters.roomSize == current.roomSize && parameters.damping == current.damping
        && parameters.wetLevel == current.wetLevel && parameters.dryLevel == current.dryLevel
        && parameters.width == current.width && parameters.freezeMode == current.freezeMode)
        return;

    core.setParameters (parameters);
    framesSinceRoomChange = 0;
}

void ReverbFx::setCuts (float lowHz, float highHz) noexcept
{
    inputCuts.setCuts (lowHz, highHz);
}

void ReverbFx::setSize (float newSize) noexcept { size.setTargetValue (juce::jlimit (0.0f, 1.0f, newSize)); }
void ReverbFx::setDamping (float newDamping) noexcept { damping.setTargetValue (juce::jlimit (0.0f, 1.0f, newDamping)); }
void ReverbFx::setWidth (float newWidth) noexcept { width.setTargetValue (juce::jlimit (0.0f, 2.0f, newWidth)); }
void ReverbFx::setMix (float newMix) noexcept { mix = juce::jlimit (0.0f, 1.0f, newMix); }

void ReverbFx::setPreDelay (float milliseconds) noexcept
{
    const auto ms = juce::jlimit (0.0f, maxPreDelayMs, milliseconds);
    preDelay.setTargetValue ((float) (ms * 0.001 * sampleRate));
}

void ReverbFx::process (juce::AudioBuffer<float>& buffer) noexcept
{
    if (dry.getNumSamples() == 0 || buffer.getNumChannels() < 1 || buffer.getNumSamples() < 1)
        return;

    juce::ScopedNoDenormals noDenormals;

    // Blocks longer than prepared run in prepared-size pieces, so nothing is allocated here.
    for (int start = 0; start < buffer.getNumSamples(); start += maxChunk)
        processChunk (buffer, start, std::min (maxChunk, buffer.getNumSamples() - start));
}

bool ReverbFx::isResting (const float* left, const float* right, int length) noexcept
{
    // A switched-off unit feeds zeros to the filters, so its input need not be silent. Moving
    // ramps rule out rest, because only the full path advances them.
    return right != nullptr && coreHoldsNothing && framesSinceRoomChange >= roomSettleFrames
           && zerosInPreDelay >= preDelayLength && ! preDelay.isSmoothing() && ! width.isSmoothing()
           && (! enabled || (isSilent (left, length) && isSilent (right, length))) && inputCuts.isAtRest();
}

void ReverbFx::processChunk (juce::AudioBuffer<float>& buffer, int start, int length) noexcept
{
    const auto numChannels = std::min (2, buffer.getNumChannels());
    auto* left = buffer.getWritePointer (0, start);
    auto* right = numChannels > 1 ? buffer.getWritePointer (1, start) : nullptr;

    // Stepped before the rest check, so the room keeps gliding during silence and a change
    // restarts the settle count in time.
    size.skip (length);
    damping.skip (length);
    updateRoom();

    // Silence into a reverb that holds nothing: every stage would pass +0 along, so only the dry
    // part is computed.
    if (isResting (left, right, length))
    {
        // Adding mix * 0.0f turns a -0 into +0, as the full path would.
        for (auto* out : { left, right })
            for (int i = 0; i < length; ++i)
                out[i] = (1.0f - mix) * out[i] + mix * 0.0f;
        return;
    }

    // Saved first, as the loop below overwrites the buffer with the delayed signal.
    for (int ch = 0; ch < numChannels; ++ch)
        dry.copyFrom (ch, 0, buffer, ch, start, length);

    for (int i = 0; i < length; ++i)
    {
        // Feeding zeros lets the stored tail ring out after switching off.
        const auto inL = enabled ? left[i] : 0.0f;
        const auto inR = right == nullptr ? inL : (enabled ? right[i] : 0.0f);
        const auto [fL, fR] = inputCuts.process (inL, inR);

        const auto p = preDelay.getNextValue();
        // Set only while the pre-delay glides: the same delay gives the same read position.
        if (p != preDelayLeft.getDelay())
        {
            preDelayLeft.setDelay (p);
            preDelayRight.setDelay (p);
        }

        // Write before read, so a pre-delay of 0 passes the signal straight through.
        preDelayLeft.pushSample (0, fL);
        preDelayRight.pushSample (0, fR);
        zerosInPreDelay = isPlusZero (fL) && isPlusZero (fR) ? std::min (zerosInPreDelay + 1, preDelayLength) : 0;
        left[i] = preDelayLeft.popSample (0);
        // Popped for mono too, so both lines keep the same read position.
        const auto delayedRight = preDelayRight.popSample (0);
        if (right != nullptr)
            right[i] = delayedRight;
    }

    auto block = juce::dsp::AudioBlock<float> (buffer)
                     .getSubsetChannelBlock (0, (size_t) numChannels)
                     .getSubBlock ((size_t) start, (size_t) length);
    // Checked before the core overwrites the block in place. This loop can only clear the flag;
    // prepare raises it again after resetting the core.
    if (coreHoldsNothing)
        for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
            for (size_t i = 0; i < block.getNumSamples(); ++i)
                coreHoldsNothing = coreHoldsNothing && isPlusZero (block.getSample ((int) ch, (int) i));
    core.process (juce::dsp::ProcessContextReplacing<float> (block));
    // A mono block leaves some of the core's smoothing behind: count stereo frames afresh.
    framesSinceRoomChange = right != nullptr ? std::min (framesSinceRoomChange + length, roomSettleFrames) : 0;

    if (right != nullptr)
    {
        for (int i = 0; i < length; ++i)
        {
            // Widening beyond 1 lowers the level slightly, by 12 % at width 2.
            const auto w = width.getNextValue();
            // Left 1 and right 0 at width 2 give mid 0.5, side 1 and k 0.88, hence 1.32 and -0.44.
            const auto mid = (left[i] + right[i]) * 0.5f;
            const auto side = (left[i] - right[i]) * 0.5f * w;
            const auto k = 1.0f - 0.12f * std::max (w - 1.0f, 0.0f);
            left[i] = (mid + side) * k;
            right[i] = (mid - side) * k;
        }
    }

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* out = buffer.getWritePointer (ch, start);
        const auto* dryData = dry.getReadPointer (ch);
        for (int i = 0; i < length; ++i)
            out[i] = (1.0f - mix) * dryData[i] + mix * out[i];
    }
}
