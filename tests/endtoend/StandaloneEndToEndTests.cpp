// The built standalone program, end to end on Linux audio: a JACK server of the test's own, the
// program started with temporary user folders whose settings choose JACK, a note played into its
// JACK MIDI input and its audio outputs recorded, then the program closed from its window.

#include "processor/PlatformFolders.h"
#include "processor/PresetLibrary.h"
#include "tests/endtoend/BareWindowManager.h"
#include "tests/endtoend/ChildProgram.h"
#include "tests/endtoend/JackServer.h"
#include "tests/endtoend/JackTestClient.h"
#include "tests/endtoend/PlayedNote.h"
#include "tests/support/SampleGenerator.h"
#include "tests/support/TestFolders.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace
{
using namespace morva::test;

constexpr double serverRate = JackServer::sampleRate;

// The settings file the standalone reads at start: the audio device is JACK's, playing into the
// given client's playback ports.
bool writeSettingsChoosingJack (const juce::File& settingsFile, const juce::String& playbackClient)
{
    juce::XmlElement setup ("DEVICESETUP");
    setup.setAttribute ("deviceType", "JACK");
    setup.setAttribute ("audioOutputDeviceName", playbackClient);
    setup.setAttribute ("audioInputDeviceName", "");
    setup.setAttribute ("audioDeviceRate", serverRate);
    setup.setAttribute ("audioDeviceOutChans", "11");

    juce::PropertiesFile settings (settingsFile, {});
    settings.setValue ("audioSetup", &setup);
    return settingsFile.getParentDirectory().createDirectory() && settings.save();
}
} // namespace

TEST (StandaloneEndToEnd, JackNoteSoundsAtItsPitchStopsAfterNoteOffAndTheProgramQuitsFromItsWindow)
{
    const ScopedTemporaryFolder scratch;
    const auto& root = scratch.getFolder();

    JackServer server (root.getChildFile ("jackd.log"));
    if (const auto problem = server.start(); problem.isNotEmpty())
        GTEST_SKIP() << "No JACK server can run on this machine, so the standalone program cannot be played "
                        "through JACK here. "
                     << problem;

    // Made before the program starts, so that its window can be closed the way a user closes it.
    BareWindowManager windowManager;
    ASSERT_TRUE (windowManager.isConnected()) << "No X server at $DISPLAY: this test runs under xvfb-run.";

    JackTestClient jack (server.getName());
    ASSERT_TRUE (jack.isOpen());
    ASSERT_EQ (jack.getSampleRate(), serverRate);

    // The program's own user folders: the preset it loads at start-up (the first in name order),
    // rendered short, and settings that choose the server's playback client as its JACK device.
    const auto home = root.getChildFile ("home"), data = root.getChildFile ("data");
    const std::map<juce::String, juce::String> environment {
        { "HOME", home.getFullPathName() },
        { "XDG_DATA_HOME", data.getFullPathName() },
        { "XDG_CONFIG_HOME", root.getChildFile ("config").getFullPathName() },
        { "XDG_DATA_DIRS", root.getChildFile ("system-data").getFullPathName() },
        { "JACK_DEFAULT_SERVER", server.getName() },
        { "JACK_NO_START_SERVER", "1" },
    };

    const auto startUpPreset = PresetLibrary().getSortedEntries().front()->id;
    {
        const ScopedEnvironmentVariable dataHome ("XDG_DATA_HOME", data.getFullPathName());
        const auto presets = PlatformFolders::getPresetsFolderCandidates().getFirst();
        ASSERT_TRUE (presets.createDirectory());
        const auto run = runSampleGenerator ({ "--out", presets.getFullPathName(), "--preset", startUpPreset,
                                               "--seconds", "1.5" });
        ASSERT_EQ (run.exitCode, 0) << run.output;
    }

    const auto playback = jack.findOtherPorts (JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, true);
    ASSERT_FALSE (playback.isEmpty()) << "the server has no playback ports";
    const auto settingsFile = home.getChildFile (".config/MORVA.settings");
    ASSERT_TRUE (writeSettingsChoosingJack (settingsFile, playback[0].upToFirstOccurrenceOf (":", false, false)));

    ChildProgram program;
    const auto programLog = root.getChildFile ("standalone.log");
    ASSERT_TRUE (program.start ({ MORVA_STANDALONE_EXE }, environment, programLog));

    // Its ports, as the server lists them: the one MIDI input and the two audio outputs of
    // clients other than the test's and the hardware's.
    juce::StringArray midiInputs, audioOutputs;
    waitUntil (15000, [&]
    {
        midiInputs = jack.findOtherPorts (JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, false);
        audioOutputs = jack.findOtherPorts (JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, false);
        return (midiInputs.size() >= 1 && audioOutputs.size() >= 2) || ! program.isRunning();
    });
    ASSERT_TRUE (program.isRunning()) << programLog.loadFileAsString();
    ASSERT_EQ (midiInputs.size(), 1) << midiInputs.joinIntoString (", ") << "\n" << programLog.loadFileAsString();
    ASSERT_EQ (audioOutputs.size(), 2) << audioOutputs.joinIntoString (", ") << "\n" << programLog.loadFileAsString();

    ASSERT_TRUE (waitUntil (5000, [&]
    {
        const auto inputs = jack.getAudioInputNames();
        return jack.connect (jack.getMidiOutputName(), midiInputs[0]) && jack.connect (audioOutputs[0], inputs[0])
            && jack.connect (audioOutputs[1], inputs[1]);
    })) << "the program's ports never accepted connections";

    EXPECT_TRUE (aPlayedNoteSoundsAtItsPitchUntilItsNoteOff (jack));

    ASSERT_TRUE (windowManager.closeWindowOf (program.getPid(), 5000)) << "the program showed no window";
    const auto status = program.waitForExit (10000);
    ASSERT_TRUE (status.has_value()) << "the program still ran 10 s after its window was closed";
    EXPECT_TRUE (WIFEXITED (*status) && WEXITSTATUS (*status) == 0)
        << describeWaitStatus (*status) << "\n" << programLog.loadFileAsString();

    // Closed from its window, it kept the instrument's state for its next start.
    EXPECT_TRUE (juce::PropertiesFile (settingsFile, {}).containsKey ("filterState"));
}
