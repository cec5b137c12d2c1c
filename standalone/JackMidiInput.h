#pragma once

#include "standalone/JackLibrary.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <atomic>
#include <semaphore.h>

// While the standalone program's audio runs through JACK, a JACK client of its own with one MIDI
// input port plays whatever the JACK graph sends there. JUCE's JACK device carries audio only,
// and JUCE's MIDI inputs on Linux are ALSA sequencer ports, which a JACK graph reaches only
// through a bridge. The device watch opens and closes it beside the JACK device.
//
// The JACK thread only copies the short messages into a lock-free queue; a thread of this object
// hands them to the player's collector, which locks and allocates.
class JackMidiInput : private juce::Thread
{
public:
    static constexpr const char* clientName = "MORVA MIDI";
    static constexpr const char* portName = "midi_in";

    JackMidiInput (const JackLibrary& jack, juce::MidiMessageCollector& collector);
    ~JackMidiInput() override;

    // Opens the client on the default server (never starting one); false when none answers.
    bool open();

    // Closes the client, also one whose server has gone away.
    void close();

    bool isOpen() const noexcept { return client != nullptr; }

    // True once the server of the open client has shut down.
    bool hasLostServer() const noexcept { return serverGone.load(); }

private:
    // One channel or system-real-time message; longer ones (system-exclusive dumps) are not queued.
    struct QueuedMessage
    {
        double timeStamp = 0.0;   // seconds on JUCE's high-resolution millisecond counter
        juce::uint8 bytes[3] {};
        int size = 0;
    };

    static int process (jack_nframes_t numFrames, void* self);
    static void serverShutDown (void* self);
    void queue (const jack_midi_event_t& event, double timeStamp) noexcept;

    void run() override;
    void forwardQueuedMessages();

    const JackLibrary& jack;
    juce::MidiMessageCollector& collector;

    jack_client_t* client = nullptr;
    jack_port_t* port = nullptr;
    double sampleRate = 48000.0;
    std::atomic<bool> serverGone { false };

    static constexpr int queueSize = 1024;
    juce::AbstractFifo fifo { queueSize };
    std::array<QueuedMessage, (size_t) queueSize> messages;
    sem_t messagesWaiting;

    JUCE_DECLARE_NON_COPYABLE (JackMidiInput)
};
