/*
 * Tries the UI test helpers on components whose geometry can be worked out by hand. A mouse driver
 * sends gestures into a component tree, a renderer turns a component into an image, and a fixture
 * supplies a processor; the results are compared with known positions, colours or the first
 * preset.
 */
#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"
#include "tests/support/UiHarness.h"

namespace
{
// Records the position of every mouse press it receives.
struct PressRecorder : juce::Component
{
    // JUCE gives this position relative to the component that receives the event, so it shows
    // whether the driver converted the coordinates.
    void mouseDown (const juce::MouseEvent& e) override { presses.add (e.position); }

    juce::Array<juce::Point<float>> presses;
};
} // namespace

TEST (UiHarness, GesturesGoToTheChildUnderTheMouseInItsOwnCoordinates)
{
    juce::Component root;
    root.setBounds (0, 0, 400, 300);
    root.setVisible (true);

    // Scaled by a half inside the root, as an editor's content is inside its window.
    juce::Component content;
    content.setBounds (0, 0, 800, 600);
    content.setTransform (juce::AffineTransform::scale (0.5f));
    root.addAndMakeVisible (content);

    juce::TextButton button;
    button.setBounds (100, 100, 200, 60);
    content.addAndMakeVisible (button);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    PressRecorder recorder;
    recorder.setBounds (400, 300, 200, 200);
    content.addAndMakeVisible (recorder);

    // An overlay that takes no clicks lies over everything.
    juce::Component overlay;
    overlay.setBounds (content.getLocalBounds());
    overlay.setInterceptsMouseClicks (false, false);
    content.addAndMakeVisible (overlay);

    morva::test::MouseDriver mouse (content);
    mouse.click ({ 150.0f, 120.0f });
    // The overlay is topmost at this point, so the button as target shows that the search passed
    // it over.
    EXPECT_EQ (mouse.getTarget(), &button);
    EXPECT_EQ (clicks, 1);

    mouse.down ({ 450.0f, 350.0f });
    mouse.up ({ 450.0f, 350.0f });
    ASSERT_EQ (recorder.presses.size(), 1);
    EXPECT_EQ (recorder.presses[0], juce::Point<float> (50.0f, 50.0f));

    // The same press through the scaled content, in the root's units.
    morva::test::MouseDriver windowMouse (root);
    // Root point (225, 175) divided by the scale of 0.5 is content point (450, 350); less the
    // recorder's origin (400, 300) that is (50, 50) again.
    windowMouse.click ({ 225.0f, 175.0f });
    ASSERT_EQ (recorder.presses.size(), 2);
    EXPECT_EQ (recorder.presses[1], juce::Point<float> (50.0f, 50.0f));
}

TEST (UiHarness, RendersWhatTheComponentPaints)
{
    juce::Component box;
    box.setBounds (0, 0, 20, 10);
    struct Filled : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::red); }
    } filled;
    filled.setBounds (10, 0, 10, 10);
    box.addAndMakeVisible (filled);

    // At scale 2 the 20 x 10 box gives a 40 x 20 image, and pixelAt counts image pixels: (30, 15)
    // is (15, 7.5) in the box, inside the filled right half. A point outside the image reads as
    // transparent.
    const auto image = morva::test::renderComponent (box, 2.0f);
    EXPECT_EQ (image.getWidth(), 40);
    EXPECT_EQ (morva::test::pixelAt (image, 5, 5).getAlpha(), 0);
    EXPECT_EQ (morva::test::pixelAt (image, 30, 15), juce::Colours::red);
    EXPECT_EQ (morva::test::pixelAt (image, 99, 99), juce::Colours::transparentBlack);
}

TEST (UiHarness, InstrumentFixturePlaysItsFirstPreset)
{
    morva::test::InstrumentFixture fixture;
    auto& processor = fixture.getProcessor();
    // Calling front() on an empty list is undefined, so the test has to stop here if there are no
    // presets.
    ASSERT_FALSE (processor.presetLibrary.getSortedEntries().empty());
    EXPECT_EQ (processor.currentPresetId, processor.presetLibrary.getSortedEntries().front()->id);
}
