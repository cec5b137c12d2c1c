#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <jack/jack.h>

#include <atomic>

namespace morva::test
{
// The test's own JACK client on a named server: a MIDI output, two audio outputs and two audio
// inputs. It plays one note or a signal into whatever its outputs are connected to and records what
// comes back, both inside its process callback, so what it plays and the recording share the
// server's clock.
class JackTestClient
{
public:
    // Connects to the running server of that name (never starts one); see isOpen().
    explicit JackTestClient (const juce::String& serverName);
    ~JackTestClient();

    bool isOpen() const noexcept { return client != nullptr; }
    double getSampleRate() const;

    // Full names of the ports of other clients with this type and direction (JackPortIsInput or
    // JackPortIsOutput), hardware ports left out or only hardware ports.
    juce::StringArray findOtherPorts (const char* type, unsigned long direction, bool hardware) const;

    juce::String getMidiOutputName() const;
    juce::StringArray getAudioInputNames() const;
    juce::StringArray getAudioOutputNames() const;
    // True once the two ports are connected, also when they already were. A client's ports are
    // listed as soon as it registers them, but connect only once it is active.
    bool connect (const juce::String& source, const juce::String& destination);

    // Sends note-on at the start of the next cycle and note-off noteFrames later, recording
    // totalFrames from the cycle of the note-on. False when the recording did not finish in time.
    bool playNoteAndRecord (int note, int noteFrames, int totalFrames, int timeoutMs);

    // Sends note-on at the start of the next cycle and no note-off; false when it was not sent in time.
    bool holdNote (int note, int timeoutMs) { return runCycles (note, -1, 0, timeoutMs); }

    // Records totalFrames from the next cycle on, sending nothing.
    bool record (int totalFrames, int timeoutMs) { return runCycles (-1, -1, totalFrames, timeoutMs); }

    // Plays the two channels of the signal from the start of the next cycle, recording totalFrames
    // from that cycle on. False when the recording did not finish in time.
    bool playSignalAndRecord (const juce::AudioBuffer<float>& signal, int totalFrames, int timeoutMs);

    const juce::AudioBuffer<float>& getRecording() const noexcept { return recording; }

private:
    enum class Phase { idle, armed, recording, done };

    // A note number or note-off frame below 0 sends none; the signal set before plays along.
    bool runCycles (int note, int noteOffFrames, int totalFrames, int timeoutMs);

    static int process (jack_nframes_t numFrames, void* self);
    void processCycle (jack_nframes_t numFrames);

    jack_client_t* client = nullptr;
    jack_port_t* midiOutput = nullptr;
    jack_port_t* audioInputs[2] {};
    jack_port_t* audioOutputs[2] {};

    std::atomic<Phase> phase { Phase::idle };
    int noteNumber = -1, noteOffFrame = -1, framesRecorded = 0;   // none below 0
    juce::AudioBuffer<float> signal, recording;

    JUCE_DECLARE_NON_COPYABLE (JackTestClient)
};
} // namespace morva::test
