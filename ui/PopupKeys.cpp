/*
 * Moves the keyboard focus to a popup that is on screen and tells a plain Escape press from
 * modified ones.
 */
#include "ui/PopupKeys.h"

namespace zlv
{
void takeFocusWhenShowing (juce::Component& popup)
{
    if (popup.isShowing())
        popup.grabKeyboardFocus();
}

bool isCloseKey (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    return key.getKeyCode() == juce::KeyPress::escapeKey && ! modifiers.isShiftDown() && ! modifiers.isCtrlDown()
           && ! modifiers.isAltDown();
}
} // namespace zlv
