#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace morva::test
{
// Listens to a few parameters the way a host does and keeps what it heard in order: gesture
// begins and ends, and value changes, each with the parameter's id.
class ParameterGestureLog : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterGestureLog (std::vector<juce::RangedAudioParameter*> parameters);
    ~ParameterGestureLog() override;

    std::vector<juce::String> gestureBegins() const;
    std::vector<juce::String> gestureEnds() const;
    int valueChanges() const;
    int valueChanges (const juce::String& id) const;

    // Each value change came while a gesture of its own parameter was open.
    bool everyChangeInsideAGesture() const;
    bool everyValueFinite() const;

private:
    enum class Kind { begin, end, value };
    struct Event
    {
        Kind kind;
        juce::String id;
        float value = 0.0f;
    };

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    const juce::String& idOf (int parameterIndex) const;

    std::vector<juce::RangedAudioParameter*> parameters;
    std::vector<Event> events;
};
} // namespace morva::test
