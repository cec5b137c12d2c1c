#include "ui/GrainOverlay.h"

#include <BinaryData.h>

namespace zlv
{
namespace
{
constexpr float opacity = 0.55f;

} // namespace

GrainOverlay::GrainOverlay()
    : image (juce::ImageCache::getFromMemory (BinaryData::grain_overlay_png, BinaryData::grain_overlay_pngSize))
{
    setInterceptsMouseClicks (false, false);
}

const juce::Image& GrainOverlay::getTextureAtPixelScale (float pixelScale)
{
    if (pixelScale != scaledFor || getLocalBounds() != scaledBounds)
    {
        scaledFor = pixelScale;
        scaledBounds = getLocalBounds();
        const auto size = (getLocalBounds().toFloat() * pixelScale).getSmallestIntegerContainer();
        scaled = juce::Image (juce::Image::ARGB, juce::jmax (1, size.getRight()), juce::jmax (1, size.getBottom()), true);
        juce::Graphics g (scaled);
        g.addTransform (juce::AffineTransform::scale (pixelScale));
        g.setOpacity (opacity);
        g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    }
    return scaled;
}

void GrainOverlay::paint (juce::Graphics& g)
{
    if (! image.isValid())
        return;

    const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto& texture = getTextureAtPixelScale (pixelScale);
    // Back in the window's pixels: the renderer copies the texture instead of resampling it.
    g.addTransform (juce::AffineTransform::scale (1.0f / pixelScale));
    g.drawImageAt (texture, 0, 0);
}
} // namespace zlv
