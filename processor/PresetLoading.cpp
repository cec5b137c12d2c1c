// Preset loading: decodes a preset's zone files into a new zone set on the message thread and
// hands the finished set to the audio thread.

#include "processor/PluginProcessor.h"

bool ZLVSubforgeAudioProcessor::loadPreset (const juce::String& presetId, bool resetParameters)
{
    const auto* entry = presetLibrary.findById (presetId);

    if (entry == nullptr)
        return false;

    const auto folder = PresetLibrary::getPresetsFolder();
    const auto pathOf = [&folder] (const juce::String& fileName)
    {
        return fileName.isEmpty() ? juce::String() : folder.getChildFile (fileName).getFullPathName();
    };

    // Decoded where the audio thread cannot see it; the live set is never written in place.
    auto newSet = std::make_unique<BasslineZoneSet>();

    if (! newSet->loadZones (pathOf (entry->c4File), pathOf (entry->mainFile),
                             pathOf (entry->c6File), pathOf (entry->c7File),
                             entry->name, formatManager))
        return false;

    zoneSet.publish (std::move (newSet));
    currentPresetId = presetId;
    unavailablePresetId.clear();   // the preset that sounds now is the one a save keeps

    if (resetParameters)
        resetAllParametersToDefaults();

    return true;
}

void ZLVSubforgeAudioProcessor::loadStartUpPreset()
{
    // The first preset in name order, parameters untouched. Without installed presets the load
    // fails quietly and the instrument stays silent until a preset loads.
    const auto& sorted = presetLibrary.getSortedEntries();

    if (! sorted.empty())
        loadPreset (sorted.front()->id, false);
}
