#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A two-state host parameter that reads only the state it is in. A host may set any value
// between 0 and 1 (automation curves and validators do): from 0.5 up it counts as on, as the
// processors read a switch, and the parameter then reads exactly 1; below 0.5 it reads 0.
class SwitchParameter : public juce::AudioParameterBool
{
public:
    using juce::AudioParameterBool::AudioParameterBool;

private:
    float getValue() const override;
};
