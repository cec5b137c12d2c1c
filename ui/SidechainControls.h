#pragma once

#include "ui/SidechainCurveEditing.h"
#include "ui/SidechainEnvelopeDisplay.h"
#include "ui/SidechainPresetButton.h"
#include "ui/ZLVSnapSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace zlv
{
// The SIDECHAIN page's controls that both editors show, wired to a processor's parameter tree,
// ducker, points-mode flag and control points: the ducking-curve display, BAND, the BAND FREQ
// caption and slider, the shape buttons ("Custom", then the eight presets in table order) and
// DRAW and POINTS over the display. Not a component itself: the controls are children of the
// editor's content, which places them; the MIX knob stays the content's. Message thread only.
class SidechainControls
{
    // First, so the display's callbacks below can rely on them.
    juce::AudioProcessorValueTreeState& parameters;
    SidechainDucker& ducker;
    bool& pointsMode;
    SidechainControlPoints& controlPoints;

public:
    // What differs between the two editors' pages.
    struct Face
    {
        bool withTooltips = true;       // BAND, DRAW and POINTS explain themselves
        int curveModeRadioGroup = 0;    // DRAW and POINTS' radio group, unique among the content's buttons
        float curveModeFontSize = 0.0f; // DRAW and POINTS' bold text size; 0: the look-and-feel's own
        juce::Colour curveModeTextOn;   // DRAW and POINTS' text while lit
    };

    SidechainControls (juce::AudioProcessorValueTreeState& parameters, SidechainDucker& ducker, bool& pointsMode,
                       SidechainControlPoints& controlPoints, const Face& face);

    // The page's MIX knob, the owner's, after the common knob styling: its caption and value text
    // keep their colours in both themes, and its value reads as a percentage.
    static void finishMixKnob (ZLVSnapSlider& mix);

    // Adds the controls to the content, in stacking order, DRAW and POINTS over the display; the
    // BAND FREQ caption takes the theme's label colour of this moment.
    void addTo (juce::Component& content);

    // Places the shape buttons left to right in the row, equally wide with 6-unit gaps (each
    // limited to what remains).
    void placeShapeButtons (juce::Rectangle<int> row);

    // Shows or hides the page's controls (DRAW and POINTS also need the "Custom" shape).
    void setPageVisible (bool onPage);
    // DRAW and POINTS are visible only with the page (the display shown) and while the shape is
    // "Custom"; the owner's
    // timer calls it at every tick, so they follow host automation of the shape.
    void updateModeVisibility();

    // The shape buttons' action: 0 the drawn curve, 1..8 a preset (indices outside do nothing).
    void selectShape (int index);
    // DRAW leaves points mode and keeps the curve as it is, to be painted on from there.
    void setDrawMode();
    // POINTS (on): the curve becomes the smooth curve through the eight points at their x.
    void setPointsMode (bool on);
    // A points mode changed elsewhere (a state restore) lights its button; the curve stays.
    void followPointsMode();

    SidechainEnvelopeDisplay display;
    juce::TextButton bandButton { "BAND" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bandAttachment;
    juce::Label bandFreqLabel;
    juce::Slider bandFreqSlider { juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight };
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> bandFreqAttachment;
    juce::OwnedArray<SidechainPresetButton> shapeButtons;   // "Custom", then the eight presets
    juce::TextButton drawButton { "DRAW" }, pointsButton { "POINTS" };
    bool pointsModeCache = false;   // the points mode the buttons show

private:
    void showCurveMode (bool points);
    void repaintContent();

    const Face face;
    juce::Component* content = nullptr;

    JUCE_DECLARE_NON_COPYABLE (SidechainControls)
};
} // namespace zlv
