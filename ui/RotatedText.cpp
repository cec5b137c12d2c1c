/*
 * Turns text into a path of glyph outlines and paints that path, so that one shape can be filled,
 * stroked and turned; drawHeaderWord supplies the fixed font, stroke width and angle.
 */
#include "ui/RotatedText.h"

#include "ui/Fonts.h"

namespace zlv
{
void drawRotatedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, const juce::Font& font,
                      juce::Colour colour, juce::Justification justification, float outlineThickness, float angleRadians)
{
    juce::GlyphArrangement glyphs;
    // One line at a minimum horizontal scale of 1: the text is not squeezed to fit the box.
    glyphs.addFittedText (font, text, box.getX(), box.getY(), box.getWidth(), box.getHeight(), justification, 1, 1.0f);
    juce::Path outlines;
    glyphs.createPath (outlines);

    juce::Graphics::ScopedSaveState saved (g);
    if (std::abs (angleRadians) > 1.0e-6f)
    {
        // The pivot is the middle of the outlines, not of box, so a short word in a wide box turns
        // in place.
        const auto centre = outlines.getBounds().getCentre();
        g.addTransform (juce::AffineTransform::rotation (angleRadians, centre.x, centre.y));
    }
    g.setColour (colour);
    g.fillPath (outlines);
    g.strokePath (outlines, juce::PathStrokeType (outlineThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Font headerWordFont()
{
    return Fonts::bold (128.0f).withHorizontalScale (0.9f);
}

void drawHeaderWord (juce::Graphics& g, const juce::String& word, juce::Rectangle<float> box, juce::Colour colour)
{
    constexpr float outlineThickness = 3.8f;
    drawRotatedText (g, word, box, headerWordFont(), colour, juce::Justification::topLeft, outlineThickness, headerWordAngle);
}
} // namespace zlv
