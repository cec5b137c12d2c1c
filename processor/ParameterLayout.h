#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The table every host parameter is built from. The instrument publishes all rows in table order;
// MORVA FX publishes a subset of the same rows, so both always agree on ranges and defaults.
struct ParameterRow
{
    enum class Kind { floatValue, switchValue, integerValue, choice };

    juce::String id;
    juce::String name;
    Kind kind;
    juce::NormalisableRange<float> range {};  // floats; integers keep their bounds here
    float defaultValue = 0.0f;                // plain value; switches 0 or 1; choices an index
    juce::String label {};
    juce::StringArray choices {};
};

// The 57 rows of the instrument, in host order.
const std::vector<ParameterRow>& instrumentParameterRows();

// The row with this identifier, or nullptr.
const ParameterRow* findParameterRow (const juce::String& id);

std::unique_ptr<juce::RangedAudioParameter> createParameter (const ParameterRow& row);

// One factory per parameter shape; every parameter carries version hint 0.
std::unique_ptr<juce::AudioParameterFloat> makeParameter (const juce::String& id, const juce::String& name,
                                                          juce::NormalisableRange<float> range, float defaultValue,
                                                          const juce::String& label);
std::unique_ptr<juce::AudioParameterFloat> makeParameter (const juce::String& id, const juce::String& name,
                                                          juce::NormalisableRange<float> range, float defaultValue);
std::unique_ptr<juce::AudioParameterBool> makeParameter (const juce::String& id, const juce::String& name,
                                                         bool defaultValue);
std::unique_ptr<juce::AudioParameterInt> makeParameter (const juce::String& id, const juce::String& name,
                                                        int minimum, int maximum, int defaultValue);
std::unique_ptr<juce::AudioParameterChoice> makeParameter (const juce::String& id, const juce::String& name,
                                                           const juce::StringArray& items, int defaultIndex);
