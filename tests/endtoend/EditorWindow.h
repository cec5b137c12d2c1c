#pragma once

#include "tests/endtoend/ProgramWindow.h"

namespace morva::test
{
// The instrument's editor in a real window of the program, below the standalone window's own
// title bar, addressed in the editor's design units (1496 x 1051).
class EditorWindow
{
public:
    static constexpr float defaultScale = 0.6375f;
    static constexpr float largestScale = 0.95625f;

    // The editor's size for a scale: the design times the factor, rounded.
    static juce::Point<int> editorSizeFor (float scale);

    EditorWindow (ProgramWindow& window, float scale);

    void setScale (float s) { scale = s; }

    // The editor's top-left corner in the window: the standalone frame is as wide on the left,
    // right and bottom, and its title bar takes the rest at the top.
    juce::Point<int> editorOrigin() const;
    juce::Point<int> toWindow (juce::Point<int> design) const;

    bool click (juce::Point<int> design) { return window.click (toWindow (design)); }

    // The mean colour of a small patch around a design point, on a fresh screenshot.
    juce::Colour colourAt (juce::Point<int> design);
    float brightnessAt (juce::Point<int> design) { return colourAt (design).getPerceivedBrightness(); }

private:
    ProgramWindow& window;
    float scale;
};

// The light theme's window background and the panels' fill; the dark theme's background.
inline bool isLight (float brightness) { return brightness > 0.6f; }
inline bool isDark (float brightness) { return brightness < 0.3f; }

// The accent that fills a chosen page tab or choice button.
inline bool isLitAccent (juce::Colour c) { return c.getRed() > 190 && c.getRed() - c.getGreen() > 80; }
} // namespace morva::test
