/*
 * Paints a button with a curve thumbnail above its name. The constructor fixes the source: a
 * preset row or a callback that is asked again at each paint, so the custom thumbnail shows the
 * current curve whenever it is repainted. paintButton divides the height, samples that source from
 * left to right and strokes the result.
 */
#include "ui/SidechainPresetButton.h"

#include "dsp/SidechainCurveModel.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

namespace zlv
{

namespace
{
    constexpr int presetThumbnailSegments = 22;
    constexpr float thumbnailPosition = 0.5f;   // presets are shown with the ramp in the middle
}

// Only the row's address is kept, so the row must outlive the button.
SidechainPresetButton::SidechainPresetButton (const SidechainShapePreset& row)
    : juce::Button (row.name),
      preset (&row)
{
    setWantsKeyboardFocus (false);
}

SidechainPresetButton::SidechainPresetButton (const juce::String& name, std::function<float (int)> customCurveValue,
                                              int customCurveLength)
    : juce::Button (name),
      curveValue (std::move (customCurveValue)),
      numCurveValues (customCurveLength),
      isCustom (true)
{
    setWantsKeyboardFocus (false);
}

void SidechainPresetButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (down ? palette::accent : highlighted ? palette::shapeButtonHighlighted : palette::outline);
    g.fillRoundedRectangle ({ 0.0f, 0.0f, w, h }, 3.0f);

    const auto iw = juce::jmax (w - 10.0f, 0.0f);
    const auto ih = juce::jmax (h - 6.0f, 0.0f);
    // The label takes up to 20 pixels first and the curve gets the rest: h = 60 gives ih = 54,
    // labelY = 37 and curveH = 33.
    const auto labelH = juce::jmin (ih, 20.0f);
    const auto labelY = ih + 3.0f - labelH;
    const auto curveH = juce::jmax (ih - labelH - 1.0f, 0.0f);

    // The custom curve is drawn as it stands, unclamped: it is the owner's to keep within 0..1.
    const auto segments = isCustom ? juce::jmax (numCurveValues - 1, 1) : presetThumbnailSegments;
    juce::Path thumbnail;
    for (int i = 0; i <= segments; ++i)
    {
        const auto u = (float) i / (float) segments;
        // preset is null for a custom button, so it is followed only in the other case.
        const auto value = isCustom ? (curveValue ? curveValue (i) : 1.0f)
                                    : shapePresetValue (*preset, u, thumbnailPosition);
        const juce::Point<float> point { 5.0f + u * iw, 3.0f + curveH - curveH * value };

        if (i == 0)
            thumbnail.startNewSubPath (point);
        else
            thumbnail.lineTo (point);
    }

    // A pressed button is filled with the accent colour, so the curve changes colour to stay
    // visible.
    g.setColour (down ? palette::panelBackground : palette::accent);
    g.strokePath (thumbnail, { 1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });

    g.setColour (down ? palette::panelBackground : palette::creamText);
    g.setFont (Fonts::semiBold (16.0f).withExtraKerningFactor (0.02f));
    g.drawText (getButtonText(), juce::Rectangle<float> (5.0f, labelY, iw, labelH), juce::Justification::centred, true);
}

} // namespace zlv
