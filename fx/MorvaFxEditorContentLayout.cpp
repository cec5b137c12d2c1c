// Where MorvaFxEditorContent's children sit and what it paints behind them.
#include "fx/MorvaFxEditorContent.h"

#include "ui/EditorPainting.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/RotatedText.h"

namespace
{
constexpr int addEffectButtonWidth = 180;

// A rectangle cut from the top (or bottom) of what remains, never more than remains.
juce::Rectangle<int> takeTop (juce::Rectangle<int>& area, int height)
{
    return area.removeFromTop (juce::jmin (height, area.getHeight()));
}

juce::Rectangle<int> takeBottom (juce::Rectangle<int>& area, int height)
{
    return area.removeFromBottom (juce::jmin (height, area.getHeight()));
}
} // namespace

void MorvaFxEditorContent::resized()
{
    const auto height = getHeight();

    gearButton.setBounds (1420, 58, 34, 34);
    bypassButton.setBounds (1294, 58, 110, 34);
    sidechainTab.setBounds (bypassButton.getX() - 154, 58, 130, 34);
    fxTab.setBounds (sidechainTab.getX() - 86, 58, 80, 34);
    settingsPanel.setBounds (getLocalBounds());
    grainOverlay.setBounds (getLocalBounds());

    fxPanelBounds = { 43, 162, 1411, juce::jmax (0, height - 215) };
    const auto inner = fxPanelBounds.reduced (16, 12);

    // FX page: the ADD EFFECT button (as wide as the instrument's) over the card stack.
    auto fxArea = inner;
    addEffectButton.setBounds (takeTop (fxArea, 38).withWidth (addEffectButtonWidth));
    takeTop (fxArea, 10);
    fxCardContainer.setBounds (fxArea);

    // SIDECHAIN page, left column: MIX, BAND and BAND FREQ in their panel.
    sidechainPanelBounds = inner.withWidth (250);
    auto column = sidechainPanelBounds.reduced (14);
    auto knobArea = takeTop (column, 260);
    mixKnob.caption.setBounds (takeTop (knobArea, 26));
    mixKnob.setBounds (knobArea);
    takeTop (column, 16);
    bandButton.setBounds (takeTop (column, 36));
    takeTop (column, 14);
    bandFreqLabel.setBounds (takeTop (column, 22));
    takeTop (column, 4);
    bandFreqSlider.setBounds (takeTop (column, 30));

    // Right area: the ducking display over the row of shape buttons.
    auto right = inner.withX (329).withWidth (1109);
    if (! shapeButtons.isEmpty())
    {
        sidechain.placeShapeButtons (takeBottom (right, 72));
        takeBottom (right, 16);
    }
    sidechainDisplay.setBounds (right);
    drawButton.setBounds (1296, 184, 64, 24);
    pointsButton.setBounds (1364, 184, 64, 24);

    layoutFxCards();
}

void MorvaFxEditorContent::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto dark = zlv::isDarkTheme (*this);

    g.fillAll (zlv::palette::windowBackground (dark));

    g.setColour (zlv::palette::outline);
    g.drawLine (0.0f, 149.0f, width, 149.0f, 1.0f);

    // The page's panel behind its controls; the FX page's lies behind the cards.
    zlv::drawEditorPanel (g, currentPage == sidechainPage ? sidechainPanelBounds : fxPanelBounds);

    zlv::drawHeaderWord (g, "MORVA", { 43.0f, 8.0f, 700.0f, 130.0f }, zlv::palette::text (dark));
    const auto morvaWidth = zlv::Fonts::getTextWidth (zlv::headerWordFont(), "MORVA");
    zlv::drawHeaderWord (g, "FX", { 43.0f + morvaWidth + 8.0f, 8.0f, 700.0f, 130.0f }, zlv::palette::accent);

    zlv::drawEditorFooter (g, getWidth(), getHeight(), dark);
}
