// The standalone program's settings file: read as JUCE's PropertiesFile reads the files older
// versions wrote, a damaged file moved aside instead of read, the older place read while only it
// exists, and every save whole.

#include "standalone/SettingsFile.h"
#include "tests/support/DamagedXmlTexts.h"
#include "tests/support/TestFolders.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using morva::test::ScopedTemporaryFolder;

// What the program keeps, as JUCE's standalone window writes it, and texts that need escaping.
void setProgramValues (juce::PropertySet& settings)
{
    juce::XmlElement setup ("DEVICESETUP");
    setup.setAttribute ("deviceType", "JACK");
    setup.setAttribute ("audioOutputDeviceName", "system");
    setup.setAttribute ("audioDeviceRate", 48000.0);
    auto* midi = setup.createNewChildElement ("MIDIINPUT");
    midi->setAttribute ("name", "Keys <USB> & \"more\"");
    settings.setValue ("audioSetup", &setup);

    juce::MemoryBlock state;
    state.append ("VC2!\x10\0\0\0<PARAMETERS/>", 21);
    settings.setValue ("filterState", state.toBase64Encoding());
    settings.setValue ("shouldMuteInput", true);
    settings.setValue ("windowX", -12);
    settings.setValue ("lastStateFile", juce::String (juce::CharPointer_UTF8 ("/home/m\xc3\xa9lanie/<a> & b.state")));
    settings.setValue ("empty", "");
}

template <typename Settings>
juce::StringPairArray valuesOf (Settings&& settings)
{
    return settings.getAllProperties();
}

class SettingsFileTest : public ::testing::Test
{
protected:
    juce::File file() const { return scratch.getFolder().getChildFile ("config/Zalvoro/MORVA/MORVA.settings"); }
    juce::File olderFile() const { return scratch.getFolder().getChildFile ("home/.config/MORVA.settings"); }

    // A file as today's program writes it: JUCE's PropertiesFile with its default options.
    void writeAsPropertiesFile (const juce::File& target) const
    {
        ASSERT_TRUE (target.getParentDirectory().createDirectory());
        juce::PropertiesFile written (target, {});
        setProgramValues (written);
        ASSERT_TRUE (written.save());
    }

    ScopedTemporaryFolder scratch;
};
} // namespace

TEST_F (SettingsFileTest, FileWrittenByPropertiesFileReadsAsItReadsAndSavesBackForIt)
{
    writeAsPropertiesFile (file());
    const auto expected = valuesOf (juce::PropertiesFile (file(), {}));
    ASSERT_EQ (expected.size(), 6);

    SettingsFile settings (file(), olderFile());
    EXPECT_TRUE (settings.getReadProblem().isEmpty());
    EXPECT_EQ (valuesOf (settings), expected);
    EXPECT_EQ (settings.getXmlValue ("audioSetup")->getChildByName ("MIDIINPUT")->getStringAttribute ("name"),
               "Keys <USB> & \"more\"");

    // Values set again as they are change nothing; a change is saved, and an older version reads it.
    setProgramValues (settings);
    EXPECT_FALSE (settings.needsToBeSaved());
    settings.setValue ("windowX", 40);
    EXPECT_TRUE (settings.needsToBeSaved());
    ASSERT_TRUE (settings.saveIfNeeded());
    EXPECT_FALSE (settings.needsToBeSaved());

    auto changed = expected;
    changed.set ("windowX", "40");
    EXPECT_EQ (valuesOf (juce::PropertiesFile (file(), {})), changed);
    EXPECT_EQ (valuesOf (SettingsFile (file(), olderFile())), changed);

    // The device setup stays an element of the file, and the temporary file is gone.
    EXPECT_TRUE (file().loadFileAsString().contains ("<DEVICESETUP"));
    EXPECT_EQ (file().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (SettingsFileTest, FileThatDoesNotReadIsMovedAsideAndTheSettingsStartEmpty)
{
    struct Case
    {
        juce::String what;
        std::string text;
    };
    std::vector<Case> cases {
        { "empty", "" },
        { "cut in the middle", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PROPERTIES>\r\n  <VALUE name=\"windowX\" val=\"1" },
        { "binary", std::string ("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18) },
        { "JUCE's binary form, which no version of the program wrote", std::string ("PROP\1\0\0\0windowX\0" "1\0", 18) },
        { "another document", "<MORVA_FAVORITES><Favorite id=\"ps_017e29f5\"/></MORVA_FAVORITES>" },
        { "not UTF-8", "<PROPERTIES><VALUE name=\"windowX\" val=\"\xff\"/></PROPERTIES>" },
    };
    for (const auto& damaged : morva::test::makeDamagedXmlTexts ("PROPERTIES", "<VALUE name=\"windowX\" val=\"1\"/>"))
        cases.push_back ({ damaged.what, damaged.text });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (file().getParentDirectory().createDirectory());
        {
            // Not replaceWithData, which deletes the file for an empty text.
            juce::FileOutputStream out (file());
            ASSERT_TRUE (out.openedOk() && out.write (c.text.data(), c.text.size()));
        }

        SettingsFile settings (file(), olderFile());
        EXPECT_EQ (settings.getAllProperties().size(), 0);
        EXPECT_FALSE (file().exists());

        const auto aside = file().getSiblingFile ("MORVA.settings.damaged");
        juce::MemoryBlock kept;
        ASSERT_TRUE (aside.loadFileAsData (kept));
        EXPECT_EQ (std::string (static_cast<const char*> (kept.getData()), kept.getSize()), c.text);
        EXPECT_TRUE (settings.getReadProblem().contains (file().getFullPathName()));
        EXPECT_TRUE (settings.getReadProblem().contains (aside.getFullPathName())) << settings.getReadProblem();

        // The next save writes a new file in its place.
        settings.setValue ("windowX", 7);
        ASSERT_TRUE (settings.saveIfNeeded());
        EXPECT_EQ (SettingsFile (file(), olderFile()).getIntValue ("windowX"), 7);
        ASSERT_TRUE (file().getParentDirectory().deleteRecursively());
    }
}

TEST_F (SettingsFileTest, FolderInItsPlaceIsMovedAsideBesideEarlierOnes)
{
    ASSERT_TRUE (file().getChildFile ("inside").createDirectory());
    ASSERT_TRUE (file().getSiblingFile ("MORVA.settings.damaged").replaceWithText ("an earlier one"));

    SettingsFile settings (file(), olderFile());
    EXPECT_EQ (settings.getAllProperties().size(), 0);
    EXPECT_TRUE (file().getSiblingFile ("MORVA.settings.damaged-2").getChildFile ("inside").isDirectory());
    EXPECT_EQ (file().getSiblingFile ("MORVA.settings.damaged").loadFileAsString(), "an earlier one");
    EXPECT_TRUE (settings.getReadProblem().contains ("MORVA.settings.damaged-2"));

    settings.setValue ("windowX", 7);
    EXPECT_TRUE (settings.saveIfNeeded());
    EXPECT_TRUE (file().existsAsFile());
}

TEST_F (SettingsFileTest, UnreadableFileIsMovedAside)
{
    // Anyone but the superuser is refused a file without read permission.
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser reads a file whatever its permissions say";

    writeAsPropertiesFile (file());
    ASSERT_EQ (chmod (file().getFullPathName().toRawUTF8(), 0), 0);
    SettingsFile settings (file(), olderFile());
    EXPECT_EQ (settings.getAllProperties().size(), 0);
    EXPECT_TRUE (file().getSiblingFile ("MORVA.settings.damaged").existsAsFile());
}

TEST_F (SettingsFileTest, OlderPlaceIsReadOnlyWhileTheNewPlaceHoldsNothing)
{
    writeAsPropertiesFile (olderFile());
    const auto olderText = olderFile().loadFileAsString();

    {
        // Read from the older place, and saved to the new one at the first save.
        SettingsFile settings (file(), olderFile());
        EXPECT_EQ (valuesOf (settings), valuesOf (juce::PropertiesFile (olderFile(), {})));
        EXPECT_TRUE (settings.needsToBeSaved());
        ASSERT_TRUE (settings.saveIfNeeded());
        EXPECT_EQ (valuesOf (juce::PropertiesFile (file(), {})), valuesOf (settings));
    }
    EXPECT_EQ (olderFile().loadFileAsString(), olderText);

    // Once the new place holds a file, even a damaged one, the older one is left alone.
    ASSERT_TRUE (file().replaceWithText ("<PROPERTIES><VALUE name=\"windowX\" val=\"3\"/></PROPERTIES>"));
    EXPECT_EQ (valuesOf (SettingsFile (file(), olderFile())).size(), 1);

    ASSERT_TRUE (file().replaceWithText ("<PROPERTIES>"));
    SettingsFile settings (file(), olderFile());
    EXPECT_EQ (settings.getAllProperties().size(), 0);
    EXPECT_FALSE (settings.needsToBeSaved());
    EXPECT_EQ (olderFile().loadFileAsString(), olderText);
}

TEST_F (SettingsFileTest, SaveThatCannotBeWrittenKeepsTheValuesUnsaved)
{
    // A file where the settings' folder should be.
    ASSERT_TRUE (file().getParentDirectory().getParentDirectory().createDirectory());
    ASSERT_TRUE (file().getParentDirectory().replaceWithText ("in the way"));

    SettingsFile settings (file(), olderFile());
    settings.setValue ("windowX", 5);
    EXPECT_FALSE (settings.saveIfNeeded());
    EXPECT_TRUE (settings.needsToBeSaved());

    ASSERT_TRUE (file().getParentDirectory().deleteFile());
    EXPECT_TRUE (settings.saveIfNeeded());
    EXPECT_EQ (SettingsFile (file(), olderFile()).getIntValue ("windowX"), 5);
}
