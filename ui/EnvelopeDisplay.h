#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace zlv
{

// The "ENVELOPE" panel: draws the amplitude envelope of five parameters over a time axis that
// rescales itself, and edits it with three handles (the decay corner moves decay and sustain
// together, the release end moves the release, a handle halfway down the decay bends its curve).
// Every drag is one change gesture per parameter it moves, so a host records it as automation.
class EnvelopeDisplay : public juce::Component,
                        public juce::Timer
{
public:
    enum class DragHandle : std::int32_t
    {
        none = 0,
        decaySustain = 1,
        curve = 2,
        release = 3
    };

    // Pixel positions of the plot and the envelope's corners for the current size and values.
    struct Layout
    {
        float plotX = 0.0f, plotY = 0.0f, plotW = 0.0f, plotH = 0.0f;
        float timeSpan = 0.0f;
        float attack = 0.0f, decay = 0.0f, release = 0.0f;   // seconds
        float sustain = 0.0f;
        float curvePower = 1.0f;
        juce::Point<float> start, peak, decayEnd, releaseEnd, curveHandle;
        bool curveHandleVisible = false;

        float bottom() const noexcept { return plotY + plotH; }
        float xForSeconds (float seconds) const noexcept;
    };

    EnvelopeDisplay (juce::AudioProcessorValueTreeState& apvts, juce::String attackId, juce::String decayId,
                     juce::String decayCurveId, juce::String sustainId, juce::String releaseId);
    ~EnvelopeDisplay() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // Repaints every 50 ms, so changes from the host, the knobs or a preset load show.
    void timerCallback() override;

    // Recomputes the plot from the size and the parameters. The time axis grows at once to fit
    // the envelope, and shrinks only when less than three quarters full and no handle is held.
    Layout computeLayout();

    DragHandle getDragHandle() const noexcept { return dragHandle; }
    float getDisplaySeconds() const noexcept { return displaySeconds; }

private:
    void applyDrag (const Layout&, juce::Point<float> mouse);
    void beginGestures();
    void endGestures();

    float getSeconds (const juce::String& id) const;
    float getNormalised (const juce::String& id) const;
    void setSeconds (const juce::String& id, float seconds);
    void setNormalised (const juce::String& id, float value);

    void paintGrid (juce::Graphics&, const Layout&, float gridStep) const;
    void paintEnvelope (juce::Graphics&, const Layout&) const;
    void paintHandles (juce::Graphics&, const Layout&) const;
    void paintTimeLabels (juce::Graphics&, const Layout&, float gridStep) const;

    juce::AudioProcessorValueTreeState& apvts;
    juce::String attackId, decayId, decayCurveId, sustainId, releaseId;
    DragHandle dragHandle = DragHandle::none;
    int dragSource = 0;   // the input source (mouse, touch point) holding the handle
    float displaySeconds = 3.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopeDisplay)
};

} // namespace zlv
