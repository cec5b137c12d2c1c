/*
 * Checks the knob that pulls a dragged value onto one of eleven evenly spaced ticks when it comes
 * close. Snapping is switched on by a property on the slider and concerns mouse drags alone;
 * values set from code, double clicks and the wheel go through unchanged. The tests call snapValue
 * directly for exact numbers, then repeat the main cases with simulated mouse events.
 */
#include <gtest/gtest.h>

#include "tests/support/UiHarness.h"
#include "ui/ZLVSnapSlider.h"

namespace
{
// A snap knob over 0..1 at a knob's size, with snapping switched on unless asked otherwise.
struct SnapKnob
{
    explicit SnapKnob (bool snapping = true)
    {
        slider.setRange (0.0, 1.0);
        if (snapping)
            slider.getProperties().set ("zlvSnapToTicks", true);
        slider.setBounds (0, 0, 120, 150);
        slider.setVisible (true);
    }

    zlv::ZLVSnapSlider slider;
};

// A drag of the mouse that moves a knob at rest at 0 to this proportion of its travel.
float dragDistanceFor (double proportion) { return (float) proportion * 250.0f; }
} // namespace

TEST (SnapSlider, IsARotaryKnobWithItsValueBelow)
{
    const zlv::ZLVSnapSlider slider;
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_EQ (slider.attachment, nullptr);
}

TEST (SnapSlider, SnapsToTheElevenTicksOnlyWhileDraggingWithTheProperty)
{
    struct Case
    {
        double attempted;
        juce::Slider::DragMode mode;
        bool snapping;
        double expected;
    };
    const auto absolute = juce::Slider::absoluteDrag;
    // The ticks are 0.1 apart. 0.481 is 0.019 from a tick and snaps, while 0.525 is 0.025 away and
    // stays. The ends are ticks too: 0.019 goes to 0 and 0.985 to 1.
    const Case cases[] = {
        { 0.515, absolute, true, 0.5 },
        { 0.525, absolute, true, 0.525 },
        { 0.481, absolute, true, 0.5 },
        { 0.019, absolute, true, 0.0 },
        { 0.985, juce::Slider::velocityDrag, true, 1.0 },
        { 0.31, absolute, true, 0.3 },
        { 0.35, absolute, true, 0.35 },
        { 0.51, juce::Slider::notDragging, true, 0.51 },
        { 0.515, absolute, false, 0.515 },
    };
    for (const auto& c : cases)
    {
        SnapKnob knob (c.snapping);
        EXPECT_NEAR (knob.slider.snapValue (c.attempted, c.mode), c.expected, 1.0e-12)
            << c.attempted << " mode " << (int) c.mode << (c.snapping ? " snapping" : "");
    }
}

TEST (SnapSlider, SnapsInTheSlidersOwnRange)
{
    SnapKnob knob;
    knob.slider.setRange (20.0, 20000.0);
    // The skew puts 1000 at half the travel, so 0.51 of the travel snaps to 1000. Ticks divide the
    // travel, not the values.
    knob.slider.setSkewFactorFromMidPoint (1000.0);
    EXPECT_NEAR (knob.slider.snapValue (knob.slider.proportionOfLengthToValue (0.51), juce::Slider::absoluteDrag), 1000.0, 1.0e-6);
}

TEST (SnapSlider, ADragSnapsAndAHostValueDoesNot)
{
    for (const auto& [proportion, expected] : { std::pair { 0.515, 0.5 }, std::pair { 0.525, 0.525 } })
    {
        SnapKnob knob;
        morva::test::MouseDriver mouse (knob.slider);
        // Upwards raises the value: 0.515 * 250 = 128.75 pixels from a knob at 0.
        mouse.dragFromTo ({ 60.0f, 60.0f }, { 60.0f, 60.0f - dragDistanceFor (proportion) });
        EXPECT_EQ (mouse.getTarget(), &knob.slider);
        EXPECT_NEAR (knob.slider.getValue(), expected, 1.0e-9) << proportion;
    }

    SnapKnob knob;
    knob.slider.setValue (0.51);
    EXPECT_DOUBLE_EQ (knob.slider.getValue(), 0.51);
}

TEST (SnapSlider, DoubleClickReturnsToTheDefaultAndTheWheelNeverSnaps)
{
    SnapKnob knob;
    morva::test::MouseDriver mouse (knob.slider);
    knob.slider.setDoubleClickReturnValue (true, 0.25);
    knob.slider.setValue (0.8);
    mouse.doubleClick ({ 60.0f, 60.0f });
    EXPECT_DOUBLE_EQ (knob.slider.getValue(), 0.25);

    // 0.49 is close enough to 0.5 for a drag to snap, so a small wheel step shows the difference.
    knob.slider.setValue (0.49);
    mouse.wheel ({ 60.0f, 60.0f }, 0.0f, 0.01f);
    EXPECT_GT (knob.slider.getValue(), 0.49);
    EXPECT_NE (knob.slider.getValue(), 0.5);
}
