/*
 * Presents a pick-one list of effects over the parent component and reports the row that was
 * clicked. showEffects stores the list and the anchor, and updatePanelBounds derives the panel
 * from them. Row rectangles are worked out from the panel on demand, so painting, hovering and
 * clicking share one geometry. Hiding changes visibility alone: the list and the anchor stay until
 * the next showEffects replaces them.
 */
#include "ui/FxAddEffectPopup.h"

#include "ui/EditorPainting.h"
#include "ui/EffectCard.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/PopupKeys.h"

namespace zlv
{
AddEffectPopup::AddEffectPopup()
{
    setWantsKeyboardFocus (true);
}

void AddEffectPopup::showEffects (std::vector<int> effectsToOffer, juce::Rectangle<int> anchorArea)
{
    effects = std::move (effectsToOffer);
    // A row index left from the previous list could highlight a different effect in the new one.
    hoverRow = -1;
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
    anchor = anchorArea;
    // setBounds reaches resized only when the size changes, and then still with the old anchor, so
    // the panel is worked out again here.
    updatePanelBounds();
    setVisible (true);
    toFront (false);
    takeFocusWhenShowing (*this);
    repaint();
}

void AddEffectPopup::hide()
{
    setVisible (false);
}

void AddEffectPopup::updatePanelBounds()
{
    // Without an anchor that has an area, the panel keeps its last rectangle. That is empty at
    // first, and paint then draws nothing.
    if (anchor.getWidth() < 1 || anchor.getHeight() < 1)
        return;

    // Three effects give 40 * 3 + 2 * 4 = 128. Under an anchor ending at 500 in a popup 600 high,
    // the panel would reach from 506 to 634, so it moves up to 600 - 128 - 4 = 468, even if that
    // covers the anchor.
    const int height = effects.empty() ? 48 : rowHeight * (int) effects.size() + 2 * panelMargin;
    panel = { anchor.getX(), anchor.getBottom() + 6, panelWidth, height };
    // Kept inside the popup's own area, which is the parent's once it is open.
    if (getHeight() < panel.getBottom())
        panel.setY (juce::jmax (getHeight() - height - 4, 4));
    if (getWidth() < panel.getRight())
        panel.setX (juce::jmax (getWidth() - panelWidth - 4, 4));
}

juce::Rectangle<int> AddEffectPopup::getRowBounds (int row) const
{
    return { panel.getX() + panelMargin, panel.getY() + panelMargin + rowHeight * row,
             panel.getWidth() - 2 * panelMargin, rowHeight };
}

int AddEffectPopup::getRowAt (juce::Point<int> position) const
{
    // Neighbouring rows never both match, because contains leaves out the right and bottom edges.
    // The margin around the rows gives -1.
    for (int row = 0; row < (int) effects.size(); ++row)
        if (getRowBounds (row).contains (position))
            return row;
    return -1;
}

void AddEffectPopup::mouseMove (const juce::MouseEvent& e)
{
    const int row = getRowAt (e.getPosition());
    if (row != hoverRow)
    {
        hoverRow = row;
        repaint();
    }
}

void AddEffectPopup::mouseExit (const juce::MouseEvent&)
{
    if (hoverRow != -1)
    {
        hoverRow = -1;
        repaint();
    }
}

void AddEffectPopup::mouseDown (const juce::MouseEvent& e)
{
    if (! panel.contains (e.getPosition()))
    {
        hide();
        return;
    }
    const int row = getRowAt (e.getPosition());
    // A click on the panel's margin or on the empty-list message leaves the popup open.
    if (row < 0)
        return;
    // Closed first, so a callback that opens the popup again leaves it open.
    const auto chosen = effects[(size_t) row];
    hide();
    effectChosen (chosen);
}

bool AddEffectPopup::keyPressed (const juce::KeyPress& key)
{
    if (isCloseKey (key))
    {
        hide();
        return true;
    }
    // Returning false lets JUCE offer the key to the parent components.
    return false;
}

void AddEffectPopup::paint (juce::Graphics& g)
{
    if (panel.getWidth() <= 0 || panel.getHeight() <= 0)
        return;

    drawEditorPanel (g, panel);

    if (effects.empty())
    {
        g.setColour (palette::dimText);
        g.setFont (Fonts::regular (15.0f));
        g.drawFittedText ("Every effect is already on the list.",
                          panel.getX() + 14, panel.getY() + 8, juce::jmax (panel.getWidth() - 28, 0),
                          juce::jmax (panel.getHeight() - 16, 0), juce::Justification::centred, 3);
        return;
    }

    const auto nameFont = Fonts::semiBold (16.0f).withExtraKerningFactor (0.06f);
    for (int i = 0; i < (int) effects.size(); ++i)
    {
        const auto row = getRowBounds (i);
        const bool hovered = i == hoverRow;
        if (hovered)
        {
            g.setColour (palette::accent.withAlpha (0.16f));
            g.fillRoundedRectangle (row.toFloat(), 4.0f);
        }

        g.setColour (hovered ? palette::accent : palette::creamText);
        g.setFont (nameFont);
        g.drawText (EffectCard::getEffectName (effects[(size_t) i]),
                    row.getX() + 14, row.getY(), juce::jmax (row.getWidth() - 28, 0), rowHeight,
                    juce::Justification::centredLeft, true);

        // The plus sign, centred in a column of up to 28 at the row's right end.
        const int plusColumn = juce::jmin (row.getWidth(), 28);
        // The sign is 12 wide, so in a 28 column it starts 8 in, 20 before the row's right end.
        const float left = (float) (row.getRight() - plusColumn + (plusColumn - 12) / 2);
        const float top = (float) row.getY();
        g.setColour (hovered ? palette::accent : palette::dimText);
        g.drawLine (left + 6.0f, top + 14.0f, left + 6.0f, top + 26.0f, 1.6f);
        g.drawLine (left, top + 20.0f, left + 12.0f, top + 20.0f, 1.6f);

        if (i < (int) effects.size() - 1)
        {
            g.setColour (palette::divider.withAlpha (0.6f));
            // This line lies on the first pixel line of the next row, which is painted later, so
            // that row's hover fill goes over it.
            g.fillRect (row.getX(), row.getBottom(), row.getWidth() - plusColumn, 1);
        }
    }
}

void AddEffectPopup::resized()
{
    updatePanelBounds();
}
} // namespace zlv
