#pragma once

#include "ui/PixelLayer.h"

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
    // Shared with every other overlay of the process through JUCE's image cache.
    juce::Image image;
    // The texture at its opacity, stretched over the overlay and resampled once to the window's
    // pixels: every repaint then blends its pixels 1:1 instead of resampling the 960 x 640 texture.
    PixelLayer grain { false };
};
} // namespace zlv
