/*
 * Paints the keys of a JUCE keyboard in layers: a vertical gradient first, then the details and
 * the tint of a pressed or hovered key, with later layers covering earlier ones. The colours JUCE
 * passes in are ignored; the palette supplies them.
 */
#include "ui/ZLVKeyboard.h"

#include "ui/Fonts.h"
#include "ui/Palette.h"

namespace zlv
{
namespace
{
// Down wins over the mouse being over the key.
void fillKeyOverlay (juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver)
{
    if (! isDown && ! isOver)
        return;
    g.setColour (isDown ? palette::keyDownOverlay : palette::keyOverOverlay);
    g.fillRect (area);
}
} // namespace

ZLVKeyboard::ZLVKeyboard (juce::MidiKeyboardState& state, juce::KeyboardComponentBase::Orientation orientation)
    : juce::MidiKeyboardComponent (state, orientation)
{
    // With octave 5 for note 60, the label of note 48 reads C4 and that of note 84 reads C7.
    setOctaveForMiddleC (5);
    setAvailableRange (lowestNote, highestNote);
    setLowestVisibleKey (lowestNote);
    setScrollButtonsVisible (false);
}

void ZLVKeyboard::drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area, bool isDown,
                                 bool isOver, juce::Colour, juce::Colour)
{
    g.setGradientFill ({ palette::whiteKeyTop, area.getX(), area.getY(), palette::whiteKeyBottom, area.getX(), area.getBottom(), false });
    g.fillRect (area);
    fillKeyOverlay (g, area, isDown, isOver);

    // JUCE's default text names each C and is empty for other keys, so only notes 48, 60, 72 and
    // 84 get a label.
    if (const auto text = getWhiteNoteText (midiNoteNumber); text.isNotEmpty())
    {
        g.setColour (palette::whiteKeyText);
        g.setFont (Fonts::regular (juce::jmin (0.9f * getKeyWidth(), 17.5f)).withHorizontalScale (0.8f));
        g.drawText (text, juce::Rectangle<float> (area.getX() + 1.0f, area.getY(), juce::jmax (area.getWidth() - 1.0f, 0.0f),
                                                  juce::jmax (area.getHeight() - 2.0f, 0.0f)),
                    juce::Justification::centredBottom, false);
    }

    g.setColour (palette::whiteKeyEdge);
    // Comes after the tint, so the line keeps its colour.
    g.fillRect (area.withWidth (1.0f));
}

void ZLVKeyboard::drawBlackNote (int, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver, juce::Colour)
{
    g.setGradientFill ({ palette::blackKeyTop, area.getX(), area.getY(), palette::blackKeyBottom, area.getX(), area.getBottom(), false });
    g.fillRect (area);

    g.setColour (palette::blackKeyTopStrip);
    g.fillRect (area.withHeight (juce::jlimit (0.0f, 3.0f, 0.15f * area.getHeight())));

    // Comes last so that the tint covers the top strip too.
    fillKeyOverlay (g, area, isDown, isOver);
}
} // namespace zlv
