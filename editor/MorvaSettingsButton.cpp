/*
 * Paints a toggle button whose padlock and caption are measured together and centred as one group.
 * The toggle state alone picks the background, the ink and the closed or open shackle. The
 * padlock's shape is given in fractions of the box it is drawn in, while its stroke width and
 * corner radius are fixed.
 */
#include "editor/MorvaSettingsButton.h"

#include "ui/Fonts.h"
#include "ui/Palette.h"

namespace
{
constexpr float iconWidth = 20.0f;
constexpr float iconHeight = 25.0f;
constexpr float iconTextGap = 11.0f;
constexpr float shackleThickness = 40.0f / 13.0f;
// the open shackle swings right and its arc stops short, below the top of the body
constexpr float openShackleShift = 0.186f;
constexpr float openShackleEndAngle = 0.5497787f;
} // namespace

MorvaSettingsButton::MorvaSettingsButton() : juce::Button ("MorvaSettings")
{
    setClickingTogglesState (true);
}

// In a 20 x 25 box the body fills the lower 13.75, from y 11.25 down. The arc is centred at y 13
// with radii 6.2 and 9.36, so its top is at y 3.64. A closed arc runs from -90 to +90 degrees and
// both its ends lie inside the body, which hides them.
void MorvaSettingsButton::drawShackleIcon (juce::Graphics& g, juce::Rectangle<float> box, bool closed, juce::Colour ink)
{
    const auto w = box.getWidth();
    const auto h = box.getHeight();
    g.setColour (ink);
    g.fillRoundedRectangle (box.getX(), box.getY() + h - 0.55f * h, w, 0.55f * h, 1.5f);

    const auto centreX = box.getX() + w / 2.0f + (closed ? 0.0f : openShackleShift * w);
    const auto centreY = box.getY() + 0.52f * h;
    juce::Path shackle;
    shackle.addCentredArc (centreX, centreY, 0.62f * w / 2.0f, 0.52f * h * 0.72f, 0.0f,
                           -juce::MathConstants<float>::halfPi,
                           closed ? juce::MathConstants<float>::halfPi : openShackleEndAngle, true);
    g.strokePath (shackle, juce::PathStrokeType (shackleThickness, juce::PathStrokeType::mitered,
                                                 juce::PathStrokeType::butt));
}

void MorvaSettingsButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto on = getToggleState();
    getLookAndFeel().drawButtonBackground (g, *this, on ? zlv::palette::accent : zlv::palette::outline, highlighted, down);

    const auto font = zlv::Fonts::bold (20.0f);
    const auto text = getButtonText();
    const auto total = zlv::Fonts::getTextWidth (font, text) + iconWidth + iconTextGap;
    const auto iconW = std::min (total, iconWidth);
    const auto gap = std::min (total - iconW, iconTextGap);
    // In a button 201 wide with a caption 90 wide the group takes 121, so the padlock starts at 40
    // and the caption at 71.
    const auto x0 = (float) getWidth() / 2.0f - total / 2.0f;
    const auto y0 = (float) getHeight() / 2.0f - iconHeight / 2.0f;
    const auto ink = on ? zlv::palette::panelBackground : zlv::palette::creamText;

    if (iconW > 0.0f)
        drawShackleIcon (g, { x0, y0, iconW, iconHeight }, on, ink);

    g.setColour (ink);
    g.setFont (font);
    g.drawText (text,
                juce::Rectangle<float> ((float) juce::roundToInt (x0 + iconW + gap), (float) juce::roundToInt (y0),
                                        (float) juce::roundToInt (total - iconW - gap), iconHeight),
                juce::Justification::centredLeft, false);

    if (hasKeyboardFocus (true))
    {
        g.setColour (zlv::palette::focusRing);
        // The inset of 1.5 keeps the 2 wide stroke within the button; the lower bound of 0 covers
        // a button under 3 wide or high.
        g.drawRoundedRectangle (1.5f, 1.5f, std::max (0.0f, (float) getWidth() - 3.0f),
                                std::max (0.0f, (float) getHeight() - 3.0f), 6.0f, 2.0f);
    }
}
