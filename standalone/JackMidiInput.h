#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <jack/jack.h>
#include <jack/midiport.h>

#include <array>
#include <atomic>
#include <semaphore.h>

// While the standalone program's audio runs through JACK, a JACK client of its own with one MIDI
// input port plays whatever the JACK graph sends there. JUCE's JACK device carries audio only,
// and JUCE's MIDI inputs on Linux are ALSA sequencer ports, which a JACK graph reaches only
// through a bridge. libjack is loaded at run time, so the program starts where it is missing.
//
// The JACK thread only copies the short messages into a lock-free queue; a thread of this object
// hands them to the player's collector, which locks and allocates.
class JackMidiInput : private juce::ChangeListener, private juce::Thread
{
public:
    static constexpr const char* clientName = "MORVA MIDI";
    static constexpr const char* portName = "midi_in";

    // Follows the device manager: the client is open exactly while the open audio device is a
    // JACK device (and its server is still there).
    JackMidiInput (juce::AudioDeviceManager& deviceManager, juce::MidiMessageCollector& collector);
    ~JackMidiInput() override;

private:
    // libjack's functions, looked up once; every pointer is set when load() succeeds.
    struct Library
    {
        bool load();

        void* handle = nullptr;
        decltype (&::jack_client_open) clientOpen = nullptr;
        decltype (&::jack_client_close) clientClose = nullptr;
        decltype (&::jack_port_register) portRegister = nullptr;
        decltype (&::jack_set_process_callback) setProcessCallback = nullptr;
        decltype (&::jack_on_shutdown) onShutdown = nullptr;
        decltype (&::jack_activate) activate = nullptr;
        decltype (&::jack_get_sample_rate) getSampleRate = nullptr;
        decltype (&::jack_port_get_buffer) portGetBuffer = nullptr;
        decltype (&::jack_midi_get_event_count) midiGetEventCount = nullptr;
        decltype (&::jack_midi_event_get) midiEventGet = nullptr;
    };

    // One channel or system-real-time message; longer ones (system-exclusive dumps) are not queued.
    struct QueuedMessage
    {
        double timeStamp = 0.0;   // seconds on JUCE's high-resolution millisecond counter
        juce::uint8 bytes[3] {};
        int size = 0;
    };

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void followDevice();
    void open();
    void close();

    static int process (jack_nframes_t numFrames, void* self);
    static void serverShutDown (void* self);
    void queue (const jack_midi_event_t& event, double timeStamp) noexcept;

    void run() override;
    void forwardQueuedMessages();

    juce::AudioDeviceManager& deviceManager;
    juce::MidiMessageCollector& collector;
    Library jack;
    bool libraryLoaded = false;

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
