#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zlv
{
// The common styling of an editor's toggle buttons (tabs, switches, choices): clicking toggles
// them, they take no keyboard focus, and they show the accent while lit with textOn on it.
void styleEditorToggle (juce::TextButton& button, juce::Colour textOn);

// A radio button's action. JUCE also reports a click to the button of the group that a click
// switches off: only the button switched on acts, so a click acts once.
void whenSwitchedOn (juce::Button& button, std::function<void()> action);
} // namespace zlv
