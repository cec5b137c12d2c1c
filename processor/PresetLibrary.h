#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

// One built-in preset: its identifier, display name, category and the file names of its zones.
// An empty zone file name means the preset has no such zone.
struct PresetEntry
{
    juce::String id;          // "ps_" + 8 lower-case hex digits; saved in states and favourites
    juce::String name;        // display name, the key of the natural-order sort
    juce::String category;    // one of getCategories(); empty: in no category list
    juce::String sampleName;  // legacy sample file name matched against an old "samplePath"
    juce::String mainFile;    // root zone (C5)
    juce::String c4File;
    juce::String c6File;
    juce::String c7File;
};

// The 99 built-in presets with lookups by id, by category and by legacy sample name, and the
// list of all presets in natural order of their names. Built once, never changed afterwards:
// every pointer it hands out stays valid for the library's lifetime.
class PresetLibrary
{
public:
    using EntryList = std::vector<const PresetEntry*>;

    // The built-in presets.
    PresetLibrary();

    // The given presets, in table order (tests use small tables of their own).
    explicit PresetLibrary (std::vector<PresetEntry> table);

    // Every preset, sorted by naturalLess.
    const EntryList& getSortedEntries() const noexcept { return sortedEntries; }

    // The preset with exactly this id (case-sensitive), or nullptr.
    const PresetEntry* findById (const juce::String& id) const;

    // The naturally sorted presets of a category; one shared empty list for any name no entry has.
    const EntryList& getPresetsInCategory (const juce::String& category) const;

    // The nine category names in display order.
    static const juce::StringArray& getCategories();

    // The one preset whose legacy sample name equals fileName ignoring case; nullptr when none
    // or several match.
    const PresetEntry* findUniqueBySampleName (const juce::String& fileName) const;

    // The folder holding the presets' sample files; neither created nor checked here.
    static juce::File getPresetsFolder();

private:
    std::vector<PresetEntry> entries;
    EntryList sortedEntries;
    std::map<juce::String, EntryList> byCategory;
    std::map<juce::String, const PresetEntry*> byId;

    // Lists and maps point into entries.
    JUCE_DECLARE_NON_COPYABLE (PresetLibrary)
};

// Compares names the way people read them: digit runs by value (leading zeros ignored), other
// characters without regard to case. Returns -1, 0 or 1.
int naturalCompare (const juce::String& a, const juce::String& b);

// Orders presets by naturalCompare of their names.
bool naturalLess (const PresetEntry* x, const PresetEntry* y);

// A digit run without its leading zeros; "0" when nothing is left.
juce::String stripLeadingZeros (const juce::String& digits);

bool isAsciiDigit (juce::juce_wchar c) noexcept;
