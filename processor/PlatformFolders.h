#pragma once

#include <juce_core/juce_core.h>

// Where the instrument's shared files live on Linux, following the XDG base-directory rules.
// Nothing is cached: every call reads the environment afresh, so a changed environment is seen.
namespace PlatformFolders
{
// The places a presets folder may be, in the order they are tried: below $XDG_DATA_HOME
// (default ~/.local/share), below each folder of $XDG_DATA_DIRS (default
// /usr/local/share:/usr/share), then below JUCE's common application-data folder.
juce::Array<juce::File> getPresetsFolderCandidates();

// The first candidate that exists as a folder; the last candidate when none does.
juce::File getPresetsFolder();

// favorites.xml below $XDG_CONFIG_HOME (default ~/.config).
juce::File getFavoritesFile();

// The standalone program's settings file, MORVA.settings beside the favourites.
juce::File getStandaloneSettingsFile();

// Where older versions of the standalone program kept it: ~/.config/MORVA.settings, whatever
// $XDG_CONFIG_HOME says.
juce::File getOlderStandaloneSettingsFile();
} // namespace PlatformFolders
