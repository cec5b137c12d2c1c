// morva-imagegen: renders the editors' two images into a folder, the same bytes on every run.
//   knob_face_satin.png  512 x 512: a satin disc lit from the top left, without a pointer
//   grain_overlay.png    960 x 640: fine monochrome noise at low alpha
// usage: morva-imagegen --out FOLDER

#include "tools/common/PngFile.h"
#include "tools/common/SeededRandom.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <vector>

namespace
{
using Rng = SeededRandom;

struct Vector
{
    double x, y, z;

    Vector normalised() const
    {
        const auto length = std::sqrt (x * x + y * y + z * z);
        return { x / length, y / length, z / length };
    }

    double dot (const Vector& other) const { return x * other.x + y * other.y + z * other.z; }
};

double smoothstep (double edge0, double edge1, double x)
{
    const auto t = juce::jlimit (0.0, 1.0, (x - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

juce::uint8 toByte (double value) { return (juce::uint8) juce::jlimit (0, 255, (int) std::lround (value)); }

// Fine concentric brushing: one random brightness per quarter pixel of radius, smoothed over a
// few neighbours so the rings read as satin rather than as single-pixel stripes.
std::vector<double> makeBrushRings (Rng& rng, int count)
{
    std::vector<double> raw ((size_t) count), rings ((size_t) count);
    for (auto& value : raw)
        value = rng.bell();
    for (int i = 0; i < count; ++i)
    {
        double sum = 0.0, weights = 0.0;
        for (int k = -3; k <= 3; ++k)
        {
            const auto weight = 4.0 - std::abs (k);
            sum += weight * raw[(size_t) juce::jlimit (0, count - 1, i + k)];
            weights += weight;
        }
        rings[(size_t) i] = sum / weights;
    }
    return rings;
}

juce::Image renderKnobFace()
{
    constexpr int size = 512;
    constexpr double radius = size / 2.0;
    constexpr int ringsPerPixel = 4;
    // The light comes from the top left, a little above the face.
    const auto light = Vector { -0.55, -0.65, 0.52 }.normalised();

    Rng rng (0x4d4f525641u); // "MORVA"
    const auto rings = makeBrushRings (rng, (int) radius * ringsPerPixel + 8);

    juce::Image image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            const auto dx = (x + 0.5 - radius) / radius;
            const auto dy = (y + 0.5 - radius) / radius;
            const auto d = std::sqrt (dx * dx + dy * dy);
            const auto coverage = juce::jlimit (0.0, 1.0, (1.0 - d) * radius + 0.5);
            if (coverage <= 0.0)
                continue;

            // A very shallow dome, and a bevel that turns the last few per cent of the face outwards.
            const auto bevel = smoothstep (0.9, 1.0, d);
            const auto slope = 0.34 + 1.6 * bevel;
            const auto direction = d > 1.0e-9 ? juce::Point<double> (dx / d, dy / d) : juce::Point<double>();
            const auto normal = Vector { direction.x * slope * d, direction.y * slope * d, 1.0 }.normalised();
            const auto diffuse = juce::jmax (0.0, normal.dot (light));

            // Satin sheen: a broad soft highlight towards the light, and the brushing's conic
            // highlight, brightest where the rings run across the light.
            const auto towardsLight = juce::Point<double> (dx + 0.42, dy + 0.5).getDistanceFromOrigin();
            const auto sheen = std::exp (-towardsLight * towardsLight * 2.4);
            const auto angle = std::atan2 (dy, dx) - std::atan2 (light.y, light.x);
            const auto conic = 0.5 + 0.5 * std::cos (2.0 * angle);

            const auto ringIndex = juce::jmin ((int) (d * radius * ringsPerPixel), (int) rings.size() - 1);
            const auto brushing = rings[(size_t) ringIndex] * (1.0 - bevel);

            auto level = 118.0 + 92.0 * diffuse + 34.0 * sheen + 10.0 * conic * (1.0 - bevel)
                         + 3.2 * brushing + 1.2 * rng.bell();
            // A thin dark groove inside the bevel frames the face.
            level -= 26.0 * std::exp (-std::pow ((d - 0.905) / 0.008, 2.0));

            // Warm grey: a touch more red than blue, like the base disc beneath it.
            const auto red = level * 1.02 + 2.0;
            const auto green = level;
            const auto blue = level * 0.95 - 2.0;
            pixels.setPixelColour (x, y, juce::Colour (toByte (red), toByte (green), toByte (blue),
                                                       (float) coverage));
        }
    }
    return image;
}

juce::Image renderGrain()
{
    constexpr int width = 960, height = 640;
    Rng rng (0x475241494eu); // "GRAIN"

    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // Light and dark specks in equal measure, so the overlay adds texture but no tint.
            const auto n = rng.bell();
            const auto alpha = juce::jmin (std::abs (n) * 12.0, 36.0);
            const auto quantised = 4 * (int) std::lround (alpha / 4.0);
            const auto colour = n > 0.0 ? juce::Colours::white : juce::Colours::black;
            pixels.setPixelColour (x, y, colour.withAlpha ((juce::uint8) quantised));
        }
    }
    return image;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3 || juce::String (argv[1]) != "--out")
    {
        std::cerr << "usage: morva-imagegen --out FOLDER\n";
        return 2;
    }

    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
    if (! folder.createDirectory())
    {
        std::cerr << "cannot make " << folder.getFullPathName() << "\n";
        return 1;
    }

    const bool written = writePng (renderKnobFace(), folder.getChildFile ("knob_face_satin.png"))
                         && writePng (renderGrain(), folder.getChildFile ("grain_overlay.png"));
    if (! written)
    {
        std::cerr << "cannot write the images into " << folder.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}
