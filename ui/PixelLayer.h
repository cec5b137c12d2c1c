#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zlv
{
// A layer of an editor that stays the same from one repaint to the next (the window background,
// the grain): drawn once at the window's own pixels, then laid on 1:1 by every repaint, so the
// timers' small repaints, 30 times a second, copy pixels instead of filling gradients or
// resampling images. It is drawn again when the window's scale, the layer's size or its key (the
// theme, for one) changes.
class PixelLayer
{
public:
    // An opaque layer covers every pixel of its bounds and is copied; any other keeps its alpha
    // and is blended.
    explicit PixelLayer (bool opaque);

    // Lays the layer over `bounds` (from the component's origin, in its coordinates); `draw`
    // paints the layer in those coordinates whenever it must be drawn again.
    void paint (juce::Graphics& g, juce::Rectangle<int> bounds, juce::uint32 key,
                const std::function<void (juce::Graphics&)>& draw);

private:
    const bool opaque;
    juce::Image pixels;
    float drawnScale = 0.0f;
    juce::Rectangle<int> drawnBounds;
    juce::uint32 drawnKey = 0;
};
} // namespace zlv
