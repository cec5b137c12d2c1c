/*
 * Points HOME and the XDG variables into a temporary folder and compares the paths that
 * PlatformFolders and FavoritesStore return with the paths listed in each table row. Row texts
 * hold "@" for the temporary folder, and the fixture expands them just before use, both for the
 * variables and for the expected files. The environment belongs to the whole process, so the
 * ScopedVariable objects of a row have to stay alive until its getters have been called.
 */
#include <gtest/gtest.h>

#include "processor/FavoritesStore.h"
#include "processor/PlatformFolders.h"
#include "tests/support/TestFolders.h"

#include <cstdlib>
#include <optional>

namespace
{
const char* const presetsPath = "Zalvoro/MORVA/Presets";
const juce::File commonPresets =
    juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory).getChildFile (presetsPath);

// Sets a variable, or removes it when given no value, for the object's lifetime.
class ScopedVariable
{
public:
    // The member is built first, with an empty string when there is no value, and the body then
    // removes the variable. Code that reads it therefore finds it unset, which the tables test
    // separately from a variable that is set but empty.
    ScopedVariable (const char* name, std::optional<juce::String> value)
        : variable (name, value.value_or (juce::String()))
    {
        if (! value.has_value())
            unsetenv (name);
    }

private:
    morva::test::ScopedEnvironmentVariable variable;
};

// Environment values are written with "@" standing for the test's temporary folder.
class PlatformFoldersTest : public ::testing::Test
{
protected:
    morva::test::ScopedTemporaryFolder temp;

    // Replaces every "@", so a list such as "@/sys1:@/sys2" expands in both entries. Text without
    // "@", such as "relative/data" or "/usr/share", comes back unchanged.
    juce::String expand (const juce::String& text) const
    {
        return text.replace ("@", temp.getFolder().getFullPathName());
    }

    // Keeps nullopt as nullopt and "" as "", so the unset and empty rows stay different cases.
    std::optional<juce::String> expandOptional (const std::optional<juce::String>& text) const
    {
        return text.has_value() ? std::optional<juce::String> (expand (*text)) : std::nullopt;
    }

    juce::File at (const juce::String& path) const { return juce::File (expand (path)); }
};

using OptionalText = std::optional<juce::String>;
} // namespace

TEST_F (PlatformFoldersTest, PresetsCandidatesFollowTheDataVariables)
{
    struct Case
    {
        const char* name;
        OptionalText dataHome;
        OptionalText dataDirs;
        juce::StringArray expected;   // before the common application-data folder
    };

    // Data home comes first, then the data folders in their listed order. An unset, empty or
    // relative data home gives way to ".local/share" below HOME. In "rel::@/sys1:./x:@/sys2:" the
    // two relative and the two empty entries drop out, which leaves sys1 and sys2.
    const Case cases[] = {
        { "both set", "@/data", "@/sys1:@/sys2", { "@/data", "@/sys1", "@/sys2" } },
        { "data home unset", std::nullopt, "@/sys1", { "@/home/.local/share", "@/sys1" } },
        { "data home empty", "", "@/sys1", { "@/home/.local/share", "@/sys1" } },
        { "data home relative", "relative/data", "@/sys1", { "@/home/.local/share", "@/sys1" } },
        { "data dirs unset", "@/data", std::nullopt, { "@/data", "/usr/local/share", "/usr/share" } },
        { "data dirs empty", "@/data", "", { "@/data", "/usr/local/share", "/usr/share" } },
        { "relative and empty entries skipped", "@/data", "rel::@/sys1:./x:@/sys2:", { "@/data", "@/sys1", "@/sys2" } },
        { "trailing separators", "@/data/", "@/sys1/", { "@/data", "@/sys1" } },
    };

    const ScopedVariable home ("HOME", expand ("@/home"));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const ScopedVariable dataHome ("XDG_DATA_HOME", expandOptional (c.dataHome));
        const ScopedVariable dataDirs ("XDG_DATA_DIRS", expandOptional (c.dataDirs));

        juce::Array<juce::File> expected;

        for (const auto& base : c.expected)
            expected.add (at (base).getChildFile (presetsPath));

        // The common folder closes the list in every row, and the array comparison checks the
        // order as well as the contents.
        expected.add (commonPresets);
        EXPECT_EQ (PlatformFolders::getPresetsFolderCandidates(), expected);
    }
}

TEST_F (PlatformFoldersTest, PresetsFolderIsTheFirstExistingCandidate)
{
    struct Case
    {
        const char* name;
        juce::StringArray existingFolders;
        juce::StringArray existingFiles;
        juce::String expected;   // empty: the common application-data candidate
    };

    // A row with an empty expected text falls through to the common folder, although that folder
    // does not exist either.
    const Case cases[] = {
        { "none exists", {}, {}, {} },
        { "data home wins", { "@/data", "@/sys1", "@/sys2" }, {}, "@/data" },
        { "first data dir", { "@/sys1", "@/sys2" }, {}, "@/sys1" },
        { "later data dir", { "@/sys2" }, {}, "@/sys2" },
        { "a file is no folder", { "@/sys2" }, { "@/data", "@/sys1" }, "@/sys2" },
        { "only files", {}, { "@/data" }, {} },
    };

    const ScopedVariable home ("HOME", expand ("@/home"));
    const ScopedVariable dataHome ("XDG_DATA_HOME", expand ("@/data"));
    const ScopedVariable dataDirs ("XDG_DATA_DIRS", expand ("@/sys1:@/sys2"));

    // With that folder present, the rows "none exists" and "only files" would no longer show what
    // is returned when no candidate exists.
    if (commonPresets.exists())
        GTEST_SKIP() << "this machine has a system-wide presets folder";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Empties the temporary folder for each row, since folders left by an earlier row would
        // win over the ones this row creates.
        ASSERT_TRUE (temp.getFolder().deleteRecursively() && temp.getFolder().createDirectory());

        for (const auto& base : c.existingFolders)
            ASSERT_TRUE (at (base).getChildFile (presetsPath).createDirectory());

        // Puts a plain file exactly where the presets folder would be, so a check for mere
        // existence would pick the wrong candidate.
        for (const auto& base : c.existingFiles)
            ASSERT_TRUE (at (base).getChildFile (presetsPath).create());

        const auto expected = c.expected.isEmpty() ? commonPresets : at (c.expected).getChildFile (presetsPath);
        EXPECT_EQ (PlatformFolders::getPresetsFolder(), expected);
    }
}

TEST_F (PlatformFoldersTest, FavoritesAndSettingsFilesFollowTheConfigVariable)
{
    struct Case
    {
        const char* name;
        OptionalText configHome;
        const char* expectedBase;
    };

    const Case cases[] = {
        { "set", "@/config", "@/config" },
        { "unset", std::nullopt, "@/home/.config" },
        { "empty", "", "@/home/.config" },
        { "relative", "config", "@/home/.config" },
    };

    const ScopedVariable home ("HOME", expand ("@/home"));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const ScopedVariable configHome ("XDG_CONFIG_HOME", expandOptional (c.configHome));
        const auto expected = at (c.expectedBase).getChildFile ("Zalvoro/MORVA/favorites.xml");
        EXPECT_EQ (PlatformFolders::getFavoritesFile(), expected);
        EXPECT_EQ (FavoritesStore::getFile(), expected);
        // The settings file is expected in the same folder as the favourites, so both move
        // together with the variable.
        EXPECT_EQ (PlatformFolders::getStandaloneSettingsFile(), expected.getSiblingFile ("MORVA.settings"));
        // Older versions' place does not move with the variable.
        EXPECT_EQ (PlatformFolders::getOlderStandaloneSettingsFile(), at ("@/home/.config/MORVA.settings"));
    }
}
