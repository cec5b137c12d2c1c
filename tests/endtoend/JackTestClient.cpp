/*
 * Hands one run at a time from the test's thread to JACK's process callback through an atomic
 * phase. runCycles() fills in the run and arms it; the callback starts it in its next cycle, plays
 * and records in step, and marks it done; runCycles() then returns the phase to idle. The plain
 * fields carry no lock: the test's thread sets them up while the phase is idle, and the callback
 * works on them from armed to done.
 */
#include "tests/endtoend/JackTestClient.h"

#include <jack/midiport.h>

#include <algorithm>
#include <cerrno>

namespace morva::test
{
JackTestClient::JackTestClient (const juce::String& serverName)
{
    jack_status_t status {};
    client = jack_client_open ("morva-test", (jack_options_t) (JackNoStartServer | JackServerName), &status,
                               serverName.toRawUTF8());
    if (client == nullptr)
        return;

    midiOutput = jack_port_register (client, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    audioInputs[0] = jack_port_register (client, "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    audioInputs[1] = jack_port_register (client, "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    audioOutputs[0] = jack_port_register (client, "out_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    audioOutputs[1] = jack_port_register (client, "out_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);

    // The callback may run as soon as the client is active, so the ports and the callback come
    // first. When a step fails the client is closed and nulled, which makes isOpen() false.
    if (midiOutput == nullptr || audioOutputs[0] == nullptr || audioOutputs[1] == nullptr || audioInputs[0] == nullptr
        || audioInputs[1] == nullptr || jack_set_process_callback (client, process, this) != 0 || jack_activate (client) != 0)
    {
        jack_client_close (client);
        client = nullptr;
    }
}

JackTestClient::~JackTestClient()
{
    if (client != nullptr)
        jack_client_close (client);
}

double JackTestClient::getSampleRate() const
{
    return client != nullptr ? (double) jack_get_sample_rate (client) : 0.0;
}

juce::StringArray JackTestClient::findOtherPorts (const char* type, unsigned long direction, bool hardware) const
{
    juce::StringArray names;
    if (client == nullptr)
        return names;

    // The result is null when nothing matches, which leaves the list empty. A listed port can
    // vanish before it is looked up by name, hence the null check in the loop.
    if (const char** ports = jack_get_ports (client, nullptr, type, direction))
    {
        for (const char** name = ports; *name != nullptr; ++name)
        {
            auto* port = jack_port_by_name (client, *name);
            if (port != nullptr && ! jack_port_is_mine (client, port)
                && ((jack_port_flags (port) & JackPortIsPhysical) != 0) == hardware)
                names.add (*name);
        }
        jack_free (ports);
    }
    return names;
}

juce::String JackTestClient::getMidiOutputName() const
{
    return jack_port_name (midiOutput);
}

juce::StringArray JackTestClient::getAudioInputNames() const
{
    return { jack_port_name (audioInputs[0]), jack_port_name (audioInputs[1]) };
}

juce::StringArray JackTestClient::getAudioOutputNames() const
{
    return { jack_port_name (audioOutputs[0]), jack_port_name (audioOutputs[1]) };
}

bool JackTestClient::connect (const juce::String& source, const juce::String& destination)
{
    const int result = jack_connect (client, source.toRawUTF8(), destination.toRawUTF8());
    return result == 0 || result == EEXIST;
}

bool JackTestClient::playNoteAndRecord (int note, int noteFrames, int totalFrames, int timeoutMs)
{
    return runCycles (note, noteFrames, totalFrames, timeoutMs);
}

bool JackTestClient::playSignalAndRecord (const juce::AudioBuffer<float>& signalToPlay, int totalFrames, int timeoutMs)
{
    // Checked here as well as in runCycles(), because the copy below must not replace a signal the
    // callback is reading. A signal with samples needs two channels.
    if (client == nullptr || phase.load() != Phase::idle)
        return false;
    signal.makeCopyOf (signalToPlay);
    const bool recorded = runCycles (-1, -1, totalFrames, timeoutMs);
    // runCycles() plays whatever the signal holds, so it is emptied to keep later notes and
    // recordings free of it.
    signal.setSize (2, 0);
    return recorded;
}

bool JackTestClient::runCycles (int note, int noteOffFrames, int totalFrames, int timeoutMs)
{
    if (client == nullptr || phase.load() != Phase::idle)
        return false;

    noteNumber = note;
    noteOffFrame = noteOffFrames;
    framesRecorded = 0;
    recording.setSize (2, totalFrames);
    recording.clear();
    // The release store comes last: a callback that reads armed with acquire also sees the note,
    // the counter and the resized buffer set above.
    phase.store (Phase::armed, std::memory_order_release);

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (phase.load (std::memory_order_acquire) != Phase::done)
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        juce::Thread::sleep (10);
    }
    // Only a finished run frees the client for the next one.
    phase.store (Phase::idle);
    return true;
}

int JackTestClient::process (jack_nframes_t numFrames, void* self)
{
    static_cast<JackTestClient*> (self)->processCycle (numFrames);
    return 0;
}

void JackTestClient::processCycle (jack_nframes_t numFrames)
{
    // Output buffers are not blank when a cycle begins, so events and samples are cleared in every
    // phase; an idle client thus sends silence.
    auto* midi = jack_port_get_buffer (midiOutput, numFrames);
    jack_midi_clear_buffer (midi);

    const int frames = (int) numFrames;
    float* outputs[2];
    for (int channel = 0; channel < 2; ++channel)
    {
        outputs[channel] = static_cast<float*> (jack_port_get_buffer (audioOutputs[channel], numFrames));
        std::fill (outputs[channel], outputs[channel] + frames, 0.0f);
    }

    auto current = phase.load (std::memory_order_acquire);
    if (current == Phase::armed)
    {
        const jack_midi_data_t noteOn[] = { 0x90, (jack_midi_data_t) noteNumber, 110 };
        if (noteNumber >= 0)
            jack_midi_event_write (midi, 0, noteOn, sizeof (noteOn));
        current = Phase::recording;
        // Relaxed is enough, as this step publishes no data: the test's thread waits for done
        // alone.
        phase.store (current, std::memory_order_relaxed);
    }
    if (current != Phase::recording)
        return;

    // A signal of 300 frames in cycles of 256 gives 256, then 44, then 0; the rest of each buffer
    // stays at the zeros filled in above.
    const int played = juce::jlimit (0, frames, signal.getNumSamples() - framesRecorded);
    for (int channel = 0; channel < 2 && played > 0; ++channel)
        std::copy_n (signal.getReadPointer (channel, framesRecorded), played, outputs[channel]);

    // The event goes out in the one cycle that contains its frame, at an offset within it: frame
    // 300 with 256 already recorded lands at offset 44. A negative frame never matches.
    if (noteNumber >= 0 && noteOffFrame >= framesRecorded && noteOffFrame < framesRecorded + frames)
    {
        const jack_midi_data_t noteOff[] = { 0x80, (jack_midi_data_t) noteNumber, 0 };
        jack_midi_event_write (midi, (jack_nframes_t) (noteOffFrame - framesRecorded), noteOff, sizeof (noteOff));
    }

    // The last cycle is cut to what the recording still holds. For a held note that is 0 frames,
    // so the run is done in the same cycle that sent the note-on.
    const int count = juce::jmin (frames, recording.getNumSamples() - framesRecorded);
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto* input = static_cast<const float*> (jack_port_get_buffer (audioInputs[channel], numFrames));
        recording.copyFrom (channel, framesRecorded, input, count);
    }
    framesRecorded += count;

    // The release store makes the recorded samples visible to runCycles() once it reads done.
    if (framesRecorded >= recording.getNumSamples())
        phase.store (Phase::done, std::memory_order_release);
}
} // namespace morva::test
