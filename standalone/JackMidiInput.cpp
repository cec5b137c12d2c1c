/*
 * Carries MIDI from a JACK port to the collector across two threads. The process callback copies
 * short messages into a fifo and posts a semaphore; the thread in run() wakes on it and passes
 * them on, so the callback never waits for the collector. open() starts the reading thread before
 * it activates the client, and close() takes the client down before it stops the thread, so the
 * fifo gets no writer without a reader.
 */
#include "standalone/JackMidiInput.h"

#include <cerrno>

JackMidiInput::JackMidiInput (const JackLibrary& library, juce::MidiMessageCollector& target)
    : juce::Thread ("JACK MIDI input"), jack (library), collector (target)
{
    sem_init (&messagesWaiting, 0, 0);
}

JackMidiInput::~JackMidiInput()
{
    close();
    sem_destroy (&messagesWaiting);
}

bool JackMidiInput::open()
{
    if (! jack.isLoaded() || client != nullptr)
        return client != nullptr;

    // JackNoStartServer makes the open fail when no server runs, instead of launching one.
    jack_status_t status {};
    client = jack.clientOpen (clientName, JackNoStartServer, &status);

    if (client == nullptr)
        return false;

    port = jack.portRegister (client, portName, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput | JackPortIsTerminal, 0);

    if (port == nullptr)
    {
        jack.clientClose (client);
        client = nullptr;
        return false;
    }

    // Set before activation, because process() divides by the rate; the fifo is emptied while
    // neither side uses it.
    sampleRate = (double) jack.getSampleRate (client);
    fifo.reset();
    startThread();

    jack.setProcessCallback (client, process, this);
    jack.onShutdown (client, serverShutDown, this);

    // close() also stops the thread started above and nulls client, so the return below gives
    // false.
    if (jack.activate (client) != 0)
        close();

    return client != nullptr;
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

    serverGone = false;
    // The thread sleeps in sem_wait, which the exit flag alone does not end: the flag goes first,
    // then the post that lets run() see it. A surplus post costs only one pass over an empty fifo.
    signalThreadShouldExit();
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
        // At 48000 Hz an event at frame 480 is stamped 10 ms after the cycle start.
        if (input.jack.midiEventGet (&event, buffer, i) == 0)
            input.queue (event, cycleStart + event.time / input.sampleRate);
    }

    sem_post (&input.messagesWaiting);
    return 0;
}

void JackMidiInput::serverShutDown (void* self)
{
    // Called on a JACK thread, where only async-signal-safe work is allowed: the device watch
    // sees the flag and closes the client.
    static_cast<JackMidiInput*> (self)->serverGone = true;
}

void JackMidiInput::queue (const jack_midi_event_t& event, double timeStamp) noexcept
{
    // Only whole, well-formed short messages: another program's bytes decide nothing else.
    if (event.size == 0)
        return;

    const auto status = event.buffer[0];

    // A note-on (0x90) passes with exactly 3 bytes; a leading data byte or a sysex byte is
    // dropped.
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
    // One wake takes whatever is ready, perhaps from several cycles, in two spans when it wraps
    // past the array's end.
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
    // Only now may the callback reuse these slots.
    fifo.finishedRead (size1 + size2);
}
