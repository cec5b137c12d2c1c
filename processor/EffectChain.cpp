// The instrument's effect chain: the six reorderable effect slots, then the stereo width, the
// tempo-synced ducker and the break filter, fed from the parameters and the host's tempo.

#include "processor/PluginProcessor.h"

#include "processor/ParamIDs.h"
#include "processor/ParameterReading.h"

namespace
{
float readClamped (const std::atomic<float>* value, float low, float high) noexcept
{
    return juce::jlimit (low, high, readParameterValue (value));
}
} // namespace

ZLVSubforgeAudioProcessor::StageParameterValues::StageParameterValues (juce::AudioProcessorValueTreeState& apvts)
    : stereoWidth (apvts.getRawParameterValue (ParamIDs::stereoWidth)),
      breakAmount (apvts.getRawParameterValue (ParamIDs::breakAmount))
{
}

EffectUnits ZLVSubforgeAudioProcessor::effectUnits() noexcept
{
    return { distortionFx, delayFx, reverbFx, erosionFx, chorusFx, phaserFx };
}

// Each unit counts a rate of 0 or less as 44100 Hz itself.
void ZLVSubforgeAudioProcessor::prepareEffectChain (double sampleRate, int maximumBlockSize)
{
    hostTransport.prepare (sampleRate);
    delayFx.prepare (sampleRate, maximumBlockSize);
    reverbFx.prepare (sampleRate, maximumBlockSize);
    sidechainDucker.prepare (sampleRate, maximumBlockSize);
    distortionFx.prepare (sampleRate, maximumBlockSize);
    breakFilter.prepare (sampleRate, maximumBlockSize);
    stereoWidthFx.prepare (sampleRate, maximumBlockSize);
    erosionFx.prepare (sampleRate, maximumBlockSize);
    chorusFx.prepare (sampleRate, maximumBlockSize);
    phaserFx.prepare (sampleRate, maximumBlockSize);
}

void ZLVSubforgeAudioProcessor::runEffectChain (juce::AudioBuffer<float>& buffer, int numSamples, const float* envelope)
{
    const auto tempo = hostTransport.next (getPlayHead(), numSamples);
    applyEffectParameters (effectParameters, effectUnits(), tempo);
    runEffectSlots (effectUnits(), fxOrder, buffer, envelope, numSamples);

    stereoWidthFx.setWidth (readClamped (stageParameters.stereoWidth, 0.0f, 2.0f));
    stereoWidthFx.process (buffer);

    // A break lifts the ducking as it thins out the low end.
    const auto breakAmount = readClamped (stageParameters.breakAmount, 0.0f, 1.0f);
    applyDuckerParameters (effectParameters, sidechainDucker, tempo, 1.0f - breakAmount);
    sidechainDucker.process (buffer);

    breakFilter.setAmount (breakAmount);
    breakFilter.process (buffer);
}
