#pragma once

#include "editor/PluginEditor.h"
#include "tests/support/UiHarness.h"

#include <gtest/gtest.h>

#include <memory>

namespace morva::test
{
// An instrument editor open on a real processor with its first preset's short zone files. The
// process-wide theme flag goes back to light afterwards, as a new process starts.
class InstrumentEditorFixture : public ::testing::Test
{
public:
    ~InstrumentEditorFixture() override;

    void openEditor();
    void closeEditor() { editor.reset(); }

    ZLVSubforgeAudioProcessor& getProcessor() noexcept { return instrument.getProcessor(); }
    ZLVSubforgeAudioProcessorEditor& getEditor() { return *editor; }
    EditorContent& getContent() { return editor->getContent(); }

    // One tick of the content's 33 ms timer.
    void tick() { getContent().timerCallback(); }

    // Mouse input in the content's design units.
    MouseDriver& mouse() { return *mouseDriver; }
    void clickOn (juce::Component& child);

    // The first button below root whose text is that, or nullptr.
    static juce::Button* findButton (juce::Component& root, const juce::String& text);

private:
    InstrumentFixture instrument;
    std::unique_ptr<ZLVSubforgeAudioProcessorEditor> editor;
    std::unique_ptr<MouseDriver> mouseDriver;
};
} // namespace morva::test
