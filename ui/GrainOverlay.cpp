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
    g.setOpacity (0.55f);
    g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}
} // namespace zlv
