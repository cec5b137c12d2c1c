// Where the content's children sit, and what it paints behind them.

#include "editor/EditorContent.h"

#include "ui/EditorPainting.h"
#include "ui/Palette.h"
#include "ui/RotatedText.h"

namespace
{
using Rect = juce::Rectangle<int>;

// Header and preset bar.
const Rect gearBounds { 1424, 72, 30, 30 };
// Three tabs of 148 and two gaps of 10 fill the 464 exactly, so the last tab, which takes whatever
// is left, comes out as wide as the others.
const Rect tabStrip { 938, 65, 464, 45 };
constexpr int tabWidth = 148;
constexpr int tabGap = 10;
// The bar's items run left to right without overlapping: previous arrow 53 to 85, star 93 to 119,
// name from 131, chevron 1087 to 1115, next arrow 1115 to 1147.
const Rect presetBar { 43, 171, 1114, 65 };
const Rect presetChevron { 1087, 171, 28, 65 };
const Rect favouriteStar { 93, 190, 26, 26 };
const Rect morvaSettingsBounds { 1172, 171, 282, 65 };
const Rect presetPrevBounds { 53, 187, 32, 32 };
const Rect presetNextBounds { 1115, 187, 32, 32 };
constexpr int presetNameX = 131;
constexpr int presetNameGapToChevron = 6;

// MAIN page.
const Rect envelopeBounds { 43, 246, 877, 310 };
const Rect mainKnobRow { 43, 589, 877, 233 };   // five cells of 146, BREAK takes the rest
constexpr int knobCellWidth = 146;
constexpr int knobCellInset = 6;
constexpr int knobCaptionHeight = 26;
// This is the left edge of the fifth cell, 43 + 4 * 146 = 627, so it has to move with the row's x
// or the cell width.
constexpr int knobDivider = 627;              // between RELEASE and CUTOFF
const Rect octaveLabelBounds { 992, 246, 462, 22 };
const Rect octaveRow { 992, 274, 462, 40 };
const Rect voicingLabelBounds { 992, 330, 462, 22 };
const Rect voicingRow { 992, 358, 462, 40 };
constexpr int choiceGap = 7;
// Halfway between the voicing row's bottom at 398 and the knob row's top at 436.
constexpr int rightColumnRule = 417;
const Rect rightKnobRow { 992, 436, 462, 233 };   // GLIDE, WIDTH, MASTER
// Centred under the GLIDE cell: both have their middle at x = 1065.
const Rect alwaysBounds { 982, 689, 166, 28 };
const Rect meterBounds { 1296, 689, 156, 68 };
// Midway between the left column's right edge at 920 and the right column's left edge at 992.
constexpr float mainPageRuleX = 956.0f;
const Rect panelArea { 43, 246, 1411, 597 };   // the FX page's panel; MAIN's column rule spans it

// FX page.
const Rect addEffectBounds { 59, 258, 180, 38 };
// Keeps 16 units to the panel's left and right edges and 12 to its bottom at 843.
const Rect fxViewportBounds { 59, 306, 1379, 525 };

// SIDECHAIN page.
const Rect sidechainPanel { 43, 246, 250, 597 };
const Rect mixCaptionBounds { 57, 260, 222, 26 };
const Rect mixKnobBounds { 57, 286, 222, 234 };
const Rect bandBounds { 57, 536, 222, 36 };
const Rect bandFreqLabelBounds { 57, 586, 222, 22 };
const Rect bandFreqSliderBounds { 57, 612, 222, 30 };
const Rect shapeRow { 313, 771, 1141, 72 };
// Ends at 755, 16 above the shape row; the taller variant below runs on to 843, level with the
// panel.
const Rect curveDisplayWithShapes { 313, 246, 1141, 509 };
const Rect curveDisplayAlone { 313, 246, 1141, 597 };
// DRAW and POINTS lie over the curve display's top right corner, 10 units in from its top and
// right edges and 4 apart.
const Rect drawBounds { 1312, 256, 64, 24 };
const Rect pointsBounds { 1380, 256, 64, 24 };

// Keyboard and footer, from the bottom edge.
constexpr int keyboardBottomOffset = 192;
// At the design height of 1051 the keys span 859 to 998, which leaves 53 units below them for the
// footer.
constexpr int keyboardHeight = 139;
constexpr int keyboardWhiteKeys = 22;
constexpr float headerRuleY = 162.0f;

// A knob cell: the caption on top, the knob below, both narrowed by the inset.
void placeKnob (zlv::ZLVSnapSlider& knob, Rect cell)
{
    // A 146 x 233 cell narrows to 134, gives 26 to the caption and leaves the knob 134 x 207.
    cell = cell.reduced (knobCellInset, 0);
    knob.caption.setBounds (cell.removeFromTop (knobCaptionHeight));
    knob.setBounds (cell);
}

// Equal pieces with a gap between them, the last taking what is left.
template <typename Components>
void placeRow (Rect row, int gap, const Components& components)
{
    // Needs at least one component, as the width is divided by their number.
    const auto n = (int) components.size();
    // Integer division drops the remainder: the octave row's (462 - 14) / 3 gives 149, and the
    // last button gets 150, so the row still ends flush at its right edge.
    const auto width = (row.getWidth() - gap * (n - 1)) / n;
    for (int i = 0; i < n; ++i)
    {
        components[(size_t) i]->setBounds (i == n - 1 ? row : row.removeFromLeft (width));
        row.removeFromLeft (gap);
    }
}

} // namespace

// Works in design units, unaffected by the window's scale. Only the overlays, the keyboard and the
// layers painted across the window follow the actual size; the rest sits at fixed places.
void EditorContent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    settingsPanel.setBounds (0, 0, w, h);
    grainOverlay.setBounds (0, 0, w, h);
    gearButton.setBounds (gearBounds);

    pageTabBounds = tabStrip;
    // Slices come off a copy, because removeFromLeft shrinks the rectangle it is called on and
    // pageTabBounds must keep the whole strip.
    auto tabs = pageTabBounds;
    mainTab.setBounds (tabs.removeFromLeft (tabWidth));
    tabs.removeFromLeft (tabGap);
    fxTab.setBounds (tabs.removeFromLeft (tabWidth));
    tabs.removeFromLeft (tabGap);
    sidechainTab.setBounds (tabs);

    keyboard.setBounds (0, h - keyboardBottomOffset, w, keyboardHeight);
    // 22 white keys share the full width: 1496 / 22 = 68 units each.
    keyboard.setKeyWidth ((float) w / (float) keyboardWhiteKeys);

    // The bar, chevron and star are painted by paint(), not by child components, so their
    // rectangles are kept here for it. The click areas below must cover the same places.
    presetBarBounds = presetBar;
    presetChevronBounds = presetChevron;
    favouriteStarBounds = favouriteStar;
    morvaSettingsButton.setBounds (morvaSettingsBounds);
    presetPrevButton.setBounds (presetPrevBounds);
    presetNextButton.setBounds (presetNextBounds);
    favouriteClickArea.setBounds (favouriteStarBounds);
    // Ends 6 units short of the chevron: 1087 - 6 - 131 gives a width of 950.
    presetNameLabel.setBounds (presetNameX, presetBar.getY(), presetChevronBounds.getX() - presetNameGapToChevron - presetNameX,
                               presetBar.getHeight());
    // Reaches over the chevron too, up to 1115 where the next arrow starts, so a click on either
    // the name or the chevron lands here.
    presetNameClickArea.setBounds (presetNameX, presetBar.getY(), presetChevronBounds.getRight() - presetNameX,
                                   presetBar.getHeight());

    // MAIN
    envelopeDisplay.setBounds (envelopeBounds);
    // Five cells take 730 of the 877 units, so the last knob's cell is 147 wide, one more than the
    // others.
    auto knobRow = mainKnobRow;
    for (size_t i = 0; i < mainKnobs.size(); ++i)
        placeKnob (mainKnobs[i], i + 1 < mainKnobs.size() ? knobRow.removeFromLeft (knobCellWidth) : knobRow);
    knobDividerX = knobDivider;

    octaveLabel.setBounds (octaveLabelBounds);
    placeRow (octaveRow, choiceGap, std::array<juce::Component*, 3> { &octaveDownButton, &octaveZeroButton, &octaveUpButton });
    voicingLabel.setBounds (voicingLabelBounds);
    placeRow (voicingRow, choiceGap, std::array<juce::Component*, 2> { &monoButton, &legatoButton });
    rightColumnRuleY = rightColumnRule;

    {
        auto row = rightKnobRow;
        // The space beside the three cells, 462 - 438 = 24, is split into two gaps of 12, so
        // MASTER ends flush with the column.
        const auto gap = (row.getWidth() - 3 * knobCellWidth) / 2;
        // The knobs are found by index, so extraKnobs must keep its order. The size checks let a
        // layout pass run while some of them don't exist yet.
        if (extraKnobs.size() > 0)
            placeKnob (*extraKnobs[0], row.removeFromLeft (knobCellWidth));
        row.removeFromLeft (gap);
        placeKnob (widthKnob, row.removeFromLeft (knobCellWidth));
        row.removeFromLeft (gap);
        if (extraKnobs.size() > 1)
            placeKnob (*extraKnobs[1], row.removeFromLeft (knobCellWidth));
    }
    alwaysToggle.setBounds (alwaysBounds);
    levelMeter.setBounds (meterBounds);

    // FX
    fxPanelBounds = panelArea;
    addEffectButton.setBounds (addEffectBounds);
    fxListViewport.setBounds (fxViewportBounds);

    // SIDECHAIN
    sidechainPanelBounds = sidechainPanel;
    if (extraKnobs.size() > 2)
    {
        extraKnobs[2]->caption.setBounds (mixCaptionBounds);
        extraKnobs[2]->setBounds (mixKnobBounds);
    }
    bandButton.setBounds (bandBounds);
    bandFreqLabel.setBounds (bandFreqLabelBounds);
    bandFreqSlider.setBounds (bandFreqSliderBounds);

    sidechain.placeShapeButtons (shapeRow);
    // Depends on whether there are shape buttons: without them the curve also takes their row and
    // the gap above it, 509 + 16 + 72 = 597.
    sidechainDisplay.setBounds (shapeButtons.isEmpty() ? curveDisplayAlone : curveDisplayWithShapes);
    drawButton.setBounds (drawBounds);
    pointsButton.setBounds (pointsBounds);

    // Comes last, when the viewport that clips the cards has its bounds.
    layoutFxCards();
}

// ---------------------------------------------------------------------------------------------

void EditorContent::paint (juce::Graphics& g)
{
    using namespace zlv::palette;
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto dark = isDarkTheme();
    const auto windowColour = windowBackground (dark);

    // The window colour is passed along with the bounds because it differs by theme: a change of
    // either means the layer has to be drawn again.
    background.paint (g, getLocalBounds(), windowColour.getARGB(), [this, windowColour, h] (juce::Graphics& layer)
    {
        layer.fillAll (windowColour);
        // Runs top to bottom, slightly lighter to slightly darker, and passes through the plain
        // window colour at 45 % of the height.
        juce::ColourGradient gradient (windowColour.brighter (0.1f), 0.0f, 0.0f, windowColour.darker (0.1f), 0.0f, h, false);
        gradient.addColour (0.45, windowColour);
        layer.setGradientFill (gradient);
        layer.fillRect (getLocalBounds());
    });

    for (const auto& corner : { juce::Point<float> (14.0f, 14.0f), { w - 14.0f, 14.0f }, { 14.0f, h - 14.0f }, { w - 14.0f, h - 14.0f } })
        drawScrew (g, corner, dark);

    zlv::drawHeaderWord (g, "MORVA", { 53.0f, 8.0f, 560.0f, 130.0f }, text (dark));

    g.setColour (rule (dark));
    g.drawLine (0.0f, headerRuleY, w, headerRuleY, 1.0f);

    zlv::drawEditorPanel (g, presetBarBounds);

    // Both rectangles are empty until resized() has run, and nothing is drawn for them until then.
    if (! presetChevronBounds.isEmpty())
    {
        // An open V, 9 units wide and 5.2 high, about the chevron area's centre.
        const auto c = presetChevronBounds.toFloat().getCentre();
        juce::Path chevron;
        chevron.startNewSubPath (c.x - 4.5f, c.y - 2.6f);
        chevron.lineTo (c.x, c.y + 2.6f);
        chevron.lineTo (c.x + 4.5f, c.y - 2.6f);
        g.setColour (dimText);
        g.strokePath (chevron, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    if (! favouriteStarBounds.isEmpty())
        drawFavouriteStar (g, favouriteStarBounds.toFloat(), currentPresetIsFavourite);

    if (currentPage == mainPage)
    {
        // Set again because the chevron and the star have left their own colours in the graphics
        // context.
        g.setColour (rule (dark));
        g.drawLine (mainPageRuleX, (float) panelArea.getY(), mainPageRuleX, (float) panelArea.getBottom(), 1.0f);
        if (knobDividerX > 0)
            g.drawLine ((float) knobDividerX, (float) mainKnobRow.getY(), (float) knobDividerX, (float) mainKnobRow.getBottom(), 1.0f);
        if (rightColumnRuleY > 0)
            g.drawLine ((float) octaveRow.getX(), (float) rightColumnRuleY, (float) octaveRow.getRight(), (float) rightColumnRuleY, 1.0f);
    }
    else if (currentPage == fxPage)
    {
        zlv::drawEditorPanel (g, fxPanelBounds);
    }
    else
    {
        zlv::drawEditorPanel (g, sidechainPanelBounds);
    }

    zlv::drawEditorFooter (g, getWidth(), getHeight(), dark);
}

void EditorContent::drawScrew (juce::Graphics& g, juce::Point<float> centre, bool dark)
{
    // A disc 9 units across; the gradient's ends lie 1.8 from the centre along the diagonal, so
    // the shading changes in the middle and stays flat towards the rim.
    const juce::Rectangle<float> disc (centre.x - 4.5f, centre.y - 4.5f, 9.0f, 9.0f);
    g.setGradientFill (juce::ColourGradient (zlv::palette::knobBodyTopLeft (dark), centre.x - 1.8f, centre.y - 1.8f,
                                             zlv::palette::knobBodyBottomRight (dark), centre.x + 1.8f, centre.y + 1.8f, false));
    g.fillEllipse (disc);
    g.setColour (zlv::palette::screwOutlinePair.of (dark));
    g.drawEllipse (disc, 0.8f);
    g.setColour (zlv::palette::screwSlotPair.of (dark));
    g.drawLine (centre.x - 2.475f, centre.y, centre.x + 2.475f, centre.y, 1.0f);
}

void EditorContent::drawFavouriteStar (juce::Graphics& g, juce::Rectangle<float> box, bool filled)
{
    const auto c = box.getCentre();
    // Only the box's width sets the size: 26 gives an outer radius of 12.48 and an inner one of
    // about 5.24.
    const auto outer = 0.48f * box.getWidth();
    const auto inner = 0.42f * outer;
    juce::Path star;
    for (int k = 0; k < 10; ++k)
    {
        // Ten vertices 36 degrees apart, outer and inner in turn. The quarter turn subtracted puts
        // the first at the top, since y grows downwards.
        const auto angle = (float) k * juce::MathConstants<float>::pi / 5.0f - juce::MathConstants<float>::halfPi;
        const auto radius = k % 2 == 0 ? outer : inner;
        const juce::Point<float> vertex (c.x + std::cos (angle) * radius, c.y + std::sin (angle) * radius);
        if (k == 0)
            star.startNewSubPath (vertex);
        else
            star.lineTo (vertex);
    }
    // Joins the last inner vertex to the top tip, so the outline gets a proper mitred corner
    // there.
    star.closeSubPath();

    if (filled)
    {
        g.setColour (zlv::palette::accent);
        g.fillPath (star);
    }
    else
    {
        g.setColour (zlv::palette::dimText);
        g.strokePath (star, juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}
