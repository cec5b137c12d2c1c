#pragma once

#include "tests/support/JuceAssertions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace morva::test
{
// Writes short sine zones (every zone of the first `numPresets` presets in name order) into the
// presets folder the instrument reads, so a loaded instrument sounds. Returns the presets' ids.
juce::StringArray installPresetZones (int numPresets);

// Drives a hosted plug-in the way a demanding host does: every host block may be cut at random
// points where parameters change (values often exactly 0 or 1), the instrument gets chords, fast
// retriggers, velocity-0 note-ons and CC 120/123, the effect gets noise, sines, an impulse and
// silence. Every output sample is checked to be finite and not subnormal. After construction
// (and prepare) a block never allocates on the calling thread, except inside the plug-in.
class HostSweep
{
public:
    HostSweep (juce::AudioPluginInstance& plugin, bool sendNotes, int maxBlockSize, juce::int64 seed);

    // Processes one host block of numSamples (at most maxBlockSize).
    void processBlock (int numSamples);

    // Without automation the parameters keep what a restored state gave them.
    void setAutomationEnabled (bool shouldAutomate) noexcept { automationEnabled = shouldAutomate; }

    // Where the first bad output sample came out, or nothing while all were fine.
    const std::optional<juce::String>& getFirstProblem() const noexcept { return firstProblem; }

    // Peak output magnitude seen so far.
    float getPeak() const noexcept { return peak; }

    // How often the plug-in's processBlock was called.
    juce::int64 getNumProcessCalls() const noexcept { return numProcessCalls; }

private:
    void automate();
    void addNotes (int numSamples);
    void fillInput (int numSamples);
    void processSegment (int start, int numSamples);
    void checkOutput (int start, int numSamples);

    juce::AudioPluginInstance& plugin;
    const bool sendNotes;
    bool automationEnabled = true;
    juce::Random random;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer hostMidi, segmentMidi;
    juce::Array<juce::AudioProcessorParameter*> parameters;
    juce::AudioProcessorParameter* bypass = nullptr;
    juce::int64 samplesDone = 0;
    juce::int64 numProcessCalls = 0;
    double phase = 0.0;
    int lastNote = 48;
    float peak = 0.0f;
    std::optional<juce::String> firstProblem;
    // JUCE's LV2 wrapper checks that its own buffer holds no NaN before it hands it to an
    // instrument, but leaves the samples a longer block adds to it uninitialised: its fault.
    std::optional<ScopedAllowedAssertion> lv2WrapperBufferCheck;
};

// Runs `seconds` of host blocks through a sweep: blockSize > 0 gives fixed blocks, 0 gives a
// block size that changes from block to block (1 ... maxBlockSize, both ends included).
void runSweep (HostSweep& sweep, double sampleRate, int blockSize, int maxBlockSize, double seconds);

// The host-level state block split into the processor's own state and the wrapper's private-data
// trailer (which the wrapper trusts, so a corruption test must leave it alone). A VST3 host keeps
// both as the component's base64 text in its XML; an LV2 host keeps a Turtle text with the
// processor's state alone, as JUCE's base64 text in the plug-in's state property.
struct ComponentState
{
    juce::MemoryBlock processorState;
    juce::MemoryBlock wrapperTrailer;   // empty in an LV2 host's block
};

std::optional<ComponentState> splitHostState (const juce::MemoryBlock& hostState);

// A host-level state block that carries `processorState` with the wrapper's trailer kept as is.
juce::MemoryBlock joinHostState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& processorState);

// Every parameter of the hosted instance set to a random value (some exactly 0 or 1).
void randomiseParameters (juce::AudioPluginInstance& plugin, juce::Random& random);

juce::MemoryBlock saveHostState (juce::AudioPluginInstance& plugin);

// Gives every parameter of the hosted plug-in, one after the other, values a host may send that
// lie outside 0..1 or are no number at all, playing a few blocks after each, then its default
// again. Where the output first went bad, or nothing.
std::optional<juce::String> playUnusualParameterValues (juce::AudioPluginInstance& plugin, bool sendNotes);

// Restores `count` damaged variants of the plug-in's own state block (the wrapper's trailer kept
// intact) through the host, playing a few blocks after each. The first variant after which the
// output went bad, or nothing.
std::optional<juce::String> playDamagedStates (juce::AudioPluginInstance& plugin, bool sendNotes, int count, juce::int64 seed);
} // namespace morva::test
