#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The preset bar's keep-settings toggle: a padlock, closed while on, beside its caption, the two
// centred as one. Lit in the accent while on. It keeps the keyboard focus a button asks for, the
// one preset-bar control that does, and shows a ring while it has it.
class MorvaSettingsButton : public juce::Button
{
public:
    MorvaSettingsButton();

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    // The padlock in a box of the icon's size, in the ink colour.
    static void drawShackleIcon (juce::Graphics&, juce::Rectangle<float> box, bool closed, juce::Colour ink);
};
