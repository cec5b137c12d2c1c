/*
 * Runs a table of key presses against a popup and checks two results per key, what keyPressed
 * returns and whether the popup still shows.
 */
#include "tests/support/EscapeKey.h"

#include <gtest/gtest.h>

namespace morva::test
{
void expectOnlyPlainEscapeCloses (juce::Component& popup, const std::function<void()>& open)
{
    struct Case
    {
        juce::KeyPress key;
        bool closes;
    };
    const Case cases[] = {
        { juce::KeyPress (juce::KeyPress::escapeKey), true },
        { juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0), false },
        { juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0), false },
        { juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::altModifier, 0), false },
        { juce::KeyPress ('a'), false },
    };
    for (const auto& c : cases)
    {
        // Without this the first case, which closes the popup, would leave it hidden for the four
        // that follow.
        open();
        EXPECT_EQ (popup.keyPressed (c.key), c.closes) << c.key.getTextDescription();
        EXPECT_EQ (popup.isVisible(), ! c.closes) << c.key.getTextDescription();
    }
}
} // namespace morva::test
