#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace morva::test
{
// Loads a built VST3 bundle the way a host does (JUCE's VST3 hosting), prepared for playback.
// Fails the calling test and returns nullptr when the bundle does not load.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::String& bundlePath,
                                                       double sampleRate = 48000.0, int blockSize = 512);
} // namespace morva::test
