// The built standalone program in a real window on an X server, used the way a user uses it: the
// pointer clicks the page tabs, the gear, a scale button and DARK at the window's coordinates,
// the window is closed from outside as a window manager closes it, and the next start comes back
// at the size and in the theme the user left.

#include "processor/PlatformFolders.h"
#include "processor/PresetLibrary.h"
#include "tests/endtoend/BareWindowManager.h"
#include "tests/endtoend/ChildProgram.h"
#include "tests/endtoend/ProgramWindow.h"
#include "tests/support/SampleGenerator.h"
#include "tests/support/TestFolders.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace
{
using namespace morva::test;

constexpr float defaultScale = 0.6375f;
constexpr float largestScale = 0.95625f;

// The editor's size for a scale: the 1496 x 1051 design times the factor, rounded.
juce::Point<int> editorSizeFor (float scale)
{
    return { juce::roundToInt (scale * 1496.0f), juce::roundToInt (scale * 1051.0f) };
}

// Places in the editor's design units, from its layout.
namespace Design
{
const juce::Point<int> fxTab { 1170, 87 }, sidechainTab { 1328, 87 }, gear { 1439, 87 };
// The page tab's fill beside its caption.
const juce::Point<int> sidechainTabFill { 1262, 100 };
const juce::Point<int> presetNext { 1131, 203 };
// In the settings panel's box.
const juce::Point<int> scale150 { 1119, 375 }, darkTheme { 1026, 469 }, closeSettings { 1194, 239 };
// Beside every page's controls on MAIN; on the FX and SIDECHAIN pages inside their panel.
const juce::Point<int> leftEdge { 46, 700 };
// Inside the FX page's panel; between the SIDECHAIN page's panel and its display.
const juce::Point<int> panelGap { 303, 500 };
// In the header, outside the settings panel's box.
const juce::Point<int> header { 700, 150 };
} // namespace Design

// A real window of the program, with the editor under the standalone window's own title bar.
class EditorWindow
{
public:
    EditorWindow (ProgramWindow& w, float s) : window (w), scale (s) {}

    void setScale (float s) { scale = s; }

    // The editor's top-left corner in the window: the standalone frame is as wide on the left,
    // right and bottom, and its title bar takes the rest at the top.
    juce::Point<int> editorOrigin() const
    {
        const auto bounds = window.getScreenBounds();
        const auto editor = editorSizeFor (scale);
        const int border = (bounds.getWidth() - editor.x) / 2;
        return { border, bounds.getHeight() - editor.y - border };
    }

    juce::Point<int> toWindow (juce::Point<int> design) const
    {
        return editorOrigin() + (design.toFloat() * scale).roundToInt();
    }

    bool click (juce::Point<int> design) { return window.click (toWindow (design)); }

    // The mean brightness (0..1) of a small patch around a design point, on a fresh screenshot.
    float brightnessAt (juce::Point<int> design) { return colourAt (design).getPerceivedBrightness(); }

    juce::Colour colourAt (juce::Point<int> design)
    {
        const auto picture = window.capture();
        if (! picture.isValid())
            return {};
        const auto centre = toWindow (design);
        int r = 0, g = 0, b = 0, n = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
            {
                const auto c = picture.getPixelAt (centre.x + dx, centre.y + dy);
                r += c.getRed(), g += c.getGreen(), b += c.getBlue(), ++n;
            }
        return juce::Colour ((juce::uint8) (r / n), (juce::uint8) (g / n), (juce::uint8) (b / n));
    }

private:
    ProgramWindow& window;
    float scale;
};

// The light theme's window background, the panels' fill, the dark theme's background.
bool isLight (float brightness) { return brightness > 0.6f; }
bool isDark (float brightness) { return brightness < 0.3f; }

bool isLitAccent (juce::Colour c) { return c.getRed() > 190 && c.getRed() - c.getGreen() > 80; }

// The processor's state as the standalone program saved it in its settings file.
std::unique_ptr<juce::XmlElement> savedProcessorState (const juce::File& settingsFile)
{
    juce::PropertiesFile settings (settingsFile, {});
    juce::MemoryBlock data;
    if (! data.fromBase64Encoding (settings.getValue ("filterState")) || data.getSize() == 0)
        return {};
    return juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());
}

class StandaloneWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (windowManager.isConnected()) << "No X server at $DISPLAY: this test runs under xvfb-run.";

        // The program's own user folders with the first two presets in name order, rendered
        // short: it starts on the first, and its next-preset arrow loads the second.
        const PresetLibrary library;
        const auto& sorted = library.getSortedEntries();
        ASSERT_GE (sorted.size(), 2u);
        firstPreset = sorted[0]->id;
        secondPreset = sorted[1]->id;

        const ScopedEnvironmentVariable dataHome ("XDG_DATA_HOME", root().getChildFile ("data").getFullPathName());
        const auto presets = PlatformFolders::getPresetsFolderCandidates().getFirst();
        ASSERT_TRUE (presets.createDirectory());
        const auto run = runSampleGenerator ({ "--out", presets.getFullPathName(), "--preset", firstPreset,
                                               "--preset", secondPreset, "--seconds", "1.0" });
        ASSERT_EQ (run.exitCode, 0) << run.output;
    }

    const juce::File& root() const { return scratch.getFolder(); }
    juce::File settingsFile() const { return root().getChildFile ("config/Zalvoro/MORVA/MORVA.settings"); }

    // Starts the program and waits for its window.
    void start (ChildProgram& program, std::unique_ptr<ProgramWindow>& window)
    {
        const std::map<juce::String, juce::String> environment {
            { "HOME", root().getChildFile ("home").getFullPathName() },
            { "XDG_DATA_HOME", root().getChildFile ("data").getFullPathName() },
            { "XDG_CONFIG_HOME", root().getChildFile ("config").getFullPathName() },
            { "XDG_DATA_DIRS", root().getChildFile ("system-data").getFullPathName() },
            // No audio device is needed; a JACK server must not be started for one.
            { "JACK_NO_START_SERVER", "1" },
        };
        ASSERT_TRUE (program.start ({ MORVA_STANDALONE_EXE }, environment, programLog()));
        window = std::make_unique<ProgramWindow> (windowManager, program.getPid(), root());
        ASSERT_TRUE (window->waitUntilShown (15000)) << "the program showed no window\n" << programLog().loadFileAsString();
    }

    // Closes the window as a window manager does and expects the program to end by itself with 0.
    void closeAndExpectCleanExit (ChildProgram& program)
    {
        ASSERT_TRUE (windowManager.closeWindowOf (program.getPid(), 5000));
        const auto status = program.waitForExit (10000);
        ASSERT_TRUE (status.has_value()) << "the program still ran 10 s after its window was closed";
        EXPECT_TRUE (WIFEXITED (*status) && WEXITSTATUS (*status) == 0)
            << describeWaitStatus (*status) << "\n" << programLog().loadFileAsString();
    }

    juce::File programLog() const { return root().getChildFile ("standalone.log"); }

    // Made before the program starts, so that its window can be closed the way a user closes it.
    BareWindowManager windowManager;
    ScopedTemporaryFolder scratch;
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
        ASSERT_TRUE (waitUntil (5000, [&] { return isLight (editor.brightnessAt (Design::leftEdge)); }))
            << "MAIN did not show the light window background at its left edge: " << window->getLastProblem();

        ASSERT_TRUE (editor.click (Design::fxTab)) << window->getLastProblem();
        EXPECT_TRUE (waitUntil (5000, [&]
        {
            return isDark (editor.brightnessAt (Design::leftEdge)) && isDark (editor.brightnessAt (Design::panelGap));
        })) << "the FX tab did not show the FX page's panel";

        ASSERT_TRUE (editor.click (Design::sidechainTab)) << window->getLastProblem();
        EXPECT_TRUE (waitUntil (5000, [&]
        {
            return isDark (editor.brightnessAt (Design::leftEdge)) && isLight (editor.brightnessAt (Design::panelGap));
        })) << "the SIDECHAIN tab did not show the SIDECHAIN page's panel beside its display";
        EXPECT_TRUE (isLitAccent (editor.colourAt (Design::sidechainTabFill)));

        // The gear opens the settings panel, which dims the editor around its box.
        ASSERT_TRUE (editor.click (Design::gear)) << window->getLastProblem();
        ASSERT_TRUE (waitUntil (5000, [&] { return ! isLitAccent (editor.colourAt (Design::sidechainTabFill)); }))
            << "the gear did not open the settings panel over the editor";

        ASSERT_TRUE (editor.click (Design::scale150)) << window->getLastProblem();
        const auto largeWindow = editorSizeFor (largestScale) + frame;
        ASSERT_TRUE (waitUntil (5000, [&]
        {
            const auto bounds = window->getScreenBounds();
            return bounds.getWidth() == largeWindow.x && bounds.getHeight() == largeWindow.y;
        })) << "150 % gave the window " << window->getScreenBounds().toString();
        editor.setScale (largestScale);

        ASSERT_TRUE (editor.click (Design::darkTheme)) << window->getLastProblem();
        ASSERT_TRUE (waitUntil (5000, [&] { return editor.brightnessAt (Design::header) < 0.12f; }))
            << "DARK did not darken the dimmed editor";

        ASSERT_TRUE (editor.click (Design::closeSettings)) << window->getLastProblem();
        ASSERT_TRUE (waitUntil (5000, [&] { return isLitAccent (editor.colourAt (Design::sidechainTabFill)); }))
            << "the settings panel's close button left it open";
        EXPECT_TRUE (isDark (editor.brightnessAt (Design::header))) << "the theme did not turn dark";

        ASSERT_TRUE (editor.click (Design::presetNext)) << window->getLastProblem();

        ASSERT_NO_FATAL_FAILURE (closeAndExpectCleanExit (program));
    }

    // Closed from its window, it kept what the user chose for its next start.
    const auto state = savedProcessorState (settingsFile());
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
        EXPECT_TRUE (waitUntil (5000, [&]
        {
            const auto bounds = window->getScreenBounds();
            return bounds.getWidth() == expected.x && bounds.getHeight() == expected.y;
        })) << "the second start's window is " << window->getScreenBounds().toString();
        EXPECT_TRUE (waitUntil (5000, [&] { return isDark (editor.brightnessAt (Design::header)); }))
            << "the second start is not in the dark theme";

        ASSERT_NO_FATAL_FAILURE (closeAndExpectCleanExit (program));
    }
}
