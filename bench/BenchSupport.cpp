/*
 * Synthesises the sound the benchmarks run on and turns iteration counts into audio figures.
 * Installing a preset looks it up in the library, then renders and encodes one FLAC file for each
 * zone it names; this has to happen before anything loads that preset from the folder. The
 * in-memory signal takes a separate path: it fills a caller's buffer directly and touches no file.
 * Both library lookups keep their library in a function-local static, so the first call pays for
 * building it.
 */
#include "bench/BenchSupport.h"

#include "processor/BasslineZoneSet.h"
#include "processor/PlatformFolders.h"
#include "processor/PresetLibrary.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace morva::bench
{
namespace
{
// A tone whose partials fall off like a filtered saw, with a slow decay and a touch of noise.
float bassSample (double t, double frequency, juce::Random& random)
{
    double value = 0.0;
    for (int partial = 1; partial <= 6; ++partial)
        value += std::sin (juce::MathConstants<double>::twoPi * frequency * partial * t) / (partial * partial);

    // The six partials add up to at most 1.49, so the peak stays near 0.67 and the encoder has
    // nothing to clip.
    return (float) (0.45 * value * std::exp (-0.3 * t)) + 0.003f * (random.nextFloat() * 2.0f - 1.0f);
}

bool writeZoneFile (const juce::File& file, int rootNote, double seconds)
{
    constexpr double rate = 44100.0;
    const auto numFrames = (int) (seconds * rate);
    const auto frequency = juce::MidiMessage::getMidiNoteInHertz (rootNote);

    juce::AudioBuffer<float> audio (2, numFrames);
    // Seeding with the root note gives a zone the same noise on each run.
    juce::Random random (rootNote);
    for (int i = 0; i < numFrames; ++i)
    {
        const auto t = i / rate;
        audio.setSample (0, i, bassSample (t, frequency, random));
        // Reading 0.5 ms ahead, about 22 frames, keeps the right channel from being a copy of the
        // left.
        audio.setSample (1, i, bassSample (t + 0.0005, frequency, random));
    }

    // An output stream on an existing file appends to it, so the old file has to go first.
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;

    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (stream.get(), rate, 2, 24, {}, 5));
    // Until a writer exists the stream still belongs to its unique_ptr, so this return frees it.
    if (writer == nullptr)
        return false;

    stream.release();   // the writer owns it now
    return writer->writeFromAudioSampleBuffer (audio, 0, numFrames);
}
} // namespace

juce::Array<juce::File> installPresetZones (const juce::String& presetId, double seconds)
{
    static const PresetLibrary library;
    const auto* entry = library.findById (presetId);
    if (entry == nullptr)
        return {};

    const auto folder = PlatformFolders::getPresetsFolderCandidates().getFirst();
    folder.createDirectory();

    // The position in this array is the zone index that picks the root note, so the order matters.
    const juce::String files[] = { entry->c4File, entry->mainFile, entry->c6File, entry->c7File };
    juce::Array<juce::File> written;

    for (int index = 0; index < 4; ++index)
    {
        if (files[index].isEmpty())
            continue;

        const auto file = folder.getChildFile (files[index]);
        if (writeZoneFile (file, BasslineZoneSet::zoneRootNote (index), seconds))
            written.add (file);
    }

    return written;
}

juce::String firstPresetId()
{
    static const PresetLibrary library;
    const auto& sorted = library.getSortedEntries();
    return sorted.empty() ? juce::String() : sorted.front()->id;
}

void fillBassSignal (juce::AudioBuffer<float>& buffer, double sampleRate, juce::int64 startFrame)
{
    // The generator runs on from call to call: equal arguments give the same tone under different
    // noise.
    static juce::Random random (7);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto t = (double) (startFrame + i) / sampleRate + ch * 0.0005;
            double value = 0.0;
            for (int partial = 1; partial <= 4; ++partial)
                value += std::sin (juce::MathConstants<double>::twoPi * 55.0 * partial * t) / partial;
            buffer.setSample (ch, i, (float) (0.3 * value) + 0.01f * (random.nextFloat() - 0.5f));
        }
}

void reportAudioCounters (benchmark::State& state, double sampleRate, juce::int64 framesPerIteration)
{
    const auto frames = (double) framesPerIteration * (double) state.iterations();
    // The library divides a rate by the elapsed time: 1000 blocks of 128 frames at 48 kHz are 2.67
    // s of audio, so 0.01 s of work reports about 267.
    state.counters["xRealTime"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
    // Inverting the rate gives time per frame: 128000 frames in 0.01 s come to about 78 ns.
    state.counters["ns/frame"] = benchmark::Counter (frames * 1.0e-9,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed ((int64_t) frames);
}
} // namespace morva::bench
