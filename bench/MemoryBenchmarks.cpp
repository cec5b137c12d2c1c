// The heap one instance of the instrument holds once prepared at 48 kHz, with its zone samples
// counted apart. Reported as counters; the time of this entry means nothing.

#include "bench/BenchSupport.h"
#include "bench/HeapTracker.h"

#include "processor/PluginProcessor.h"

namespace
{
double zoneSampleBytes (const BasslineZoneSet& set)
{
    double bytes = 0.0;
    for (const auto& zone : set.zones)
        bytes += (double) zone.getNumChannels() * zone.getNumSamples() * sizeof (float);
    return bytes;
}

void measureInstance (benchmark::State& state)
{
    constexpr double sampleRate = 48000.0;
    const auto blockSize = (int) state.range (0);

    // A first instance pays for what a process sets up once (JUCE's singletons, string pools).
    std::make_unique<ZLVSubforgeAudioProcessor>()->prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    double instanceBytes = 0.0, zoneBytes = 0.0;

    for (auto _ : state)
    {
        const auto before = morva::bench::liveHeapBytes();
        auto processor = std::make_unique<ZLVSubforgeAudioProcessor>();
        processor->prepareToPlay (sampleRate, blockSize);
        processor->processBlock (buffer, midi);
        processor->zoneSet.freeReleasedSets();

        const auto held = (double) (morva::bench::liveHeapBytes() - before);
        zoneBytes = zoneSampleBytes (processor->zoneSet.audioSet());
        instanceBytes = held - zoneBytes;
    }

    state.counters["instanceMB"] = instanceBytes / (1024.0 * 1024.0);
    state.counters["zoneSamplesMB"] = zoneBytes / (1024.0 * 1024.0);
}
} // namespace

namespace morva::bench
{
void registerMemoryBenchmarks()
{
    benchmark::RegisterBenchmark ("Memory/InstrumentAt48k", measureInstance)
        ->Arg (128)
        ->Arg (512)
        ->ArgName ("block")
        ->Iterations (1)
        ->Unit (benchmark::kMillisecond);
}
} // namespace morva::bench
