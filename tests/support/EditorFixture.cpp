/*
 * Opens the editor under test, pairs it with a mouse driver and finds or clicks its components.
 */
#include "tests/support/EditorFixture.h"

#include "processor/DarkMode.h"

namespace morva::test
{
InstrumentEditorFixture::~InstrumentEditorFixture()
{
    // The driver was built on the editor's content, so it goes first.
    mouseDriver.reset();
    editor.reset();
    darkModeEnabled.store (false);
}

void InstrumentEditorFixture::openEditor()
{
    mouseDriver.reset();
    editor = std::make_unique<ZLVSubforgeAudioProcessorEditor> (getProcessor());
    mouseDriver = std::make_unique<MouseDriver> (editor->getContent());
}

void InstrumentEditorFixture::clickOn (juce::Component& child)
{
    auto& content = getContent();
    // A component's bounds are in its parent's coordinates, so they are converted from there.
    const auto centre = content.getLocalArea (child.getParentComponent(), child.getBounds()).toFloat().getCentre();
    mouse().click (centre);
}

juce::Button* InstrumentEditorFixture::findButton (juce::Component& root, const juce::String& text)
{
    // Depth first: a child is checked before its descendants, and those before its next sibling.
    // The root itself is not checked.
    for (auto* child : root.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
            return button;
        if (auto* found = findButton (*child, text))
            return found;
    }
    return nullptr;
}
} // namespace morva::test
