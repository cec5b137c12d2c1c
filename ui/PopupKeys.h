#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zlv
{
// What the editors' popups (the add-effect list, the preset browser) do with the keyboard.

// Takes the keyboard focus for a popup that has just opened, so that Escape reaches it. Only a
// popup on screen can take it: one opened in an editor without a window asks for nothing.
void takeFocusWhenShowing (juce::Component& popup);

// Escape without Shift, Ctrl or Alt closes a popup.
bool isCloseKey (const juce::KeyPress& key);
} // namespace zlv
