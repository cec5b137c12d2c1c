/*
 * Feeds MIDI events from a JACK input port into the player's message collector. Device changes
 * arrive at followDevice, which opens or closes the client to match the audio device in use. While
 * the client runs, process stamps the events, copies them to the fifo and posts the semaphore; run
 * then wakes and forwardQueuedMessages passes them on. The fifo has one writer, the JACK callback,
 * and one reader, this object's thread, so open and close start and stop the two in a fixed order.
 */
#include "standalone/JackMidiInput.h"

#include <cerrno>
#include <dlfcn.h>

bool JackMidiInput::Library::load()
{
    // The same library JUCE's JACK device loads; opening it again only counts one more user.
    handle = dlopen ("libjack.so.0", RTLD_LAZY | RTLD_LOCAL);

    if (handle == nullptr)
        return false;

    const auto find = [this] (auto& function, const char* name)
    {
        function = reinterpret_cast<std::remove_reference_t<decltype (function)>> (dlsym (handle, name));
        return function != nullptr;
    };

    // The chain stops at the first name that is not found, leaving the later pointers null; the
    // false result then keeps followDevice from opening a client.
    return find (clientOpen, "jack_client_open") && find (clientClose, "jack_client_close")
        && find (portRegister, "jack_port_register") && find (setProcessCallback, "jack_set_process_callback")
        && find (onShutdown, "jack_on_shutdown") && find (activate, "jack_activate")
        && find (getSampleRate, "jack_get_sample_rate") && find (portGetBuffer, "jack_port_get_buffer")
        && find (midiGetEventCount, "jack_midi_get_event_count") && find (midiEventGet, "jack_midi_event_get");
}

JackMidiInput::JackMidiInput (juce::AudioDeviceManager& manager, juce::MidiMessageCollector& target)
    : juce::Thread ("JACK MIDI input"), deviceManager (manager), collector (target)
{
    // Has to come before followDevice, which may start the thread that waits on this semaphore.
    sem_init (&messagesWaiting, 0, 0);
    libraryLoaded = jack.load();
    deviceManager.addChangeListener (this);
    // The device may already be open by now, in which case no change message is due to announce
    // it.
    followDevice();
}

JackMidiInput::~JackMidiInput()
{
    deviceManager.removeChangeListener (this);
    // The client and the thread use the semaphore and the library's functions, so both end before
    // those are released.
    close();
    sem_destroy (&messagesWaiting);

    if (jack.handle != nullptr)
        dlclose (jack.handle);
}

void JackMidiInput::changeListenerCallback (juce::ChangeBroadcaster*)
{
    followDevice();
}

void JackMidiInput::followDevice()
{
    const auto* device = deviceManager.getCurrentAudioDevice();
    const bool wanted = libraryLoaded && device != nullptr && device->getTypeName() == "JACK";

    // A client whose server went away is closed and, while JACK is still chosen, opened afresh.
    if (client != nullptr && (! wanted || serverGone.load()))
        close();

    // Comes after the close above, so a lost client is replaced within the same call.
    if (wanted && client == nullptr)
        open();
}

void JackMidiInput::open()
{
    jack_status_t status {};
    client = jack.clientOpen (clientName, JackNoStartServer, &status);

    if (client == nullptr)
        return;

    port = jack.portRegister (client, portName, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput | JackPortIsTerminal, 0);

    if (port == nullptr)
    {
        jack.clientClose (client);
        client = nullptr;
        return;
    }

    // The client is not activated yet, so no process call can be reading the rate or writing to
    // the fifo while these are set up.
    sampleRate = (double) jack.getSampleRate (client);
    serverGone = false;
    fifo.reset();
    startThread();

    jack.setProcessCallback (client, process, this);
    jack.onShutdown (client, serverShutDown, this);

    // A failed activation goes through close because the thread is already running and has to be
    // stopped too.
    if (jack.activate (client) != 0)
        close();
}

void JackMidiInput::close()
{
    if (client != nullptr)
    {
        // Closing deactivates first: no process call runs once it returns.
        jack.clientClose (client);
        client = nullptr;
        port = nullptr;
    }

    signalThreadShouldExit();
    // A thread blocked in sem_wait does not notice the exit flag; this extra post wakes it so that
    // its loop can test the flag.
    sem_post (&messagesWaiting);
    stopThread (2000);
}

int JackMidiInput::process (jack_nframes_t numFrames, void* self)
{
    auto& input = *static_cast<JackMidiInput*> (self);
    auto* buffer = input.jack.portGetBuffer (input.port, numFrames);
    const auto count = input.jack.midiGetEventCount (buffer);

    if (count == 0)
        return 0;

    // The events' frame offsets are placed on the clock that the player's collector reads.
    const auto cycleStart = juce::Time::getMillisecondCounterHiRes() * 0.001;

    for (uint32_t i = 0; i < count; ++i)
    {
        jack_midi_event_t event;
        // event.time counts frames from the start of the cycle: frame 480 at 48000 Hz lies 0.01 s
        // after cycleStart.
        if (input.jack.midiEventGet (&event, buffer, i) == 0)
            input.queue (event, cycleStart + event.time / input.sampleRate);
    }

    // One post covers the whole cycle, since the reader takes everything that is ready when it
    // wakes.
    sem_post (&input.messagesWaiting);
    return 0;
}

void JackMidiInput::serverShutDown (void* self)
{
    // Called on a JACK thread: the client is closed later, when the device manager moves on.
    static_cast<JackMidiInput*> (self)->serverGone = true;
}

void JackMidiInput::queue (const jack_midi_event_t& event, double timeStamp) noexcept
{
    // Only whole, well-formed short messages: another program's bytes decide nothing else.
    if (event.size == 0)
        return;

    const auto status = event.buffer[0];

    // Drops stray data bytes, system-exclusive starts and ends, and wrong lengths. A note-on,
    // 0x90, must come with exactly 3 bytes; this check also keeps the copy below within the three
    // bytes of a slot.
    if (status < 0x80 || status == 0xf0 || status == 0xf7
        || (int) event.size != juce::MidiMessage::getMessageLengthFromFirstByte (status))
        return;

    int start1, size1, start2, size2;
    fifo.prepareToWrite (1, start1, size1, start2, size2);

    if (size1 == 0)
        return;   // full: the collector thread has fallen a whole queue behind

    auto& message = messages[(size_t) start1];
    message.timeStamp = timeStamp;
    message.size = (int) event.size;
    std::copy (event.buffer, event.buffer + event.size, message.bytes);
    fifo.finishedWrite (1);
}

void JackMidiInput::run()
{
    while (! threadShouldExit())
    {
        if (sem_wait (&messagesWaiting) != 0 && errno == EINTR)
            continue;

        forwardQueuedMessages();
    }
}

void JackMidiInput::forwardQueuedMessages()
{
    int start1, size1, start2, size2;
    // The ready messages may wrap round the end of the array: 10 of them from index 1020 come as
    // 1020 to 1023 and then 0 to 5.
    fifo.prepareToRead (fifo.getNumReady(), start1, size1, start2, size2);

    const auto forward = [this] (int start, int size)
    {
        for (int i = start; i < start + size; ++i)
        {
            const auto& message = messages[(size_t) i];
            collector.addMessageToQueue (juce::MidiMessage (message.bytes, message.size, message.timeStamp));
        }
    };

    forward (start1, size1);
    forward (start2, size2);
    // Gives the slots back after they have been read; any earlier and the JACK thread could
    // overwrite them.
    fifo.finishedRead (size1 + size2);
}
