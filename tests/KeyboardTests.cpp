/*
 * Checks the on-screen keyboard's key range, labels and painted colours. KeyboardOnState builds a
 * visible keyboard of fixed size on its own MIDI state, so the key rectangles are known pixel
 * areas. The drawing test changes that state first, then renders once and probes the image at
 * points taken from those rectangles.
 */
#include <gtest/gtest.h>

#include "tests/support/UiHarness.h"
#include "ui/ZLVKeyboard.h"

using morva::test::coloursMatch;
using morva::test::pixelAt;

namespace
{
struct KeyboardOnState
{
    // Notes 48 to 84 are three octaves of seven white keys plus the top C, 22 in all, so at 40
    // pixels each they fill the 880 pixel width exactly.
    KeyboardOnState()
    {
        keyboard.setKeyWidth (40.0f);
        keyboard.setBounds (0, 0, 22 * 40, 150);
        keyboard.setVisible (true);
    }

    // The keyboard is built on this state, so the state has to be declared first and outlive it.
    juce::MidiKeyboardState state;
    zlv::ZLVKeyboard keyboard { state, juce::KeyboardComponentBase::horizontalKeyboard };
};
} // namespace

TEST (Keyboard, SpansC4ToC7WithoutScrollButtons)
{
    KeyboardOnState k;
    EXPECT_EQ (k.keyboard.getRangeStart(), 48);
    EXPECT_EQ (k.keyboard.getRangeEnd(), 84);
    EXPECT_EQ (k.keyboard.getLowestVisibleKey(), 48);
    EXPECT_EQ (k.keyboard.getWhiteNoteText (48), "C4");
    EXPECT_EQ (k.keyboard.getWhiteNoteText (60), "C5");
    EXPECT_EQ (k.keyboard.getWhiteNoteText (84), "C7");
    for (auto* child : k.keyboard.getChildren())
        EXPECT_FALSE (child->isVisible());
    // All 22 white keys fit the width.
    EXPECT_LE (k.keyboard.getRectangleForKey (84).getRight(), 22.0f * 40.0f + 0.5f);
}

TEST (Keyboard, DrawsItsKeysInTheEditorsColours)
{
    KeyboardOnState k;
    k.state.noteOn (1, 52, 1.0f);
    const auto image = morva::test::renderComponent (k.keyboard);

    // Note 50 lies between the black keys 49 and 51, which leaves the top of its centre column
    // white.
    const auto white = k.keyboard.getRectangleForKey (50).toNearestInt();
    const auto top = pixelAt (image, white.getCentreX(), white.getY() + 1);
    const auto bottom = pixelAt (image, white.getCentreX(), white.getBottom() - 1);
    EXPECT_TRUE (coloursMatch (top, juce::Colour (0xffece8dc), 4));
    EXPECT_TRUE (coloursMatch (bottom, juce::Colour (0xffc7c3b9), 4));
    // Its left edge, below the black keys.
    EXPECT_TRUE (coloursMatch (pixelAt (image, white.getX(), white.getBottom() - 10), juce::Colour (0xffaeaba2), 2));

    // A held key takes the accent overlay at 0.35.
    const auto held = k.keyboard.getRectangleForKey (52).toNearestInt();
    // Both probes lie 30 pixels above the bottom edge, so the shading there is the same and only
    // the overlay differs.
    const auto heldMiddle = pixelAt (image, held.getCentreX(), held.getBottom() - 30);
    const auto plainMiddle = pixelAt (image, white.getCentreX(), white.getBottom() - 30);
    EXPECT_TRUE (coloursMatch (heldMiddle, plainMiddle.interpolatedWith (juce::Colour (0xffe8503f), 0.35f), 3));

    const auto black = k.keyboard.getRectangleForKey (49).toNearestInt();
    EXPECT_TRUE (coloursMatch (pixelAt (image, black.getCentreX(), black.getY() + 1), juce::Colour (0xff565553).interpolatedWith (juce::Colour (0xff716f6e), 0.5f), 6));
    EXPECT_TRUE (coloursMatch (pixelAt (image, black.getCentreX(), black.getBottom() - 1), juce::Colour (0xff151411), 4));
}
