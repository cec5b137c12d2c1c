#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

// A parameter with a few settings only (a switch, a choice, the octave) holds the setting that a
// host's value falls on, but a host that sent a value between two settings keeps showing that
// value, and after a state restore it would read another one for the same setting. This tells the
// host what such a parameter holds whenever a host set it between settings: on the message
// thread, within a few tens of milliseconds, from whichever thread the value came.
//
// Only while the processor is prepared: a host takes its side of the plug-in apart right after it
// stops it, and on Linux the plug-in's message thread may be one of the wrapper's own, running
// beside the host's threads; stopping waits for a report under way.
class SteppedValueReporter : private juce::AudioProcessorParameter::Listener, private juce::Timer
{
public:
    explicit SteppedValueReporter (juce::AudioProcessor& processor);
    ~SteppedValueReporter() override;

    // From the processor's prepareToPlay and releaseResources, on any thread.
    void startReporting() noexcept;
    void stopReporting() noexcept;

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void timerCallback() override;

    const juce::Array<juce::AudioProcessorParameter*> parameters;
    // One flag per parameter, set on any thread when it was given a value it does not hold.
    const std::unique_ptr<std::atomic<bool>[]> hostNeedsTelling;
    std::atomic<bool> reporting { false }, reportUnderWay { false };

    JUCE_DECLARE_NON_COPYABLE (SteppedValueReporter)
};
