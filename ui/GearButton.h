#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zlv
{
// The header button that opens the settings panel, drawn as an eight-tooth gear with a hole in
// the middle: in the accent while the mouse is over it or it is down, else in the theme's label
// colour. Its name is also its (never drawn) text. It takes no keyboard focus and its tip is
// "Settings".
class GearButton : public juce::Button
{
public:
    explicit GearButton (const juce::String& name);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    // The gear's outline for a button of that size: filled by the non-zero rule, body and teeth as
    // one, the hole cut out by a circle wound the other way.
    static juce::Path makeGearPath (float width, float height);
};
} // namespace zlv
