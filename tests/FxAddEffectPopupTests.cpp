/*
 * Drives the add-effect popup with simulated mouse and key input inside an editor-sized parent and
 * checks it through its visibility, its painted pixels and its onChoose callback. The fixture adds
 * the popup hidden and records each choice together with whether the popup was still showing at
 * that moment. Each test calls show with the effects to offer and an anchor, and the panel's
 * place, worked out from that anchor, gives the click positions used afterwards.
 */
#include <gtest/gtest.h>

#include "tests/support/EscapeKey.h"
#include "tests/support/UiHarness.h"
#include "ui/FxAddEffectPopup.h"
#include "ui/Palette.h"

#include <vector>

namespace
{
using morva::test::MouseDriver;
using FxType = ZLVSubforgeAudioProcessor::FxType;

constexpr int rowHeight = 40;

// The popup inside an editor-sized parent, as the FX page holds it.
class AddEffectPopup : public ::testing::Test
{
protected:
    // addChildComponent leaves the popup hidden, so it appears through show alone. The callback
    // notes the visibility while it runs, since by the time the click returns the order of closing
    // and choosing can no longer be seen.
    void SetUp() override
    {
        parent.setSize (1496, 900);
        parent.setVisible (true);
        parent.addChildComponent (popup);
        popup.onChoose = [this] (FxType type) { chosen.push_back ({ type, popup.isVisible() }); };
    }

    // The drawn panel: the bounds of every pixel the popup paints (the rest stays transparent).
    juce::Rectangle<int> drawnPanel()
    {
        const auto image = morva::test::renderComponent (popup);
        juce::Rectangle<int> bounds;
        // The first painted pixel starts the rectangle and later ones widen it; a popup that
        // paints nothing yields an empty rectangle.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                              : bounds.getUnion ({ x, y, 1, 1 });
        return bounds;
    }

    struct Choice
    {
        FxType type;
        bool popupVisibleDuringCallback;
    };

    juce::Component parent;
    zlv::FxAddEffectPopup popup;
    std::vector<Choice> chosen;
    const juce::Rectangle<int> anchor { 100, 200, 180, 40 };
};

TEST_F (AddEffectPopup, OpensOverItsParentWithItsPanelUnderTheAnchorAndKeptInside)
{
    struct Case
    {
        int parentWidth, parentHeight;
        juce::Rectangle<int> anchor;
        size_t rows;
        juce::Rectangle<int> panel;
    };
    // The panel starts 6 below the anchor, 200 + 40 + 6 = 246, is 220 wide and 40 per row plus 8
    // high: three rows give 128, and no rows still take the height of one, 48. It keeps 4 from the
    // parent's edges: 300 - 208 - 4 = 88 in the third case and 1496 - 220 - 4 = 1272 in the
    // fourth.
    const std::vector<Case> cases {
        { 1496, 900, { 100, 200, 180, 40 }, 3, { 100, 246, 220, 128 } },
        { 1496, 900, { 100, 200, 180, 40 }, 0, { 100, 246, 220, 48 } },
        { 1496, 300, { 100, 110, 180, 40 }, 5, { 100, 88, 220, 208 } },     // moved up
        { 1496, 900, { 1400, 200, 60, 40 }, 1, { 1272, 246, 220, 48 } },    // moved left
        { 200, 100, { 150, 90, 40, 10 }, 6, { 4, 4, 220, 248 } },          // never above or left of 4
    };
    const std::vector<FxType> all { FxType::distortion, FxType::delay, FxType::reverb,
                                    FxType::erosion, FxType::chorus, FxType::phaser };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.panel.toString());
        parent.setSize (c.parentWidth, c.parentHeight);
        popup.show ({ all.begin(), all.begin() + (long) c.rows }, c.anchor);
        EXPECT_TRUE (popup.isVisible());
        EXPECT_EQ (popup.getBounds(), parent.getLocalBounds());
        // The popup cannot paint outside itself, so in the last case just the 196 x 96 part of the
        // panel inside the 200 x 100 parent is expected.
        EXPECT_EQ (drawnPanel(), c.panel.getIntersection (popup.getLocalBounds()));
    }
}

TEST_F (AddEffectPopup, ARowClickChoosesItsEffectOnceAfterClosing)
{
    const std::vector<FxType> absent { FxType::delay, FxType::chorus, FxType::phaser };
    for (size_t row = 0; row < absent.size(); ++row)
    {
        chosen.clear();
        popup.show (absent, anchor);
        // Rows are 40 high from 4 inside the panel at (100, 246).
        MouseDriver (parent).click ({ 200.0f, 250.0f + (float) (rowHeight * (int) row) + 20.0f });
        ASSERT_EQ (chosen.size(), 1u);
        // The row is an index into the list given to show, not into FxType: row 1, clicked at y
        // 310, means chorus here.
        EXPECT_EQ (chosen[0].type, absent[row]);
        EXPECT_FALSE (chosen[0].popupVisibleDuringCallback);
        EXPECT_FALSE (popup.isVisible());
    }

    // A callback that opens the popup again leaves it open.
    popup.onChoose = [this] (FxType) { popup.show ({ FxType::reverb }, anchor); };
    // This works because the popup hides itself before it calls onChoose. Hiding afterwards would
    // close the popup that the callback has just opened.
    popup.show (absent, anchor);
    MouseDriver (parent).click ({ 200.0f, 270.0f });
    EXPECT_TRUE (popup.isVisible());
}

TEST_F (AddEffectPopup, AClickOutsideThePanelClosesItWithoutAChoice)
{
    // The panel begins at (100, 246) and its first row at y 250, so a click at (102, 248) lands in
    // the margin. The anchor ends at y 240, above the panel.
    popup.show ({ FxType::delay, FxType::reverb }, anchor);
    // The panel's 4-unit margin is inside: nothing happens.
    MouseDriver (parent).click ({ 102.0f, 248.0f });
    EXPECT_TRUE (popup.isVisible());
    // The anchor itself lies outside the panel.
    MouseDriver (parent).click ({ 150.0f, 220.0f });
    EXPECT_FALSE (popup.isVisible());
    EXPECT_TRUE (chosen.empty());
}

TEST_F (AddEffectPopup, WithNothingAbsentItSaysSoAndStaysOpenWhenClicked)
{
    popup.show ({}, anchor);
    EXPECT_EQ (drawnPanel(), juce::Rectangle<int> (100, 246, 220, 48));
    const auto image = morva::test::renderComponent (popup);
    // The message's dim text somewhere in the panel's middle line, no cream row text anywhere.
    bool dimTextFound = false;
    // The exact pixels of the letters depend on the font, so a band is searched for one pixel near
    // the dim colour instead of testing a fixed spot.
    for (int x = 110; x < 310; ++x)
        for (int y = 262; y < 280; ++y)
            dimTextFound = dimTextFound || morva::test::coloursMatch (image.getPixelAt (x, y), zlv::palette::dimText, 24);
    EXPECT_TRUE (dimTextFound);

    MouseDriver (parent).click ({ 210.0f, 270.0f });
    EXPECT_TRUE (popup.isVisible());
    EXPECT_TRUE (chosen.empty());
}

TEST_F (AddEffectPopup, EscapeClosesItUnlessAModifierIsHeld)
{
    // The popup is closed by the plain key, so the helper is given a way to open it again.
    morva::test::expectOnlyPlainEscapeCloses (popup, [this] { popup.show ({ FxType::delay }, anchor); });
    EXPECT_TRUE (chosen.empty());
}

TEST_F (AddEffectPopup, TheRowUnderTheMouseIsHighlighted)
{
    popup.show ({ FxType::delay, FxType::reverb }, anchor);
    // The second row starts at 250 + 40 = 290, which puts this spot 3 pixels inside it; the other
    // spot is 3 pixels inside the first row.
    const juce::Point<int> secondRowSpot { 300, 250 + rowHeight + 3 };   // left of the plus, clear of the text
    const juce::Point<int> firstRowSpot { 300, 250 + 3 };

    // Paints the popup anew at each call, so the colour reflects the latest mouse move.
    auto colourAt = [this] (juce::Point<int> spot)
    { return morva::test::pixelAt (morva::test::renderComponent (popup), spot.x, spot.y); };
    EXPECT_TRUE (morva::test::coloursMatch (colourAt (secondRowSpot), zlv::palette::panelBackground));

    MouseDriver mouse (parent);
    mouse.move (secondRowSpot.toFloat());
    // The highlight is the accent at 16 % opacity over the panel colour, blended here the same way
    // to get the opaque result.
    const auto highlight = zlv::palette::panelBackground.overlaidWith (zlv::palette::accent.withAlpha (0.16f));
    EXPECT_TRUE (morva::test::coloursMatch (colourAt (secondRowSpot), highlight));
    EXPECT_TRUE (morva::test::coloursMatch (colourAt (firstRowSpot), zlv::palette::panelBackground));

    mouse.exit();
    EXPECT_TRUE (morva::test::coloursMatch (colourAt (secondRowSpot), zlv::palette::panelBackground));
}
} // namespace
