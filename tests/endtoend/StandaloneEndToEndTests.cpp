// The built standalone program, end to end on Linux audio: a JACK server of the test's own, the
// program started with temporary user folders whose settings choose JACK, notes played into its
// JACK MIDI input and its audio outputs recorded; the server stopped and started again under
// the running program; the program closed from its window.

#include "processor/PresetLibrary.h"
#include "tests/endtoend/JackServer.h"
#include "tests/endtoend/JackTestClient.h"
#include "tests/endtoend/PlayedNote.h"
#include "tests/endtoend/ProgramFixture.h"
#include "tests/support/TestSignals.h"

#include <juce_data_structures/juce_data_structures.h>

#include <csignal>

namespace
{
using namespace morva::test;

constexpr double serverRate = JackServer::sampleRate;

// G below the C5 zone's root: the zone plays transposed down by five semitones.
constexpr int note = 55;

int frames (double seconds)
{
    return (int) (seconds * serverRate);
}

// JUCE's standalone window, in its own coordinates: the title bar's Options button, the first
// item of the menu it opens (Audio/MIDI Settings...), the device type list at the top of that
// dialog and the list's two rows.
namespace JuceWindow
{
const juce::Point<int> optionsButton { 38, 15 }, audioSettingsItem { 60, 12 }, deviceTypeList { 300, 27 };
const juce::Point<int> alsaRow { 150, 12 }, jackRow { 150, 36 };
} // namespace JuceWindow

// The program on the test's JACK server, with the preset it loads at start-up (the first in name
// order) rendered 1.5 s long and settings that choose the server's playback client.
class StandaloneEndToEnd : public ProgramFixture
{
protected:
    void SetUp() override
    {
        if (const auto problem = server.start(); problem.isNotEmpty())
            GTEST_SKIP() << "No JACK server can run on this machine, so the standalone program cannot be played "
                            "through JACK here. "
                         << problem;

        ASSERT_NO_FATAL_FAILURE (ProgramFixture::SetUp());
        extraEnvironment["JACK_DEFAULT_SERVER"] = server.getName();

        ASSERT_NO_FATAL_FAILURE (openTestClient());
        ASSERT_EQ (jack->getSampleRate(), serverRate);

        juce::String problem;
        ASSERT_TRUE (folders.renderPresets ({ PresetLibrary().getSortedEntries().front()->id }, 1.5, problem)) << problem;

        const auto playback = jack->findOtherPorts (JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, true);
        ASSERT_FALSE (playback.isEmpty()) << "the server has no playback ports";
        ASSERT_TRUE (writeSettingsChoosingJack (playback[0].upToFirstOccurrenceOf (":", false, false)));
    }

    void openTestClient()
    {
        jack = std::make_unique<JackTestClient> (server.getName());
        ASSERT_TRUE (jack->isOpen());
    }

    // The device setup as the program saves it: JACK, playing into the given client's ports.
    bool writeSettingsChoosingJack (const juce::String& playbackClient) const
    {
        juce::XmlElement setup ("DEVICESETUP");
        setup.setAttribute ("deviceType", "JACK");
        setup.setAttribute ("audioOutputDeviceName", playbackClient);
        setup.setAttribute ("audioInputDeviceName", "");
        setup.setAttribute ("audioDeviceRate", serverRate);
        setup.setAttribute ("audioDeviceOutChans", "11");

        const auto file = folders.settingsFile();
        juce::PropertiesFile settings (file, {});
        settings.setValue ("audioSetup", &setup);
        return file.getParentDirectory().createDirectory() && settings.save();
    }

    // Waits for the program's ports, as the server lists them (the one MIDI input and the two
    // audio outputs of clients other than the test's and the hardware's), and connects them to
    // the test's client.
    void connectToProgram (ChildProgram& program)
    {
        juce::StringArray midiInputs, audioOutputs;
        waitUntil (timeoutMs, [&]
        {
            midiInputs = jack->findOtherPorts (JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, false);
            audioOutputs = jack->findOtherPorts (JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, false);
            return (midiInputs.size() >= 1 && audioOutputs.size() >= 2) || ! program.isRunning();
        });
        ASSERT_TRUE (program.isRunning()) << programLog().loadFileAsString();
        ASSERT_EQ (midiInputs.size(), 1) << midiInputs.joinIntoString (", ") << "\n" << programLog().loadFileAsString();
        ASSERT_EQ (audioOutputs.size(), 2) << audioOutputs.joinIntoString (", ") << "\n" << programLog().loadFileAsString();

        ASSERT_TRUE (waitUntil (5000, [&]
        {
            const auto inputs = jack->getAudioInputNames();
            return jack->connect (jack->getMidiOutputName(), midiInputs[0]) && jack->connect (audioOutputs[0], inputs[0])
                && jack->connect (audioOutputs[1], inputs[1]);
        })) << "the program's ports never accepted connections";
    }

    // Clicks in a window of the program and waits for the window that the click opens.
    void clickToOpen (ProgramWindow& window, juce::Point<int> position, std::unique_ptr<ProgramWindow>& opened)
    {
        ASSERT_TRUE (window.click (position)) << window.getLastProblem();
        opened = std::make_unique<ProgramWindow> (windowManager, window.getPid(), root());
        ASSERT_TRUE (opened->waitUntilShown (timeoutMs, shownWindows)) << "the click opened no window";
        shownWindows.add (opened->getWindow());

        // JUCE's menus and lists take a click only once they have been open for 250 ms.
        juce::Thread::sleep (400);
    }

    bool programHasJackPorts() const
    {
        return ! jack->findOtherPorts (JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, false).isEmpty()
            || ! jack->findOtherPorts (JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, false).isEmpty();
    }

    JackServer server { root().getChildFile ("jackd.log") };
    std::unique_ptr<JackTestClient> jack;
    juce::Array<unsigned long> shownWindows;
};
} // namespace

TEST_F (StandaloneEndToEnd, JackNoteSoundsAtItsPitchStopsAfterNoteOffAndTheProgramQuitsFromItsWindow)
{
    ChildProgram program;
    std::unique_ptr<ProgramWindow> window;
    ASSERT_NO_FATAL_FAILURE (start (program, window));
    ASSERT_NO_FATAL_FAILURE (connectToProgram (program));

    EXPECT_TRUE (aPlayedNoteSoundsAtItsPitchUntilItsNoteOff (*jack));

    ASSERT_NO_FATAL_FAILURE (closeAndExpectCleanExit (program));

    // Closed from its window, it kept the instrument's state for its next start.
    EXPECT_TRUE (readSettings (folders.settingsFile()).value_or (juce::StringPairArray()).containsKey ("filterState"));
}

TEST_F (StandaloneEndToEnd, JackServerStoppedMidNoteAndStartedAgainTheProgramPlaysAgainWithoutTheOldNote)
{
    allowProgramAssertion ("juce_linux_JackAudio.cpp:549",
                           "JUCE's JACK device asserts that a server it loses ended without an error code");
    ChildProgram program;
    std::unique_ptr<ProgramWindow> window;
    ASSERT_NO_FATAL_FAILURE (start (program, window));
    ASSERT_NO_FATAL_FAILURE (connectToProgram (program));

    // A clean stop, then a crash of the server.
    for (const int stopSignal : { SIGTERM, SIGKILL })
    {
        SCOPED_TRACE (strsignal (stopSignal));

        // A note held (its note-off never comes) and sounding when the server goes.
        ASSERT_TRUE (jack->holdNote (note, 5000));
        ASSERT_TRUE (jack->record (frames (0.3), 5000));
        ASSERT_GT (peakFrom (jack->getRecording(), frames (0.1), frames (0.2)), 0.05f) << "the held note did not sound";

        // The test's own client goes first: libjack lets no client outlive its server's return.
        jack = nullptr;
        server.stop (stopSignal);

        // The program keeps running without its server and says so.
        EXPECT_FALSE (waitUntil (1500, [&] { return ! program.isRunning(); }))
            << "the program ended when its JACK server went away\n" << programLog().loadFileAsString();
        ASSERT_TRUE (waitUntil (timeoutMs, [&] { return programLog().loadFileAsString().contains ("JACK server has gone away"); }))
            << programLog().loadFileAsString();

        // It comes back by itself once a server is there again.
        const auto problem = server.start();
        ASSERT_TRUE (problem.isEmpty()) << problem;
        ASSERT_NO_FATAL_FAILURE (openTestClient());
        ASSERT_NO_FATAL_FAILURE (connectToProgram (program));

        // The note held before the server went does not sound on; a new note plays at its pitch.
        ASSERT_TRUE (jack->record (frames (0.6), 5000));
        EXPECT_LT (peakFrom (jack->getRecording(), frames (0.2), frames (0.4)), 1.0e-3f)
            << "the note held while the server went away sounds on";
        EXPECT_TRUE (aPlayedNoteSoundsAtItsPitchUntilItsNoteOff (*jack));
    }

    ASSERT_NO_FATAL_FAILURE (closeAndExpectCleanExit (program));

    // The choice of JACK stays saved for the next start.
    const auto values = readSettings (folders.settingsFile());
    ASSERT_TRUE (values.has_value());
    EXPECT_TRUE ((*values)["audioSetup"].contains ("deviceType=\"JACK\"")) << (*values)["audioSetup"];
}

TEST_F (StandaloneEndToEnd, SwitchedFromJackToAlsaAndBackUnderAHeldNoteThePlayingResumesWithoutTheNote)
{
    ChildProgram program;
    std::unique_ptr<ProgramWindow> window;
    ASSERT_NO_FATAL_FAILURE (start (program, window));
    ASSERT_NO_FATAL_FAILURE (connectToProgram (program));
    shownWindows.add (window->getWindow());

    // A note held through the JACK MIDI input; its note-off never comes.
    ASSERT_TRUE (jack->holdNote (note, 5000));
    ASSERT_TRUE (jack->record (frames (0.3), 5000));
    ASSERT_GT (peakFrom (jack->getRecording(), frames (0.1), frames (0.2)), 0.05f) << "the held note did not sound";

    // Options, Audio/MIDI Settings..., the device type: ALSA.
    std::unique_ptr<ProgramWindow> menu, dialog, types;
    ASSERT_NO_FATAL_FAILURE (clickToOpen (*window, JuceWindow::optionsButton, menu));
    ASSERT_NO_FATAL_FAILURE (clickToOpen (*menu, JuceWindow::audioSettingsItem, dialog));
    ASSERT_NO_FATAL_FAILURE (clickToOpen (*dialog, JuceWindow::deviceTypeList, types));
    ASSERT_TRUE (types->click (JuceWindow::alsaRow)) << types->getLastProblem();

    // Its JACK clients go, the JACK MIDI input with them.
    ASSERT_TRUE (waitUntil (timeoutMs, [&] { return ! programHasJackPorts(); }))
        << "the program stayed on JACK\n" << programLog().loadFileAsString();

    // Back to JACK, while the dialog is still open.
    ASSERT_NO_FATAL_FAILURE (clickToOpen (*dialog, JuceWindow::deviceTypeList, types));
    ASSERT_TRUE (types->click (JuceWindow::jackRow)) << types->getLastProblem();
    ASSERT_NO_FATAL_FAILURE (connectToProgram (program));

    // The note held before the switch does not sound on; a new note plays at its pitch.
    ASSERT_TRUE (jack->record (frames (0.6), 5000));
    EXPECT_LT (peakFrom (jack->getRecording(), frames (0.2), frames (0.4)), 1.0e-3f)
        << "the note held through the switch sounds on";
    EXPECT_TRUE (aPlayedNoteSoundsAtItsPitchUntilItsNoteOff (*jack));

    // The open dialog closes before the program quits.
    ASSERT_EQ (kill (program.getPid(), SIGTERM), 0);
    ASSERT_NO_FATAL_FAILURE (expectCleanExit (program));
}
