#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zlv
{
// A full-size layer that lays the grain texture over a whole editor. It takes no mouse input, so
// the controls beneath it work as if it were not there; the owner keeps it the last child and in
// front.
class GrainOverlay : public juce::Component
{
public:
    GrainOverlay();

    void paint (juce::Graphics&) override;

private:
    // The texture at its opacity, stretched over the overlay and resampled to the window's pixels,
    // made once per window size: every repaint (the timers' small ones included) then blends its
    // pixels 1:1 instead of resampling the 960 x 640 texture.
    const juce::Image& getTextureAtPixelScale (float pixelScale);

    // Shared with every other overlay of the process through JUCE's image cache.
    juce::Image image;
    juce::Image scaled;
    float scaledFor = 0.0f;
    juce::Rectangle<int> scaledBounds;
};
} // namespace zlv
