#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace morva::test
{
// A built plug-in bundle as a host finds it: a VST3 bundle by its folder, an LV2 bundle by the URI
// it publishes once it is installed where the host looks.
struct PluginBundle
{
    const char* format;   // "VST3" or "LV2"
    const char* folder;
    const char* lv2Uri;   // nullptr for a VST3 bundle

    bool isLv2() const noexcept { return lv2Uri != nullptr; }
};

// How a test that takes bundles as parameters names one: "LV2 MORVA-FX.lv2".
void PrintTo (const PluginBundle& bundle, std::ostream* stream);

// Loads a built bundle the way a host does (JUCE's VST3 or LV2 hosting), prepared for playback.
// Fails the calling test and returns nullptr when the bundle does not load.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const PluginBundle& bundle, double sampleRate = 48000.0,
                                                       int blockSize = 512);

// Loads a built VST3 bundle from its folder.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::String& vst3Folder, double sampleRate = 48000.0,
                                                       int blockSize = 512);
} // namespace morva::test
