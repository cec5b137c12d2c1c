// MORVA FX on a sine with the same settings as the instrument's all-effects run.

#include "bench/BenchSupport.h"

#include "fx/FxProcessor.h"
#include "processor/ParamIDs.h"

namespace
{
// Takes the value in the parameter's own units and converts it, since the host call expects 0 to
// 1. An id the tree does not know is passed over.
void setParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float value)
{
    if (auto* parameter = tree.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void runEffectVariant (benchmark::State& state)
{
    const auto sampleRate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);

    ZLVMorvaFxAudioProcessor processor;
    // Stores the rate and block size that the processor reports about itself; prepareToPlay alone
    // does not set them.
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    for (const auto* id : { &ParamIDs::distortionEnabled, &ParamIDs::delayEnabled, &ParamIDs::reverbEnabled,
                            &ParamIDs::erosionEnabled, &ParamIDs::chorusEnabled, &ParamIDs::phaserEnabled,
                            &ParamIDs::sidechainMultibandOn })
        setParameter (processor.apvts, *id, 1.0f);
    // These values, like the switches above, match switchAllEffectsOn in the instrument benchmarks
    // id for id. Change both together or the two runs stop being comparable.
    for (const auto* id : { &ParamIDs::distortionMix, &ParamIDs::delayMix, &ParamIDs::reverbMix,
                            &ParamIDs::erosionAmount, &ParamIDs::chorusMix, &ParamIDs::phaserMix,
                            &ParamIDs::sidechainAmount })
        setParameter (processor.apvts, *id, 0.5f);

    // A second of a 110 Hz sine, fed block after block.
    juce::AudioBuffer<float> sine (2, (int) sampleRate), buffer (2, blockSize);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < sine.getNumSamples(); ++i)
            sine.setSample (ch, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 110.0 * i / sampleRate));

    juce::MidiBuffer midi;
    int position = 0;

    for (auto _ : state)
    {
        // Starts over when no whole block is left. At 48000 and 128 the second divides into
        // exactly 375 blocks; at 96000 and 512 it holds 187, and the last 256 frames go unused.
        if (position + blockSize > sine.getNumSamples())
            position = 0;
        // The processor overwrites the buffer with its output, so the input is copied in afresh
        // for each block.
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, sine, ch, position, blockSize);
        position += blockSize;

        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getWritePointer (0));
        benchmark::ClobberMemory();
    }

    morva::bench::reportAudioCounters (state, sampleRate, blockSize);
}
} // namespace

namespace morva::bench
{
void registerEffectVariantBenchmarks()
{
    benchmark::RegisterBenchmark ("EffectVariant/AllEffectsOnSine", runEffectVariant)
        ->Args ({ 48000, 128 })
        ->Args ({ 96000, 512 })
        ->ArgNames ({ "rate", "block" });
}
} // namespace morva::bench
