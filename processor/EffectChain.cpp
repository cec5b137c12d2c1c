// The instrument's effect chain: the six reorderable effect slots, then the stereo width, the
// tempo-synced ducker and the break filter, fed from the parameters and the host's tempo.

#include "processor/PluginProcessor.h"

#include "processor/ParamIDs.h"

namespace
{
double validSampleRate (double sampleRate) noexcept { return sampleRate > 0.0 ? sampleRate : 44100.0; }

float readClamped (const std::atomic<float>* value, float low, float high) noexcept
{
    return juce::jlimit (low, high, value->load (std::memory_order_relaxed));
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

void ZLVSubforgeAudioProcessor::prepareEffectChain (double sampleRate, int maximumBlockSize)
{
    const auto rate = validSampleRate (sampleRate);

    delayFx.prepare (rate, maximumBlockSize);
    reverbFx.prepare (rate, maximumBlockSize);
    sidechainDucker.prepare (rate, maximumBlockSize);
    distortionFx.prepare (rate, maximumBlockSize);
    breakFilter.prepare (rate, maximumBlockSize);
    stereoWidthFx.prepare (rate, maximumBlockSize);
    erosionFx.prepare (rate, maximumBlockSize);
    chorusFx.prepare (rate, maximumBlockSize);
    phaserFx.prepare (rate, maximumBlockSize);
}

void ZLVSubforgeAudioProcessor::runEffectChain (juce::AudioBuffer<float>& buffer, int numSamples, const float* envelope)
{
    const auto tempo = readHostTempo (getPlayHead());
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
