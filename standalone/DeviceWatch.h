#pragma once

#include "standalone/JackLibrary.h"
#include "standalone/JackMidiInput.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <optional>

// Follows the standalone program's audio device on the message thread.
//
// - While the device is a JACK device, the JACK MIDI input is open beside it.
// - When the JACK server goes away, the program goes on without a device (the audio settings
//   show none) and opens the same setup again as soon as a JACK server answers.
// - A device that starts where another one ran (a JACK server back, a switch between JACK and
//   ALSA) begins with all notes off: the instrument keeps a note's envelope across a restart and
//   plays the note again from its start, and the note-off of a note played through the JACK MIDI
//   input never comes once that input is closed.
//
// A JACK server that goes away leaves JUCE's JACK device with two hazards. libjack calls its
// shutdown handler a second time, from another of the client's threads, a while after the
// first, so the device must live until libjack has stopped that client. And the device goes on
// asking libjack about its ports, which aborts the program once libjack has let go of the old
// server's state (after a client open that fails). Opening a client after the server went away
// makes libjack close and stop every client of the old server: so the watch closes its MIDI
// client first, waits until the device's pending work has run, opens a probe client, and only
// then lets the dead device go.
class DeviceWatch : private juce::ChangeListener, private juce::Timer
{
public:
    DeviceWatch (juce::AudioDeviceManager& deviceManager, juce::MidiMessageCollector& collector);
    ~DeviceWatch() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    void follow();
    void serverGone();
    void reopenOnceServerAnswers();
    bool releaseDeadDevice();
    void endNotesWhenAnotherDeviceRuns();

    juce::AudioDeviceManager& deviceManager;
    juce::MidiMessageCollector& collector;
    JackLibrary jack;
    JackMidiInput midiInput;

    // The JACK setup to open again, while its server is away.
    std::optional<juce::AudioDeviceManager::AudioDeviceSetup> setupToReopen;

    // The device that ran at the last look (null when none ran): only compared, never used. A
    // device deleted and another made at its address between two looks counts as the same one.
    const juce::AudioIODevice* lastRunningDevice = nullptr;
    bool firstDevice = true;

    JUCE_DECLARE_NON_COPYABLE (DeviceWatch)
};
