#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zlv
{
// Draws one line of text as its glyph outlines, filled and then stroked `outlineThickness` wide
// (which thickens the glyphs), turned by `angleRadians` about the centre of the outlines. The
// editors' header words use it.
void drawRotatedText (juce::Graphics&, const juce::String& text, juce::Rectangle<float> box, const juce::Font& font,
                      juce::Colour colour, juce::Justification justification, float outlineThickness, float angleRadians);

// The header words' turn: 2.5 degrees anticlockwise.
inline constexpr float headerWordAngle = -0.0436332f;

// The header words' face, and one word drawn in it at the top left of box, outlined and turned.
juce::Font headerWordFont();
void drawHeaderWord (juce::Graphics&, const juce::String& word, juce::Rectangle<float> box, juce::Colour colour);
} // namespace zlv
