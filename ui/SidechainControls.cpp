/*
 * Wires one set of sidechain controls to the state held by their owner, so a click or drag changes
 * that state directly through the references taken in the constructor. The constructor builds and
 * styles the controls, addTo hands them to a content component, and placeShapeButtons lays out the
 * shape row. User choices run through selectShape, setDrawMode and setPointsMode, while
 * updateModeVisibility and followPointsMode bring the buttons into line with changes made
 * elsewhere. The points mode exists twice, as the shared flag and as the mode last shown on the
 * buttons, and comparing the two reveals an outside change.
 */
#include "ui/SidechainControls.h"

#include "processor/ParamIDs.h"
#include "ui/EditorToggle.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/ValueTexts.h"
#include "ui/ZLVLookAndFeel.h"

namespace zlv
{
namespace
{
// Guards the display's point callbacks: an index outside the array reads as 0 and a write to it is
// dropped.
bool isControlPoint (int index) noexcept { return index >= 0 && index < numSidechainControlPoints; }
} // namespace

SidechainControls::SidechainControls (juce::AudioProcessorValueTreeState& tree, SidechainDucker& sidechainDucker,
                                      bool& pointsModeFlag, SidechainControlPoints& points, const Face& pageFace)
    : parameters (tree),
      ducker (sidechainDucker),
      pointsMode (pointsModeFlag),
      controlPoints (points),
      display (
          tree, ParamIDs::sidechainShape, ParamIDs::sidechainPosition,
          [this] (int i) { return ducker.getDisplayPeak (i); }, SidechainDucker::curveSize,
          [this] (int i) { return ducker.getCurveValue (i); },
          [this] (int i, float v) { ducker.setCurveValue (i, v); }, SidechainDucker::curveSize,
          [this] { return pointsMode; },
          [this] (int i) { return isControlPoint (i) ? controlPoints[(size_t) i].x : 0.0f; },
          [this] (int i) { return isControlPoint (i) ? controlPoints[(size_t) i].y : 0.0f; },
          [this] (int i, float x, float y)
          {
              if (isControlPoint (i))
                  controlPoints[(size_t) i] = { x, y };
          }),
      pointsModeCache (pointsModeFlag),
      face (pageFace)
{
    styleEditorToggle (bandButton, palette::panelBackground);
    // The attachment is declared after its button in the class, so it is destroyed first and can
    // still detach from a living button.
    bandAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        parameters, ParamIDs::sidechainMultibandOn, bandButton);

    bandFreqLabel.setText ("BAND FREQ", juce::dontSendNotification);
    bandFreqLabel.setJustificationType (juce::Justification::centredLeft);
    bandFreqLabel.setFont (Fonts::semiBold (17.0f).withExtraKerningFactor (0.08f));

    bandFreqSlider.setWantsKeyboardFocus (false);
    bandFreqSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 100, 32);
    bandFreqSlider.setColour (juce::Slider::trackColourId, palette::accent);
    bandFreqSlider.setColour (juce::Slider::thumbColourId, palette::accent);
    bandFreqSlider.setColour (juce::Slider::textBoxTextColourId, palette::dimText);
    bandFreqSlider.setColour (juce::Slider::backgroundColourId, palette::outline);
    bandFreqAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        parameters, ParamIDs::sidechainMultibandFreq, bandFreqSlider);
    // Comes after the attachment, because creating a SliderAttachment installs the parameter's own
    // text conversion on the slider and would replace texts set earlier.
    setValueTexts (bandFreqSlider, frequencyTexts);

    for (auto* button : { &drawButton, &pointsButton })
    {
        styleEditorToggle (*button, face.curveModeTextOn);
        button->setRadioGroupId (face.curveModeRadioGroup);
        // A size of 0 leaves both properties unset, so the bold flag is only present together with
        // a size.
        if (face.curveModeFontSize > 0.0f)
        {
            button->getProperties().set ("zlvFontSize", face.curveModeFontSize);
            button->getProperties().set ("zlvFontBold", true);
        }
    }
    // Lights the button for the mode the processor already has, before the handlers below are
    // connected.
    showCurveMode (pointsMode);
    // POINTS switched off by DRAW does not convert the curve again.
    whenSwitchedOn (drawButton, [this] { setDrawMode(); });
    whenSwitchedOn (pointsButton, [this] { setPointsMode (true); });

    if (face.withTooltips)
    {
        bandButton.setTooltip ("Duck only the low end, leaving highs untouched");
        drawButton.setTooltip ("Paint the duck curve freehand");
        pointsButton.setTooltip ("Shape the duck curve with draggable handles");
    }

    // "Custom" goes in first so that a button's index equals the shape choice it selects: 0 here,
    // then row r of the preset table at r + 1. Its curve is read through the callback, not copied
    // at this point.
    shapeButtons.add (new SidechainPresetButton (
        "Custom", [this] (int i) { return ducker.getCurveValue (i); }, SidechainDucker::curveSize));
    for (const auto& row : sidechainShapePresets)
        shapeButtons.add (new SidechainPresetButton (row));
    for (int i = 0; i < shapeButtons.size(); ++i)
    {
        shapeButtons[i]->setWantsKeyboardFocus (false);
        // The index is captured by value, since the loop variable is gone by the time a button is
        // clicked.
        shapeButtons[i]->onClick = [this, i] { selectShape (i); };
    }
}

void SidechainControls::finishMixKnob (ZLVSnapSlider& mix)
{
    mix.caption.setColour (juce::Label::textColourId, palette::creamText);
    mix.setColour (juce::Slider::textBoxTextColourId, palette::dimText);
    setValueTexts (mix, percentTexts);
}

void SidechainControls::addTo (juce::Component& owner)
{
    // Kept without ownership for repaintContent, so the owner has to outlive any later call that
    // repaints.
    content = &owner;
    // In the theme the owner has set by now; an owner that follows the theme recolours it.
    bandFreqLabel.setColour (juce::Label::textColourId, palette::labelText (isDarkTheme (owner)));
    // Later children lie in front of earlier ones, so DRAW and POINTS must follow the display or
    // it would cover them and take their clicks.
    for (juce::Component* control : { (juce::Component*) &bandButton, (juce::Component*) &bandFreqLabel,
                                      (juce::Component*) &bandFreqSlider, (juce::Component*) &display,
                                      (juce::Component*) &drawButton, (juce::Component*) &pointsButton })
        owner.addAndMakeVisible (control);
    for (auto* button : shapeButtons)
        owner.addAndMakeVisible (button);
}

void SidechainControls::placeShapeButtons (juce::Rectangle<int> row)
{
    constexpr int gap = 6;
    const auto n = shapeButtons.size();
    if (n == 0)
        return;

    // Integer division leaves the remainder free at the right end: nine buttons in a row of 600
    // get (600 - 48) / 9 = 61 each, using 597 with the gaps.
    const auto width = (row.getWidth() - gap * (n - 1)) / n;
    for (int i = 0; i < n; ++i)
    {
        shapeButtons[i]->setBounds (row.removeFromLeft (juce::jmin (row.getWidth(), width)));
        if (i < n - 1)
            row.removeFromLeft (juce::jmin (row.getWidth(), gap));
    }
}

void SidechainControls::setPageVisible (bool onPage)
{
    for (juce::Component* control : { (juce::Component*) &bandButton, (juce::Component*) &bandFreqLabel,
                                      (juce::Component*) &bandFreqSlider, (juce::Component*) &display })
        control->setVisible (onPage);
    for (auto* button : shapeButtons)
        button->setVisible (onPage);
    // Has to come last, as it reads the display's visibility that was set just above.
    updateModeVisibility();
}

void SidechainControls::updateModeVisibility()
{
    const auto visible = display.isVisible() && isCustomSidechainShapeSelected (parameters);
    drawButton.setVisible (visible);
    pointsButton.setVisible (visible);
}

void SidechainControls::selectShape (int index)
{
    if (index < 0 || index >= SidechainDucker::numShapes)
        return;

    selectSidechainShape (parameters, index);
    // Updates DRAW and POINTS at once, without waiting for the owner's next timer tick.
    updateModeVisibility();
    repaintContent();
}

void SidechainControls::setDrawMode()
{
    // Flag and cache change together, so followPointsMode does not take this choice for one made
    // elsewhere.
    pointsMode = false;
    pointsModeCache = false;
    showCurveMode (false);
    repaintContent();
}

void SidechainControls::setPointsMode (bool on)
{
    pointsMode = on;
    pointsModeCache = on;
    showCurveMode (on);
    // Only switching on rewrites the curve; with on false the drawn values stay as they are.
    if (on)
        snapCustomCurveToControlPoints (ducker, controlPoints);
    repaintContent();
}

void SidechainControls::followPointsMode()
{
    if (pointsMode == pointsModeCache)
        return;
    // The curve is not snapped here, because a restored state may carry a drawn curve that differs
    // from the one its points would give.
    pointsModeCache = pointsMode;
    showCurveMode (pointsModeCache);
}

void SidechainControls::showCurveMode (bool points)
{
    // Sent without notification, so that showing a mode is not taken for the user choosing it.
    drawButton.setToggleState (! points, juce::dontSendNotification);
    pointsButton.setToggleState (points, juce::dontSendNotification);
}

void SidechainControls::repaintContent()
{
    // Null until addTo has run; the setters may be called before that and then change the state
    // without a repaint.
    if (content != nullptr)
        content->repaint();
}
} // namespace zlv
