// The built standalone program in a real window on an X server, used the way a user uses it: the
// pointer clicks the page tabs, the gear, a scale button and DARK at the window's coordinates,
// the window is closed from outside as a window manager closes it, and the next start comes back
// at the size and in the theme the user left.

#include "processor/PresetLibrary.h"
#include "tests/endtoend/EditorWindow.h"
#include "tests/endtoend/ProgramFixture.h"

namespace
{
using namespace morva::test;

constexpr float defaultScale = EditorWindow::defaultScale;
constexpr float largestScale = EditorWindow::largestScale;
const auto editorSizeFor = EditorWindow::editorSizeFor;

// Places in the editor's design units, from its layout.
namespace Design
{
const juce::Point<int> fxTab { 1170, 87 }, sidechainTab { 1328, 87 }, gear { 1439, 87 };
// The page tab's fill beside its caption.
const juce::Point<int> sidechainTabFill { 1262, 100 };
const juce::Point<int> presetNext { 1131, 203 };
// In the settings panel's box.
const juce::Point<int> scale150 { 1119, 375 }, darkTheme { 1026, 469 }, closeSettings { 1194, 239 };
// The fill of the 100 %, 150 % and DARK buttons, beside their captions.
const juce::Point<int> scale100Fill { 675, 375 }, scale150Fill { 1050, 375 }, darkThemeFill { 870, 469 };
// Beside every page's controls on MAIN; on the FX and SIDECHAIN pages inside their panel.
const juce::Point<int> leftEdge { 46, 700 };
// Inside the FX page's panel; between the SIDECHAIN page's panel and its display.
const juce::Point<int> panelGap { 303, 500 };
// In the header, outside the settings panel's box.
const juce::Point<int> header { 700, 150 };
} // namespace Design

class StandaloneWindow : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE (ProgramFixture::SetUp());

        // The first two presets in name order, rendered short: the program starts on the
        // first, and its next-preset arrow loads the second.
        const PresetLibrary library;
        const auto& sorted = library.getSortedEntries();
        ASSERT_GE (sorted.size(), 2u);
        firstPreset = sorted[0]->id;
        secondPreset = sorted[1]->id;

        juce::String problem;
        ASSERT_TRUE (folders.renderPresets ({ firstPreset, secondPreset }, 1.0, problem)) << problem;
    }

    juce::String firstPreset, secondPreset;
};
} // namespace

TEST_F (StandaloneWindow, PagesGearScaleAndThemeByPointerThenClosedItKeepsThemForTheNextStart)
{
    juce::Point<int> frame;   // what the standalone window adds around the editor

    {
        ChildProgram program;
        std::unique_ptr<ProgramWindow> window;
        ASSERT_NO_FATAL_FAILURE (start (program, window));
        EditorWindow editor (*window, defaultScale);

        frame = window->getScreenBounds().getBottomRight() - window->getScreenBounds().getPosition()
              - editorSizeFor (defaultScale);
        ASSERT_TRUE (frame.x >= 0 && frame.x <= 16 && frame.y >= 0 && frame.y <= 60)
            << "a new program's window is " << window->getScreenBounds().toString() << ", not the 954 x 670 editor in a frame";

        // A new program opens on MAIN in the light theme.
        ASSERT_TRUE (waitUntil (timeoutMs, [&] { return isLight (editor.brightnessAt (Design::leftEdge)); }))
            << "MAIN did not show the light window background at its left edge: " << window->getLastProblem();

        ASSERT_TRUE (editor.click (Design::fxTab)) << window->getLastProblem();
        EXPECT_TRUE (waitUntil (timeoutMs, [&]
        {
            return isDark (editor.brightnessAt (Design::leftEdge)) && isDark (editor.brightnessAt (Design::panelGap));
        })) << "the FX tab did not show the FX page's panel";

        ASSERT_TRUE (editor.click (Design::sidechainTab)) << window->getLastProblem();
        EXPECT_TRUE (waitUntil (timeoutMs, [&]
        {
            return isDark (editor.brightnessAt (Design::leftEdge)) && isLight (editor.brightnessAt (Design::panelGap));
        })) << "the SIDECHAIN tab did not show the SIDECHAIN page's panel beside its display";
        EXPECT_TRUE (isLitAccent (editor.colourAt (Design::sidechainTabFill)));

        // The gear opens the settings panel, which dims the editor around its box. (A program
        // slow to paint shows half-painted frames: each step waits for the panel's own lit
        // button before the next click.)
        ASSERT_TRUE (editor.click (Design::gear)) << window->getLastProblem();
        ASSERT_TRUE (waitUntil (timeoutMs, [&]
        {
            return ! isLitAccent (editor.colourAt (Design::sidechainTabFill)) && isLitAccent (editor.colourAt (Design::scale100Fill));
        })) << "the gear did not open the settings panel over the editor";

        ASSERT_TRUE (editor.click (Design::scale150)) << window->getLastProblem();
        const auto largeWindow = editorSizeFor (largestScale) + frame;
        ASSERT_TRUE (waitUntil (timeoutMs, [&]
        {
            const auto bounds = window->getScreenBounds();
            return bounds.getWidth() == largeWindow.x && bounds.getHeight() == largeWindow.y;
        })) << "150 % gave the window " << window->getScreenBounds().toString();
        editor.setScale (largestScale);
        ASSERT_TRUE (waitUntil (timeoutMs, [&] { return isLitAccent (editor.colourAt (Design::scale150Fill)); }))
            << "the editor was not drawn at 150 %";

        ASSERT_TRUE (editor.click (Design::darkTheme)) << window->getLastProblem();
        ASSERT_TRUE (waitUntil (timeoutMs, [&]
        {
            return isLitAccent (editor.colourAt (Design::darkThemeFill)) && editor.brightnessAt (Design::header) < 0.12f;
        })) << "DARK did not darken the dimmed editor";

        ASSERT_TRUE (editor.click (Design::closeSettings)) << window->getLastProblem();
        ASSERT_TRUE (waitUntil (timeoutMs, [&] { return isLitAccent (editor.colourAt (Design::sidechainTabFill)); }))
            << "the settings panel's close button left it open";
        EXPECT_TRUE (isDark (editor.brightnessAt (Design::header))) << "the theme did not turn dark";

        ASSERT_TRUE (editor.click (Design::presetNext)) << window->getLastProblem();

        ASSERT_NO_FATAL_FAILURE (closeAndExpectCleanExit (program));
    }

    // Closed from its window, it kept what the user chose for its next start.
    const auto state = savedProcessorState (folders.settingsFile());
    ASSERT_NE (state, nullptr) << "the settings file holds no processor state";
    EXPECT_FLOAT_EQ ((float) state->getDoubleAttribute ("uiScale"), largestScale);
    EXPECT_EQ (state->getIntAttribute ("uiDarkMode", -1), 1);
    EXPECT_EQ (state->getStringAttribute ("presetId"), secondPreset) << "the next-preset arrow did not load "
                                                                     << secondPreset << " (the start-up preset is "
                                                                     << firstPreset << ")";

    {
        ChildProgram program;
        std::unique_ptr<ProgramWindow> window;
        ASSERT_NO_FATAL_FAILURE (start (program, window));
        EditorWindow editor (*window, largestScale);

        const auto expected = editorSizeFor (largestScale) + frame;
        EXPECT_TRUE (waitUntil (timeoutMs, [&]
        {
            const auto bounds = window->getScreenBounds();
            return bounds.getWidth() == expected.x && bounds.getHeight() == expected.y;
        })) << "the second start's window is " << window->getScreenBounds().toString();
        EXPECT_TRUE (waitUntil (timeoutMs, [&] { return isDark (editor.brightnessAt (Design::header)); }))
            << "the second start is not in the dark theme";

        ASSERT_NO_FATAL_FAILURE (closeAndExpectCleanExit (program));
    }
}
