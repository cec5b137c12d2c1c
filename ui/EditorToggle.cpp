/*
 * Gives toggle buttons their shared look and makes a radio button's action run only when it ends
 * up switched on.
 */
#include "ui/EditorToggle.h"

#include "ui/Palette.h"

namespace zlv
{
void styleEditorToggle (juce::TextButton& button, juce::Colour textOn)
{
    button.setClickingTogglesState (true);
    button.setWantsKeyboardFocus (false);
    button.setColour (juce::TextButton::buttonColourId, palette::outline);
    button.setColour (juce::TextButton::buttonOnColourId, palette::accent);
    button.setColour (juce::TextButton::textColourOffId, palette::creamText);
    button.setColour (juce::TextButton::textColourOnId, textOn);
}

void whenSwitchedOn (juce::Button& button, std::function<void()> action)
{
    // The lambda is stored in the button it refers to. It replaces any onClick set before.
    button.onClick = [&button, action = std::move (action)]
    {
        if (button.getToggleState())
            action();
    };
}
} // namespace zlv
