/*
 * Works out where files belong from the environment, the account database and fixed relative
 * paths, without creating anything. A base folder comes from its XDG variable when that holds an
 * absolute path, and otherwise from a default below the home folder; the public functions append
 * their own path to it.
 */
#include "processor/PlatformFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace PlatformFolders
{
namespace
{
const char* const presetsPath = "Zalvoro/MORVA/Presets";
const char* const favoritesPath = "Zalvoro/MORVA/favorites.xml";
const char* const settingsPath = "Zalvoro/MORVA/MORVA.settings";

// The XDG rules ignore relative paths, and an empty value counts as unset.
bool isAbsolute (const juce::String& path) { return path.startsWithChar ('/'); }

// An unset variable and an empty one both give an empty string, so callers need only one test.
juce::String environment (const char* name)
{
    const char* value = std::getenv (name);
    return value != nullptr ? juce::String (juce::CharPointer_UTF8 (value)) : juce::String();
}

juce::File homeFolder()
{
    const auto home = environment ("HOME");

    if (isAbsolute (home))
        return juce::File (home);

    // HOME unset or unusable: the account's own home folder.
    const auto suggestedSize = sysconf (_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it has no figure to give. The buffer holds the strings that entry
    // points to, so pw_dir must be copied before the buffer goes.
    const auto bufferSize = (size_t) (suggestedSize > 0 ? suggestedSize : 16384);
    juce::HeapBlock<char> buffer (bufferSize);
    passwd entry {};
    passwd* result = nullptr;

    // An unknown user is not an error for getpwuid_r: it returns 0 and leaves result null, so both
    // are tested.
    if (getpwuid_r (getuid(), &entry, buffer.get(), bufferSize, &result) == 0 && result != nullptr
        && result->pw_dir != nullptr)
    {
        const juce::String dir (juce::CharPointer_UTF8 (result->pw_dir));

        if (isAbsolute (dir))
            return juce::File (dir);
    }

    // No home at all: the same relative names below an empty base.
    return {};
}

juce::File baseFolder (const char* variable, const char* homeRelativeDefault)
{
    const auto value = environment (variable);

    if (isAbsolute (value))
        return juce::File (value);

    return homeFolder().getChildFile (homeRelativeDefault);
}

juce::File configFile (const char* path)
{
    return baseFolder ("XDG_CONFIG_HOME", ".config").getChildFile (path);
}

juce::StringArray dataDirectories()
{
    const auto value = environment ("XDG_DATA_DIRS");

    // A value made up of relative paths alone does not bring the defaults back; it gives an empty
    // list.
    if (value.isEmpty())
        return { "/usr/local/share", "/usr/share" };

    juce::StringArray dirs;
    dirs.addTokens (value, ":", {});

    // Counting down keeps a removal from shifting entries not yet checked. "/opt/share:data"
    // leaves "/opt/share".
    for (int i = dirs.size(); --i >= 0;)
        if (! isAbsolute (dirs[i]))
            dirs.remove (i);

    return dirs;
}
} // namespace

juce::Array<juce::File> getPresetsFolderCandidates()
{
    juce::Array<juce::File> candidates;
    candidates.add (baseFolder ("XDG_DATA_HOME", ".local/share").getChildFile (presetsPath));

    for (const auto& dir : dataDirectories())
        candidates.add (juce::File (dir).getChildFile (presetsPath));

    candidates.add (juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory)
                        .getChildFile (presetsPath));
    return candidates;
}

juce::File getPresetsFolder()
{
    const auto candidates = getPresetsFolderCandidates();

    for (const auto& folder : candidates)
        if (folder.isDirectory())
            return folder;

    // The list is never empty, as its first and last entries are added unconditionally.
    return candidates.getLast();
}

juce::File getFavoritesFile()
{
    return configFile (favoritesPath);
}

juce::File getStandaloneSettingsFile()
{
    return configFile (settingsPath);
}

juce::File getOlderStandaloneSettingsFile()
{
    return homeFolder().getChildFile (".config/MORVA.settings");
}
} // namespace PlatformFolders
