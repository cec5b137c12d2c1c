#pragma once

#include <juce_graphics/juce_graphics.h>

// Writes the image as a PNG file, replacing any file already there; false when it cannot. The
// image generator, the pictures tool and the tests' look at a component all write this way.
inline bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}
