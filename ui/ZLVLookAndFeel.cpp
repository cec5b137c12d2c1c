/*
 * Draws the buttons, toggles and rotary knobs and picks the fonts of controls. The theme flag is
 * the shared state: the constructor or setDarkTheme sets it, applyThemeColours turns it into
 * colour IDs, and the drawing methods read it again whenever they paint. Properties on each
 * control choose between variants, also read at paint time. For a knob, drawRotarySlider works out
 * centre, radius and pointer angle and draws the ticks, then passes the geometry to one of two
 * painters for the body and pointer.
 */
#include "ui/ZLVLookAndFeel.h"

#include <BinaryData.h>

#include "processor/DarkMode.h"
#include "ui/Palette.h"

namespace zlv
{
namespace
{
constexpr float buttonCornerRadius = 6.0f;
// Both ends of the travel carry a tick, so eleven ticks make ten equal steps. ZLVSnapSlider snaps
// to eleven tick positions, so the two counts must stay equal.
constexpr int knobTickCount = 11;

// The point at angle t (clockwise from straight up) and distance d from the centre.
juce::Point<float> pointOnCircle (juce::Point<float> centre, float angle, float distance)
{
    // Screen y grows downwards, hence the minus: angle 0 lands straight above the centre, a
    // quarter turn lands to its right.
    return { centre.x + distance * std::sin (angle), centre.y - distance * std::cos (angle) };
}

// Takes a diameter, so callers holding a radius pass twice its value.
void fillDisc (juce::Graphics& g, juce::Point<float> centre, float diameter)
{
    g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
}
} // namespace

// The flag must be set before applyThemeColours reads it, which the initialiser list ensures.
// Relaxed order is enough because only the flag's own value is used.
ZLVLookAndFeel::ZLVLookAndFeel()
    : typefaceCache (Fonts::getTypefaceCache()), darkTheme (darkModeEnabled.load (std::memory_order_relaxed))
{
    applyThemeColours();
}

bool isDarkTheme (const juce::Component& component)
{
    // JUCE looks for a look-and-feel on the component, then up its parents, then takes the default
    // one. A component not yet added to its editor can therefore get a different answer than it
    // does afterwards.
    if (const auto* lookAndFeel = dynamic_cast<const ZLVLookAndFeel*> (&component.getLookAndFeel()))
        return lookAndFeel->isDarkTheme();
    return darkModeEnabled.load (std::memory_order_relaxed);
}

void ZLVLookAndFeel::setDarkTheme (bool dark)
{
    // Must come before applyThemeColours, which reads the flag. Nothing here repaints a component;
    // that is left to the caller.
    darkTheme = dark;
    applyThemeColours();
}

void ZLVLookAndFeel::applyThemeColours()
{
    using namespace palette;
    setColour (juce::ComboBox::backgroundColourId, panelBackground);
    setColour (juce::ComboBox::textColourId, creamText);
    setColour (juce::ComboBox::outlineColourId, transparent);
    setColour (juce::ComboBox::arrowColourId, dimText);
    setColour (juce::ComboBox::buttonColourId, panelBackground);
    setColour (juce::PopupMenu::backgroundColourId, popupMenuBackground);
    setColour (juce::PopupMenu::textColourId, creamText);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, popupMenuHighlightedBackground);
    setColour (juce::PopupMenu::highlightedTextColourId, popupMenuHighlightedText);
    setColour (juce::PopupMenu::headerTextColourId, accent);
    // This colour and the label colour below are the two that take the theme; the combo box and
    // menu colours are the same in both.
    setColour (juce::Slider::textBoxTextColourId, text (darkTheme));
    setColour (juce::Slider::textBoxBackgroundColourId, transparent);
    setColour (juce::Slider::textBoxOutlineColourId, transparent);
    setColour (juce::Label::textColourId, labelText (darkTheme));
}

juce::Image ZLVLookAndFeel::getKnobImage()
{
    // The static keeps a reference, so the image cache cannot drop the pixels between paints. A
    // failed decode is kept too and not tried again. Returning by value copies a handle, not the
    // pixels.
    static const juce::Image image = juce::ImageCache::getFromMemory (BinaryData::knob_face_satin_png,
                                                                      BinaryData::knob_face_satin_pngSize);
    return image;
}

void ZLVLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                           bool highlighted, bool down)
{
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    // Pressed wins over highlighted when both are set.
    const auto colour = down ? backgroundColour.darker (0.15f) : highlighted ? backgroundColour.brighter (0.08f) : backgroundColour;
    // A property that was never set reads as an empty string, which selects the plain button.
    const auto edge = button.getProperties()["zlvSegEdge"].toString();

    if (edge.isEmpty())
    {
        g.setColour (colour);
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, buttonCornerRadius);
        g.setColour (palette::buttonEdge);
        // The half-pixel inset keeps the one-pixel outline inside the button; the limits stop a
        // tiny button from giving a negative size.
        g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), buttonCornerRadius, 1.0f);
        g.setColour (down ? palette::buttonHighlightLineDown : palette::buttonHighlightLine);
        g.drawLine (3.6f, 1.2f, w - 3.6f, 1.2f, 1.0f);
        return;
    }

    const bool roundLeft = edge == "left" || edge == "solo";
    const bool roundRight = edge == "right" || edge == "solo";
    juce::Path segment;
    // The flags run top left, top right, bottom left, bottom right, so each side's value appears
    // twice.
    segment.addRoundedRectangle (0.0f, 0.0f, w, h, buttonCornerRadius, buttonCornerRadius,
                                 roundLeft, roundRight, roundLeft, roundRight);
    g.setColour (colour);
    g.fillPath (segment);

    // Only segments with a neighbour to their right draw the divider, so each joint gets one line
    // and the end of the row none.
    if (edge == "left" || edge == "mid")
    {
        g.setColour (palette::windowBackground (darkTheme).withAlpha (0.35f));
        g.drawLine (w, 3.0f, w, h - 3.0f, 1.0f);
    }
}

juce::Font ZLVLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    const auto& properties = button.getProperties();
    // The height follows the button up to a cap: 30 pixels give 13.8, while 45 would give 20.7 and
    // is held at 20.5.
    juce::Font font = Fonts::semiBold (juce::jmin (0.46f * (float) buttonHeight, 20.5f));
    // An explicit size replaces the derived one and skips its cap. The bold property is tested for
    // presence alone, so even a false value selects Bold, and without a size it has no effect.
    if (properties.contains ("zlvFontSize"))
    {
        const auto height = (float) (double) properties["zlvFontSize"];
        font = properties.contains ("zlvFontBold") ? Fonts::bold (height) : Fonts::semiBold (height);
    }
    return font.withExtraKerningFactor (0.08f);
}

void ZLVLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    constexpr float boxSide = 19.0f;
    constexpr float boxGap = 7.0f;
    const auto font = Fonts::regular (17.0f);
    const auto text = button.getButtonText();
    // Box, gap and text are centred as one group: a 60 pixel text makes 86, which starts at x = 57
    // in a 200 pixel button.
    const auto total = Fonts::getTextWidth (font, text) + boxSide + boxGap;

    const auto x0 = (float) button.getWidth() / 2.0f - total / 2.0f;
    const auto y0 = (float) button.getHeight() / 2.0f - boxSide / 2.0f;
    const auto box = juce::jmin (total, boxSide);
    const auto gap = juce::jmin (total - box, boxGap);

    g.setColour (button.findColour (juce::ToggleButton::tickDisabledColourId));
    g.drawRoundedRectangle (x0, y0, box, boxSide, 2.0f, 1.0f);

    if (button.getToggleState())
    {
        const auto tick = getTickShape (0.75f);
        const juce::Rectangle<float> tickArea (x0 + 2.0f, y0 + 2.5f, juce::jmax (box - 4.0f, 0.0f), 14.0f);
        g.setColour (button.findColour (juce::ToggleButton::tickColourId));
        // Passing false stretches the tick to fill its area instead of keeping its proportions.
        g.fillPath (tick, tick.getTransformToScaleToFit (tickArea, false));
    }

    // Only the text fades when the button is disabled.
    g.setColour (button.findColour (juce::ToggleButton::textColourId).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    g.setFont (font);
    g.drawText (text, juce::Rectangle<float> (x0 + box + gap, y0, total - box - gap, boxSide),
                juce::Justification::centredLeft, true);
}

juce::Font ZLVLookAndFeel::getPopupMenuFont() { return Fonts::regular (19.5f); }

juce::Font ZLVLookAndFeel::getComboBoxFont (juce::ComboBox&) { return Fonts::regular (19.5f); }

juce::Font ZLVLookAndFeel::getLabelFont (juce::Label& label)
{
    // A label inside a slider is its value text box.
    if (auto* slider = dynamic_cast<juce::Slider*> (label.getParentComponent()))
    {
        const auto& properties = slider->getProperties();
        return Fonts::bold (properties.contains ("zlvValueFontSize") ? (float) (double) properties["zlvValueFontSize"] : 28.0f);
    }
    // Labels outside a slider keep the font they were given.
    return label.getFont();
}

void ZLVLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                       float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // A 100 by 100 area gives a radius of 46: the body then reaches 40 and the ticks run from 42.3
    // to 48.3, leaving a gap between them.
    const auto bounds = juce::Rectangle<int> (x, y, width, height).toFloat().reduced (4.0f);
    const auto radius = juce::jmin (bounds.getWidth(), bounds.getHeight()) / 2.0f;
    const auto centre = bounds.getCentre();
    const auto travel = rotaryEndAngle - rotaryStartAngle;
    const auto angle = rotaryStartAngle + sliderPos * travel;

    g.setColour (palette::knobTick (darkTheme).withAlpha (0.85f));
    for (int i = 0; i < knobTickCount; ++i)
    {
        // The casts matter: integer division would put every tick but the last at the start angle.
        const auto tickAngle = rotaryStartAngle + ((float) i / (float) (knobTickCount - 1)) * travel;
        g.drawLine ({ pointOnCircle (centre, tickAngle, 0.92f * radius), pointOnCircle (centre, tickAngle, 1.05f * radius) }, 1.4f);
    }

    const auto& properties = slider.getProperties();
    // An unset property converts to false, so both knob options are off by default.
    if ((bool) properties["centreTick"])
    {
        const auto middle = rotaryStartAngle + 0.5f * travel;
        g.setColour (palette::accent);
        g.drawLine ({ pointOnCircle (centre, middle, 0.9f * radius), pointOnCircle (centre, middle, 1.1f * radius) }, 2.0f);
    }

    const auto knobRadius = 0.87f * radius;
    if ((bool) properties["zlvKnobStyleV2"])
        drawImageKnob (g, centre, knobRadius, angle, radius);
    else
        drawDrawnKnob (g, centre, knobRadius, angle, radius);
}

// The face stays still whatever the value; only the pointer turns.
void ZLVLookAndFeel::drawImageKnob (juce::Graphics& g, juce::Point<float> centre, float knobRadius, float angle, float radius)
{
    const auto shadowCentre = centre + juce::Point<float> (0.03f * knobRadius, 0.05f * knobRadius);
    g.setColour (juce::Colours::black.withAlpha (0.05f));
    fillDisc (g, shadowCentre, 2.09f * knobRadius);
    g.setColour (juce::Colours::black.withAlpha (0.13f));
    fillDisc (g, shadowCentre, 2.045f * knobRadius);

    // Painted under the image, so the knob still has a face when the image is invalid.
    g.setColour (palette::knobImageBaseDisc);
    fillDisc (g, centre, 2.0f * knobRadius);

    if (const auto image = getKnobImage(); image.isValid())
    {
        // This drawImage overload takes whole pixels, so the casts cut off fractions: centre 50
        // and radius 40.02 give left 9 and side 80.
        const auto left = (int) (centre.x - knobRadius);
        const auto top = (int) (centre.y - knobRadius);
        const auto side = (int) (2.0f * knobRadius);
        g.drawImage (image, left, top, side, side, 0, 0, image.getWidth(), image.getHeight());
    }

    juce::Path pointer;
    pointer.startNewSubPath (pointOnCircle (centre, angle, 0.83f * 0.18f * knobRadius));
    pointer.lineTo (pointOnCircle (centre, angle, 0.83f * 0.86f * knobRadius));
    g.setColour (palette::accent);
    g.strokePath (pointer, juce::PathStrokeType (juce::jmax (0.1f * radius, 2.4f), juce::PathStrokeType::curved,
                                                 juce::PathStrokeType::rounded));
}

void ZLVLookAndFeel::drawDrawnKnob (juce::Graphics& g, juce::Point<float> centre, float knobRadius, float angle, float radius)
{
    const auto shadowCentre = centre + juce::Point<float> (0.06f * knobRadius, 0.12f * knobRadius);
    // Largest and faintest first: the diameter factor falls from 1.1 to 1.03 as the opacity rises
    // from 0.03 to about 0.1, and the overlap darkens towards the middle.
    for (int k = 3; k >= 1; --k)
    {
        const auto spread = (float) k / 3.0f;
        g.setColour (juce::Colours::black.withAlpha ((1.0f - spread) * 0.1f + 0.03f));
        fillDisc (g, shadowCentre, (1.0f + 0.1f * spread) * 2.0f * knobRadius);
    }

    const auto disc = juce::Rectangle<float> (2.0f * knobRadius, 2.0f * knobRadius).withCentre (centre);
    const auto topLeft = palette::knobBodyTopLeft (darkTheme);
    const auto bottomRight = palette::knobBodyBottomRight (darkTheme);

    // Drawn before the body, which then covers the inner half of this stroke and leaves a thin
    // dark edge outside.
    g.setColour (bottomRight.darker (0.25f));
    g.drawEllipse (disc, 2.2f);

    g.setGradientFill ({ topLeft, centre.x - 0.75f * knobRadius, centre.y - 0.8f * knobRadius,
                         bottomRight, centre.x + 0.78f * knobRadius, centre.y + 0.82f * knobRadius, false });
    g.fillEllipse (disc);

    // A radial highlight up and left of the centre, clear at about 0.59 of the knob radius from
    // its own middle.
    g.setGradientFill ({ juce::Colours::white.withAlpha (darkTheme ? 0.3f : 0.55f), centre.x - 0.3f * knobRadius, centre.y - 0.36f * knobRadius,
                         juce::Colours::white.withAlpha (0.0f), centre.x + 0.12f * knobRadius, centre.y + 0.06f * knobRadius, true });
    g.fillEllipse (disc);

    g.setColour (palette::knobTick (darkTheme));
    g.drawEllipse (disc, 1.2f);

    const auto p0 = pointOnCircle (centre, angle, 0.16f * knobRadius);
    const auto p1 = pointOnCircle (centre, angle, 0.88f * knobRadius);
    const auto baseWidth = juce::jmax (0.11f * radius, 2.6f);
    const auto tipWidth = juce::jmax (0.4f * baseWidth, 1.2f);
    // The pointer's direction turned by a quarter, then scaled to length 1. For a pointer straight
    // up it is (-1, 0). The length check avoids dividing by zero when the knob has shrunk to
    // nothing.
    auto normal = juce::Point<float> (p1.y - p0.y, p0.x - p1.x);
    if (const auto length = p0.getDistanceFrom (p1); length > 0.0001f)
        normal /= length;

    juce::Path pointer;
    // The corners go up one side and down the other; another order would make the outline cross
    // itself. At radius 46 the pointer narrows from 5.06 to about 2.02.
    pointer.startNewSubPath (p0 + normal * (baseWidth / 2.0f));
    pointer.lineTo (p1 + normal * (tipWidth / 2.0f));
    pointer.lineTo (p1 - normal * (tipWidth / 2.0f));
    pointer.lineTo (p0 - normal * (baseWidth / 2.0f));
    pointer.closeSubPath();
    g.setColour (palette::accent);
    g.fillPath (pointer);
}
} // namespace zlv
