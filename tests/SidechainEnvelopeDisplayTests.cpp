/*
 * Drives the sidechain curve display with simulated mouse events and checks what it writes, which
 * parameter gestures it makes and what it paints. The fixture joins a real processor, a plain
 * state object reached through callbacks, the display and a mouse driver. With the custom shape
 * selected, edits land in the state object; with a preset shape, a drag moves the position
 * parameter. Tests set shape, position and state first, then attach a gesture log where one is
 * needed, so their own setup is not recorded. The last two tests cover the preset buttons, whose
 * looks are read from rendered pixels.
 */
#include <gtest/gtest.h>

#include "dsp/SidechainCurveModel.h"
#include "processor/ParamIDs.h"
#include "processor/PluginProcessor.h"
#include "tests/support/ParameterGestureLog.h"
#include "tests/support/UiHarness.h"
#include "ui/Palette.h"
#include "ui/SidechainEnvelopeDisplay.h"
#include "ui/SidechainPresetButton.h"

#include <array>

namespace
{
using zlv::SidechainEnvelopeDisplay;

// 528 x 216 gives a plot at (8, 8), 512 x 200 pixels.
constexpr int displayWidth = 528;
constexpr int displayHeight = 216;
constexpr float plotW = 512.0f, plotH = 200.0f;
// Used for both the curve and the peaks. 128 values span 127 steps, so neighbouring indices lie
// about 4 pixels apart.
constexpr int curveLength = 128;

// A cycle position of 0 to 1 maps to x = 8 to 520, with 0.5 at 264.
float xForCycle (float u) { return 8.0f + u * plotW; }
// Screen y grows downwards, so gain 1 is at y = 8, gain 0.5 at 108 and gain 0 at 208.
float yForGain (float g) { return 8.0f + plotH - g * plotH; }
// Divides by the last index, which puts index 127 on the plot's right edge.
float xForIndex (int i) { return xForCycle ((float) i / (float) (curveLength - 1)); }

// What the editors keep in the processor, held here so that each test sets exactly what it needs.
struct CurveState
{
    // The initialisers are the defaults, so assigning {} to the state restores them between cases.
    std::vector<float> curve = makeDefaultSidechainTable (curveLength);
    std::array<CurvePoint, numSidechainControlPoints> points = makeDefaultSidechainPoints (curveLength);
    std::vector<float> peaks = std::vector<float> (curveLength, 0.0f);
    bool pointsMode = false;
};

class SidechainEnvelopeDisplayTest : public ::testing::Test
{
protected:
    // Declaration order matters: the display is built on the processor and the driver on the
    // display, and destruction runs the other way round.
    ZLVSubforgeAudioProcessor processor;
    CurveState state;
    // The callbacks capture the fixture and read `state` on every call, so a test can replace the
    // whole state without building the display again.
    SidechainEnvelopeDisplay display {
        processor.apvts, ParamIDs::sidechainShape, ParamIDs::sidechainPosition,
        [this] (int i) { return state.peaks[(size_t) i]; }, curveLength,
        [this] (int i) { return state.curve[(size_t) i]; },
        [this] (int i, float v) { state.curve[(size_t) i] = v; }, curveLength,
        [this] { return state.pointsMode; },
        [this] (int i) { return state.points[(size_t) i].x; },
        [this] (int i) { return state.points[(size_t) i].y; },
        [this] (int i, float x, float y) { state.points[(size_t) i] = { x, y }; }
    };
    morva::test::MouseDriver mouse { display };

    // The coordinate helpers above hold for this size alone, so it is set before a test sends its
    // first event.
    void SetUp() override { display.setSize (displayWidth, displayHeight); }

    juce::RangedAudioParameter& shape() { return *processor.apvts.getParameter (ParamIDs::sidechainShape); }
    juce::RangedAudioParameter& position() { return *processor.apvts.getParameter (ParamIDs::sidechainPosition); }

    // Shape 0 is "Custom"; 1 to 8 are the preset rows. Set as a host's automation would.
    void selectShape (int index) { shape().setValueNotifyingHost (shape().convertTo0to1 ((float) index)); }
    // Takes the normalised value from 0 to 1 directly, unlike selectShape(), which converts its
    // index. The tests compare it with getValue(), which is normalised too.
    void setPosition (float value) { position().setValueNotifyingHost (value); }

    // Reads the current state, so after a drag it gives the point's new place.
    juce::Point<float> pointOnScreen (int i) const
    {
        return { xForCycle (state.points[(size_t) i].x), yForGain (state.points[(size_t) i].y) };
    }

    // Renders a reference curve from the points as they are now, to be compared value for value
    // with what the display stored.
    std::vector<float> curveFromPoints() const
    {
        std::vector<float> values (curveLength);
        renderSidechainCurve (values.data(), curveLength, state.points.data());
        return values;
    }
};

TEST_F (SidechainEnvelopeDisplayTest, PointsModeMovesTheGrabbedPointWithinItsNeighbours)
{
    const auto defaults = makeDefaultSidechainPoints (curveLength);
    const auto p2 = defaults[2].x;
    const auto p4 = defaults[4].x;

    struct Case
    {
        const char* name;
        int grab;                     // point to grab, -1: a spot more than 22 pixels from all
        juce::Point<float> dragTo;
        CurvePoint expected;          // where the grabbed point ends
    };
    // The gains follow from the drag's y: 50 gives (208 - 50) / 200 = 0.79 and 150 gives 0.29,
    // while -40 would give 1.24 and is held at 1. A point's x stays at least 0.004 away from its
    // neighbours, and the two end points keep their x altogether.
    const Case cases[] {
        { "point 0 keeps its x", 0, { 300.0f, 50.0f }, { 0.0f, 0.79f } },
        { "point 7 keeps its x", 7, { 100.0f, 150.0f }, { defaults[7].x, 0.29f } },
        { "point 3 held right of point 2", 3, { 0.0f, 108.0f }, { p2 + 0.004f, 0.5f } },
        { "point 3 held left of point 4", 3, { 500.0f, -40.0f }, { p4 - 0.004f, 1.0f } },
        { "point 3 free between them", 3, { xForCycle (0.4f), yForGain (0.25f) }, { 0.4f, 0.25f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Restored before pointOnScreen() is called below, so each drag starts on the default
        // place of its point.
        state = {};
        state.pointsMode = true;
        mouse.dragFromTo (pointOnScreen (c.grab), c.dragTo, 4);

        // Goes through every point, not just the grabbed one, to show that the neighbours limit
        // the drag and are not pushed along.
        for (int i = 0; i < numSidechainControlPoints; ++i)
        {
            const auto& point = state.points[(size_t) i];
            const auto expected = i == c.grab ? c.expected : defaults[(size_t) i];
            EXPECT_NEAR (point.x, expected.x, 1.0e-5f) << "point " << i;
            EXPECT_NEAR (point.y, expected.y, 1.0e-5f) << "point " << i;
        }

        // The custom curve is rendered again from the moved points.
        EXPECT_EQ (state.curve, curveFromPoints());
    }

    // A press more than 22 pixels from every point grabs nothing, and its drag moves nothing.
    state = {};
    state.pointsMode = true;
    // The drag ends on point 3, so the test also shows that crossing a point with the button
    // already down does not pick it up.
    const juce::Point<float> empty { xForCycle (0.2f), yForGain (0.9f) };
    mouse.dragFromTo (empty, pointOnScreen (3), 4);
    EXPECT_EQ (state.curve, makeDefaultSidechainTable (curveLength));
    for (int i = 0; i < numSidechainControlPoints; ++i)
        EXPECT_EQ (state.points[(size_t) i].y, defaults[(size_t) i].y);
}

TEST_F (SidechainEnvelopeDisplayTest, FastDrawStrokeFillsEverySkippedValueOnALine)
{
    struct Case
    {
        int from, to;
        float fromValue, toValue;
    };
    // One stroke runs to the right and one to the left, as the filling has to work in both
    // directions.
    for (const auto& c : { Case { 10, 20, 0.2f, 0.7f }, Case { 20, 10, 0.9f, 0.4f } })
    {
        SCOPED_TRACE (juce::String (c.from) + " to " + juce::String (c.to));
        state = {};
        const auto before = state.curve;

        mouse.down ({ xForIndex (c.from), yForGain (c.fromValue) });
        mouse.drag ({ xForIndex (c.to), yForGain (c.toValue) });   // one event: ten indices skipped
        mouse.up ({ xForIndex (c.to), yForGain (c.toValue) });

        for (int i = 0; i < curveLength; ++i)
        {
            const auto lo = juce::jmin (c.from, c.to), hi = juce::jmax (c.from, c.to);
            // Indices outside the stroke keep their old value; those inside lie on the line
            // between its ends. In the first case index 14 gets 0.2 + 0.5 * 4 / 10 = 0.4; in the
            // second index 15 gets 0.9 - 0.5 * 5 / 10 = 0.65.
            const auto expected = i < lo || i > hi ? before[(size_t) i]
                                                   : c.fromValue + (c.toValue - c.fromValue) * (float) (i - c.from)
                                                                       / (float) (c.to - c.from);
            EXPECT_NEAR (state.curve[(size_t) i], expected, 1.0e-5f) << "index " << i;
        }
    }

    // A new stroke starts afresh: it does not join its first value to the last stroke's end.
    mouse.click ({ xForIndex (40), yForGain (1.0f) });
    EXPECT_NEAR (state.curve[40], 1.0f, 1.0e-6f);
    // The last stroke ended at index 10, so a line joined from there to 40 would have changed
    // index 30.
    EXPECT_EQ (state.curve[30], makeDefaultSidechainTable (curveLength)[30]);
}

TEST_F (SidechainEnvelopeDisplayTest, DoubleClickResetsTheCustomCurveAndPointsOnly)
{
    struct Case
    {
        const char* name;
        int shape;
        bool pointsMode;
        bool resets;
    };
    const Case cases[] {
        { "a shape preset", 1, false, false },
        { "custom, drawn", 0, false, true },
        { "custom, points", 0, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        selectShape (c.shape);
        setPosition (0.3f);
        state.pointsMode = c.pointsMode;
        std::fill (state.curve.begin(), state.curve.end(), 0.3f);
        for (auto& point : state.points)
            point.y = 0.3f;
        // Copied after the edits and before the click, this is what must still be there when
        // nothing resets.
        const auto edited = state;

        // The points all lie at gain 0.3, 100 pixels below this spot, so the click does not land
        // on one. In the drawn case the whole curve must be back at its default, including the
        // place that was clicked.
        mouse.doubleClick ({ xForCycle (0.5f), yForGain (0.8f) });

        const auto defaults = makeDefaultSidechainPoints (curveLength);
        EXPECT_EQ (state.curve, c.resets ? makeDefaultSidechainTable (curveLength) : edited.curve);
        for (int i = 0; i < numSidechainControlPoints; ++i)
        {
            const auto& expected = c.resets ? defaults[(size_t) i] : edited.points[(size_t) i];
            EXPECT_EQ (state.points[(size_t) i].x, expected.x);
            EXPECT_EQ (state.points[(size_t) i].y, expected.y);
        }
        // Holds in every case: the reset leaves the position parameter alone.
        EXPECT_FLOAT_EQ (position().getValue(), 0.3f);
    }
}

TEST_F (SidechainEnvelopeDisplayTest, HorizontalDragOnAShapeSlidesThePositionInOneGesture)
{
    struct Case
    {
        float start, dragPixels, expected;
    };
    // The full plot width stands for the full range. Half of it adds 0.5, so 0.3 becomes 0.8,
    // while 0.7 would reach 1.2 and stops at 1. The last case does not move sideways and must
    // still begin and end its gesture.
    const Case cases[] {
        { 0.3f, 0.5f * plotW, 0.8f },
        { 0.7f, 0.5f * plotW, 1.0f },    // held at the end of the range
        { 0.5f, -plotW, 0.0f },
        { 0.25f, 0.0f, 0.25f },
    };

    selectShape (1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.start);
        setPosition (c.start);
        // Created after setPosition(), so the log holds what the drag does and not the setup. The
        // shape is logged too, to show that it does not change.
        morva::test::ParameterGestureLog log ({ &position(), &shape() });

        // Vertical movement does not count, and the start need not be on the ramp.
        const juce::Point<float> from { xForCycle (0.4f), 100.0f };
        mouse.dragFromTo (from, from + juce::Point<float> { c.dragPixels, 60.0f }, 8);

        EXPECT_NEAR (position().getValue(), c.expected, 1.0e-5f);
        // Comparing with a list of one entry shows both that the right parameter was used and that
        // its gesture began once, however many moves the drag had.
        EXPECT_EQ (log.gestureBegins(), std::vector<juce::String> { ParamIDs::sidechainPosition });
        EXPECT_EQ (log.gestureEnds(), std::vector<juce::String> { ParamIDs::sidechainPosition });
        EXPECT_TRUE (log.everyChangeInsideAGesture());
        EXPECT_EQ (log.valueChanges (ParamIDs::sidechainShape), 0);
        // With a preset shape selected, the same drag must not draw into the custom curve.
        EXPECT_EQ (state.curve, makeDefaultSidechainTable (curveLength));
    }
}

TEST_F (SidechainEnvelopeDisplayTest, ASecondPressDuringAPositionDragBeginsNoSecondGesture)
{
    // Two touch points, or a second mouse button, pressed before the first is released.
    selectShape (3);
    setPosition (0.5f);
    morva::test::ParameterGestureLog log ({ &position() });
    mouse.down ({ 200.0f, 100.0f });
    // If this press took over, the drag to 300 would count as 100 pixels to the left and give
    // about 0.30. Counted from the first press at 200 it gives 0.5 + 100 / 512, about 0.70.
    mouse.down ({ 400.0f, 100.0f });
    mouse.drag ({ 300.0f, 100.0f });
    mouse.up ({ 300.0f, 100.0f });
    // The second release finds the gesture already ended and must not end it again.
    mouse.up ({ 300.0f, 100.0f });

    EXPECT_EQ (log.gestureBegins(), std::vector<juce::String> { ParamIDs::sidechainPosition });
    EXPECT_EQ (log.gestureEnds(), std::vector<juce::String> { ParamIDs::sidechainPosition });
    EXPECT_TRUE (log.everyChangeInsideAGesture());
    EXPECT_NEAR (position().getValue(), 0.5f + 100.0f / plotW, 1.0e-5f) << "the first press's drag goes on";
}

TEST_F (SidechainEnvelopeDisplayTest, ShapeChangedByTheHostDuringADragLeavesNoGestureOpenOrUnbegun)
{
    struct Case
    {
        const char* name;
        int shapeAtDown, shapeMidDrag;
        bool gesture;
    };
    // The shape at the moment of the press decides. A drag begun on a preset must close its
    // gesture even if the shape turns custom, and one begun on the custom curve must not start
    // moving the position halfway, where no gesture was opened.
    const Case cases[] {
        { "preset, then custom", 2, 0, true },
        { "custom, then preset", 0, 2, false },
        { "preset, then another preset", 2, 7, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        selectShape (c.shapeAtDown);
        setPosition (0.5f);
        morva::test::ParameterGestureLog log ({ &position() });

        mouse.down ({ 200.0f, 100.0f });
        mouse.drag ({ 250.0f, 100.0f });
        // Falls between two moves, so the display handles one move under each shape before the
        // release.
        selectShape (c.shapeMidDrag);
        mouse.drag ({ 300.0f, 100.0f });
        mouse.up ({ 300.0f, 100.0f });

        const auto expected = c.gesture ? std::vector<juce::String> { ParamIDs::sidechainPosition }
                                        : std::vector<juce::String> {};
        EXPECT_EQ (log.gestureBegins(), expected);
        EXPECT_EQ (log.gestureEnds(), expected);
        EXPECT_TRUE (log.everyChangeInsideAGesture());
    }
}

TEST_F (SidechainEnvelopeDisplayTest, DisplayTooSmallForAPlotEditsNothing)
{
    // With a margin of 8 pixels on each side, the first size leaves a plot of zero width, the
    // second one of zero height, and the third a negative size both ways.
    for (const auto size : { juce::Point<int> { 16, 100 }, juce::Point<int> { 300, 16 }, juce::Point<int> { 10, 5 } })
    {
        SCOPED_TRACE (size.toString());
        display.setSize (size.x, size.y);
        morva::test::ParameterGestureLog log ({ &position() });

        // Covers the three ways to edit: drawing, moving points and sliding a preset's position.
        for (const auto& [shapeIndex, pointsMode] : { std::pair { 0, false }, std::pair { 0, true }, std::pair { 3, false } })
        {
            state = {};
            state.pointsMode = pointsMode;
            selectShape (shapeIndex);
            setPosition (0.5f);
            const auto before = state;

            mouse.dragFromTo ({ 0.0f, 0.0f }, { (float) size.x, (float) size.y }, 4);

            EXPECT_EQ (state.curve, before.curve);
            for (int i = 0; i < numSidechainControlPoints; ++i)
                EXPECT_EQ (state.points[(size_t) i].y, before.points[(size_t) i].y);
            EXPECT_FLOAT_EQ (position().getValue(), 0.5f);
        }

        EXPECT_TRUE (log.gestureBegins().empty());
        // A conversion that divided by the empty plot's size would send infinity or NaN to the
        // parameter, which this would catch.
        EXPECT_TRUE (log.everyValueFinite());
    }
}

TEST_F (SidechainEnvelopeDisplayTest, PaintsCurvePeaksAndRampBand)
{
    EXPECT_TRUE (display.isTimerRunning());
    // 33 ms gives about 30 ticks a second.
    EXPECT_EQ (display.getTimerInterval(), 33);

    // Custom curve at 0.5 (y = 108, stroked 2 pixels wide) and peaks at y = 58.5 (1.4 wide).
    std::fill (state.curve.begin(), state.curve.end(), 0.5f);
    // The inverse of yForGain(): y = 58.5 corresponds to a gain of 149.5 / 200 = 0.7475.
    std::fill (state.peaks.begin(), state.peaks.end(), (plotH + 8.0f - 58.5f) / plotH);
    auto image = morva::test::renderComponent (display);

    // A 2 pixel stroke centred on y = 108 covers rows 107 and 108 completely, so the colours can
    // be compared exactly.
    EXPECT_EQ (morva::test::pixelAt (image, 200, 107), zlv::palette::accent);
    EXPECT_EQ (morva::test::pixelAt (image, 200, 108), zlv::palette::accent);
    // The peaks line reaches from 57.8 to 59.2 and so covers row 58 in full. Its colour is
    // expected blended over the background.
    EXPECT_TRUE (morva::test::coloursMatch (morva::test::pixelAt (image, 200, 58),
                                            zlv::palette::curvePlotBackground.overlaidWith (zlv::palette::curvePeaksLine)));
    EXPECT_EQ (morva::test::pixelAt (image, 200, 40), zlv::palette::curvePlotBackground);   // between peaks and curve

    // "Double" at position 0.5: its ramp starts at 0.225 of each half beat, and only the first
    // half's ramp is marked, more strongly while the ramp is dragged.
    std::fill (state.peaks.begin(), state.peaks.end(), 0.0f);
    selectShape (7);
    setPosition (0.5f);
    // "Double" runs its shape twice per cycle, hence the factor 0.5. The probes lie 0.2 of a half
    // beat after each ramp's start, at x = 116 and x = 372.
    const auto firstRamp = juce::Point<int> ((int) xForCycle (0.5f * (0.225f + 0.2f)), 30);
    const auto secondRamp = juce::Point<int> ((int) xForCycle (0.5f + 0.5f * (0.225f + 0.2f)), 30);
    const auto onPlot = [] (juce::Colour c) { return zlv::palette::curvePlotBackground.overlaidWith (c); };

    image = morva::test::renderComponent (display);
    EXPECT_TRUE (morva::test::coloursMatch (morva::test::pixelAt (image, firstRamp.x, firstRamp.y), onPlot (zlv::palette::curveRampBand)));
    EXPECT_EQ (morva::test::pixelAt (image, secondRamp.x, secondRamp.y), zlv::palette::curvePlotBackground);

    mouse.down (firstRamp.toFloat());
    // Rendered while the button is still down, since the stronger band is expected during the
    // drag. The release follows before the checks.
    image = morva::test::renderComponent (display);
    mouse.up (firstRamp.toFloat());
    EXPECT_TRUE (morva::test::coloursMatch (morva::test::pixelAt (image, firstRamp.x, firstRamp.y), onPlot (zlv::palette::curveRampBandHover)));
    EXPECT_EQ (morva::test::pixelAt (image, secondRamp.x, secondRamp.y), zlv::palette::curvePlotBackground);
}

//==============================================================================
TEST (SidechainPresetButton, NamesItsShapeAndTakesNoKeyboardFocus)
{
    for (const auto& row : sidechainShapePresets)
    {
        zlv::SidechainPresetButton button (row);
        EXPECT_EQ (button.getButtonText(), juce::String (row.name));
        EXPECT_FALSE (button.getWantsKeyboardFocus());
    }

    // The custom button gets its curve through a function and a length, where the others take a
    // preset row.
    zlv::SidechainPresetButton custom ("Custom", [] (int) { return 0.5f; }, curveLength);
    EXPECT_EQ (custom.getButtonText(), "Custom");
    EXPECT_FALSE (custom.getWantsKeyboardFocus());
}

TEST (SidechainPresetButton, PaintsFaceAndThumbnailByState)
{
    // 120 x 70: the thumbnail spans y = 3 (gain 1) to 46 (gain 0); gain 0.5 lies at y = 24.5.
    float curveValue = 0.5f;
    // The function captures `curveValue` by reference, so the change at the end of the test
    // reaches the same button.
    zlv::SidechainPresetButton button ("Custom", [&] (int) { return curveValue; }, curveLength);
    button.setSize (120, 70);

    struct Case
    {
        const char* name;
        bool highlighted, down;
        juce::Colour face, ink;
    };
    const Case cases[] {
        { "normal", false, false, zlv::palette::outline, zlv::palette::accent },
        { "highlighted", true, false, zlv::palette::shapeButtonHighlighted, zlv::palette::accent },
        { "down", true, true, zlv::palette::accent, zlv::palette::panelBackground },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Image image (juce::Image::ARGB, 120, 70, true, juce::SoftwareImageType());
        {
            // Painted directly with the two flags, so no mouse has to be simulated. The inner
            // scope destroys the graphics context before the pixels are read.
            juce::Graphics g (image);
            button.paintButton (g, c.highlighted, c.down);
        }
        EXPECT_TRUE (morva::test::coloursMatch (morva::test::pixelAt (image, 2, 35), c.face, 3));
        // Column 60 is the middle of the button, and row 24 is where the flat curve at gain 0.5
        // runs.
        EXPECT_TRUE (morva::test::coloursMatch (morva::test::pixelAt (image, 60, 24), c.ink, 3));
    }

    // The custom curve is not clamped: a value above 1 is drawn above the thumbnail's top.
    curveValue = 1.05f;
    const auto image = morva::test::renderComponent (button);
    // Gain 1.05 lies at 46 - 1.05 * 43 = 0.85, so the line touches row 0. A clamped curve would
    // stay at y = 3.
    EXPECT_TRUE (morva::test::coloursMatch (morva::test::pixelAt (image, 60, 0), zlv::palette::accent, 24));
}
} // namespace
