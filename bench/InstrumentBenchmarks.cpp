// The whole instrument through its processBlock: idle, one held note at defaults, and one held
// note with all six effects on at mix 0.5 and the ducker splitting bands.

#include "bench/BenchSupport.h"

#include "processor/ParamIDs.h"
#include "processor/PluginProcessor.h"

namespace
{
// What the run does besides calling processBlock: idle gets no MIDI at all, while the other two
// are both fed the held note and differ in the effects being switched on.
enum class Scenario
{
    idle,
    heldNote,
    allEffects
};

// Takes the value in the parameter's own units; the id has to name a parameter of this tree.
void setParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float value)
{
    auto* parameter = tree.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void switchAllEffectsOn (juce::AudioProcessorValueTreeState& tree)
{
    for (const auto* id : { &ParamIDs::distortionEnabled, &ParamIDs::delayEnabled, &ParamIDs::reverbEnabled,
                            &ParamIDs::erosionEnabled, &ParamIDs::chorusEnabled, &ParamIDs::phaserEnabled,
                            &ParamIDs::sidechainMultibandOn })
        setParameter (tree, *id, 1.0f);

    for (const auto* id : { &ParamIDs::distortionMix, &ParamIDs::delayMix, &ParamIDs::reverbMix,
                            &ParamIDs::erosionAmount, &ParamIDs::chorusMix, &ParamIDs::phaserMix,
                            &ParamIDs::sidechainAmount })
        setParameter (tree, *id, 0.5f);
}

void runInstrument (benchmark::State& state, Scenario scenario)
{
    const auto sampleRate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);

    ZLVSubforgeAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    // The idle and held-note runs skip this and keep the parameters the processor starts with.
    if (scenario == Scenario::allEffects)
        switchAllEffectsOn (processor.apvts);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer noMidi, retrigger;
    constexpr int note = 45;
    // Both events sit at sample 0, and a MidiBuffer keeps events of equal time in the order they
    // were added. The note-off has to come first, or it would end the note that has just started.
    retrigger.addEvent (juce::MidiMessage::noteOff (1, note), 0);
    retrigger.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

    // Played as held: the note starts again every three seconds, before its four-second zone ends.
    const auto framesPerNote = (juce::int64) (3.0 * sampleRate);
    // Starting at the full count makes the very first block trigger the note. After that, 48000
    // and 128 give 144000 frames per note, a new one every 1125 blocks; 96000 and 512 give 288000,
    // reached after 563 blocks.
    juce::int64 framesSinceNote = framesPerNote;

    for (auto _ : state)
    {
        auto* midi = &noMidi;
        if (scenario != Scenario::idle && framesSinceNote >= framesPerNote)
        {
            midi = &retrigger;
            framesSinceNote = 0;
        }

        processor.processBlock (buffer, *midi);
        // Added after the reset above, so the block that starts a note counts towards its length.
        framesSinceNote += blockSize;
        benchmark::DoNotOptimize (buffer.getWritePointer (0));
        benchmark::ClobberMemory();
    }

    morva::bench::reportAudioCounters (state, sampleRate, blockSize);
}
} // namespace

namespace morva::bench
{
void registerInstrumentBenchmarks()
{
    const std::pair<const char*, Scenario> scenarios[] = { { "Instrument/Idle", Scenario::idle },
                                                           { "Instrument/HeldNote", Scenario::heldNote },
                                                           { "Instrument/AllEffects", Scenario::allEffects } };

    // The scenario is copied into the lambda under its own name, because the array it comes from
    // is gone by the time the benchmark runs. The name points to a string literal.
    for (const auto& [name, scenario] : scenarios)
        benchmark::RegisterBenchmark (name, [scenario = scenario] (benchmark::State& state) { runInstrument (state, scenario); })
            ->Args ({ 48000, 128 })
            ->Args ({ 96000, 512 })
            ->ArgNames ({ "rate", "block" });
}
} // namespace morva::bench
