#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class PresetLibrary;

// Lists the zone files of the built-in presets and writes them as 24-bit FLAC files.
namespace samplegen
{
struct ZoneFile
{
    juce::String presetId;
    juce::String category;
    juce::String fileName;
    int rootNote = 60;
};

// The zone files of the given presets (all presets when presetIds is empty), with the root note
// each is recorded at: C4 48, root 60, C6 72, C7 84. Unknown ids go into unknownIds.
std::vector<ZoneFile> listZoneFiles (const PresetLibrary& library, const juce::StringArray& presetIds,
                                     juce::StringArray& unknownIds);

// Renders and writes every file into folder (created when missing), using up to `threads`
// threads; seconds <= 0 renders each category's full length. Returns the failures, one line each.
juce::StringArray writeZoneFiles (const std::vector<ZoneFile>& files, const juce::File& folder, double seconds, int threads);
} // namespace samplegen
