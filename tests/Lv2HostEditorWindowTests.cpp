#include <gtest/gtest.h>

#include "tests/support/BuiltBundles.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/UiHarness.h"

using namespace morva::test;

namespace
{
struct EditorCase
{
    PluginBundle lv2, vst3;
};

void PrintTo (const EditorCase& editorCase, std::ostream* stream) { PrintTo (editorCase.lv2, stream); }

class Lv2HostEditorWindow : public ::testing::TestWithParam<EditorCase>
{
};
} // namespace

// An LV2 host embeds the plug-in's X11 UI in a window of its own: the UI starts there and asks for
// the size the editor has in a VST3 host, while blocks play.
TEST_P (Lv2HostEditorWindow, TheEditorOpensEmbeddedAtItsVst3Size)
{
    // The hosted editor makes its windows while it is created.
    ignoreErrorsOfABareXServer();
    auto plugin = loadPlugin (GetParam().lv2);
    auto reference = loadPlugin (GetParam().vst3);
    ASSERT_NE (plugin, nullptr);
    ASSERT_NE (reference, nullptr);
    const std::unique_ptr<juce::AudioProcessorEditor> expected (reference->createEditorIfNeeded());
    const std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (expected, nullptr);
    ASSERT_NE (editor, nullptr);

    const ScopedDesktopWindow window (*editor);
    ASSERT_NE (window.getPeer(), nullptr);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 25; ++block)
    {
        buffer.clear();
        plugin->processBlock (buffer, midi);
        runMessageLoopFor (20);
    }
    EXPECT_EQ (editor->getWidth(), expected->getWidth());
    EXPECT_EQ (editor->getHeight(), expected->getHeight());
}

INSTANTIATE_TEST_SUITE_P (BothPlugins, Lv2HostEditorWindow,
                          ::testing::Values (EditorCase { instrumentLv2, instrumentVst3 }, EditorCase { effectLv2, effectVst3 }),
                          [] (const auto& info) { return info.param.lv2.lv2Uri == instrumentLv2Uri ? "Instrument" : "Effect"; });
