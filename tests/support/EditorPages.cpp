/*
 * Switches editor pages as a click would, by finding the tab button and running its handler.
 */
#include "tests/support/EditorPages.h"

namespace morva::test
{
juce::TextButton* findPageTab (juce::Component& editor, const juce::String& caption)
{
    for (auto* child : editor.getChildren())
    {
        // A radio group tells a tab from an ordinary button with the same caption.
        if (auto* button = dynamic_cast<juce::TextButton*> (child);
            button != nullptr && button->getButtonText() == caption && button->getRadioGroupId() != 0)
            return button;
        if (auto* found = findPageTab (*child, caption))
            return found;
    }
    return nullptr;
}

bool showPage (juce::Component& editor, const juce::String& caption)
{
    auto* tab = findPageTab (editor, caption);
    if (tab == nullptr)
        return false;
    // Set silently, so the handler runs just once, from the call below.
    tab->setToggleState (true, juce::dontSendNotification);
    if (tab->onClick)
        tab->onClick();
    return true;
}
} // namespace morva::test
