/*
 * Drives the envelope display with simulated mouse events and checks its layout, the five amp
 * envelope parameters, the gestures around their changes and rendered pixels. The tests set the
 * parameters first and then let computeLayout() or a rendering fit the time axis, because the
 * pixel positions computed here depend on its length. A handle is chosen at mouse down, moves its
 * parameters during the drag and is let go at mouse up.
 */
#include <gtest/gtest.h>

#include "processor/ParamIDs.h"
#include "processor/PluginProcessor.h"
#include "tests/support/ParameterGestureLog.h"
#include "tests/support/UiHarness.h"
#include "ui/EnvelopeDisplay.h"
#include "ui/Palette.h"

#include <cmath>

namespace
{
using zlv::EnvelopeDisplay;
using Handle = EnvelopeDisplay::DragHandle;

// 460 x 260 gives a plot at (47, 40), 400 x 207 pixels.
constexpr int displayWidth = 460;
constexpr int displayHeight = 260;
// The margins are 47 left, 13 right, 40 above and 13 below: 460 - 60 = 400 and 260 - 53 = 207. The
// too-small sizes tested further down rest on the same sums.
constexpr float plotX = 47.0f, plotY = 40.0f, plotW = 400.0f, plotH = 207.0f;
// y grows downwards, so a level v lies at bottom - v * plotH: 0.25 is at 247 - 51.75 = 195.25.
constexpr float bottom = plotY + plotH;

struct EnvelopeValues
{
    float attackMs, decayMs, sustain, releaseMs;
    float decayCurve = 0.0f;   // plain -1..1
};

class EnvelopeDisplayTest : public ::testing::Test
{
protected:
    ZLVSubforgeAudioProcessor processor;
    EnvelopeDisplay display { processor.apvts, ParamIDs::ampAttack, ParamIDs::ampDecay, ParamIDs::ampDecayCurve,
                              ParamIDs::ampSustain, ParamIDs::ampRelease };

    morva::test::MouseDriver mouse { display };

    void SetUp() override { display.setSize (displayWidth, displayHeight); }

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.apvts.getParameter (id); }
    float plain (const juce::String& id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }

    // Takes milliseconds or a level and writes it without opening a gesture, so a log already
    // listening would see a change outside any gesture.
    void setPlain (const juce::String& id, float value)
    {
        parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (value));
    }

    void setEnvelope (const EnvelopeValues& v)
    {
        setPlain (ParamIDs::ampAttack, v.attackMs);
        setPlain (ParamIDs::ampDecay, v.decayMs);
        setPlain (ParamIDs::ampSustain, v.sustain);
        setPlain (ParamIDs::ampRelease, v.releaseMs);
        setPlain (ParamIDs::ampDecayCurve, v.decayCurve);
    }

    std::vector<juce::RangedAudioParameter*> envelopeParameters()
    {
        std::vector<juce::RangedAudioParameter*> all;
        for (const auto* id : { &ParamIDs::ampAttack, &ParamIDs::ampDecay, &ParamIDs::ampDecayCurve,
                                &ParamIDs::ampSustain, &ParamIDs::ampRelease })
            all.push_back (&parameter (*id));
        return all;
    }
};

// Maps a time to a pixel: 1 s on a 3-second axis is 47 + 133.3 = 180.3. The span must match the
// axis the display has chosen, or the point misses its handle.
float xAt (float seconds, float span) { return plotX + plotW * seconds / span; }

// The strongest colour change a 1-pixel vertical line leaves in the pixels around x.
int lineContrastAt (const juce::Image& image, float x, int y)
{
    // The reference pixel must lie between grid lines; the tightest step used here, 2 s on an
    // 11-second axis, is about 73 pixels wide.
    const auto background = image.getPixelAt (juce::roundToInt (x) + 20, y);
    int contrast = 0;
    for (int px = (int) std::floor (x) - 1; px <= (int) std::ceil (x) + 1; ++px)
    {
        const auto c = image.getPixelAt (px, y);
        contrast = juce::jmax (contrast, std::abs ((int) c.getRed() - (int) background.getRed())
                                             + std::abs ((int) c.getGreen() - (int) background.getGreen())
                                             + std::abs ((int) c.getBlue() - (int) background.getBlue()));
    }
    return contrast;
}

TEST_F (EnvelopeDisplayTest, TimeAxisFitsTheEnvelopeAndNeverShrinksBelowThreeSeconds)
{
    struct Case
    {
        EnvelopeValues values;
        float axisSeconds;
        float gridStep;
    };
    // The needed time is attack, decay and release plus 8 percent: 1 + 1.5 + 1 = 3.5 s gives 3.78
    // and an axis of 4. 6.48 goes up to 8, not 7, while 10.8 goes to 11.
    const Case cases[] {
        { { 1.0f, 150.0f, 1.0f, 120.0f }, 3.0f, 1.0f },       // the defaults
        { { 1000.0f, 1500.0f, 0.5f, 1000.0f }, 4.0f, 1.0f },  // 3.78 s needed
        { { 2000.0f, 2000.0f, 0.5f, 2000.0f }, 8.0f, 2.0f },  // 6.48 s needed
        { { 2000.0f, 4000.0f, 0.5f, 4000.0f }, 11.0f, 2.0f }, // 10.8 s: rounded up to whole seconds
    };

    for (const auto& c : cases)
    {
        EnvelopeDisplay fresh { processor.apvts, ParamIDs::ampAttack, ParamIDs::ampDecay, ParamIDs::ampDecayCurve,
                                ParamIDs::ampSustain, ParamIDs::ampRelease };
        fresh.setSize (displayWidth, displayHeight);
        setEnvelope (c.values);

        const auto image = morva::test::renderComponent (fresh);
        SCOPED_TRACE (c.axisSeconds);
        EXPECT_FLOAT_EQ (fresh.getDisplaySeconds(), c.axisSeconds);

        // Grid lines stand at every step and nowhere between (probed low in the plot, clear of
        // the envelope's line and of the time labels).
        const int probeY = (int) bottom - 30;
        EXPECT_GT (lineContrastAt (image, xAt (c.gridStep, c.axisSeconds), probeY), 6);
        // With a 2-second step the 1-second mark has to be bare; with a 1-second step it is itself
        // a grid line.
        if (c.gridStep > 1.0f)
        {
            EXPECT_LE (lineContrastAt (image, xAt (1.0f, c.axisSeconds), probeY), 2);
        }
    }
}

TEST_F (EnvelopeDisplayTest, AxisKeepsItsLengthDuringADragAndShrinksAfterTheMouseUp)
{
    setEnvelope ({ 2000.0f, 2000.0f, 0.5f, 4000.0f });   // 8 s: a 10-second axis
    display.computeLayout();
    ASSERT_FLOAT_EQ (display.getDisplaySeconds(), 10.0f);

    const juce::Point<float> releaseEnd { xAt (8.0f, 10.0f), bottom };
    mouse.down (releaseEnd);
    ASSERT_EQ (display.getDragHandle(), Handle::release);

    mouse.drag ({ plotX, bottom });   // release at its shortest: 4 s in all
    // Refitting the axis here would change the time each pixel stands for under the held pointer.
    display.computeLayout();
    EXPECT_NEAR (plain (ParamIDs::ampRelease), 1.0f, 0.5f);
    EXPECT_FLOAT_EQ (display.getDisplaySeconds(), 10.0f);

    // About 4 s remain, 4.32 with the margin, so the axis can drop to 5.
    mouse.up ({ plotX, bottom });
    morva::test::renderComponent (display);
    EXPECT_FLOAT_EQ (display.getDisplaySeconds(), 5.0f);
}

TEST_F (EnvelopeDisplayTest, EachHandleMovesItsParametersInsideOneGesturePerDrag)
{
    // Attack 0, decay 1 s, sustain 0.25, release 1 s on a 3-second axis: the decay corner at 1 s,
    // the release end at 2 s, the curve handle halfway down the decay.
    const EnvelopeValues start { 0.0f, 1000.0f, 0.25f, 1000.0f, 0.0f };
    const juce::Point<float> decayEnd { xAt (1.0f, 3.0f), bottom - 0.25f * plotH };
    const juce::Point<float> releaseEnd { xAt (2.0f, 3.0f), bottom };
    // With a curve of 0, half of the drop from 1 to 0.25 is done at half time: the level is 1 -
    // 0.5 * 0.75 = 0.625.
    const juce::Point<float> curveHandle { xAt (0.5f, 3.0f), bottom - (1.0f - 0.5f * 0.75f) * plotH };

    struct Case
    {
        const char* name;
        juce::Point<float> grab, to;
        Handle handle;
        std::vector<std::pair<juce::String, float>> expected;   // plain values after the drag
        std::vector<juce::String> gestures;
    };
    // For the release, the decay corner's time is taken off the pointer's: 2.5 s - 1 s = 1500 ms,
    // and the pointer's height is ignored. Pointers outside the plot end at the parameter's
    // limits: x = 4000 stands for about 29.6 s and gives the longest decay, 4000 ms. For the
    // curve, the share of the drop done at half time is 0.5 ^ power, with power = 4 ^ curve, so a
    // quarter of the drop means power 2 and a curve of 0.5.
    const Case cases[] {
        { "decay corner inside", decayEnd, { xAt (1.5f, 3.0f), bottom - 0.75f * plotH }, Handle::decaySustain,
          { { ParamIDs::ampDecay, 1500.0f }, { ParamIDs::ampSustain, 0.75f }, { ParamIDs::ampRelease, 1000.0f } },
          { ParamIDs::ampDecay, ParamIDs::ampSustain } },
        { "decay corner past the top right", decayEnd, { 4000.0f, -500.0f }, Handle::decaySustain,
          { { ParamIDs::ampDecay, 4000.0f }, { ParamIDs::ampSustain, 1.0f } },
          { ParamIDs::ampDecay, ParamIDs::ampSustain } },
        { "decay corner past the bottom left", decayEnd, { -200.0f, 900.0f }, Handle::decaySustain,
          { { ParamIDs::ampDecay, 1.0f }, { ParamIDs::ampSustain, 0.0f } },
          { ParamIDs::ampDecay, ParamIDs::ampSustain } },
        { "release end inside", releaseEnd, { xAt (2.5f, 3.0f), bottom - 40.0f }, Handle::release,
          { { ParamIDs::ampRelease, 1500.0f }, { ParamIDs::ampDecay, 1000.0f }, { ParamIDs::ampSustain, 0.25f } },
          { ParamIDs::ampRelease } },
        { "release end far right", releaseEnd, { 9000.0f, bottom }, Handle::release,
          { { ParamIDs::ampRelease, 4000.0f } }, { ParamIDs::ampRelease } },
        { "release end left of the decay corner", releaseEnd, { 0.0f, bottom }, Handle::release,
          { { ParamIDs::ampRelease, 1.0f } }, { ParamIDs::ampRelease } },
        { "curve handle to the top: power 4", curveHandle, { curveHandle.x, plotY }, Handle::curve,
          { { ParamIDs::ampDecayCurve, 1.0f }, { ParamIDs::ampSustain, 0.25f } }, { ParamIDs::ampDecayCurve } },
        { "curve handle to the sustain line: power 1/4", curveHandle, { curveHandle.x, decayEnd.y + 30.0f }, Handle::curve,
          { { ParamIDs::ampDecayCurve, -1.0f } }, { ParamIDs::ampDecayCurve } },
        { "curve handle to a quarter of the drop: power 2", curveHandle,
          { curveHandle.x, bottom - (1.0f - 0.25f * 0.75f) * plotH }, Handle::curve,
          { { ParamIDs::ampDecayCurve, 0.5f } }, { ParamIDs::ampDecayCurve } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Set before the log starts listening, because these writes open no gesture and would
        // break the check that every change lies inside one.
        setEnvelope (start);
        morva::test::ParameterGestureLog log (envelopeParameters());

        mouse.down (c.grab);
        EXPECT_EQ (display.getDragHandle(), c.handle);
        mouse.drag ((c.grab + c.to) * 0.5f);
        mouse.drag (c.to);
        mouse.up (c.to);
        EXPECT_EQ (display.getDragHandle(), Handle::none);

        for (const auto& [id, value] : c.expected)
            EXPECT_NEAR (plain (id), value, id == ParamIDs::ampDecayCurve ? 0.02f : 1.0f) << id;

        // Every parameter the handle moves opens one gesture at the mouse down and closes it at
        // the mouse up, in the same order; every value change falls inside it.
        EXPECT_EQ (log.gestureBegins(), c.gestures);
        EXPECT_EQ (log.gestureEnds(), c.gestures);
        EXPECT_TRUE (log.everyChangeInsideAGesture());
        EXPECT_TRUE (log.everyValueFinite());
    }
}

TEST_F (EnvelopeDisplayTest, ASecondPressWhileAHandleIsHeldEndsEveryGestureExactlyOnce)
{
    // Two touch points, or a second mouse button, pressed before the first is released: the
    // second press grabs nothing, and each gesture the first began ends once.
    setEnvelope ({ 0.0f, 1000.0f, 0.25f, 1000.0f, 0.0f });
    const juce::Point<float> decayEnd { xAt (1.0f, 3.0f), bottom - 0.25f * plotH };
    const juce::Point<float> releaseEnd { xAt (2.0f, 3.0f), bottom };
    morva::test::ParameterGestureLog log (envelopeParameters());

    mouse.down (decayEnd);
    // Taking this press as a new grab would replace the held handle and leave the decay and
    // sustain gestures open.
    mouse.down (releaseEnd);
    EXPECT_EQ (display.getDragHandle(), Handle::decaySustain);
    mouse.drag ({ xAt (1.5f, 3.0f), decayEnd.y });
    mouse.up ({ xAt (1.5f, 3.0f), decayEnd.y });
    // No handle is held any more, so this second release must not end the two gestures again.
    mouse.up (releaseEnd);

    const std::vector<juce::String> decayAndSustain { ParamIDs::ampDecay, ParamIDs::ampSustain };
    EXPECT_EQ (log.gestureBegins(), decayAndSustain);
    EXPECT_EQ (log.gestureEnds(), decayAndSustain);
    EXPECT_TRUE (log.everyChangeInsideAGesture());
    EXPECT_NEAR (plain (ParamIDs::ampDecay), 1500.0f, 1.0f);
    EXPECT_NEAR (plain (ParamIDs::ampRelease), 1000.0f, 1.0f);
}

TEST_F (EnvelopeDisplayTest, CurveHandleHidesWhenTheDecayHasNothingToBend)
{
    struct Case
    {
        const char* name;
        EnvelopeValues values;
        bool visible;
    };
    // Two limits hide the handle. The drop must be high enough: 0.02 * 207 is about 4 pixels, 0.04
    // * 207 about 8. The decay must be wide enough: 290 ms on the 3-second axis is 0.29 / 3 * 400
    // = 38.7 pixels, 310 ms is 41.3.
    const Case cases[] {
        { "sustain 1", { 0.0f, 1000.0f, 1.0f, 1000.0f }, false },
        { "sustain 0.98", { 0.0f, 1000.0f, 0.98f, 1000.0f }, false },
        { "sustain 0.96", { 0.0f, 1000.0f, 0.96f, 1000.0f }, true },
        { "decay 0.29 s: 39 pixels", { 0.0f, 290.0f, 0.0f, 1000.0f }, false },
        { "decay 0.31 s: 41 pixels", { 0.0f, 310.0f, 0.0f, 1000.0f }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setEnvelope (c.values);
        const auto layout = display.computeLayout();
        EXPECT_EQ (layout.curveHandleVisible, c.visible);

        morva::test::ParameterGestureLog log (envelopeParameters());
        mouse.down (layout.curveHandle);
        mouse.up (layout.curveHandle);
        // The left side is true when the press opened exactly one gesture and it belongs to the
        // decay curve. The size is tested first, so front() is not reached on an empty list.
        EXPECT_EQ (log.gestureBegins().size() == 1 && log.gestureBegins().front() == ParamIDs::ampDecayCurve, c.visible);
    }
}

TEST_F (EnvelopeDisplayTest, MouseDownPicksTheNearestHandleOrNothing)
{
    // Decay corner and release end 30 pixels apart on the bottom line (sustain 0).
    const auto span = 3.0f;
    // 30 of the 400 pixels are 0.225 s on a 3-second axis, so the release is 225 ms. The total of
    // 1.225 s keeps the axis at 3 s, which this conversion relies on.
    const auto gapSeconds = 30.0f / plotW * span;
    setEnvelope ({ 0.0f, 1000.0f, 0.0f, gapSeconds * 1000.0f });
    const auto layout = display.computeLayout();
    const auto decayEnd = layout.decayEnd;
    const auto releaseEnd = layout.releaseEnd;
    ASSERT_NEAR (releaseEnd.x - decayEnd.x, 30.0f, 0.5f);

    struct Case
    {
        const char* name;
        juce::Point<float> at;
        Handle handle;
    };
    // At the midpoint both handles are 15 pixels away and within reach, so the tie itself is
    // tested. 20.5 pixels beyond the release end is out of reach of both.
    const Case cases[] {
        { "exactly between: the decay corner wins", (decayEnd + releaseEnd) * 0.5f, Handle::decaySustain },
        { "nearer the release end", { releaseEnd.x - 5.0f, releaseEnd.y }, Handle::release },
        { "just past the release end's reach", { releaseEnd.x + 20.5f, releaseEnd.y }, Handle::none },
        { "empty plot", { plotX + plotW - 10.0f, plotY + 10.0f }, Handle::none },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setEnvelope ({ 0.0f, 1000.0f, 0.0f, gapSeconds * 1000.0f });
        morva::test::ParameterGestureLog log (envelopeParameters());

        mouse.down (c.at);
        EXPECT_EQ (display.getDragHandle(), c.handle);
        mouse.up (c.at);

        if (c.handle == Handle::none)
        {
            EXPECT_TRUE (log.gestureBegins().empty());
            EXPECT_EQ (log.valueChanges(), 0);
        }
    }
}

TEST_F (EnvelopeDisplayTest, DisplayTooSmallForAPlotGrabsNothingAndWritesNothing)
{
    setEnvelope ({ 0.0f, 1000.0f, 0.5f, 1000.0f });

    // Each size leaves a plot of zero in one direction: 53 - 40 - 13 and 60 - 47 - 13. Turning a
    // pixel into a level or a time would divide by that zero.
    for (const auto size : { juce::Point<int> { displayWidth, 53 }, juce::Point<int> { 60, displayHeight } })
    {
        SCOPED_TRACE (size.toString());
        display.setSize (size.x, size.y);
        const auto layout = display.computeLayout();
        morva::test::ParameterGestureLog log (envelopeParameters());

        // The presses land right on the positions the layout reports, so it is the lack of a plot,
        // not a missed target, that prevents the grab.
        for (const auto grab : { layout.decayEnd, layout.releaseEnd, layout.curveHandle })
        {
            mouse.down (grab);
            mouse.drag (grab + juce::Point<float> { 5.0f, -30.0f });
            mouse.up (grab);
        }

        EXPECT_TRUE (log.gestureBegins().empty());
        EXPECT_EQ (log.valueChanges(), 0);
    }

    // Shrunk in the middle of a drag: the gesture still closes, and no value that is not a number
    // reaches the parameters.
    display.setSize (displayWidth, displayHeight);
    const auto decayEnd = display.computeLayout().decayEnd;
    morva::test::ParameterGestureLog log (envelopeParameters());
    mouse.down (decayEnd);
    // 40 - 53 makes the plot height negative while the handle is held. The drag must leave the
    // sustain at 0.5, yet the mouse up still has to close both gestures.
    display.setSize (displayWidth, 40);
    mouse.drag (decayEnd + juce::Point<float> { 10.0f, -10.0f });
    mouse.up (decayEnd);

    EXPECT_EQ (log.gestureEnds(), log.gestureBegins());
    EXPECT_TRUE (log.everyValueFinite());
    EXPECT_NEAR (plain (ParamIDs::ampSustain), 0.5f, 1.0e-6f);
}

TEST_F (EnvelopeDisplayTest, PaintsTheEnvelopeAndFollowsHostChanges)
{
    EXPECT_TRUE (display.isTimerRunning());
    EXPECT_EQ (display.getTimerInterval(), 50);

    // Sustain 1: the decay runs along the top of the plot in the accent.
    setEnvelope ({ 0.0f, 1000.0f, 1.0f, 1000.0f });
    // 0.6 s lies inside the 1-second decay, and with sustain 1 the level stays at 1 there whatever
    // the curve.
    auto image = morva::test::renderComponent (display);
    const auto onTopLine = image.getPixelAt ((int) xAt (0.6f, 3.0f), (int) plotY);
    EXPECT_TRUE (morva::test::coloursMatch (onTopLine, zlv::palette::accent, 40)) << onTopLine.toString();
    EXPECT_EQ (image.getPixelAt (3, displayHeight / 2), zlv::palette::panelBackground);

    // The host lowers the sustain: the next paint draws the decay corner at the new level.
    setPlain (ParamIDs::ampSustain, 0.5f);
    // Called by hand, so the test does not have to wait for the 50 ms timer.
    display.timerCallback();
    image = morva::test::renderComponent (display);
    const auto corner = juce::Point<int> ((int) xAt (1.0f, 3.0f), (int) (bottom - 0.5f * plotH));
    EXPECT_EQ (image.getPixelAt (corner.x, corner.y), zlv::palette::panelBackground);   // the handle's hollow
    // At 0.6 s the level is now 1 - 0.6 * 0.5 = 0.7, so the line has left the top of the plot.
    EXPECT_FALSE (morva::test::coloursMatch (image.getPixelAt ((int) xAt (0.6f, 3.0f), (int) plotY),
                                            zlv::palette::accent, 40));
}
} // namespace
