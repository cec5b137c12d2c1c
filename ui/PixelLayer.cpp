#include "ui/PixelLayer.h"

#include <cmath>

namespace zlv
{
PixelLayer::PixelLayer (bool isOpaque) : opaque (isOpaque) {}

void PixelLayer::paint (juce::Graphics& g, juce::Rectangle<int> bounds, juce::uint32 key,
                        const std::function<void (juce::Graphics&)>& draw)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (scale <= 0.0f || bounds.isEmpty())
        return;

    if (scale != drawnScale || bounds != drawnBounds || key != drawnKey || ! pixels.isValid())
    {
        drawnScale = scale;
        drawnBounds = bounds;
        drawnKey = key;
        // An opaque layer keeps only the pixels it covers whole: the part-covered last row and
        // column blend with what lies beneath, so they are drawn directly below.
        const auto extent = juce::Point<float> ((float) bounds.getRight(), (float) bounds.getBottom()) * scale;
        const int width = juce::jmax (1, (int) (opaque ? std::floor (extent.x) : std::ceil (extent.x)));
        const int height = juce::jmax (1, (int) (opaque ? std::floor (extent.y) : std::ceil (extent.y)));
        pixels = juce::Image (opaque ? juce::Image::RGB : juce::Image::ARGB, width, height, true);
        juce::Graphics layer (pixels);
        layer.addTransform (juce::AffineTransform::scale (scale));
        draw (layer);
    }

    // Back in the window's pixels, the renderer copies the layer instead of resampling it.
    const juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::scale (1.0f / scale));
    g.drawImageAt (pixels, 0, 0);

    if (opaque)
    {
        g.excludeClipRegion (pixels.getBounds());
        if (! g.isClipEmpty())
        {
            g.addTransform (juce::AffineTransform::scale (scale));
            draw (g);
        }
    }
}
} // namespace zlv
