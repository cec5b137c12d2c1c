/*
 * Checks a look-and-feel from the outside: the colours and fonts it hands out are compared with
 * expected values, and what it paints is probed pixel by pixel. Knobs are drawn by a direct call
 * into a clear image, while buttons and toggles are rendered as components that have the
 * look-and-feel set. The probe points are worked out from the same angles and radii the drawing is
 * expected to use, so a change in geometry has to be made in both places. Options reach the
 * look-and-feel as named component properties, and the theme has to be set on it before the
 * drawing that is to show it.
 */
#include <gtest/gtest.h>

#include "tests/support/UiHarness.h"
#include "ui/Palette.h"
#include "ui/ZLVLookAndFeel.h"

using morva::test::coloursMatch;
using morva::test::pixelAt;
using morva::test::renderComponent;
using morva::test::ScopedDarkMode;
using zlv::Fonts;

namespace
{
// One expected colour per theme, as ARGB. Rows with equal values check that a theme switch leaves
// that colour alone.
struct ThemeColour
{
    int colourId;
    juce::uint32 dark, light;
};

// The colour IDs the look-and-feel sets; only the slider and label texts follow the theme.
const ThemeColour themeColours[] = {
    { juce::ComboBox::backgroundColourId, 0xff161513, 0xff161513 },
    { juce::ComboBox::textColourId, 0xffe9dac2, 0xffe9dac2 },
    { juce::ComboBox::outlineColourId, 0x00000000, 0x00000000 },
    { juce::ComboBox::arrowColourId, 0xff8a8074, 0xff8a8074 },
    { juce::ComboBox::buttonColourId, 0xff161513, 0xff161513 },
    { juce::PopupMenu::backgroundColourId, 0xff232220, 0xff232220 },
    { juce::PopupMenu::textColourId, 0xffe9dac2, 0xffe9dac2 },
    { juce::PopupMenu::highlightedBackgroundColourId, 0x38e8503f, 0x38e8503f },
    { juce::PopupMenu::highlightedTextColourId, 0xfff2806a, 0xfff2806a },
    { juce::PopupMenu::headerTextColourId, 0xffe8503f, 0xffe8503f },
    { juce::Slider::textBoxTextColourId, 0xffefe9dc, 0xff211f1a },
    { juce::Slider::textBoxBackgroundColourId, 0x00000000, 0x00000000 },
    { juce::Slider::textBoxOutlineColourId, 0x00000000, 0x00000000 },
    { juce::Label::textColourId, 0xffb4ae9f, 0xff656054 },
};

const auto accent = juce::Colour (0xffe8503f);

// The point at angle t (clockwise from straight up) and distance d from the centre.
juce::Point<int> pointAt (juce::Point<float> centre, float angle, float distance)
{
    // Image y grows downwards, hence the minus before the cosine: angle 0 at distance 88 from
    // (100, 100) gives (100, 12).
    return { juce::roundToInt (centre.x + distance * std::sin (angle)), juce::roundToInt (centre.y - distance * std::cos (angle)) };
}

// Draws a knob straight through the look-and-feel into a square image.
juce::Image drawKnob (zlv::ZLVLookAndFeel& lookAndFeel, bool imageKnob, float sliderPos, bool centreTick = false)
{
    // The slider is never shown or given a value. It only carries the properties, and the position
    // goes in as an argument.
    juce::Slider slider;
    slider.getProperties().set ("zlvKnobStyleV2", imageKnob);
    // Left unset rather than set to false, so the plain case covers a slider that never heard of
    // the property.
    if (centreTick)
        slider.getProperties().set ("centreTick", true);
    // The image is cleared to transparent, so a pixel's alpha tells whether anything was drawn
    // there.
    juce::Image image (juce::Image::ARGB, 200, 200, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // The travel runs from -2.4 to 2.4 radians around straight up, so a position p points at -2.4
    // + p * 4.8. The tests below repeat these numbers to find their probe points.
    lookAndFeel.drawRotarySlider (g, 0, 0, 200, 200, sliderPos, -2.4f, 2.4f, slider);
    return image;
}

// The most opaque pixel within `radius` of the point, for probing lines thinner than a pixel.
juce::Colour strongestPixelNear (const juce::Image& image, juce::Point<int> point, int radius)
{
    // Starts fully transparent, and only a higher alpha replaces it: an empty area returns alpha
    // 0, and among equals the first in row order wins.
    juce::Colour strongest;
    for (int y = point.y - radius; y <= point.y + radius; ++y)
        for (int x = point.x - radius; x <= point.x + radius; ++x)
            if (pixelAt (image, x, y).getAlpha() > strongest.getAlpha())
                strongest = pixelAt (image, x, y);
    return strongest;
}

int countPixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += coloursMatch (pixelAt (image, x, y), colour, tolerance) ? 1 : 0;
    return count;
}
} // namespace

TEST (LookAndFeel, ThemeColoursFollowItsOwnThemeWhateverTheProcessShows)
{
    zlv::ZLVLookAndFeel lookAndFeel;
    for (const bool dark : { true, false })
    {
        // The process shows the opposite theme on each pass. A look-and-feel that read the process
        // theme instead of its own would fail on the slider and label texts, the two rows whose
        // colours differ.
        const ScopedDarkMode processTheme (! dark);
        lookAndFeel.setDarkTheme (dark);
        for (const auto& entry : themeColours)
            EXPECT_EQ (lookAndFeel.findColour (entry.colourId).getARGB(), dark ? entry.dark : entry.light)
                << "colour id 0x" << juce::String::toHexString (entry.colourId) << (dark ? " dark" : " light");
    }
}

TEST (LookAndFeel, ConstructionTakesTheCurrentTheme)
{
    // Must come before the look-and-feel, since it is the constructor that picks up the theme. The
    // label text is a useful probe because its light value is different.
    const ScopedDarkMode theme (true);
    const zlv::ZLVLookAndFeel lookAndFeel;
    EXPECT_EQ (lookAndFeel.findColour (juce::Label::textColourId).getARGB(), 0xffb4ae9fu);
}

TEST (LookAndFeel, ButtonFontsComeFromTheButtonsProperties)
{
    struct Case
    {
        const char* name;
        juce::var fontSize; // void: no zlvFontSize
        bool boldPresent;
        int buttonHeight;
        juce::Typeface::Ptr face;
        float height;
    };
    zlv::ZLVLookAndFeel lookAndFeel;
    // Without a size property the height depends on the button, but not in proportion throughout:
    // 30 high gives 13.8, which is 0.46 of it, while 50 high gives 20.5 and not 23.0.
    const Case cases[] = {
        { "size and bold", 22.0, true, 30, Fonts::getBoldTypeface(), 22.0f },
        { "size alone", 22.0, false, 30, Fonts::getSemiBoldTypeface(), 22.0f },
        { "bold alone is ignored", {}, true, 30, Fonts::getSemiBoldTypeface(), 13.8f },
        { "none, 30 high", {}, false, 30, Fonts::getSemiBoldTypeface(), 13.8f },
        { "none, 50 high", {}, false, 50, Fonts::getSemiBoldTypeface(), 20.5f },
    };
    for (const auto& c : cases)
    {
        juce::TextButton button;
        if (! c.fontSize.isVoid())
            button.getProperties().set ("zlvFontSize", c.fontSize);
        if (c.boldPresent)
            button.getProperties().set ("zlvFontBold", true);
        const auto font = lookAndFeel.getTextButtonFont (button, c.buttonHeight);
        // Compares typeface pointers, not names, so the font has to use the very object that the
        // Fonts getter returns.
        EXPECT_EQ (font.getTypefacePtr(), c.face) << c.name;
        EXPECT_NEAR (font.getHeight(), c.height, 1.0e-4f) << c.name;
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.08f) << c.name;
    }
}

TEST (LookAndFeel, ValueTextsOfSlidersAreBoldAndOtherLabelsKeepTheirFont)
{
    zlv::ZLVLookAndFeel lookAndFeel;

    juce::Slider plain, sized;
    sized.getProperties().set ("zlvValueFontSize", 20.5);
    const std::pair<juce::Slider*, float> sliders[] = { { &plain, 28.0f }, { &sized, 20.5f } };
    for (const auto& [slider, height] : sliders)
    {
        juce::Label valueText;
        // The label has to be a child of the slider: its parent is what sets a value text apart
        // from the caption below, which has none and keeps the font it was given.
        slider->addChildComponent (valueText);
        const auto font = lookAndFeel.getLabelFont (valueText);
        EXPECT_EQ (font.getTypefacePtr(), Fonts::getBoldTypeface());
        EXPECT_FLOAT_EQ (font.getHeight(), height);
        slider->removeChildComponent (&valueText);
    }

    juce::Label caption;
    caption.setFont (Fonts::regular (13.0f));
    EXPECT_EQ (lookAndFeel.getLabelFont (caption), Fonts::regular (13.0f));

    juce::ComboBox box;
    for (const auto& font : { lookAndFeel.getPopupMenuFont(), lookAndFeel.getComboBoxFont (box) })
    {
        EXPECT_EQ (font.getTypefacePtr(), Fonts::getRegularTypeface());
        EXPECT_FLOAT_EQ (font.getHeight(), 19.5f);
    }
}

TEST (LookAndFeel, KnobImageIsTheEmbeddedSquareFace)
{
    const auto image = zlv::ZLVLookAndFeel::getKnobImage();
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 512);
    EXPECT_EQ (image.getHeight(), 512);
    // Opaque in the middle, clear in the corners, so the base disc and the shadows frame it.
    EXPECT_EQ (image.getPixelAt (256, 256).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0);
}

TEST (LookAndFeel, BothKnobStylesPointTheAccentAtTheValueInBothThemes)
{
    zlv::ZLVLookAndFeel lookAndFeel;
    const juce::Point<float> centre (100.0f, 100.0f);
    // 96 is the outer radius the drawing uses in a 200 square, and the knob's body takes 0.87 of
    // it, 83.52.
    const float knobRadius = 0.87f * 96.0f;

    for (const bool dark : { true, false })
    {
        lookAndFeel.setDarkTheme (dark);
        for (const bool imageKnob : { true, false })
        {
            for (const float position : { 0.0f, 0.3f, 0.75f })
            {
                // For position 0.75 the angle is 1.2, so halfway out, at 41.76, the pointer is
                // probed at (139, 85) and the opposite side at (61, 115).
                const auto angle = -2.4f + position * 4.8f;
                const auto image = drawKnob (lookAndFeel, imageKnob, position);
                const auto onPointer = pointAt (centre, angle, 0.5f * knobRadius);
                const auto opposite = pointAt (centre, angle + juce::MathConstants<float>::pi, 0.5f * knobRadius);
                EXPECT_TRUE (coloursMatch (pixelAt (image, onPointer.x, onPointer.y), accent, 3))
                    << (imageKnob ? "image" : "drawn") << " knob at " << position << (dark ? " dark" : " light");
                // The wide tolerance makes this check stricter: even a colour only roughly like
                // the accent fails it. Together with the probe above it shows that the pointer
                // extends to one side only.
                EXPECT_FALSE (coloursMatch (pixelAt (image, opposite.x, opposite.y), accent, 40));
            }
        }
    }
}

TEST (LookAndFeel, DrawnKnobBodyAndTicksFollowItsThemeAtPaint)
{
    zlv::ZLVLookAndFeel lookAndFeel;
    const juce::Point<float> centre (100.0f, 100.0f);
    // A tick above the knob, clear of its shadows.
    const auto tick = pointAt (centre, -2.4f + 0.4f * 4.8f, 0.985f * 96.0f);
    // The lower right of the body, away from the sheen and the pointer at the start.
    const auto body = pointAt (centre, 2.4f, 0.6f * 0.87f * 96.0f);

    // Indexed by the theme flag: [0] is light, [1] is dark.
    juce::Colour tickColours[2], bodyColours[2];
    for (const bool dark : { true, false })
    {
        lookAndFeel.setDarkTheme (dark);
        const auto image = drawKnob (lookAndFeel, false, 0.0f);
        // The tick is thin and may fall between pixels, so the strongest of the 5 x 5 pixels
        // around the point stands for it.
        tickColours[dark] = strongestPixelNear (image, tick, 2);
        bodyColours[dark] = pixelAt (image, body.x, body.y);
    }
    // A thin line covers its pixels only in part, which on a clear image lowers the alpha but
    // keeps the colour. Making the pixel opaque leaves just the colour to compare.
    EXPECT_TRUE (coloursMatch (tickColours[1].withAlpha (1.0f), juce::Colour (0xff8a8478), 3));
    EXPECT_TRUE (coloursMatch (tickColours[0].withAlpha (1.0f), juce::Colour (0xff6b665c), 3));
    EXPECT_LT (bodyColours[1].getBrightness(), 0.35f);
    EXPECT_GT (bodyColours[0].getBrightness(), 0.6f);
}

TEST (LookAndFeel, CentreTickIsDrawnOnlyWhenAsked)
{
    zlv::ZLVLookAndFeel lookAndFeel;
    // Straight up, at the middle of the travel: it starts below the ordinary tick there and covers it.
    const auto belowTick = pointAt ({ 100.0f, 100.0f }, 0.0f, 88.0f); // the pixel row from 0.906 r to 0.917 r
    const auto onTick = pointAt ({ 100.0f, 100.0f }, 0.0f, 1.0f * 96.0f);
    // Position 0 turns the pointer to the lower left, so accent found at the top can only come
    // from the centre tick.
    const auto withTick = drawKnob (lookAndFeel, false, 0.0f, true);
    EXPECT_TRUE (coloursMatch (pixelAt (withTick, belowTick.x, belowTick.y), accent, 3));
    EXPECT_TRUE (coloursMatch (pixelAt (withTick, onTick.x, onTick.y), accent, 3));
    const auto without = drawKnob (lookAndFeel, false, 0.0f, false);
    EXPECT_EQ (pixelAt (without, belowTick.x, belowTick.y).getAlpha(), 0);
    // The ordinary tick may still be drawn here, so the pixel need not be clear, only far from the
    // accent.
    EXPECT_FALSE (coloursMatch (pixelAt (without, onTick.x, onTick.y), accent, 40));
}

TEST (LookAndFeel, SegmentsRoundOnlyTheirOuterCornersAndDivideTheirRightEdge)
{
    struct Case
    {
        const char* edge;
        bool leftRound, rightRound, divider;
    };
    const Case cases[] = {
        { "solo", true, true, false },
        { "left", true, false, true },
        { "mid", false, false, true },
        { "right", false, true, false },
    };
    const auto face = juce::Colour (0xff433c34);
    zlv::ZLVLookAndFeel lookAndFeel;
    for (const bool dark : { true, false })
    {
        lookAndFeel.setDarkTheme (dark);
        for (const auto& c : cases)
        {
            juce::TextButton button;
            // The button does not own the look-and-feel, which is declared outside the loops so
            // that it outlives each button.
            button.setLookAndFeel (&lookAndFeel);
            button.setColour (juce::TextButton::buttonColourId, face);
            button.getProperties().set ("zlvSegEdge", c.edge);
            button.setBounds (0, 0, 100, 40);
            const auto image = renderComponent (button);

            // A square corner shows the face right into the last pixel and a rounded one does not.
            // The lower right probe is at y = 39, beyond the divider's end at 37, so a divider
            // cannot be mistaken for rounding.
            EXPECT_EQ (coloursMatch (pixelAt (image, 0, 0), face, 3), ! c.leftRound) << c.edge;
            EXPECT_EQ (coloursMatch (pixelAt (image, 99, 39), face, 3), ! c.rightRound) << c.edge;
            // The divider runs on the right edge from 3 to h - 3, in the window background.
            const auto edgeMiddle = pixelAt (image, 99, 20);
            EXPECT_EQ (! coloursMatch (edgeMiddle, face, 3), c.divider) << c.edge;
            if (c.divider)
            {
                // The blend is 0.35 * 0.5 = 0.175, so the edge keeps 82.5 % of the face. The face
                // is the same in both themes, and only the background mixed into it changes.
                const auto expected = face.interpolatedWith (zlv::palette::windowBackground (dark), 0.35f * 0.5f);
                EXPECT_TRUE (coloursMatch (edgeMiddle, expected, 3)) << c.edge << (dark ? " dark" : " light");
                // Above the divider's start at 3, the edge still has to be plain face.
                EXPECT_TRUE (coloursMatch (pixelAt (image, 99, 1), face, 3)) << c.edge;
            }
            button.setLookAndFeel (nullptr);
        }
    }
}

TEST (LookAndFeel, PlainButtonHasARoundedFaceWithItsEdgeAndHighlightLine)
{
    zlv::ZLVLookAndFeel lookAndFeel;
    const auto face = juce::Colour (0xff433c34);
    juce::TextButton button;
    button.setLookAndFeel (&lookAndFeel);
    button.setColour (juce::TextButton::buttonColourId, face);
    button.setBounds (0, 0, 100, 40);
    const auto image = renderComponent (button);

    EXPECT_EQ (pixelAt (image, 0, 0).getAlpha(), 0);
    // The button has no text, so its middle is bare face and can be compared exactly.
    EXPECT_EQ (pixelAt (image, 50, 20), face);
    EXPECT_GT (pixelAt (image, 50, 1).getBrightness(), face.getBrightness()); // the highlight line
    EXPECT_LT (pixelAt (image, 50, 39).getBrightness(), face.getBrightness()); // the dark edge
    button.setLookAndFeel (nullptr);
}

TEST (LookAndFeel, ToggleShowsItsTickOnlyWhenOn)
{
    zlv::ZLVLookAndFeel lookAndFeel;
    juce::ToggleButton toggle ("ALWAYS");
    toggle.setLookAndFeel (&lookAndFeel);
    toggle.setColour (juce::ToggleButton::tickColourId, accent);
    toggle.setColour (juce::ToggleButton::tickDisabledColourId, juce::Colour (0xff8a8478));
    toggle.setColour (juce::ToggleButton::textColourId, juce::Colour (0xffefe9dc));
    toggle.setBounds (0, 0, 160, 30);

    // The box and text are centred together in the 160 wide toggle, with 26 added to the text for
    // the box and the space beside it. A text 60 wide would make 86 in total and put the box at x
    // = 37.
    const auto total = Fonts::getTextWidth (Fonts::regular (17.0f), "ALWAYS") + 26.0f;
    const auto x0 = juce::roundToInt (80.0f - total / 2.0f);
    const juce::Rectangle<int> box (x0, 6, 19, 19);

    const auto off = renderComponent (toggle);
    // Taking 3 off each side leaves the 13 x 13 inside of the box, without its outline, so only a
    // tick can add accent pixels there.
    EXPECT_EQ (countPixelsNear (off, box.reduced (3), accent, 8), 0);
    // The outline's pixels are blended at their edges, hence the wide tolerance and a lower bound
    // instead of an exact count.
    EXPECT_GT (countPixelsNear (off, box, juce::Colour (0xff8a8478), 40), 20); // the box outline

    toggle.setToggleState (true, juce::dontSendNotification);
    EXPECT_GT (countPixelsNear (renderComponent (toggle), box.reduced (3), accent, 8), 15);
    toggle.setLookAndFeel (nullptr);
}
