/*
 * Converts design points to window pixels and samples colours there. The origin is worked out from
 * the window's current bounds on each call, so a moved or resized window needs no update here, but
 * a changed scale must be set.
 */
#include "tests/endtoend/EditorWindow.h"

namespace morva::test
{
juce::Point<int> EditorWindow::editorSizeFor (float scale)
{
    return { juce::roundToInt (scale * 1496.0f), juce::roundToInt (scale * 1051.0f) };
}

EditorWindow::EditorWindow (ProgramWindow& w, float s)
    : window (w), scale (s)
{
}

juce::Point<int> EditorWindow::editorOrigin() const
{
    const auto bounds = window.getScreenBounds();
    const auto editor = editorSizeFor (scale);
    // At scale 0.6375 the editor is 954 x 670; in a 962 x 700 window the border is 4 and the top
    // 26.
    const int border = (bounds.getWidth() - editor.x) / 2;
    return { border, bounds.getHeight() - editor.y - border };
}

juce::Point<int> EditorWindow::toWindow (juce::Point<int> design) const
{
    return editorOrigin() + (design.toFloat() * scale).roundToInt();
}

juce::Colour EditorWindow::colourAt (juce::Point<int> design)
{
    const auto picture = window.capture();
    // Without a picture the result is transparent black, with brightness 0.
    if (! picture.isValid())
        return {};
    const auto centre = toWindow (design);
    int r = 0, g = 0, b = 0, n = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
        {
            const auto c = picture.getPixelAt (centre.x + dx, centre.y + dy);
            r += c.getRed(), g += c.getGreen(), b += c.getBlue(), ++n;
        }
    return juce::Colour ((juce::uint8) (r / n), (juce::uint8) (g / n), (juce::uint8) (b / n));
}
} // namespace morva::test
