/*
 * Stretches the embedded grain image over the component's bounds, handing the drawing to a
 * PixelLayer as a callback; without a valid image it paints nothing.
 */
#include "ui/GrainOverlay.h"

#include <BinaryData.h>

namespace zlv
{
GrainOverlay::GrainOverlay()
    : image (juce::ImageCache::getFromMemory (BinaryData::grain_overlay_png, BinaryData::grain_overlay_pngSize))
{
    setInterceptsMouseClicks (false, false);
}

void GrainOverlay::paint (juce::Graphics& g)
{
    if (! image.isValid())
        return;
    grain.paint (g, getLocalBounds(), 0, [this] (juce::Graphics& layer)
    {
        layer.setOpacity (0.55f);
        layer.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    });
}
} // namespace zlv
