#include "standalone/DeviceWatch.h"

#include <iostream>
#include <utility>

namespace
{
const juce::String jackTypeName { "JACK" };

// A lost server is noticed within the first interval; while it is away it is looked for at the
// second, which also gives the dead device's pending messages time to run.
constexpr int checkIntervalMs = 250;
constexpr int reopenIntervalMs = 1000;

bool isJack (const juce::AudioIODevice* device)
{
    return device != nullptr && device->getTypeName() == jackTypeName;
}

// JUCE's JACK device drops its client when the server shuts down and closes itself last: it has
// no rate then, and it is no longer open. (A device with no channels chosen is not open either,
// but it keeps its client.)
bool hasLostServer (juce::AudioIODevice* device)
{
    return isJack (device) && ! device->isOpen() && device->getCurrentSampleRate() <= 0.0;
}

void say (const char* line)
{
    std::cerr << JucePlugin_Name ": " << line << std::endl;
}
} // namespace

DeviceWatch::DeviceWatch (juce::AudioDeviceManager& manager, juce::MidiMessageCollector& target)
    : deviceManager (manager), collector (target), midiInput (jack, target)
{
    deviceManager.addChangeListener (this);
    follow();
    startTimer (checkIntervalMs);
}

DeviceWatch::~DeviceWatch()
{
    stopTimer();
    deviceManager.removeChangeListener (this);
    midiInput.close();

    // The device manager deletes its device after this: a dead one must be safe to delete by then.
    if (setupToReopen.has_value())
        releaseDeadDevice();
}

void DeviceWatch::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (! setupToReopen.has_value())
        follow();
}

void DeviceWatch::timerCallback()
{
    if (setupToReopen.has_value())
        reopenOnceServerAnswers();
    else
        follow();
}

void DeviceWatch::follow()
{
    auto* device = deviceManager.getCurrentAudioDevice();

    if (hasLostServer (device))
    {
        serverGone();
        return;
    }

    // The MIDI client's server can go a moment before the device notices; nothing opens a
    // client until the watch has dealt with the device.
    if (midiInput.hasLostServer())
        return;

    if (midiInput.isOpen() && ! isJack (device))
        midiInput.close();
    else if (isJack (device) && ! midiInput.isOpen())
        midiInput.open();

    endNotesWhenAnotherDeviceRuns();
}

void DeviceWatch::serverGone()
{
    // Closed while libjack still holds the old server's state, before anything opens a client.
    midiInput.close();
    setupToReopen = deviceManager.getAudioDeviceSetup();
    lastRunningDevice = nullptr;
    say ("the JACK server has gone away; playing again through JACK once a server is back");
    startTimer (reopenIntervalMs);
}

bool DeviceWatch::releaseDeadDevice()
{
    // The open makes libjack stop the dead device's client; it succeeds when a server answers.
    jack.silenceMessages();
    const bool serverAnswers = midiInput.open();
    midiInput.close();

    if (hasLostServer (deviceManager.getCurrentAudioDevice()))
    {
        deviceManager.closeAudioDevice();
        deviceManager.sendChangeMessage();
    }
    return serverAnswers;
}

void DeviceWatch::reopenOnceServerAnswers()
{
    // The user chose a device while the server was away: it runs, or it failed and the user chooses again.
    auto* device = deviceManager.getCurrentAudioDevice();
    if ((device != nullptr && ! hasLostServer (device)) || deviceManager.getCurrentAudioDeviceType() != jackTypeName)
    {
        setupToReopen.reset();
        startTimer (checkIntervalMs);
        follow();
        return;
    }

    auto* type = deviceManager.getCurrentDeviceTypeObject();
    if (! releaseDeadDevice() || type == nullptr)
        return;

    type->scanForDevices();
    const auto& setup = *setupToReopen;
    if (! type->getDeviceNames (false).contains (setup.outputDeviceName)
        && ! type->getDeviceNames (true).contains (setup.inputDeviceName))
        return;

    // Not as the user's choice: the saved setup stays the one the user made.
    if (deviceManager.setAudioDeviceSetup (setup, false).isNotEmpty() || deviceManager.getCurrentAudioDevice() == nullptr)
        return;

    say ("a JACK server is back; playing through JACK again");
    setupToReopen.reset();
    startTimer (checkIntervalMs);
    deviceManager.sendChangeMessage();
    follow();
}

void DeviceWatch::endNotesWhenAnotherDeviceRuns()
{
    auto* device = deviceManager.getCurrentAudioDevice();
    const auto* running = device != nullptr && device->isPlaying() ? device : nullptr;

    if (running == lastRunningDevice)
        return;

    lastRunningDevice = running;

    if (running == nullptr || std::exchange (firstDevice, false))
        return;

    auto allNotesOff = juce::MidiMessage::allNotesOff (1);
    allNotesOff.setTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001);
    collector.addMessageToQueue (allNotesOff);
}
