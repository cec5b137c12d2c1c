// libFuzzer target for the instrument's state restore: every input is handed to
// setStateInformation of a fresh processor, which must neither crash nor leave a fault behind.

#include "tests/fuzz/RestoredStateChecks.h"

#include <juce_events/juce_events.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// Built before main, so it outlives the exit handler that removes the folder it names.
std::string scratchFolder;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Presets, favourites and JUCE's own files go to a scratch folder, never the real home.
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("morva-state-fuzz-XXXXXX").getFullPathName().toStdString();
    if (mkdtemp (pattern.data()) == nullptr)
        std::abort();
    const juce::File root (pattern);
    scratchFolder = pattern;
    std::atexit ([] { std::error_code ignored; std::filesystem::remove_all (scratchFolder, ignored); });
    for (const auto* name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
        setenv (name, root.getChildFile (name).getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_DATA_DIRS", root.getChildFile ("shared").getFullPathName().toRawUTF8(), 1);

    // Never shut down: libFuzzer ends through exit(), after which JUCE's own statics are gone.
    static const auto* juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juceInitialiser);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t) INT_MAX)
        return 0;

    // A fresh processor per input, so any finding replays from its input alone.
    ZLVSubforgeAudioProcessor processor;
    processor.setStateInformation (data, (int) size);

    const auto fault = morva::test::findRestoredStateFault (processor);
    if (fault.isNotEmpty())
    {
        std::fprintf (stderr, "Restored state fault: %s\n", fault.toRawUTF8());
        std::abort();
    }
    return 0;
}
