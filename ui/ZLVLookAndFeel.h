#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/Fonts.h"

namespace zlv
{
// The one look-and-feel of both editors: text buttons (plain and segmented), toggles, rotary
// knobs and the fonts of buttons, labels, menus and combo boxes. Controls tune it through their
// properties:
//   zlvKnobStyleV2 (slider, bool)   the image knob instead of the drawn one
//   centreTick (slider, bool)       an accent tick at the middle of the travel
//   zlvFontSize (button, number)    the text height, SemiBold; with zlvFontBold present, Bold
//   zlvValueFontSize (slider)       the height of the slider's value text (28 without it)
//   zlvSegEdge (button, string)     "left", "mid", "right" or "solo": one segment of a joined row
// Each editor's look-and-feel has a theme of its own, the theme of that editor's instance, so
// that editors of two instances open in two themes each draw their own. It starts in the
// process-wide theme (darkModeEnabled) of the moment it is built.
class ZLVLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ZLVLookAndFeel();

    // Knobs and button segments follow the theme at their next paint; the colour IDs of combo
    // boxes, menus, slider texts and labels are set for it at once.
    void setDarkTheme (bool dark);
    bool isDarkTheme() const noexcept { return darkTheme; }

    // The knob face of the image knob, decoded once per process; invalid when it does not decode.
    static juce::Image getKnobImage();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    juce::Font getPopupMenuFont() override;

    juce::Font getComboBoxFont (juce::ComboBox&) override;

    juce::Font getLabelFont (juce::Label&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    void drawImageKnob (juce::Graphics&, juce::Point<float> centre, float knobRadius, float angle, float radius);
    void drawDrawnKnob (juce::Graphics&, juce::Point<float> centre, float knobRadius, float angle, float radius);

    void applyThemeColours();

    std::shared_ptr<Fonts::TypefaceCache> typefaceCache;
    bool darkTheme;
};

// The theme a component is drawn in: its editor's (the theme of the ZLVLookAndFeel that draws it),
// or the process-wide one for a component outside any editor.
bool isDarkTheme (const juce::Component&);
} // namespace zlv
