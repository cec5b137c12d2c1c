/*
 * Drives the FX plugin's editor as a user and a host would, then checks component bounds, window
 * size, processor state and rendered pixels. Clicks and drags go in at coordinates of the content
 * component, and the content's timer is stepped by hand, so no test waits for real time. The
 * fixture keeps one processor for a whole test while editors come and go on it, so whatever
 * survives a reopen must have been stored in the processor. Bounds are expected in unscaled
 * content units, and window sizes are those units times the UI scale, rounded.
 */
#include <gtest/gtest.h>

#include "fx/FxEditor.h"
#include "fx/FxParameterLayout.h"
#include "fx/FxProcessor.h"
#include "processor/DarkMode.h"
#include "processor/ParamIDs.h"
#include "tests/support/UiHarness.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <cmath>
#include <limits>

// The content's timer, ticked by hand: one call is one 33 ms tick.
struct MorvaFxEditorContentTestAccess
{
    // Calling the callback directly makes a tick synchronous: its effects can be checked on the
    // next line, without a running message loop.
    static void tick (MorvaFxEditorContent& content) { content.timerCallback(); }
};

namespace
{
// 1496 x 917 content units at this scale give 953.7 x 584.6, hence the 954 x 585 window expected
// below.
constexpr float defaultScale = 0.6375f;

// Depth-first search below parent, which is not tested itself. A child is tried before its own
// descendants, and hidden components count too, so callers that care must check isVisible(). Type
// has to be named at the call, because it can't be deduced from a lambda passed as a
// std::function.
template <typename Type>
Type* findDescendant (juce::Component& parent, const std::function<bool (Type&)>& matches)
{
    for (auto* child : parent.getChildren())
    {
        // The cast also reaches types that aren't components themselves, such as
        // juce::SettableTooltipClient, when the child inherits from both.
        if (auto* typed = dynamic_cast<Type*> (child); typed != nullptr && matches (*typed))
            return typed;
        if (auto* found = findDescendant<Type> (*child, matches))
            return found;
    }
    return nullptr;
}

// Returns the first button in search order with exactly this text, shown or hidden. JUCE sets a
// button's text from its constructor name, so buttons without a caption can be found by that name.
// A missing button throws, which gtest reports as a failure of the running test.
juce::Button& buttonNamed (juce::Component& parent, const juce::String& text)
{
    auto* button = findDescendant<juce::Button> (parent, [&] (juce::Button& b) { return b.getButtonText() == text; });
    if (button == nullptr)
        throw std::runtime_error (("no button " + text).toStdString());
    return *button;
}

// Collects the cards in child order, including hidden ones. It doesn't look inside a card once it
// has found one.
std::vector<zlv::FxCardFx*> cardsOf (juce::Component& content)
{
    std::vector<zlv::FxCardFx*> cards;
    std::function<void (juce::Component&)> collect = [&] (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* card = dynamic_cast<zlv::FxCardFx*> (child))
                cards.push_back (card);
            else
                collect (*child);
        }
    };
    collect (content);
    return cards;
}

// Finds a card by its effect type number, not by its place in the stack. The reference belongs to
// the current editor and dangles after the next open().
zlv::FxCardFx& cardOf (juce::Component& content, int type)
{
    for (auto* card : cardsOf (content))
        if ((int) card->type == type)
            return *card;
    throw std::runtime_error ("no card");
}

// Maps through any number of parents between child and content. The conversion to float comes
// before the centre is taken, so odd sizes keep their half unit.
juce::Point<float> centreOf (juce::Component& content, juce::Component& child)
{
    return content.getLocalArea (&child, child.getLocalBounds()).toFloat().getCentre();
}

// Copies the atomic slots into a plain array that gtest can compare. Element n is the effect type
// in slot n: { 3, 0, 1, 2, 4, 5 } has erosion (3) first and distortion (0) second.
std::array<int, 6> orderOf (const ZLVMorvaFxAudioProcessor& processor)
{
    std::array<int, 6> order {};
    for (size_t slot = 0; slot < order.size(); ++slot)
        order[slot] = processor.fxOrder[slot].load();
    return order;
}

// The value is normalised to 0..1, not in the parameter's own units. The id must exist, as the
// lookup result is used unchecked.
float parameterValue (ZLVMorvaFxAudioProcessor& processor, const juce::String& id)
{
    return processor.apvts.getParameter (id)->getValue();
}

// Holds the processor for the whole test, while the editor is created by open(). Tests that need a
// particular starting state write it to the processor first.
struct FxEditorTest : public ::testing::Test
{
    ~FxEditorTest() override
    {
        // The editor goes before the theme flag is reset. The flag is shared by the whole process,
        // so a dark test would otherwise leave the next one starting dark.
        editor.reset();
        darkModeEnabled = false;
    }

    // Also serves to reopen. The new editor is built before the old one is destroyed, so two exist
    // briefly on the same processor, and component references taken earlier are invalid
    // afterwards.
    void open() { editor = std::make_unique<ZLVMorvaFxAudioProcessorEditor> (processor); }
    MorvaFxEditorContent& content() { return editor->getContent(); }
    void tick() { MorvaFxEditorContentTestAccess::tick (content()); }
    void click (juce::Component& child) { morva::test::MouseDriver (content()).click (centreOf (content(), child)); }
    void click (const juce::String& buttonText) { click (buttonNamed (content(), buttonText)); }

    // Declared before the editor, which is built on it: members are destroyed in reverse order, so
    // the processor outlives the editor.
    ZLVMorvaFxAudioProcessor processor;
    std::unique_ptr<ZLVMorvaFxAudioProcessorEditor> editor;
};
} // namespace

TEST_F (FxEditorTest, DefaultStateOpensAtTheStoredScaleAndTheWindowFollowsThePage)
{
    open();
    EXPECT_EQ (content().getBounds(), juce::Rectangle<int> (0, 0, 1496, 917));
    EXPECT_EQ (editor->getWidth(), 954);
    EXPECT_EQ (editor->getHeight(), 585);
    EXPECT_TRUE (buttonNamed (content(), "FX").getToggleState());

    // Changing page alters the height but not the width: 699 x 0.6375 = 445.6, so the window
    // becomes 446 high.
    click ("SIDECHAIN");
    EXPECT_EQ (content().getHeight(), 699);
    EXPECT_EQ (editor->getWidth(), 954);
    EXPECT_EQ (editor->getHeight(), 446);
    EXPECT_TRUE (buttonNamed (content(), "SIDECHAIN").getToggleState());
    EXPECT_FALSE (buttonNamed (content(), "FX").getToggleState());

    click ("FX");
    EXPECT_EQ (content().getHeight(), 917);
    EXPECT_EQ (editor->getHeight(), 585);
}

TEST_F (FxEditorTest, TheFxPageIsAsHighAsItsEffectsAndNeverBelow420)
{
    // Indexed by the number of effects present. A page with n cards is 277 + 160n high: 437 for
    // one, 1237 for six. With none the formula gives 277, and the minimum of 420 applies.
    const std::array<int, 7> heights { 420, 437, 597, 757, 917, 1077, 1237 };
    for (int present = 0; present <= 6; ++present)
    {
        // Marks the first types by number as present. Which effects they are doesn't matter here,
        // because each card takes the same height.
        for (size_t type = 0; type < 6; ++type)
            processor.fxCardPresent[type] = (int) type < present;
        // A fresh editor for each count, so the height comes from opening on that state and not
        // from a resize.
        open();
        EXPECT_EQ (content().getHeight(), heights[(size_t) present]) << present;
        EXPECT_EQ (editor->getHeight(), juce::roundToInt (defaultScale * (float) heights[(size_t) present])) << present;
    }
}

TEST_F (FxEditorTest, RemovingAndAddingAnEffectResizesTheWindowByOneCard)
{
    // 1.5 times the default scale, set before opening so that the window starts at this size:
    // 0.95625 x 917 = 876.9, rounded to 877.
    processor.uiScale = 0.95625f;
    open();
    const auto fullHeight = editor->getHeight();
    EXPECT_EQ (fullHeight, juce::roundToInt (0.95625f * 917.0f));

    // The remove glyph in the reverb card's top right corner (the fourth card).
    auto& reverb = cardOf (content(), ZLVMorvaFxAudioProcessor::reverb);
    // The point is given in the card's own coordinates, 18 in from the right edge and 16 down,
    // then mapped to the content.
    morva::test::MouseDriver (content()).click (
        content().getLocalPoint (&reverb, juce::Point<float> ((float) reverb.getWidth() - 18.0f, 16.0f)));
    // Removing a card does three things: it clears the presence flag, switches the effect's
    // parameter off and takes 160 units (917 to 757) from the page.
    EXPECT_FALSE (processor.fxCardPresent[ZLVMorvaFxAudioProcessor::reverb]);
    EXPECT_EQ (parameterValue (processor, ParamIDs::reverbEnabled), 0.0f);
    EXPECT_EQ (content().getHeight(), 757);
    EXPECT_EQ (editor->getHeight(), juce::roundToInt (0.95625f * 757.0f));
    // The card is hidden, not deleted, so this reference can still be used after the effect is
    // added back.
    EXPECT_FALSE (reverb.isVisible());

    // The popup lists the absent effects in their fixed order; reverb comes back to its slot,
    // right after the delay.
    click ("+  ADD EFFECT");
    // The visibility filter matters because the search also returns hidden components; without it
    // a closed popup would pass.
    auto* popup = findDescendant<zlv::FxAddEffectPopupFx> (content(), [] (auto& p) { return p.isVisible(); });
    ASSERT_NE (popup, nullptr);
    const auto addBounds = buttonNamed (content(), "+  ADD EFFECT").getBounds();
    // The popup's rows aren't looked up as components. The click lands 30 units below the button,
    // on the first row, which is reverb here.
    morva::test::MouseDriver (content()).click ({ (float) addBounds.getX() + 40.0f, (float) addBounds.getBottom() + 30.0f });
    EXPECT_TRUE (processor.fxCardPresent[ZLVMorvaFxAudioProcessor::reverb]);
    EXPECT_EQ (parameterValue (processor, ParamIDs::reverbEnabled), 1.0f);
    EXPECT_EQ (editor->getHeight(), fullHeight);
    // One pitch is a 150-unit card plus a 10-unit gap.
    EXPECT_EQ (reverb.getY(), cardOf (content(), ZLVMorvaFxAudioProcessor::delay).getY() + 160);
}

TEST_F (FxEditorTest, CardsStackInTheEffectOrderAndADragReordersThem)
{
    open();
    const std::array<int, 4> tops { 0, 160, 320, 480 };
    // Names the four effects present by default, top to bottom. The type numbers behind the names
    // aren't in this order.
    const std::array<int, 4> defaultStack { ZLVMorvaFxAudioProcessor::erosion, ZLVMorvaFxAudioProcessor::distortion,
                                            ZLVMorvaFxAudioProcessor::delay, ZLVMorvaFxAudioProcessor::reverb };
    for (size_t i = 0; i < defaultStack.size(); ++i)
    {
        auto& card = cardOf (content(), defaultStack[i]);
        EXPECT_EQ (card.getBounds(), juce::Rectangle<int> (0, tops[i], 1379, 150)) << i;
        EXPECT_TRUE (card.isVisible());
    }
    EXPECT_FALSE (cardOf (content(), ZLVMorvaFxAudioProcessor::chorus).isVisible());

    // Distortion (second) dragged by its body to the top; the others make room as it moves.
    auto& distortion = cardOf (content(), ZLVMorvaFxAudioProcessor::distortion);
    const auto press = content().getLocalPoint (&distortion, juce::Point<float> (20.0f, 130.0f));
    morva::test::MouseDriver mouse (content());
    // The press and the drags share one MouseDriver, so they form a single gesture. The points are
    // fixed in content coordinates, since the card moves away under the mouse.
    mouse.down (press);
    // From its top at 160 the card follows the mouse to 160 - 90 = 70, while erosion has already
    // moved into the second slot at 160.
    mouse.drag (press.translated (0.0f, -90.0f));
    EXPECT_EQ (cardOf (content(), ZLVMorvaFxAudioProcessor::erosion).getY(), 160);
    EXPECT_EQ (distortion.getY(), 70);
    tick(); // the timer leaves a dragged stack alone
    EXPECT_EQ (distortion.getY(), 70);
    // Well past the top: 160 - 460 would be -300, yet on release the card settles in the first
    // slot at 0.
    mouse.drag (press.translated (0.0f, -460.0f));
    mouse.up (press.translated (0.0f, -460.0f));
    EXPECT_EQ (orderOf (processor), (std::array<int, 6> { 0, 3, 1, 2, 4, 5 }));
    EXPECT_EQ (distortion.getY(), 0);

    // Dropped far below the last card it goes last.
    distortion.onDragStart (&distortion);
    // The callbacks are called directly here, without mouse events, so the distance can go far
    // beyond the content.
    distortion.onDragMove (&distortion, 5000);
    distortion.onDragEnd (&distortion);
    // Last means last of the cards shown: distortion (0) lands behind reverb (2) but ahead of the
    // absent types 4 and 5.
    EXPECT_EQ (orderOf (processor), (std::array<int, 6> { 3, 1, 2, 0, 4, 5 }));
}

TEST_F (FxEditorTest, TheAddEffectButtonIsAsWideAsTheInstrumentsOverTheCards)
{
    open();
    EXPECT_EQ (buttonNamed (content(), "+  ADD EFFECT").getBounds(), juce::Rectangle<int> (59, 174, 180, 38));
    auto& firstCard = cardOf (content(), ZLVMorvaFxAudioProcessor::erosion);
    // The stack's height is the page less 287 units: 630, exactly four cards of 150 and three gaps
    // of 10.
    EXPECT_EQ (firstCard.getParentComponent()->getBounds(), juce::Rectangle<int> (59, 222, 1379, 917 - 287));
}

TEST_F (FxEditorTest, ACardMidDragIsDrawnOverTheCardsItPasses)
{
    open();
    auto& distortion = cardOf (content(), ZLVMorvaFxAudioProcessor::distortion);
    // Half a pitch down: over the delay card, which lies after it among the stack's children.
    const auto press = content().getLocalPoint (&distortion, juce::Point<float> (20.0f, 130.0f));
    morva::test::MouseDriver mouse (content());
    mouse.down (press);
    mouse.drag (press.translated (0.0f, 80.0f));
    // 160 + 80 = 240, so the card covers 240 to 390 and overlaps the delay card's place, which
    // starts at 320.
    ASSERT_EQ (distortion.getY(), 240);

    // Its power button's accent ring shows where the delay card's body would otherwise be.
    auto* power = findDescendant<juce::Button> (distortion, [] (juce::Button& b) { return b.getName() == "FxCardFxPowerButton"; });
    ASSERT_NE (power, nullptr);
    const auto area = content().getLocalArea (power, power->getLocalBounds());
    auto* grain = findDescendant<zlv::GrainOverlay> (content(), [] (auto&) { return true; });
    // The grain lies over the picture and would shift the colours that are compared below.
    grain->setVisible (false);
    const auto image = morva::test::renderComponent (content());
    int accentPixels = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (morva::test::coloursMatch (morva::test::pixelAt (image, x, y), zlv::palette::effectAccents[0], 40))
                ++accentPixels;
    EXPECT_GT (accentPixels, 20);
    mouse.up (press.translated (0.0f, 80.0f));
}

TEST_F (FxEditorTest, ADragEndingAfterTheEffectsChangedLeavesTheOrderAPermutation)
{
    open();
    auto& distortion = cardOf (content(), ZLVMorvaFxAudioProcessor::distortion);
    distortion.onDragStart (&distortion);
    distortion.onDragMove (&distortion, 0);
    // A state restore during the drag swaps delay and reverb for chorus and phaser.
    processor.fxCardPresent = { true, false, false, true, true, true };
    distortion.onDragEnd (&distortion);
    // Each of the six types still appears once, and the absent delay (1) and reverb (2) keep their
    // slots.
    EXPECT_EQ (orderOf (processor), (std::array<int, 6> { 3, 0, 1, 2, 4, 5 }));
    // With those two skipped, the stack is erosion, distortion, chorus, phaser, which puts phaser
    // in the fourth slot at 480.
    EXPECT_EQ (cardOf (content(), ZLVMorvaFxAudioProcessor::phaser).getY(), 480);
}

TEST_F (FxEditorTest, BypassFollowsTheHostsBypassParameterBothWays)
{
    open();
    auto& bypass = buttonNamed (content(), "BYPASS");
    // The host's bypass and the button's parameter must be one object; otherwise the two
    // directions checked below could each pass on a different parameter.
    ASSERT_EQ (processor.getBypassParameter(), processor.apvts.getParameter (FxParamIDs::masterBypass));
    EXPECT_FALSE (bypass.getToggleState());

    click (bypass);
    EXPECT_TRUE (bypass.getToggleState());
    EXPECT_EQ (processor.getBypassParameter()->getValue(), 1.0f);

    // No tick follows, so the button has to change within this call and not at the next timer run.
    processor.getBypassParameter()->setValueNotifyingHost (0.0f);
    EXPECT_FALSE (bypass.getToggleState());
    processor.getBypassParameter()->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (bypass.getToggleState());
}

TEST_F (FxEditorTest, TheSidechainPageIsLaidOutAtItsHeight)
{
    open();
    click ("SIDECHAIN");
    ASSERT_EQ (content().getHeight(), 699);

    auto& mix = *findDescendant<zlv::ZLVSnapSlider> (content(), [] (auto&) { return true; });
    auto* display = findDescendant<zlv::SidechainEnvelopeDisplay> (content(), [] (auto&) { return true; });
    // The slider is picked out by its style, as the first horizontal one in the content.
    auto* bandFreq = findDescendant<juce::Slider> (content(), [] (juce::Slider& s)
                                                   { return s.getSliderStyle() == juce::Slider::LinearHorizontal; });
    auto* bandFreqLabel = findDescendant<juce::Label> (content(), [] (juce::Label& l) { return l.getText() == "BAND FREQ"; });
    ASSERT_NE (display, nullptr);
    ASSERT_NE (bandFreq, nullptr);
    ASSERT_NE (bandFreqLabel, nullptr);

    // Bounds are relative to each component's parent. The left column starts at 73, and the
    // display ends at 329 + 1109 = 1438, the same right edge as the card stack on the FX page.
    const std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> table {
        { &mix.caption, { 73, 188, 222, 26 } },
        { &mix, { 73, 214, 222, 234 } },
        { &buttonNamed (content(), "BAND"), { 73, 464, 222, 36 } },
        { bandFreqLabel, { 73, 514, 222, 22 } },
        { bandFreq, { 73, 540, 222, 30 } },
        { display, { 329, 174, 1109, 372 } },
        { &buttonNamed (content(), "DRAW"), { 1296, 184, 64, 24 } },
        { &buttonNamed (content(), "POINTS"), { 1364, 184, 64, 24 } },
        { &buttonNamed (content(), "FX"), { 1054, 58, 80, 34 } },
        { &buttonNamed (content(), "SIDECHAIN"), { 1140, 58, 130, 34 } },
        { &buttonNamed (content(), "BYPASS"), { 1294, 58, 110, 34 } },
        { &buttonNamed (content(), "MorvaFxGearButton"), { 1420, 58, 34, 34 } },
    };
    for (const auto& [component, bounds] : table)
    {
        EXPECT_EQ (component->getBounds(), bounds) << component->getName();
        EXPECT_TRUE (component->isVisible()) << component->getName();
    }

    // Nine shape buttons, 117 wide with 6-unit gaps, under the display.
    const std::array<const char*, 9> shapes { "Custom", "Classic", "Punchy", "Pluck", "Gate",
                                              "Deep", "Ramp", "Double", "Reverse" };
    // The step is 117 + 6 = 123, so the ninth button starts at 329 + 984 = 1313 and ends at 1430,
    // just inside the display's right edge.
    for (size_t i = 0; i < shapes.size(); ++i)
        EXPECT_EQ (buttonNamed (content(), shapes[i]).getBounds(),
                   juce::Rectangle<int> (329 + 123 * (int) i, 562, 117, 72)) << shapes[i];

    // It belongs to the FX page. The lookup still finds it because hidden components are searched
    // too.
    EXPECT_FALSE (buttonNamed (content(), "+  ADD EFFECT").isVisible());
}

TEST_F (FxEditorTest, TheHeaderWordsAreMorvaAndFxInTheAccentEightUnitsFurtherInBothThemes)
{
    for (bool dark : { false, true })
    {
        processor.uiDarkMode = dark;
        open();
        auto* grain = findDescendant<zlv::GrainOverlay> (content(), [] (auto&) { return true; });
        ASSERT_NE (grain, nullptr);
        grain->setVisible (false);
        const auto image = morva::test::renderComponent (content());

        const auto font = zlv::Fonts::bold (128.0f).withHorizontalScale (0.9f);
        // Where FX should start: the left edge of MORVA, its measured width in the same font, then
        // the eight-unit gap.
        const auto fxLeft = 43.0f + zlv::Fonts::getTextWidth (font, "MORVA") + 8.0f;
        int firstAccentColumn = -1;
        int textPixels = 0;
        // Scans column by column from the left, so the first accent pixel found is the leftmost
        // one. The break leaves just the inner loop; the extra condition here ends the outer one.
        for (int x = 0; x < 700 && firstAccentColumn < 0; ++x)
            for (int y = 8; y < 149; ++y)
            {
                const auto pixel = morva::test::pixelAt (image, x, y);
                if (morva::test::coloursMatch (pixel, zlv::palette::accent))
                {
                    firstAccentColumn = x;
                    break;
                }
                // Counted until the accent is met, so these pixels all lie to the left of FX or
                // above that first accent pixel in its column.
                if (morva::test::coloursMatch (pixel, zlv::palette::text (dark)))
                    ++textPixels;
            }
        // The F's own side bearing, less its outline and the tilt, puts ink a few units in.
        EXPECT_GE (firstAccentColumn, (int) fxLeft) << dark;
        // If no accent pixel was found the column is still -1, which the lower bound rejects. This
        // upper bound allows 14 units for the glyph's own offset.
        EXPECT_LE (firstAccentColumn, (int) fxLeft + 14) << dark;
        EXPECT_GT (textPixels, 2000) << dark; // "MORVA" in the theme's text colour
    }
}

TEST_F (FxEditorTest, AnEditorOpenedOnADarkStateIsDarkAtOnce)
{
    // Starts from light, so that a dark flag after open() can only come from the processor's
    // stored theme.
    darkModeEnabled = false;
    processor.uiDarkMode = true;
    open();
    EXPECT_TRUE (darkModeEnabled.load());
    EXPECT_EQ (content().getLookAndFeel().findColour (juce::Label::textColourId), juce::Colour (0xffb4ae9f));
    EXPECT_TRUE (buttonNamed (content().getSettingsPanel(), "DARK").getToggleState());
    EXPECT_FALSE (buttonNamed (content().getSettingsPanel(), "LIGHT").getToggleState());
    auto& mix = *findDescendant<zlv::ZLVSnapSlider> (content(), [] (auto&) { return true; });
    // The mix caption has a colour of its own, different from the look and feel's label colour
    // checked above.
    EXPECT_EQ (mix.caption.findColour (juce::Label::textColourId), juce::Colour (0xffe9dac2));

    // The BAND FREQ caption keeps the colour of the theme it was built in.
    auto* bandFreqLabel = findDescendant<juce::Label> (content(), [] (juce::Label& l) { return l.getText() == "BAND FREQ"; });
    editor->setDarkMode (false);
    EXPECT_EQ (bandFreqLabel->findColour (juce::Label::textColourId), juce::Colour (0xffb4ae9f));
    EXPECT_EQ (content().getLookAndFeel().findColour (juce::Label::textColourId), juce::Colour (0xff656054));
    // Switching the theme in the editor also writes it back to the processor, so it is saved with
    // the state.
    EXPECT_FALSE (processor.uiDarkMode);
}

TEST_F (FxEditorTest, AHostRestoreWhileOpenIsAppliedWithinOneTick)
{
    open();
    click ("SIDECHAIN");
    // A second processor without an editor serves to produce a state block, as if it came from a
    // saved session.
    ZLVMorvaFxAudioProcessor saved;
    saved.uiScale = 0.95625f;
    saved.uiDarkMode = true;
    saved.sidechainPointsMode = true;
    saved.fxCardPresent = { true, false, false, false, false, false };
    juce::MemoryBlock state;
    saved.getStateInformation (state);

    processor.setStateInformation (state.getData(), (int) state.getSize());
    tick();
    // 1496 x 0.95625 = 1430.6. The height stays that of the sidechain page, so the restore doesn't
    // change the page shown.
    EXPECT_EQ (editor->getWidth(), 1431);
    EXPECT_EQ (editor->getHeight(), juce::roundToInt (0.95625f * 699.0f));
    EXPECT_TRUE (darkModeEnabled.load());
    EXPECT_TRUE (buttonNamed (content().getSettingsPanel(), "DARK").getToggleState());
    // The settings label is relative to the default scale: 0.95625 / 0.6375 = 1.5.
    EXPECT_TRUE (buttonNamed (content().getSettingsPanel(), "150%").getToggleState());
    EXPECT_TRUE (buttonNamed (content(), "POINTS").getToggleState());
    EXPECT_FALSE (buttonNamed (content(), "DRAW").getToggleState());

    click ("FX");
    // The restored state has one effect, and its card count shows once the FX page is back: 277 +
    // 160 = 437.
    EXPECT_EQ (content().getHeight(), 437);
    EXPECT_EQ (editor->getHeight(), juce::roundToInt (0.95625f * 437.0f));
}

TEST_F (FxEditorTest, AScaleThatIsNotAFiniteNumberAboveZeroNeverReachesTheWindow)
{
    // NaN needs its own case because each ordered comparison with it is false, so a check such as
    // scale <= 0 would let it through.
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0.0f, -0.5f })
    {
        // A good scale other than the default, so that keeping the old scale (1496 x 0.796875 =
        // 1192.1) can be told from falling back to the default (954).
        processor.uiScale = 0.796875f;
        open();
        processor.uiScale = bad;
        tick();
        EXPECT_EQ (editor->getWidth(), 1192) << bad;
        EXPECT_FLOAT_EQ (editor->getUiScale(), 0.796875f) << bad;

        // An editor opened on it starts at the default scale instead.
        open();
        EXPECT_EQ (editor->getWidth(), 954) << bad;
        // Opening also writes the default back to the processor, so the bad value is not saved
        // again.
        EXPECT_FLOAT_EQ (processor.uiScale, defaultScale) << bad;
    }
}

TEST_F (FxEditorTest, TheSettingsPanelHasRoomForAllItsRowsAtEveryContentHeight)
{
    // Pages of 420, 437 and 917 units: two lower than the 699 the open panel needs and one higher.
    for (int present : { 0, 1, 4 })
    {
        for (size_t type = 0; type < 6; ++type)
            processor.fxCardPresent[type] = (int) type < present;
        open();
        const auto pageHeight = content().getHeight();
        click ("MorvaFxGearButton");
        auto& panel = content().getSettingsPanel();
        ASSERT_TRUE (panel.isVisible());
        // The panel raises a low page to 699 and leaves a higher one as it is, so with four
        // effects the content stays at 917.
        EXPECT_EQ (content().getHeight(), juce::jmax (699, pageHeight)) << present;
        EXPECT_EQ (panel.getBounds(), content().getLocalBounds());
        EXPECT_EQ (editor->getHeight(), juce::roundToInt (defaultScale * (float) content().getHeight()));

        // The last row of the display section lies inside the box and the content.
        auto& off = buttonNamed (panel, "OFF");
        // The full row height shows that the rows weren't squeezed to fit the box.
        EXPECT_EQ (off.getHeight(), 38) << present;
        EXPECT_LE (off.getBottom(), content().getHeight() - 20) << present;
        tick(); // the timer keeps the room while the panel is open
        EXPECT_EQ (content().getHeight(), juce::jmax (699, pageHeight)) << present;

        morva::test::MouseDriver (content()).click (centreOf (content(), buttonNamed (panel, "X")));
        EXPECT_FALSE (panel.isVisible());
        // Closing the panel gives back the extra height, so the page returns to what its cards
        // need.
        EXPECT_EQ (content().getHeight(), pageHeight) << present;
    }
}

TEST_F (FxEditorTest, TheTooltipSwitchReachesTheEditorsTooltipWindowAndOutlivesTheEditor)
{
    open();
    // The search starts at the editor, not the content, because the tooltip window lies outside
    // the content.
    auto* tips = findDescendant<zlv::SwitchableTooltipWindow> (*editor, [] (auto&) { return true; });
    ASSERT_NE (tips, nullptr);
    EXPECT_TRUE (tips->areTipsEnabled());
    EXPECT_EQ (dynamic_cast<juce::SettableTooltipClient&> (buttonNamed (content(), "MorvaFxGearButton")).getTooltip(),
               "Settings");
    EXPECT_EQ (dynamic_cast<juce::SettableTooltipClient&> (buttonNamed (content(), "BYPASS")).getTooltip(),
               "Bypass the whole FX chain");
    // No component inside a card may carry a tooltip, hidden cards included, since cardsOf()
    // returns those as well.
    for (auto* card : cardsOf (content()))
        EXPECT_EQ (findDescendant<juce::SettableTooltipClient> (*card, [] (juce::SettableTooltipClient& c)
                                                                { return c.getTooltip().isNotEmpty(); }),
                   nullptr);

    click ("MorvaFxGearButton");
    // Looked up inside the panel, so that a button with the same text elsewhere in the content
    // can't be hit instead.
    click (buttonNamed (content().getSettingsPanel(), "OFF"));
    EXPECT_FALSE (tips->areTipsEnabled());
    EXPECT_EQ (tips->getTipFor (buttonNamed (content(), "MorvaFxGearButton")), "");
    EXPECT_FALSE (processor.uiTooltipsEnabled);

    open();
    // The earlier pointer died with the old editor, so the new window has to be found again. Its
    // setting comes from the processor.
    tips = findDescendant<zlv::SwitchableTooltipWindow> (*editor, [] (auto&) { return true; });
    EXPECT_FALSE (tips->areTipsEnabled());
    EXPECT_TRUE (buttonNamed (content().getSettingsPanel(), "OFF").getToggleState());
    EXPECT_FALSE (buttonNamed (content().getSettingsPanel(), "ON").getToggleState());
}

TEST_F (FxEditorTest, DrawAndPointsShowOnlyForTheCustomShapeOnTheSidechainPage)
{
    open();
    auto& draw = buttonNamed (content(), "DRAW");
    EXPECT_FALSE (draw.isVisible());
    click ("SIDECHAIN");
    EXPECT_TRUE (draw.isVisible());

    click ("Punchy");
    // Punchy has index 2 among nine shapes, so its normalised value is 2 / 8 = 0.25.
    EXPECT_NEAR (parameterValue (processor, ParamIDs::sidechainShape), 2.0f / 8.0f, 1e-6f);
    EXPECT_NEAR (parameterValue (processor, ParamIDs::sidechainPosition), 0.5f, 1e-6f);
    EXPECT_FALSE (draw.isVisible());

    // Host automation back to Custom shows them within one tick.
    processor.apvts.getParameter (ParamIDs::sidechainShape)->setValueNotifyingHost (0.0f);
    tick();
    EXPECT_TRUE (draw.isVisible());
}

TEST_F (FxEditorTest, PointsSmoothsAJaggedDrawnCurveAndDrawKeepsIt)
{
    auto& ducker = processor.sidechainDucker;
    // Neighbouring points alternate between 0.1 and 0.9, so the largest step starts at about 0.8,
    // well above the limit checked after smoothing.
    for (int i = 0; i < SidechainDucker::curveSize; ++i)
        ducker.setCurveValue (i, (i % 2 == 0) ? 0.1f : 0.9f);
    open();
    click ("SIDECHAIN");

    // Measures roughness as the greatest difference between two neighbouring points. It reads the
    // ducker at each call, so it sees the curve as it is then.
    auto largestStep = [&ducker]
    {
        float step = 0.0f;
        for (int i = 1; i < SidechainDucker::curveSize; ++i)
            step = std::max (step, std::abs (ducker.getCurveValue (i) - ducker.getCurveValue (i - 1)));
        return step;
    };
    click ("POINTS");
    EXPECT_TRUE (processor.sidechainPointsMode);
    EXPECT_TRUE (buttonNamed (content(), "POINTS").getToggleState());
    EXPECT_LT (largestStep(), 0.2f);
    // One point stands for the curve. A further smoothing pass would be expected to move it, so an
    // exactly equal value later means the curve was left alone.
    const auto smoothed = ducker.getCurveValue (40);

    // JUCE also clicks the POINTS button that DRAW switches off: that must not snap again.
    click ("DRAW");
    EXPECT_FALSE (processor.sidechainPointsMode);
    EXPECT_TRUE (buttonNamed (content(), "DRAW").getToggleState());
    EXPECT_EQ (ducker.getCurveValue (40), smoothed);

    // A restored points flag only switches the lit button.
    processor.sidechainPointsMode = true;
    // The tick has to notice the changed flag and light POINTS without running the smoothing that
    // a user's click starts.
    tick();
    EXPECT_TRUE (buttonNamed (content(), "POINTS").getToggleState());
    EXPECT_EQ (ducker.getCurveValue (40), smoothed);
}
