/*
 * Gives tests fresh folders and their own environment settings. The process-wide root lasts until
 * exit, while the two scoped classes clean up in their destructors. Environment variables belong
 * to the whole process, so a change reaches all code running meanwhile.
 */
#include "tests/support/TestFolders.h"

#include <cstdlib>
#include <stdlib.h>

namespace morva::test
{
namespace
{
// A fresh folder whose name no other process can take at the same time (ctest runs in parallel).
juce::File makeUniqueFolder (const char* prefix)
{
    // mkdtemp writes the final name over the six X characters, so the path must be in a writable
    // string.
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile (juce::String (prefix) + "-XXXXXX")
                       .getFullPathName()
                       .toStdString();
    if (mkdtemp (pattern.data()) == nullptr)
        return {};
    return juce::File (pattern);
}

juce::File& root()
{
    static juce::File folder;
    return folder;
}
} // namespace

void pointUserFoldersAtTemporaryRoot()
{
    auto& folder = root();
    folder = makeUniqueFolder ("morva-test-home");

    const auto set = [&folder] (const char* name, const char* child)
    {
        auto sub = folder.getChildFile (child);
        sub.createDirectory();
        setenv (name, sub.getFullPathName().toRawUTF8(), 1);
    };
    set ("HOME", "home");
    set ("XDG_DATA_HOME", "data");
    set ("XDG_CONFIG_HOME", "config");
    set ("XDG_DATA_DIRS", "system-data");

    // root() has already been called above, so its static File is destroyed only after this
    // handler has run.
    std::atexit ([] { root().deleteRecursively(); });
}

ScopedTemporaryFolder::ScopedTemporaryFolder()
    : folder (makeUniqueFolder ("morva-test"))
{
}

ScopedTemporaryFolder::~ScopedTemporaryFolder() { folder.deleteRecursively(); }

ScopedEnvironmentVariable::ScopedEnvironmentVariable (const char* variableName, const juce::String& value)
    : name (variableName)
{
    // The old value is copied before setenv, which may invalidate the pointer from getenv.
    // hadValue tells a variable that was unset from one set to an empty text.
    if (const char* old = std::getenv (variableName))
    {
        hadValue = true;
        previous = old;
    }
    setenv (variableName, value.toRawUTF8(), 1);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    if (hadValue)
        setenv (name.toRawUTF8(), previous.toRawUTF8(), 1);
    else
        unsetenv (name.toRawUTF8());
}
} // namespace morva::test
