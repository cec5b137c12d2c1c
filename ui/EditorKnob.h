#pragma once

#include "ui/ZLVSnapSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace zlv
{
// The common styling of an editor's knobs: the image knob in the accent, its caption (a sibling
// of the knob in `owner`) in the theme's text colour, an editable value text of 112 x 34 below
// it with two decimals, bound to the parameter, and a double-click or Alt-click back to the
// parameter's default. Owners install other value texts and colours afterwards.
void styleEditorKnob (juce::Component& owner, ZLVSnapSlider& knob, juce::AudioProcessorValueTreeState& parameters,
                      const juce::String& parameterId, const juce::String& caption);
} // namespace zlv
