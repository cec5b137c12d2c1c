/*
 * Expands presets into a flat list of zone files, then renders and encodes that list on several
 * threads. The threads share only an index counter and the failure list; each file's audio and
 * error text stay local to the thread that took it. A failed file adds one line to the report and
 * the rest still go ahead.
 */
#include "tools/samplegen/SampleSetWriter.h"
#include "tools/samplegen/ZoneRenderer.h"

#include "processor/PresetLibrary.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace samplegen
{
namespace
{
// An empty file name means the preset has no such zone, so nothing is added.
void addZone (std::vector<ZoneFile>& files, const PresetEntry& entry, const juce::String& fileName, int rootNote)
{
    if (fileName.isNotEmpty())
        files.push_back ({ entry.id, entry.category, fileName, rootNote });
}

bool encodeFlac (const juce::File& file, const juce::AudioBuffer<float>& audio, juce::String& error)
{
    auto stream = file.createOutputStream();
    if (stream == nullptr)
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }

    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        flac.createWriterFor (stream.get(), fileSampleRate, (unsigned int) audio.getNumChannels(), 24, {}, 5));
    // Until this check passes, the unique_ptr still owns the stream, so the early return frees it.
    if (writer == nullptr)
    {
        error = "no FLAC writer for " + file.getFileName();
        return false;
    }
    stream.release(); // the writer owns the stream now

    if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
    {
        error = "writing failed: " + file.getFileName();
        return false;
    }
    return true; // the writer completes the file as it goes
}

// Written beside the target and moved over it, so a zone file is either complete or absent.
bool writeFlac (const juce::File& target, const juce::AudioBuffer<float>& audio, juce::String& error)
{
    const auto partial = target.getSiblingFile (target.getFileName() + ".partial");
    partial.deleteFile(); // a file stream appends: start from nothing so every run writes the same bytes
    // The writer and its stream are destroyed when encodeFlac returns, so the move acts on a
    // closed file.
    if (encodeFlac (partial, audio, error) && partial.moveFileTo (target))
        return true;

    // encodeFlac sets a message on each of its failure paths, so an empty one here means the move
    // failed. This relies on the caller passing in an empty string.
    if (error.isEmpty())
        error = "cannot replace " + target.getFullPathName();
    partial.deleteFile();
    return false;
}
} // namespace

std::vector<ZoneFile> listZoneFiles (const PresetLibrary& library, const juce::StringArray& presetIds,
                                     juce::StringArray& unknownIds)
{
    std::vector<const PresetEntry*> chosen;
    if (presetIds.isEmpty())
    {
        chosen = library.getSortedEntries();
    }
    else
    {
        for (const auto& id : presetIds)
        {
            // a preset named twice is rendered once: two writers of one file would collide
            if (const auto* entry = library.findById (id))
            {
                // Entries are compared by pointer, which works because findById points at the
                // library's own entries.
                if (std::find (chosen.begin(), chosen.end(), entry) == chosen.end())
                    chosen.push_back (entry);
            }
            else
                unknownIds.add (id);
        }
    }

    // ZoneFile holds its own strings, so the list does not depend on the library's lifetime.
    std::vector<ZoneFile> files;
    for (const auto* entry : chosen)
    {
        addZone (files, *entry, entry->c4File, 48);
        addZone (files, *entry, entry->mainFile, 60);
        addZone (files, *entry, entry->c6File, 72);
        addZone (files, *entry, entry->c7File, 84);
    }
    return files;
}

juce::StringArray writeZoneFiles (const std::vector<ZoneFile>& files, const juce::File& folder, double seconds, int threads)
{
    juce::StringArray failures;
    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
    {
        failures.add ("cannot create " + folder.getFullPathName());
        return failures;
    }

    // The lambda captures these locals by reference, so every thread must be joined before the
    // function returns.
    std::mutex failureLock;
    std::atomic<size_t> nextFile { 0 };
    auto work = [&]
    {
        // The atomic post-increment hands each index to exactly one thread. With three files and
        // two threads, 0, 1 and 2 are claimed, then 3 and 4 end the two loops.
        for (size_t i = nextFile++; i < files.size(); i = nextFile++)
        {
            const auto& file = files[i];
            juce::String error;
            if (const auto* voice = findCategoryVoice (file.category))
            {
                const auto audio = renderZone (*voice, file.presetId, file.rootNote, seconds);
                // Success skips the failure code below. The partial file's name comes from the
                // target's, so a file name must not appear twice in the list.
                if (writeFlac (folder.getChildFile (file.fileName), audio, error))
                    continue;
            }
            else
            {
                error = file.presetId + ": no sound for the category \"" + file.category + "\"";
            }
            const std::lock_guard<std::mutex> guard (failureLock);
            failures.add (error);
        }
    };

    std::vector<std::thread> pool;
    // Counting starts at 1 because the calling thread also works: four threads means three are
    // started here.
    for (int t = 1; t < juce::jmax (1, threads); ++t)
        pool.emplace_back (work);
    work();
    for (auto& thread : pool)
        thread.join();

    failures.sort (false); // the same report whatever order the threads finished in
    return failures;
}
} // namespace samplegen
