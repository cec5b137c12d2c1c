/*
 * Opens the editor on a real processor and checks window scaling, child layout, page switching,
 * parameter buttons, the ducking curve, state that follows the processor, and painting. Input
 * arrives in three ways: clicks on components, parameter changes as a host would send them, and
 * processor fields written directly. Fields written directly need a tick() before the editor shows
 * them, whereas the octave and voicing buttons follow their parameters without one. The dark mode
 * flag is global and lives outside the editor, so tests about reopening have to consider it as
 * well as the processor's own copy.
 */
#include <gtest/gtest.h>

#include "processor/DarkMode.h"
#include "processor/ParamIDs.h"
#include "processor/PlatformFolders.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/ZoneFiles.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <cmath>

namespace
{
using morva::test::InstrumentEditorFixture;
using Rect = juce::Rectangle<int>;

struct InstrumentEditor : InstrumentEditorFixture
{
    InstrumentEditor() { openEditor(); }

    // Looks a button up by its visible text within the settings panel, so renaming a choice there
    // breaks the tests that use the old text.
    juce::Button& settingsButton (const juce::String& text)
    {
        auto* button = findButton (getContent().settingsPanel, text);
        EXPECT_NE (button, nullptr) << text;
        return *button;
    }

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *getProcessor().apvts.getParameter (id); }
    float plain (const juce::String& id) { return getProcessor().apvts.getRawParameterValue (id)->load(); }
    // Takes the value in the parameter's own units, for instance -1 for an octave down, and
    // normalises it because the notifying setter expects 0 to 1.
    void setPlain (const juce::String& id, float value)
    {
        parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (value));
    }
};

// Counts what a host would see of one parameter: gesture starts and ends, and value changes.
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    explicit GestureCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCounter() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override { ++changes; }
    // The conditional picks one of the two counters itself, not a copy, so the increment lands in
    // begins for a start and in ends for a finish.
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

    juce::AudioProcessorParameter& parameter;
    int begins = 0, ends = 0, changes = 0;
};

// ---------------------------------------------------------------------------------------------
// Window

TEST_F (InstrumentEditor, TheFourScalesSizeTheWindowAroundTheFixedContent)
{
    struct Case
    {
        float scale;
        int width, height;
    };
    // The sizes are the 1496 by 1051 content times the scale, rounded to the nearest pixel. At
    // 0.6375 that is 953.7 by 670.02, giving 954 by 670, and at 0.478125 the height 502.5 becomes
    // 503.
    const Case cases[] = { { 0.478125f, 715, 503 }, { 0.6375f, 954, 670 }, { 0.796875f, 1192, 838 }, { 0.95625f, 1431, 1005 } };
    for (const auto& c : cases)
    {
        getEditor().setUiScale (c.scale);
        EXPECT_EQ (getEditor().getWidth(), c.width) << c.scale;
        EXPECT_EQ (getEditor().getHeight(), c.height) << c.scale;
        // The content keeps its design size at any of these scales and is shrunk by its transform
        // alone, which is why the layout tests can use fixed coordinates.
        EXPECT_EQ (getContent().getBounds(), Rect (0, 0, 1496, 1051));
        EXPECT_EQ (getContent().getTransform().mat00, c.scale);
        EXPECT_EQ (getContent().getTransform().mat11, c.scale);
        EXPECT_EQ (getProcessor().uiScale, c.scale);
    }
}

TEST_F (InstrumentEditor, ANewProcessorOpensAtOneHundredPercentLightWithTooltipsOn)
{
    EXPECT_EQ (getEditor().getWidth(), 954);
    EXPECT_EQ (getEditor().getHeight(), 670);
    // The percentages are relative to the scale 0.6375, which counts as 100%: 0.6375 times 1.5 is
    // 0.95625, the value the 150% button stores.
    for (const auto* text : { "100%", "LIGHT", "ON" })
        EXPECT_TRUE (settingsButton (text).getToggleState()) << text;
    for (const auto* text : { "75%", "125%", "150%", "DARK", "OFF" })
        EXPECT_FALSE (settingsButton (text).getToggleState()) << text;
    EXPECT_EQ (getContent().getCurrentPage(), EditorContent::mainPage);
    EXPECT_TRUE (getContent().mainTab.getToggleState());
}

TEST_F (InstrumentEditor, SettingsChoicesReachTheWindowAndTheProcessor)
{
    clickOn (getContent().gearButton);
    ASSERT_TRUE (getContent().settingsPanel.isVisible());

    clickOn (settingsButton ("150%"));
    EXPECT_EQ (getEditor().getWidth(), 1431);
    EXPECT_EQ (getEditor().getHeight(), 1005);
    EXPECT_EQ (getProcessor().uiScale, 0.95625f);

    clickOn (settingsButton ("DARK"));
    EXPECT_TRUE (darkModeEnabled.load());
    EXPECT_TRUE (getProcessor().uiDarkMode);

    clickOn (settingsButton ("OFF"));
    EXPECT_FALSE (getProcessor().uiTooltipsEnabled);
    EXPECT_FALSE (getEditor().getTooltipWindow().areTipsEnabled());

    // the timer's echo of the user's own change applies the same values again
    tick();
    EXPECT_EQ (getEditor().getWidth(), 1431);
    EXPECT_TRUE (settingsButton ("DARK").getToggleState());
    EXPECT_TRUE (settingsButton ("OFF").getToggleState());
}

TEST_F (InstrumentEditor, TooltipsOffShowsNoTip)
{
    // juce::TooltipWindow shows tips only for a process in the foreground, which a test without a
    // display is not: the switch is measured against what it would show
    auto& tips = getEditor().getTooltipWindow();
    // The qualified calls below bypass the editor's override and ask the base class directly. With
    // tips on, both must agree whatever the base class returns in this process; with tips off, the
    // override has to return an empty string.
    auto& fxTab = getContent().fxTab;
    EXPECT_EQ (fxTab.getTooltip(), "Distortion, delay, reverb, and erosion effects");
    EXPECT_EQ (tips.getTipFor (fxTab), tips.juce::TooltipWindow::getTipFor (fxTab));

    getEditor().setTooltipsEnabled (false);
    EXPECT_EQ (tips.getTipFor (fxTab), "");
    EXPECT_EQ (tips.getTipFor (getContent().gearButton), "");
    EXPECT_FALSE (getProcessor().uiTooltipsEnabled);

    getEditor().setTooltipsEnabled (true);
    EXPECT_EQ (tips.getTipFor (getContent().gearButton), tips.juce::TooltipWindow::getTipFor (getContent().gearButton));
}

// ---------------------------------------------------------------------------------------------
// Layout

TEST_F (InstrumentEditor, ChildrenSitAtTheirDesignBounds)
{
    auto& c = getContent();
    struct Case
    {
        const char* name;
        juce::Component& child;
        Rect bounds;
    };
    // Bounds are in unscaled content coordinates, relative to the content for its direct children.
    // Neighbours depend on each other: the ATTACK caption starts at 589 and is 26 high, so its
    // knob starts at 615. Moving one row therefore usually means updating others.
    const Case cases[] = {
        { "MAIN tab", c.mainTab, { 938, 65, 148, 45 } },
        { "FX tab", c.fxTab, { 1096, 65, 148, 45 } },
        { "SIDECHAIN tab", c.sidechainTab, { 1254, 65, 148, 45 } },
        { "gear", c.gearButton, { 1424, 72, 30, 30 } },
        { "keep settings", c.morvaSettingsButton, { 1172, 171, 282, 65 } },
        { "previous", c.presetPrevButton, { 53, 187, 32, 32 } },
        { "next", c.presetNextButton, { 1115, 187, 32, 32 } },
        { "star area", c.favouriteClickArea, { 93, 190, 26, 26 } },
        { "preset name", c.presetNameLabel, { 131, 171, 950, 65 } },
        { "browser area", c.presetNameClickArea, { 131, 171, 984, 65 } },
        { "envelope", c.envelopeDisplay, { 43, 246, 877, 310 } },
        { "ATTACK caption", c.mainKnobs[0].caption, { 49, 589, 134, 26 } },
        { "ATTACK", c.mainKnobs[0], { 49, 615, 134, 207 } },
        { "CUTOFF", c.mainKnobs[4], { 633, 615, 134, 207 } },
        { "BREAK caption", c.mainKnobs[5].caption, { 779, 589, 135, 26 } },
        { "BREAK", c.mainKnobs[5], { 779, 615, 135, 207 } },
        { "OCTAVE", c.octaveLabel, { 992, 246, 462, 22 } },
        { "-1", c.octaveDownButton, { 992, 274, 149, 40 } },
        { "0", c.octaveZeroButton, { 1148, 274, 149, 40 } },
        { "+1", c.octaveUpButton, { 1304, 274, 150, 40 } },
        { "VOICING", c.voicingLabel, { 992, 330, 462, 22 } },
        { "MONO", c.monoButton, { 992, 358, 227, 40 } },
        { "LEGATO", c.legatoButton, { 1226, 358, 228, 40 } },
        { "GLIDE caption", c.extraKnobs[0]->caption, { 998, 436, 134, 26 } },
        { "GLIDE", *c.extraKnobs[0], { 998, 462, 134, 207 } },
        { "WIDTH caption", c.widthKnob.caption, { 1156, 436, 134, 26 } },
        { "WIDTH", c.widthKnob, { 1156, 462, 134, 207 } },
        { "MASTER", *c.extraKnobs[1], { 1314, 462, 134, 207 } },
        { "ALWAYS", c.alwaysToggle, { 982, 689, 166, 28 } },
        { "meter", c.levelMeter, { 1296, 689, 156, 68 } },
        { "ADD EFFECT", c.addEffectButton, { 59, 258, 180, 38 } },
        { "FX viewport", c.fxListViewport, { 59, 306, 1379, 525 } },
        { "MIX caption", c.extraKnobs[2]->caption, { 57, 260, 222, 26 } },
        { "MIX", *c.extraKnobs[2], { 57, 286, 222, 234 } },
        { "BAND", c.bandButton, { 57, 536, 222, 36 } },
        { "BAND FREQ caption", c.bandFreqLabel, { 57, 586, 222, 22 } },
        { "BAND FREQ", c.bandFreqSlider, { 57, 612, 222, 30 } },
        { "ducking display", c.sidechainDisplay, { 313, 246, 1141, 509 } },
        { "Custom", *c.shapeButtons[0], { 313, 771, 121, 72 } },
        { "Reverse", *c.shapeButtons[8], { 313 + 8 * 127, 771, 121, 72 } },
        { "DRAW", c.drawButton, { 1312, 256, 64, 24 } },
        { "POINTS", c.pointsButton, { 1380, 256, 64, 24 } },
        { "keyboard", c.keyboard, { 0, 859, 1496, 139 } },
        { "settings", c.settingsPanel, { 0, 0, 1496, 1051 } },
        { "grain", c.grainOverlay, { 0, 0, 1496, 1051 } },
    };
    for (const auto& k : cases)
        EXPECT_EQ (k.child.getBounds(), k.bounds) << k.name;

    // The nine buttons sit 127 apart, 121 of width plus a gap of 6. The last one starts at 313 + 8
    // * 127 = 1329 and ends at 1450, just inside the display's right edge at 1454.
    EXPECT_EQ (c.shapeButtons.size(), 9);
    for (auto* button : c.shapeButtons)
        EXPECT_EQ (button->getWidth(), 121);
    EXPECT_EQ (c.presetBarBounds, Rect (43, 171, 1114, 65));
    EXPECT_EQ (c.fxPanelBounds, Rect (43, 246, 1411, 597));
    EXPECT_EQ (c.sidechainPanelBounds, Rect (43, 246, 250, 597));
    EXPECT_EQ (c.knobDividerX, 627);
    EXPECT_EQ (c.rightColumnRuleY, 417);
    // The keyboard spans the full content width with 22 white keys, so one key is exactly 68 wide.
    EXPECT_FLOAT_EQ (c.keyboard.getKeyWidth(), 1496.0f / 22.0f);

    // without shape buttons the ducking display takes their row too
    c.shapeButtons.clear();
    // Removing the buttons does not lay anything out by itself, hence the explicit call. The
    // display then reaches down to where the buttons ended: 771 + 72 - 246 = 597.
    c.resized();
    EXPECT_EQ (c.sidechainDisplay.getBounds(), Rect (313, 246, 1141, 597));
}

// ---------------------------------------------------------------------------------------------
// Pages

TEST_F (InstrumentEditor, EachPageShowsExactlyItsControls)
{
    auto& c = getContent();
    // The index of a list is the page number, and the tabs below use the same order. The third
    // list includes DRAW and POINTS, which show because a new processor starts on shape 0.
    const std::vector<juce::Component*> pages[] = {
        { &c.envelopeDisplay, &c.mainKnobs[0], &c.mainKnobs[5].caption, &c.widthKnob, &c.widthKnob.caption, &c.levelMeter,
          c.extraKnobs[0], c.extraKnobs[1], &c.extraKnobs[1]->caption, &c.alwaysToggle, &c.octaveLabel, &c.octaveUpButton,
          &c.voicingLabel, &c.monoButton, &c.legatoButton },
        { &c.fxListViewport, &c.addEffectButton },
        { c.extraKnobs[2], &c.extraKnobs[2]->caption, &c.bandButton, &c.bandFreqLabel, &c.bandFreqSlider,
          &c.sidechainDisplay, c.shapeButtons[0], c.shapeButtons[8], &c.drawButton, &c.pointsButton },
    };
    juce::TextButton* tabs[] = { &c.mainTab, &c.fxTab, &c.sidechainTab };

    // The order enters page 2 once from the FX page and once from the main page, and returns to
    // the main page in between, so controls are checked for reappearing as well as for hiding.
    for (int page : { 1, 2, 0, 2 })
    {
        clickOn (*tabs[page]);
        EXPECT_EQ (c.getCurrentPage(), page);
        EXPECT_TRUE (tabs[page]->getToggleState());
        // The lists of all three pages are checked after each click, so a control left over from
        // the previous page fails as surely as a missing one.
        for (int other = 0; other < 3; ++other)
            for (auto* control : pages[other])
                EXPECT_EQ (control->isVisible(), other == page) << "page " << page << ", control of page " << other;
        for (auto* always : { (juce::Component*) &c.keyboard, (juce::Component*) &c.presetNameLabel, (juce::Component*) &c.gearButton })
            EXPECT_TRUE (always->isVisible());
    }
}

// The two mode buttons need both conditions, the sidechain page and shape 0. The test breaks one
// condition at a time: first the shape, then the page.
TEST_F (InstrumentEditor, DrawAndPointsFollowTheShapeWithinOneTick)
{
    auto& c = getContent();
    clickOn (c.sidechainTab);
    ASSERT_TRUE (c.drawButton.isVisible());

    setPlain (ParamIDs::sidechainShape, 3.0f);   // host automation
    tick();
    EXPECT_FALSE (c.drawButton.isVisible());
    EXPECT_FALSE (c.pointsButton.isVisible());

    setPlain (ParamIDs::sidechainShape, 0.0f);
    tick();
    EXPECT_TRUE (c.drawButton.isVisible());
    EXPECT_TRUE (c.pointsButton.isVisible());

    clickOn (c.mainTab);
    // The shape is still 0 here, so it is the page change that hides the button.
    EXPECT_FALSE (c.drawButton.isVisible());
}

// A button's index is the shape value it sends. Shape 4 moves the position from 0.2 to 0.5, while
// shape 0, the custom curve, leaves 0.2 untouched.
TEST_F (InstrumentEditor, ShapeButtonsSelectTheShapeAndCentreTheRampOfAPreset)
{
    auto& c = getContent();
    clickOn (c.sidechainTab);
    setPlain (ParamIDs::sidechainPosition, 0.2f);

    clickOn (*c.shapeButtons[4]);
    EXPECT_EQ (plain (ParamIDs::sidechainShape), 4.0f);
    EXPECT_FLOAT_EQ (plain (ParamIDs::sidechainPosition), 0.5f);
    EXPECT_FALSE (c.drawButton.isVisible());

    // The preset shape has just centred the position, so it is moved off centre again; otherwise a
    // button that leaves it alone and one that centres it would look the same.
    setPlain (ParamIDs::sidechainPosition, 0.2f);
    clickOn (*c.shapeButtons[0]);
    EXPECT_EQ (plain (ParamIDs::sidechainShape), 0.0f);
    EXPECT_FLOAT_EQ (plain (ParamIDs::sidechainPosition), 0.2f);
    EXPECT_TRUE (c.drawButton.isVisible());
}

TEST_F (InstrumentEditor, LeavingTheFxPageClosesTheAddPopup)
{
    auto& c = getContent();
    clickOn (c.fxTab);
    clickOn (c.addEffectButton);
    ASSERT_TRUE (c.addEffectPopup.isVisible());
    // The toggle is set without notification so that the handler runs once, from the explicit call
    // below. No click is simulated, so the popup has to close because of the page change.
    c.sidechainTab.setToggleState (true, juce::dontSendNotification);
    c.sidechainTab.onClick();
    EXPECT_FALSE (c.addEffectPopup.isVisible());
}

// ---------------------------------------------------------------------------------------------
// Octave and voicing

TEST_F (InstrumentEditor, OctaveAndVoicingFollowTheHostAndALitButtonSendsNothing)
{
    auto& c = getContent();
    setPlain (ParamIDs::octaveShift, 1.0f);
    EXPECT_TRUE (c.octaveUpButton.getToggleState());
    EXPECT_FALSE (c.octaveZeroButton.getToggleState());
    EXPECT_FALSE (c.octaveDownButton.getToggleState());

    {
        // Created after the host's change to +1, so the count begins at zero and covers the clicks
        // alone. The block ends its registration before the voicing part starts.
        GestureCounter octave (parameter (ParamIDs::octaveShift));
        clickOn (c.octaveUpButton);
        EXPECT_EQ (octave.begins + octave.ends + octave.changes, 0);

        clickOn (c.octaveDownButton);
        EXPECT_EQ (plain (ParamIDs::octaveShift), -1.0f);
        // A host records automation between a gesture's start and end, so one click has to give
        // one start, one change and one end.
        EXPECT_EQ (octave.begins, 1);
        EXPECT_EQ (octave.ends, 1);
        EXPECT_EQ (octave.changes, 1);
    }

    setPlain (ParamIDs::legatoEnabled, 1.0f);
    EXPECT_TRUE (c.legatoButton.getToggleState());
    EXPECT_FALSE (c.monoButton.getToggleState());
    setPlain (ParamIDs::legatoEnabled, 0.0f);
    EXPECT_TRUE (c.monoButton.getToggleState());
    EXPECT_FALSE (c.legatoButton.getToggleState());

    GestureCounter voicing (parameter (ParamIDs::legatoEnabled));
    clickOn (c.monoButton);
    EXPECT_EQ (voicing.changes, 0);
    clickOn (c.legatoButton);
    EXPECT_EQ (plain (ParamIDs::legatoEnabled), 1.0f);
    EXPECT_EQ (voicing.begins, 1);
}

// ---------------------------------------------------------------------------------------------
// Points mode

TEST_F (InstrumentEditor, PointsSmoothAJaggedCurveAndDrawKeepsIt)
{
    auto& p = getProcessor();
    auto& c = getContent();
    clickOn (c.sidechainTab);
    // Even points get 0.1 and odd points 0.9, a zigzag that a smooth curve through the control
    // points cannot reproduce, so the conversion is bound to change it.
    for (int i = 0; i < 128; ++i)
        p.sidechainDucker.setCurveValue (i, i % 2 == 0 ? 0.1f : 0.9f);

    clickOn (c.pointsButton);
    EXPECT_TRUE (p.sidechainPointsMode);
    EXPECT_TRUE (c.pointsButton.getToggleState());
    EXPECT_FALSE (c.drawButton.getToggleState());

    // The expected curve is rendered from the control points the click left in the processor, not
    // from fixed numbers. It is limited to 0 to 1 before comparing, since that is the range the
    // ducker's values are expected to hold.
    std::array<float, 128> smooth {};
    renderSidechainCurve (smooth.data(), 128, p.sidechainControlPoints.data());
    for (int i = 0; i < 128; ++i)
        ASSERT_FLOAT_EQ (p.sidechainDucker.getCurveValue (i), juce::jlimit (0.0f, 1.0f, smooth[(size_t) i])) << i;

    clickOn (c.drawButton);
    EXPECT_FALSE (p.sidechainPointsMode);
    EXPECT_TRUE (c.drawButton.getToggleState());
    // Compared with the same rendered array as before: going back to DRAW switches the mode but
    // must not bring the zigzag back.
    for (int i = 0; i < 128; ++i)
        ASSERT_FLOAT_EQ (p.sidechainDucker.getCurveValue (i), juce::jlimit (0.0f, 1.0f, smooth[(size_t) i])) << i;
}

// Setting the flag directly is what restoring a state looks like to the editor. The first two
// curve points, 0.1 and 0.9, would not both survive a conversion, so they tell a lit button from a
// click on it.
TEST_F (InstrumentEditor, ARestoredPointsFlagLightsPointsWithoutConverting)
{
    auto& p = getProcessor();
    for (int i = 0; i < 128; ++i)
        p.sidechainDucker.setCurveValue (i, i % 2 == 0 ? 0.1f : 0.9f);

    p.sidechainPointsMode = true;
    tick();
    EXPECT_TRUE (getContent().pointsButton.getToggleState());
    EXPECT_FALSE (getContent().drawButton.getToggleState());
    EXPECT_FLOAT_EQ (p.sidechainDucker.getCurveValue (0), 0.1f);
    EXPECT_FLOAT_EQ (p.sidechainDucker.getCurveValue (1), 0.9f);
}

// ---------------------------------------------------------------------------------------------
// State that changes elsewhere

TEST_F (InstrumentEditor, StateChangedElsewhereIsFollowedWithinOneTick)
{
    auto& p = getProcessor();
    auto& c = getContent();
    p.uiScale = 0.796875f;
    p.uiDarkMode = true;
    p.uiTooltipsEnabled = false;
    p.keepParamsOnPresetChange = true;
    tick();

    EXPECT_EQ (getEditor().getWidth(), 1192);
    EXPECT_EQ (getEditor().getHeight(), 838);
    EXPECT_TRUE (settingsButton ("125%").getToggleState());
    EXPECT_TRUE (darkModeEnabled.load());
    EXPECT_TRUE (settingsButton ("DARK").getToggleState());
    EXPECT_FALSE (settingsButton ("LIGHT").getToggleState());
    EXPECT_FALSE (getEditor().getTooltipWindow().areTipsEnabled());
    EXPECT_TRUE (settingsButton ("OFF").getToggleState());
    EXPECT_TRUE (c.morvaSettingsButton.getToggleState());
    EXPECT_EQ (c.octaveLabel.findColour (juce::Label::textColourId), juce::Colour (0xffefe9dc));

    // the next click flips what the toggle shows
    clickOn (c.morvaSettingsButton);
    EXPECT_FALSE (p.keepParamsOnPresetChange);

    // closed and opened again: the same state
    closeEditor();
    // The global flag is cleared while no editor exists. The new editor must then take dark mode
    // from the processor, as a flag left set would make the check pass by itself.
    darkModeEnabled.store (false);
    openEditor();
    EXPECT_EQ (getEditor().getWidth(), 1192);
    EXPECT_TRUE (darkModeEnabled.load());
    EXPECT_TRUE (settingsButton ("DARK").getToggleState());
    EXPECT_FALSE (getEditor().getTooltipWindow().areTipsEnabled());
    EXPECT_FALSE (getContent().morvaSettingsButton.getToggleState());
}

TEST_F (InstrumentEditor, AScaleThatIsNoPositiveNumberNeverReachesTheWindow)
{
    auto& p = getProcessor();
    // Infinity is greater than zero and -0.6375 has a usable magnitude, so neither a sign test nor
    // a size test alone would reject the whole list. The window has to stay at its 100% size after
    // each tick.
    for (const auto bad : { std::nanf (""), 0.0f, -0.6375f, std::numeric_limits<float>::infinity() })
    {
        p.uiScale = bad;
        tick();
        EXPECT_EQ (getEditor().getWidth(), 954) << bad;
        EXPECT_EQ (getEditor().getHeight(), 670) << bad;
    }

    // Opening is a separate path from the tick: here there is no earlier good scale to keep, so
    // the editor falls back to 0.6375 and also writes that into the processor.
    p.uiScale = std::nanf ("");
    closeEditor();
    openEditor();
    EXPECT_EQ (getEditor().getWidth(), 954);
    EXPECT_EQ (p.uiScale, 0.6375f);
}

TEST_F (InstrumentEditor, AnEditorOpenedOnADarkStateIsDarkEverywhereAtOnce)
{
    // The fixture has already opened a light editor, so it is closed before the state is changed.
    // There is no tick after reopening, which means the colours have to be right from
    // construction.
    closeEditor();
    getProcessor().uiDarkMode = true;
    openEditor();
    auto& c = getContent();

    // the look-and-feel's colours were set before the flag when it was built
    EXPECT_EQ (c.mainKnobs[0].findColour (juce::Slider::textBoxTextColourId), juce::Colour (0xffefe9dc));
    EXPECT_EQ (c.mainKnobs[0].caption.findColour (juce::Label::textColourId), juce::Colour (0xffefe9dc));
    EXPECT_TRUE (settingsButton ("DARK").getToggleState());

    // The sample point at y 850 lies between the panels, which end at 843, and the keyboard, which
    // starts at 859, so it shows bare background.
    const auto image = morva::test::renderComponent (c);
    EXPECT_TRUE (morva::test::coloursMatch (morva::test::pixelAt (image, 700, 850), juce::Colour (0xff1d1c1b), 24));
}

// ---------------------------------------------------------------------------------------------
// Painting

TEST_F (InstrumentEditor, PaintsTheBackgroundGradientAndTheFavouriteStar)
{
    auto& c = getContent();
    auto image = morva::test::renderComponent (c);
    // light theme: the gradient's ends (the grain overlay lies over them at low alpha)
    EXPECT_TRUE (morva::test::coloursMatch (morva::test::pixelAt (image, 300, 2), juce::Colour (0xffd7d3cb), 12));
    // Row 1049 is near the bottom of the 1051 rows and below the keyboard, which ends at 998.
    EXPECT_TRUE (morva::test::coloursMatch (morva::test::pixelAt (image, 300, 1049), juce::Colour (0xffbfbcb4), 12));
    // the star's centre is empty while the preset is no favourite
    EXPECT_FALSE (morva::test::coloursMatch (morva::test::pixelAt (image, 106, 203), zlv::palette::accent, 40));

    // The flag is set on the content alone, without storing a favourite, so the difference between
    // the two images comes from painting. The sampled pixel is the middle of the star area: 93 +
    // 13 = 106 and 190 + 13 = 203.
    c.currentPresetIsFavourite = true;
    image = morva::test::renderComponent (c);
    EXPECT_TRUE (morva::test::coloursMatch (morva::test::pixelAt (image, 106, 203), zlv::palette::accent, 40));
}

// Finds the leftmost and rightmost columns holding ink and compares them with a block centred in
// the 282 wide button, whose middle is 141. The block is the caption's measured width plus 31 for
// what stands beside it.
TEST_F (InstrumentEditor, TheKeepSettingsPadlockAndItsCaptionAreCentredAsOne)
{
    auto& button = getContent().morvaSettingsButton;
    const auto textWidth = zlv::Fonts::getTextWidth (zlv::Fonts::bold (20.0f), "MORVA SETTINGS");
    const auto image = morva::test::renderComponent (button);

    // the cream ink of the icon and the caption, on the unlit button
    int left = image.getWidth(), right = -1;
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (morva::test::coloursMatch (image.getPixelAt (x, y), zlv::palette::creamText, 30))
            {
                left = std::min (left, x);
                right = std::max (right, x);
            }
    // With a caption 169 wide the span is 200, so ink should start near 41 and end near 241. The
    // right end is an inclusive column, hence the added 1 below.
    const auto span = textWidth + 31.0f;
    EXPECT_NEAR ((float) left, 141.0f - span / 2.0f, 3.0f);
    EXPECT_NEAR ((float) right + 1.0f, 141.0f + span / 2.0f, 3.0f);
}
} // namespace
