/*
 * Checks a gear button, a grain overlay and a turned word by what they draw: points tested against
 * a path, and pixels read back from images painted in memory. The gear tests place most probes by
 * angle and radius through pointAt, on the bare path and on rendered pixels, where antialiasing
 * calls for margins. The word test lays out the same text itself, then compares the box from
 * inkBounds and the single pixels with those outlines.
 */
#include <gtest/gtest.h>

#include "tests/support/UiHarness.h"
#include "ui/Fonts.h"
#include "ui/GearButton.h"
#include "ui/GrainOverlay.h"
#include "ui/RotatedText.h"

using morva::test::coloursMatch;
using morva::test::pixelAt;

namespace
{
// The point at angle t (clockwise from straight up) and distance d from the centre.
juce::Point<float> pointAt (juce::Point<float> centre, float angle, float distance)
{
    // The cosine is subtracted because y grows downwards. From (15, 15), an angle of pi / 2 and a
    // distance of 8.2 give (23.2, 15), to the right.
    return { centre.x + distance * std::sin (angle), centre.y - distance * std::cos (angle) };
}

// The bounding box of every pixel with some ink.
juce::Rectangle<int> inkBounds (const juce::Image& image)
{
    // Stays empty when no pixel has an alpha above 64; that limit keeps the faintest antialiased
    // fringe from widening the box.
    juce::Rectangle<int> bounds;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 64)
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });
    return bounds;
}

} // namespace

TEST (GearButton, TeethBodyAndHoleScaleWithTheButton)
{
    struct Case
    {
        float side, outer; // outer radius R; body 0.62 R, hole 0.42 of the body
    };
    // In both cases R is half the side less one, so the path starts at 1 on both axes. A side of
    // 30 gives R 14, body 8.68 and hole 3.65.
    for (const auto& c : { Case { 30.0f, 14.0f }, Case { 34.0f, 16.0f } })
    {
        const auto gear = zlv::GearButton::makeGearPath (c.side, c.side);
        const juce::Point<float> centre (c.side / 2.0f, c.side / 2.0f);
        const auto body = 0.62f * c.outer;
        const auto hole = 0.42f * body;

        const auto bounds = gear.getBounds();
        EXPECT_NEAR (bounds.getX(), 1.0f, 0.01f) << c.side;
        EXPECT_NEAR (bounds.getY(), 1.0f, 0.01f) << c.side;
        EXPECT_NEAR (bounds.getWidth(), 2.0f * c.outer, 0.01f) << c.side;
        EXPECT_NEAR (bounds.getHeight(), 2.0f * c.outer, 0.01f) << c.side;

        EXPECT_FALSE (gear.contains (centre)) << "the hole";
        EXPECT_FALSE (gear.contains (centre + juce::Point<float> (0.9f * hole, 0.0f)));
        EXPECT_TRUE (gear.contains (centre + juce::Point<float> ((hole + body) / 2.0f, 0.0f))) << "the body";
        for (int k = 0; k < 8; ++k)
        {
            const auto toothAngle = (float) k * juce::MathConstants<float>::twoPi / 8.0f;
            // Halfway between body and tip, 11.34 for a side of 30: beyond the body, so only a
            // tooth can cover the point. The eight teeth are 45 degrees apart, and 22.5 degrees
            // further lies the middle of a gap.
            const auto tip = (body + c.outer) / 2.0f;
            EXPECT_TRUE (gear.contains (pointAt (centre, toothAngle, tip))) << "tooth " << k;
            EXPECT_FALSE (gear.contains (pointAt (centre, toothAngle + juce::MathConstants<float>::pi / 8.0f, tip))) << "gap " << k;
        }
    }
}

TEST (GearButton, IsSolidFromItsHoleToTheTipOfEveryToothAtEveryWindowScale)
{
    // Each tooth reaches one unit into the body; that overlap is ink like the rest.
    const auto path = zlv::GearButton::makeGearPath (30.0f, 30.0f);
    // 8.2 lies inside the body's radius of 8.68 by less than the one unit of overlap. Under an
    // even-odd fill an area covered twice would count as outside and fail here.
    for (int k = 0; k < 8; ++k)
        EXPECT_TRUE (path.contains (pointAt ({ 15.0f, 15.0f }, (float) k * juce::MathConstants<float>::pi / 4.0f, 8.2f)))
            << "tooth " << k;

    zlv::GearButton gear ("GearButton");
    gear.setBounds (0, 0, 30, 30);
    for (const float scale : { 0.6375f, 0.95625f })   // the window at 100 % and 150 %
    {
        const auto image = morva::test::renderComponent (gear, scale);
        const juce::Point<float> centre (15.0f * scale, 15.0f * scale);
        for (int k = 0; k < 8; ++k)
        {
            const auto angle = (float) k * juce::MathConstants<float>::pi / 4.0f;
            // from just outside the hole (3.65) to just inside the tip (14), one pixel at a time
            for (float radius = 4.8f * scale; radius <= 13.0f * scale; radius += 1.0f)
            {
                const auto p = pointAt (centre, angle, radius);
                // The radii keep at least one unit from the hole and the tip, about 0.64 pixel at
                // the smaller scale, so soft edges stay above 200. Dividing by the scale reports
                // the radius in the button's own units.
                EXPECT_GE (pixelAt (image, (int) p.x, (int) p.y).getAlpha(), 200)
                    << "scale " << scale << ", tooth " << k << ", radius " << radius / scale;
            }
        }
        EXPECT_EQ (pixelAt (image, (int) centre.x, (int) centre.y).getAlpha(), 0) << "the hole";
    }
}

TEST (GearButton, NarrowerThanTwoUnitsItDrawsNothing)
{
    zlv::GearButton gear ("GearButton");
    // Half the side less one would be a negative radius here, -0.5 for a width of 1.
    gear.setBounds (0, 0, 1, 30);
    juce::Image image (juce::Image::ARGB, 1, 30, true);
    juce::Graphics g (image);
    gear.paintButton (g, false, false);
    for (int y = 0; y < 30; ++y)
        EXPECT_EQ (image.getPixelAt (0, y).getAlpha(), 0) << y;
}

TEST (GearButton, PaintsInTheLabelColourAndInTheAccentUnderTheMouse)
{
    zlv::GearButton gear ("GearButton");
    EXPECT_EQ (gear.getName(), "GearButton");
    gear.setBounds (0, 0, 30, 30);
    const juce::Point<int> onBody (15 + 6, 15);

    // One button serves both themes, so it passes only if its colour follows the theme at painting
    // time. The accent is the same in both; only the label colour differs.
    for (const bool dark : { true, false })
    {
        const morva::test::ScopedDarkMode theme (dark);
        for (const bool highlighted : { false, true })
        {
            juce::Image image (juce::Image::ARGB, 30, 30, true);
            juce::Graphics g (image);
            gear.paintButton (g, highlighted, false);
            const auto expected = highlighted ? juce::Colour (0xffe8503f) : juce::Colour (dark ? 0xffb4ae9f : 0xff656054);
            EXPECT_TRUE (coloursMatch (pixelAt (image, onBody.x, onBody.y), expected, 1)) << dark << highlighted;
            EXPECT_EQ (pixelAt (image, 15, 15).getAlpha(), 0);
            EXPECT_EQ (pixelAt (image, 0, 0).getAlpha(), 0); // no background
        }
    }
}

TEST (GrainOverlay, LaysTheGrainFaintlyOverEverythingAndTakesNoClicks)
{
    juce::Component editor;
    editor.setBounds (0, 0, 480, 320);
    // A component starts invisible, and getComponentAt finds only visible ones.
    editor.setVisible (true);
    zlv::GrainOverlay overlay;
    editor.addAndMakeVisible (overlay);
    overlay.setBounds (editor.getLocalBounds());

    // Both start as true, so the checks hold only if the call really writes false.
    bool clickInterceptedBySelf = true, clickInterceptedByChildren = true;
    overlay.getInterceptsMouseClicks (clickInterceptedBySelf, clickInterceptedByChildren);
    EXPECT_FALSE (clickInterceptedBySelf);
    EXPECT_FALSE (clickInterceptedByChildren);
    EXPECT_EQ (editor.getComponentAt (100, 100), &editor);

    juce::Image image (juce::Image::ARGB, 480, 320, true);
    {
        juce::Graphics g (image);
        // A middle grey leaves room for the grain to lighten as well as to darken.
        g.fillAll (juce::Colour (0xff808080));
        overlay.paintEntireComponent (g, true);
    }
    int changed = 0, largest = 0;
    for (int y = 0; y < 320; y += 3)
        for (int x = 0; x < 480; x += 3)
        {
            const auto difference = std::abs ((int) image.getPixelAt (x, y).getGreen() - 0x80);
            changed += difference > 0 ? 1 : 0;
            largest = std::max (largest, difference);
        }
    // Every third pixel gives 160 columns and 107 rows, 17120 samples; more than a quarter, 4280,
    // must differ from the grey.
    EXPECT_GT (changed, 160 * 107 / 4);
    EXPECT_LE (largest, 20);
}

TEST (RotatedText, TheHeaderWordTurnsAboutItsOwnCentre)
{
    const auto font = zlv::Fonts::bold (128.0f).withHorizontalScale (0.9f);
    const juce::Rectangle<float> box (40.0f, 60.0f, 700.0f, 130.0f);
    const auto render = [&] (float angle)
    {
        juce::Image image (juce::Image::ARGB, 800, 300, true);
        juce::Graphics g (image);
        zlv::drawRotatedText (g, "MORVA", box, font, juce::Colours::white, juce::Justification::topLeft, 3.8f, angle);
        return image;
    };

    // The expected outlines come from the same font, box and justification, on one line and with
    // no horizontal squeezing.
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (font, "MORVA", box.getX(), box.getY(), box.getWidth(), box.getHeight(), juce::Justification::topLeft, 1, 1.0f);
    juce::Path outlines;
    glyphs.createPath (outlines);
    const auto plain = outlines.getBounds();
    // The pivot is the centre of the letters' bounds, not of the wider box they are laid out in.
    const auto turn = juce::AffineTransform::rotation (zlv::headerWordAngle, plain.getCentreX(), plain.getCentreY());
    // This boxes the turned corners of the upright bounds, which can be larger than a tight box
    // around the turned letters; the checks on it allow 3.5 pixels instead of 2.5.
    const auto turned = outlines.getBoundsTransformed (turn);

    // The stroke adds half its width on every side.
    const auto upright = inkBounds (render (0.0f)).toFloat();
    EXPECT_LT (upright.getPosition().getDistanceFrom (plain.expanded (1.9f).getPosition()), 2.5f);
    EXPECT_NEAR (upright.getHeight(), plain.getHeight() + 3.8f, 2.5f);

    const auto rotatedImage = render (zlv::headerWordAngle);
    const auto rotated = inkBounds (rotatedImage).toFloat();
    EXPECT_NEAR (rotated.getX(), turned.getX() - 1.9f, 3.5f);
    EXPECT_NEAR (rotated.getY(), turned.getY() - 1.9f, 3.5f);
    EXPECT_NEAR (rotated.getWidth(), turned.getWidth() + 3.8f, 3.5f);
    EXPECT_NEAR (rotated.getHeight(), turned.getHeight() + 3.8f, 3.5f);

    // Every point inside the turned outlines is inked; many inside the upright ones are not.
    auto turnedPath = outlines;
    // Turns a copy, since the upright outlines are still needed for the comparison below.
    turnedPath.applyTransform (turn);
    int insideTurned = 0, missedTurned = 0, missedUpright = 0;
    for (int y = 0; y < rotatedImage.getHeight(); y += 2)
        for (int x = 0; x < rotatedImage.getWidth(); x += 2)
        {
            const auto inked = rotatedImage.getPixelAt (x, y).getAlpha() > 128;
            const juce::Point<float> centre ((float) x + 0.5f, (float) y + 0.5f);
            if (turnedPath.contains (centre))
            {
                ++insideTurned;
                missedTurned += inked ? 0 : 1;
            }
            if (outlines.contains (centre))
                missedUpright += inked ? 0 : 1;
        }
    // Guards the next check, which would pass trivially if no sample fell inside the letters.
    EXPECT_GT (insideTurned, 1000);
    // Zero is reachable because the stroke carries the ink 1.9 beyond the outlines, so their
    // antialiased edge lies outside the sampled points.
    EXPECT_EQ (missedTurned, 0);
    // A word left upright would miss almost none of these; with 1000 points inside, more than 50
    // must be bare.
    EXPECT_GT (missedUpright, insideTurned / 20);
}
