#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zlv
{
// The common styling of an editor's toggle buttons (tabs, switches, choices): clicking toggles
// them, they take no keyboard focus, and they show the accent while lit with textOn on it.
void styleEditorToggle (juce::TextButton& button, juce::Colour textOn);
} // namespace zlv
