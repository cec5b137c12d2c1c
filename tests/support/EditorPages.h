#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace morva::test
{
// The page tab with this caption in an editor: a text button in a radio group.
juce::TextButton* findPageTab (juce::Component& editor, const juce::String& caption);

// Shows that page as a click on its tab does: the tab lights (its radio group clears the others)
// and runs its click. False when the editor has no such tab.
bool showPage (juce::Component& editor, const juce::String& caption);

// The first descendant of that type, depth first; null when there is none.
template <typename ComponentType>
ComponentType* findDescendant (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* found = dynamic_cast<ComponentType*> (child))
            return found;
        if (auto* found = findDescendant<ComponentType> (*child))
            return found;
    }
    return nullptr;
}
} // namespace morva::test
