#include <gtest/gtest.h>

#include "tests/support/UiHarness.h"
#include "ui/ZLVKeyboard.h"

// JUCE's keyboard plays a note only where its window says the mouse is on it, so this runs in a
// real window.
TEST (KeyboardWindow, APressPlaysItsNoteIntoTheKeyboardState)
{
    juce::MidiKeyboardState state;
    zlv::ZLVKeyboard keyboard (state, juce::KeyboardComponentBase::horizontalKeyboard);
    keyboard.setKeyWidth (40.0f);
    keyboard.setBounds (0, 0, 22 * 40, 150);
    const morva::test::ScopedDesktopWindow window (keyboard);
    ASSERT_NE (window.getPeer(), nullptr);

    morva::test::MouseDriver mouse (keyboard);
    for (const int note : { 48, 50, 61, 84 })
    {
        const auto key = keyboard.getRectangleForKey (note);
        const juce::Point<float> press (key.getCentreX(), key.getY() + 0.3f * key.getHeight());
        mouse.down (press);
        EXPECT_TRUE (state.isNoteOn (1, note)) << note;
        mouse.up (press);
        EXPECT_FALSE (state.isNoteOn (1, note)) << note;
    }
}
