#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace FxParamIDs
{
// The effect's own parameter; every other one shares the instrument's identifier.
inline const juce::String masterBypass { "masterBypass" };
} // namespace FxParamIDs

// The effect's 43 parameter identifiers in host order: its bypass, then the instrument's rows it keeps.
const juce::StringArray& fxParameterIds();

// The effect's parameters, built from the instrument's rows by the same factories.
juce::AudioProcessorValueTreeState::ParameterLayout createFxParameterLayout();
