// The built standalone program keeps the user's sound: a change made in its window survives the
// signals a session ends it with, a kill a few seconds later and kills during its saves; a
// settings file that does not read never stops it starting; a file in the place older versions
// used loads as it was written.

#include "tests/endtoend/EditorWindow.h"
#include "tests/endtoend/ProgramFixture.h"
#include "tests/support/Watchdog.h"

#include <juce_data_structures/juce_data_structures.h>

#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using namespace morva::test;

// The octave buttons -1 and +1, in the editor's design units.
namespace Design
{
const juce::Point<int> octaveDown { 1066, 294 }, octaveUp { 1378, 294 };
} // namespace Design

// The octave the saved state holds; nothing when the file holds no state or no octave.
std::optional<int> savedOctave (const juce::File& settingsFile)
{
    if (const auto state = savedProcessorState (settingsFile))
        for (auto* parameter : state->getChildWithTagNameIterator ("PARAM"))
            if (parameter->getStringAttribute ("id") == "octaveShift")
                return juce::roundToInt (parameter->getDoubleAttribute ("value"));
    return std::nullopt;
}

// The file's inode number, which every save changes; 0 when there is none.
ino_t fileNumber (const juce::File& file)
{
    struct stat info {};
    return stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_ino : 0;
}

class StandaloneSaving : public ProgramFixture
{
protected:
    // Starts the program and clicks an octave button, waiting until the button is lit: the
    // change has reached the instrument.
    void startAndChooseOctave (ChildProgram& program, juce::Point<int> button)
    {
        ASSERT_NO_FATAL_FAILURE (start (program, window));
        editor = std::make_unique<EditorWindow> (*window, EditorWindow::defaultScale);
        ASSERT_TRUE (editor->click (button)) << window->getLastProblem();
        ASSERT_TRUE (waitUntil (timeoutMs, [&] { return isLitAccent (editor->colourAt (button)); }))
            << "the octave button did not light up: " << window->getLastProblem();
    }

    void sendSignal (ChildProgram& program, int signal) const { ASSERT_EQ (kill (program.getPid(), signal), 0); }

    std::unique_ptr<ProgramWindow> window;
    std::unique_ptr<EditorWindow> editor;
};
} // namespace

TEST_F (StandaloneSaving, EachSignalThatEndsASessionQuitsWithZeroAndKeepsTheChange)
{
    struct Case
    {
        const char* what;
        std::vector<int> signals;   // sent 50 ms apart: the later ones while the program quits
    };
    const Case cases[] = {
        { "SIGTERM", { SIGTERM } },
        { "SIGINT", { SIGINT } },
        { "SIGHUP", { SIGHUP } },
        { "SIGTERM, then SIGINT and SIGTERM while it quits", { SIGTERM, SIGINT, SIGTERM } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (folders.config().deleteRecursively());

        ChildProgram program;
        ASSERT_NO_FATAL_FAILURE (startAndChooseOctave (program, Design::octaveUp));
        for (const auto signal : c.signals)
        {
            ASSERT_NO_FATAL_FAILURE (sendSignal (program, signal));
            juce::Thread::sleep (50);
        }

        ASSERT_NO_FATAL_FAILURE (expectCleanExit (program));
        EXPECT_EQ (savedOctave (folders.settingsFile()), 1);
    }
}

TEST_F (StandaloneSaving, KilledSecondsAfterAChangeTheNextStartHasIt)
{
    {
        ChildProgram program;
        ASSERT_NO_FATAL_FAILURE (startAndChooseOctave (program, Design::octaveUp));

        // Saved within the autosave's two seconds (far more allowed on a busy machine).
        ASSERT_TRUE (waitUntil (timeoutMs, [&] { return savedOctave (folders.settingsFile()) == 1; }))
            << "the change was not saved while the program ran";
        ASSERT_NO_FATAL_FAILURE (sendSignal (program, SIGKILL));
        ASSERT_TRUE (program.waitForExit (timeoutMs).has_value());
    }

    ChildProgram program;
    ASSERT_NO_FATAL_FAILURE (start (program, window));
    EditorWindow next (*window, EditorWindow::defaultScale);
    EXPECT_TRUE (waitUntil (timeoutMs, [&] { return isLitAccent (next.colourAt (Design::octaveUp)); }))
        << "the next start does not show the octave chosen before the kill";

    // Nothing changed since: the file is not written again (a save renames a new file over it).
    const auto written = fileNumber (folders.settingsFile());
    juce::Thread::sleep (2500);
    EXPECT_EQ (fileNumber (folders.settingsFile()), written);

    ASSERT_NO_FATAL_FAILURE (sendSignal (program, SIGTERM));
    ASSERT_NO_FATAL_FAILURE (expectCleanExit (program));
}

TEST_F (StandaloneSaving, KilledAgainAndAgainWhileItSavesTheFileAlwaysReads)
{
    // While changes keep coming, a save follows every two seconds: each round sees one save, makes
    // another change and kills the program as the next save writes (a few milliseconds, which
    // the ticks' jitter moves about).
    const int killOffsetsMs[] = { 0, 3, 6, 12 };

    for (size_t round = 0; round < std::size (killOffsetsMs); ++round)
    {
        SCOPED_TRACE ("round " + juce::String ((int) round));

        ChildProgram program;
        const auto before = fileNumber (folders.settingsFile());
        ASSERT_NO_FATAL_FAILURE (start (program, window));
        EXPECT_FALSE (programLog().loadFileAsString().contains ("does not read")) << programLog().loadFileAsString();

        // Another octave than the saved one (the last kill may have come before or after a save),
        // then another again once that is saved.
        EditorWindow editorWindow (*window, EditorWindow::defaultScale);
        const bool savedUp = savedOctave (folders.settingsFile()) == 1;
        const auto first = savedUp ? Design::octaveDown : Design::octaveUp;
        const auto second = savedUp ? Design::octaveUp : Design::octaveDown;
        ASSERT_TRUE (editorWindow.click (first)) << window->getLastProblem();

        double savedAt = 0.0;
        ASSERT_TRUE (waitUntil (timeoutMs, [&]
        {
            savedAt = juce::Time::getMillisecondCounterHiRes();
            return fileNumber (folders.settingsFile()) != before;
        }, 1)) << "the change was not saved";
        ASSERT_TRUE (editorWindow.click (second)) << window->getLastProblem();

        const auto killAt = savedAt + 2000.0 + killOffsetsMs[round];
        while (juce::Time::getMillisecondCounterHiRes() < killAt)
            juce::Thread::sleep (1);
        ASSERT_NO_FATAL_FAILURE (sendSignal (program, SIGKILL));
        ASSERT_TRUE (program.waitForExit (timeoutMs).has_value());

        // The file is the one before the save or the one after it, whole.
        ASSERT_TRUE (readSettings (folders.settingsFile()).has_value()) << folders.settingsFile().loadFileAsString();
        EXPECT_NE (savedProcessorState (folders.settingsFile()), nullptr);
    }

    EXPECT_FALSE (folders.settingsFile().getSiblingFile ("MORVA.settings.damaged").exists());
}

TEST_F (StandaloneSaving, DamagedSettingsFileLeavesTheProgramStartingWithDefaultsAndKeepsTheFile)
{
    struct Case
    {
        const char* what;
        std::string text;   // written in place of the settings file
        bool folder = false;
        bool unreadable = false;
    };

    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    const std::string deep = [] { std::string s; for (int i = 0; i < 100000; ++i) s += "<g>"; return s; }();
    const Case cases[] = {
        // JUCE's parser never finishes this text.
        { "instruction before text inside a value", header + "<PROPERTIES><VALUE name=\"windowX\">x<?y z?>w</VALUE></PROPERTIES>" },
        { "a hundred thousand levels", header + "<PROPERTIES>" + deep },
        { "larger than any settings", header + "<PROPERTIES><VALUE name=\"a\" val=\"" + std::string (1 << 20, 'a') + "\"/></PROPERTIES>" },
        { "cut short", header + "<PROPERTIES>\r\n  <VALUE name=\"filterState\" val=\"VkMyIaQ" },
        { "binary", std::string ("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe\0", 19) },
        { "empty", "" },
        { "a folder in its place", "", true },
        { "unreadable", header + "<PROPERTIES/>", false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        if (c.unreadable && geteuid() == 0)
            continue;   // the superuser reads a file whatever its permissions say

        ASSERT_TRUE (folders.config().deleteRecursively());
        const auto file = folders.settingsFile();
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        if (c.folder)
        {
            ASSERT_TRUE (file.getChildFile ("inside").createDirectory());
        }
        else
        {
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk() && out.write (c.text.data(), c.text.size()));
        }
        if (c.unreadable)
            ASSERT_EQ (chmod (file.getFullPathName().toRawUTF8(), 0), 0);

        const Watchdog watchdog ("the program starting with a settings file: " + juce::String (c.what), std::chrono::seconds (60));
        ChildProgram program;
        ASSERT_NO_FATAL_FAILURE (start (program, window));

        // Said once, on the standard error, with where the file went; kept there as it was.
        const auto aside = file.getSiblingFile ("MORVA.settings.damaged");
        const auto log = programLog().loadFileAsString();
        EXPECT_TRUE (juce::StringArray::fromLines (log).contains (
            "MORVA: the settings file " + file.getFullPathName() + " does not read; starting with default settings, "
            "the file is kept as " + aside.getFullPathName())) << log;
        EXPECT_EQ (log.indexOf ("does not read"), log.lastIndexOf ("does not read")) << log;
        if (c.folder)
            EXPECT_TRUE (aside.getChildFile ("inside").isDirectory());
        else
            EXPECT_EQ (aside.getSize(), (juce::int64) c.text.size());

        ASSERT_NO_FATAL_FAILURE (sendSignal (program, SIGTERM));
        ASSERT_NO_FATAL_FAILURE (expectCleanExit (program));
        EXPECT_NE (savedProcessorState (file), nullptr) << "the program saved no readable settings in its place";
    }
}

TEST_F (StandaloneSaving, FileInTheOlderPlaceLoadsAsWrittenAndTheNextSaveWritesTheNewPlace)
{
    // What the program keeps after a change, written where and as older versions wrote it.
    {
        ChildProgram program;
        ASSERT_NO_FATAL_FAILURE (startAndChooseOctave (program, Design::octaveUp));
        ASSERT_NO_FATAL_FAILURE (sendSignal (program, SIGTERM));
        ASSERT_NO_FATAL_FAILURE (expectCleanExit (program));
    }
    const auto kept = readSettings (folders.settingsFile());
    ASSERT_TRUE (kept.has_value());
    ASSERT_TRUE (kept->containsKey ("filterState") && kept->containsKey ("windowX"));
    {
        ASSERT_TRUE (folders.olderSettingsFile().getParentDirectory().createDirectory());
        juce::PropertiesFile older (folders.olderSettingsFile(), {});
        for (const auto& key : kept->getAllKeys())
            older.setValue (key, (*kept)[key]);
        ASSERT_TRUE (older.save());
    }
    const auto olderText = folders.olderSettingsFile().loadFileAsString();
    ASSERT_TRUE (folders.config().deleteRecursively());

    ChildProgram program;
    ASSERT_NO_FATAL_FAILURE (start (program, window));
    EditorWindow editorWindow (*window, EditorWindow::defaultScale);
    EXPECT_TRUE (waitUntil (timeoutMs, [&] { return isLitAccent (editorWindow.colourAt (Design::octaveUp)); }))
        << "the octave of the older file did not load";
    ASSERT_NO_FATAL_FAILURE (sendSignal (program, SIGTERM));
    ASSERT_NO_FATAL_FAILURE (expectCleanExit (program));

    // Every value came back as it was written, now in the new place; the older file is untouched.
    EXPECT_EQ (readSettings (folders.settingsFile()), kept);
    EXPECT_EQ (folders.olderSettingsFile().loadFileAsString(), olderText);
}
