#pragma once

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <stdlib.h>

namespace morva::fuzz
{
// Points HOME and the XDG folders at a scratch folder removed when the fuzzer exits, so presets,
// favourites and JUCE's own files never touch the real home, and starts JUCE for good: libFuzzer
// ends through exit(), after which JUCE's own statics are gone, so it is never shut down.
inline void useScratchUserFolders (const char* prefix)
{
    // Made before the exit handler that removes the folder it names, so it outlives that handler.
    static std::string scratchFolder;

    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile (juce::String (prefix) + "-XXXXXX").getFullPathName().toStdString();
    if (mkdtemp (pattern.data()) == nullptr)
        std::abort();
    const juce::File root (pattern);
    scratchFolder = pattern;
    std::atexit ([] { std::error_code ignored; std::filesystem::remove_all (scratchFolder, ignored); });
    for (const auto* name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
        setenv (name, root.getChildFile (name).getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_DATA_DIRS", root.getChildFile ("shared").getFullPathName().toRawUTF8(), 1);

    static const auto* juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juceInitialiser);
}
} // namespace morva::fuzz
