// Loading a preset through the processor against decoding the same zone files with JUCE's FLAC
// reader alone, which is the floor a load can reach.

#include "bench/BenchSupport.h"

#include "processor/PlatformFolders.h"
#include "processor/PluginProcessor.h"

namespace
{
juce::Array<juce::File> firstPresetFiles()
{
    const auto* entry = PresetLibrary().findById (morva::bench::firstPresetId());
    const auto folder = PlatformFolders::getPresetsFolderCandidates().getFirst();
    juce::Array<juce::File> files;

    // Keeps the names that are filled in and exist on disk, in zone order, so the list can hold
    // fewer than four files.
    for (const auto& name : { entry->c4File, entry->mainFile, entry->c6File, entry->c7File })
        if (name.isNotEmpty() && folder.getChildFile (name).existsAsFile())
            files.add (folder.getChildFile (name));
    return files;
}

void loadPreset (benchmark::State& state)
{
    // Built once outside the loop, so the constructor and whatever it loads stay out of the
    // measured time. Each iteration then loads the same preset again.
    ZLVSubforgeAudioProcessor processor;
    const auto id = morva::bench::firstPresetId();

    for (auto _ : state)
    {
        if (! processor.loadPreset (id, false))
            state.SkipWithError ("the preset did not load");
        // Runs inside the timed loop, so its cost counts towards the load.
        processor.zoneSet.freeReleasedSets();
    }
}

void decodeWithFlacReader (benchmark::State& state)
{
    // Finding the files is done before timing starts; opening them is not, as a load has to do
    // that too.
    const auto files = firstPresetFiles();
    juce::FlacAudioFormat flac;

    for (auto _ : state)
    {
        for (const auto& file : files)
        {
            // The reader takes over the stream, and the true argument has it deleted if opening
            // fails, hence the release.
            std::unique_ptr<juce::AudioFormatReader> reader (flac.createReaderFor (file.createInputStream().release(), true));
            if (reader == nullptr)
            {
                state.SkipWithError ("a zone file did not open");
                break;
            }

            const auto length = (int) reader->lengthInSamples;
            // A new buffer for each file puts the allocation into the floor as well. A zone of the
            // default four seconds at 44.1 kHz is 176400 frames per channel.
            juce::AudioBuffer<float> samples ((int) reader->numChannels, length);
            reader->read (&samples, 0, length, 0, true, true);
            benchmark::DoNotOptimize (samples.getReadPointer (0));
        }
    }
}
} // namespace

namespace morva::bench
{
void registerPresetLoadingBenchmarks()
{
    benchmark::RegisterBenchmark ("PresetLoading/Processor", loadPreset)->Unit (benchmark::kMillisecond);
    benchmark::RegisterBenchmark ("PresetLoading/BareFlacDecode", decodeWithFlacReader)->Unit (benchmark::kMillisecond);
}
} // namespace morva::bench
