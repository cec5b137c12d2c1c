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

// The share of sampled pixels that are not black, the colour of an empty embedding window.
float shareDrawn (const juce::Image& image)
{
    int drawn = 0, sampled = 0;
    for (int y = 0; y < image.getHeight(); y += 5)
        for (int x = 0; x < image.getWidth(); x += 5, ++sampled)
            drawn += image.getPixelAt (x, y).getBrightness() > 0.05f ? 1 : 0;
    return sampled > 0 ? (float) drawn / (float) sampled : 0.0f;
}
} // namespace

// An LV2 host embeds the plug-in's X11 UI in a window of its own: the editor opens there at the
// size it has in a VST3 host and draws itself while blocks play.
TEST_P (Lv2HostEditorWindow, TheEditorOpensEmbeddedAtItsVst3SizeAndDraws)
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
    EXPECT_EQ (editor->getWidth(), expected->getWidth());
    EXPECT_EQ (editor->getHeight(), expected->getHeight());

    // The plug-in draws from its own copy of JUCE, in its own time: on a busy machine that can take
    // a few seconds.
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    float drawn = 0.0f;
    for (int round = 0; round < 100 && drawn < 0.9f; ++round)
    {
        for (int block = 0; block < 5; ++block)
        {
            buffer.clear();
            plugin->processBlock (buffer, midi);
            runMessageLoopFor (20);
        }
        drawn = shareDrawn (captureScreen (editor->getScreenBounds()));
    }
    EXPECT_GT (drawn, 0.9f);
}

INSTANTIATE_TEST_SUITE_P (BothPlugins, Lv2HostEditorWindow,
                          ::testing::Values (EditorCase { instrumentLv2, instrumentVst3 }, EditorCase { effectLv2, effectVst3 }),
                          [] (const auto& info) { return info.param.lv2.lv2Uri == instrumentLv2Uri ? "Instrument" : "Effect"; });
