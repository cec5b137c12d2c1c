#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

struct SidechainShapePreset;

namespace zlv
{

// One beat of the ducking stage: the recent input level per bucket and the active ducking curve.
// With a shape preset selected a horizontal drag slides its ramp (the position parameter, one
// change gesture per drag); with the custom curve the user draws it freehand or, in points mode,
// drags its eight control points; a double-click resets the custom curve and its points.
// It knows nothing of the processor: the owner hands it the parameter tree and callbacks, any of
// which may be empty, which only switches off the feature that needs it.
class SidechainEnvelopeDisplay : public juce::Component,
                                 public juce::Timer
{
public:
    SidechainEnvelopeDisplay (juce::AudioProcessorValueTreeState& parameters, juce::String shapeId,
                              juce::String positionId, std::function<float (int)> getDisplayValue,
                              int numDisplayValues, std::function<float (int)> getCurveValue,
                              std::function<void (int, float)> setCurveValue, int numCurveValues,
                              std::function<bool()> isPointsMode, std::function<float (int)> getPointX,
                              std::function<float (int)> getPointY, std::function<void (int, float, float)> setPoint);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // Repaints every 33 ms: the peaks move with the audio, and the curve follows the host.
    void timerCallback() override;

    // True for "Custom" (shape 0 or below) and when the shape parameter is missing.
    bool isCustomSidechainShape() const;
    // The selected shape, 0 for "Custom" up to the last preset row.
    int getSidechainShapeIndex() const;
    bool isPointsModeActive() const;
    float getPositionValue() const;
    void setPositionValue (float value);

private:
    // The plot's margin inside the frame, and its size for the current component size.
    static constexpr float plotInset = 8.0f;
    float getPlotWidth() const noexcept;
    float getPlotHeight() const noexcept;

    struct CurveEdit
    {
        int index = 0;
        float value = 0.0f;
    };

    bool hasPlot() const noexcept { return getPlotWidth() > 0.0f && getPlotHeight() > 0.0f; }
    juce::Point<float> toNormalised (juce::Point<float> mouse) const noexcept;
    CurveEdit toCurveIndexAndValue (juce::Point<float> mouse) const noexcept;
    void drawCurveAt (CurveEdit);
    int findNearestPoint (juce::Point<float> mouse) const;
    void movePoint (int index, float x, float y);
    juce::RangedAudioParameter* getPositionParameter() const;

    void paintRampBand (juce::Graphics&, const SidechainShapePreset&, float position, bool hover) const;
    void paintHint (juce::Graphics&, const juce::String& text, juce::Rectangle<float> box) const;
    juce::Path makeCurvePath (int shapeIndex, float position) const;
    void paintCurve (juce::Graphics&, const juce::Path& curve) const;
    void paintPoints (juce::Graphics&) const;

    juce::AudioProcessorValueTreeState& parameters;
    juce::String shapeId;
    juce::String positionId;
    std::function<float (int)> getDisplayValue;
    int numDisplayValues;
    std::function<float (int)> getCurveValue;
    std::function<void (int, float)> setCurveValue;
    int numCurveValues;
    int lastDrawIndex = -1;
    float lastDrawValue = 0.0f;
    std::function<bool()> isPointsMode;
    int dragPointIndex = -1;
    std::function<float (int)> getPointX;
    std::function<float (int)> getPointY;
    std::function<void (int, float, float)> setPoint;
    int pressSource = -1;   // the input source (mouse, touch point) whose press is held, -1 for none
    bool positionDragActive = false;
    float positionAtDragStart = 0.5f;
    float dragStartX = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SidechainEnvelopeDisplay)
};

} // namespace zlv
