/*
 * Stateless drawing helpers for panels, display frames and the footer. Both frame helpers pull the
 * rectangle in by half a unit before they fill and then outline it, while the footer is placed
 * from the content's bottom edge.
 */
#include "ui/EditorPainting.h"

#include "ui/Fonts.h"
#include "ui/Palette.h"

namespace zlv
{
void drawEditorPanel (juce::Graphics& g, juce::Rectangle<int> bounds)
{
    if (bounds.isEmpty())
        return;

    // Bounds from 10 to 110 become 10.5 to 109.5, so the stroke covers 10 to 11 and 109 to 110.
    const juce::Rectangle<float> area ((float) bounds.getX() + 0.5f, (float) bounds.getY() + 0.5f,
                                       juce::jmax (0.0f, (float) bounds.getWidth() - 1.0f),
                                       juce::jmax (0.0f, (float) bounds.getHeight() - 1.0f));
    g.setColour (palette::panelBackground);
    g.fillRoundedRectangle (area, 8.0f);
    g.setColour (palette::outline);
    g.drawRoundedRectangle (area, 8.0f, 1.0f);
}

void drawDisplayFrame (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Colour fill)
{
    const juce::Rectangle<float> frame ((float) bounds.getX() + 0.5f, (float) bounds.getY() + 0.5f,
                                        juce::jmax ((float) bounds.getWidth() - 1.0f, 0.0f),
                                        juce::jmax ((float) bounds.getHeight() - 1.0f, 0.0f));
    g.setColour (fill);
    g.fillRect (frame);
    g.setColour (palette::outline);
    g.drawRect (frame, 1.0f);
}

void drawEditorFooter (juce::Graphics& g, int contentWidth, int contentHeight, bool dark)
{
    const auto w = (float) contentWidth;
    const auto h = (float) contentHeight;
    g.setColour (palette::rule (dark));
    // A content height of 600 puts the rule at 547.
    g.drawLine (0.0f, h - (float) editorFooterHeight, w, h - (float) editorFooterHeight, 1.0f);

    // In a content lower than the footer, the text box shrinks to that height and starts at 0.
    const auto footer = juce::jmin ((float) editorFooterHeight, h);
    g.setColour (palette::labelText (dark));
    g.setFont (Fonts::semiBold (17.0f).withExtraKerningFactor (0.16f));
    g.drawText ("DEVELOPED BY ZALVORO", juce::Rectangle<float> (0.0f, h - footer, w, footer), juce::Justification::centred,
                true);
}
} // namespace zlv
