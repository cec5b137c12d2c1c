// The editors' layers that are drawn once at the window's pixels and then copied (the grain
// overlay, the instrument's window background) must give the picture the straightforward drawing
// gives on every paint: every channel of every pixel within 2 of 255, for a whole window and for
// the small repaints the timers ask for, at every window scale, over whatever lies beneath.

#include "ui/GrainOverlay.h"
#include "ui/PixelLayer.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

namespace
{
constexpr int designWidth = 1496, designHeight = 1051;

// What the overlay drew before it kept a copy.
class StraightforwardOverlay : public juce::Component
{
public:
    StraightforwardOverlay()
        : image (juce::ImageCache::getFromMemory (BinaryData::grain_overlay_png, BinaryData::grain_overlay_pngSize))
    {
    }

    void paint (juce::Graphics& g) override
    {
        g.setOpacity (0.55f);
        g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    }

private:
    juce::Image image;
};

// The instrument's window background: the theme's colour under a vertical gradient.
void drawWindowBackground (juce::Graphics& g, juce::Colour colour, juce::Rectangle<int> bounds)
{
    g.fillAll (colour);
    juce::ColourGradient gradient (colour.brighter (0.1f), 0.0f, 0.0f, colour.darker (0.1f), 0.0f, (float) bounds.getHeight(), false);
    gradient.addColour (0.45, colour);
    g.setGradientFill (gradient);
    g.fillRect (bounds);
}

// A content background drawn through a layer or directly.
class Background : public juce::Component
{
public:
    explicit Background (bool throughLayer) : viaLayer (throughLayer) {}

    void paint (juce::Graphics& g) override
    {
        if (viaLayer)
            layer.paint (g, getLocalBounds(), colour.getARGB(),
                         [this] (juce::Graphics& pixels) { drawWindowBackground (pixels, colour, getLocalBounds()); });
        else
            drawWindowBackground (g, colour, getLocalBounds());
    }

    juce::Colour colour { 0xffd3cfc6 };

private:
    const bool viaLayer;
    zlv::PixelLayer layer { true };
};

// A window at a scale: its background, then the editor content (scaled) with the overlay on top.
class ScaledWindow : public juce::Component
{
public:
    ScaledWindow (juce::Component& overlay, float scale)
    {
        setSize (juce::roundToInt (scale * designWidth), juce::roundToInt (scale * designHeight));
        content.setBounds (0, 0, designWidth, designHeight);
        content.setTransform (juce::AffineTransform::scale (scale));
        addAndMakeVisible (content);
        overlay.setBounds (content.getLocalBounds());
        content.addAndMakeVisible (overlay);
    }

    void paint (juce::Graphics& g) override
    {
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xffd7d3cb), 0.0f, juce::Colour (0xff1a1918),
                                                           (float) getHeight()));
        g.fillAll();
    }

    juce::Image render (juce::Rectangle<int> region)
    {
        juce::Image image (juce::Image::RGB, getWidth(), getHeight(), true);
        juce::Graphics g (image);
        g.reduceClipRegion (region);
        paintEntireComponent (g, true);
        return image;
    }

private:
    juce::Component content;
};

// The largest difference of any channel of any pixel inside the region.
int largestDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> region)
{
    int largest = 0;
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
        {
            const auto ca = pa.getPixelColour (x, y), cb = pb.getPixelColour (x, y);
            largest = juce::jmax (largest, std::abs (ca.getRed() - cb.getRed()), std::abs (ca.getGreen() - cb.getGreen()),
                                  std::abs (ca.getBlue() - cb.getBlue()));
        }
    return largest;
}
} // namespace

TEST (GrainOverlay, DrawsWhatTheStraightforwardDrawingDrawsAtEveryScale)
{
    for (const float scale : { 0.478125f, 0.6375f, 0.796875f, 0.95625f, 0.7f, 1.0f })
    {
        SCOPED_TRACE (scale);
        zlv::GrainOverlay overlay;
        StraightforwardOverlay reference;
        ScaledWindow cached (overlay, scale), straightforward (reference, scale);
        const auto whole = cached.getLocalBounds();
        const auto expected = straightforward.render (whole);

        EXPECT_LE (largestDifference (cached.render (whole), expected, whole), 2);
        // Twice: the second paint comes from the copy made by the first.
        EXPECT_LE (largestDifference (cached.render (whole), expected, whole), 2);

        // A timer's repaint: the ducking display's box, at an odd offset in the window.
        const auto region = (juce::Rectangle<float> (313.0f, 246.0f, 1141.0f, 509.0f) * scale).getSmallestIntegerContainer();
        EXPECT_LE (largestDifference (cached.render (region), expected, region), 2);
    }
}

TEST (GrainOverlay, FollowsTheWindowWhenItsScaleChanges)
{
    zlv::GrainOverlay overlay;
    StraightforwardOverlay reference;
    {
        ScaledWindow small (overlay, 0.478125f);
        small.render (small.getLocalBounds());
    }
    ScaledWindow large (overlay, 0.95625f), straightforward (reference, 0.95625f);
    const auto whole = large.getLocalBounds();
    EXPECT_LE (largestDifference (large.render (whole), straightforward.render (whole), whole), 2);
}

TEST (PixelLayer, AnOpaqueLayerDrawsWhatTheStraightforwardDrawingDrawsAtEveryScale)
{
    for (const float scale : { 0.478125f, 0.6375f, 0.796875f, 0.95625f, 0.7f, 1.0f })
    {
        SCOPED_TRACE (scale);
        Background layered (true), direct (false);
        ScaledWindow cached (layered, scale), straightforward (direct, scale);
        const auto whole = cached.getLocalBounds();
        const auto region = (juce::Rectangle<float> (313.0f, 246.0f, 1141.0f, 509.0f) * scale).getSmallestIntegerContainer();

        for (const auto colour : { juce::Colour (0xffd3cfc6), juce::Colour (0xff1d1c1b) })
        {
            // The theme changes the layer's key, so it is drawn again.
            layered.colour = direct.colour = colour;
            const auto expected = straightforward.render (whole);
            EXPECT_LE (largestDifference (cached.render (whole), expected, whole), 2);
            EXPECT_LE (largestDifference (cached.render (region), expected, region), 2);
        }
    }
}
