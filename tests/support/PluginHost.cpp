/*
 * Finds the plug-in types in a bundle, instantiates the first one and hands it over ready to
 * process, reporting each failure to the running test.
 */
#include "tests/support/PluginHost.h"

#include <gtest/gtest.h>

namespace morva::test
{
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::String& bundlePath, double sampleRate,
                                                       int blockSize)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundlePath);
    if (types.isEmpty())
    {
        ADD_FAILURE() << "no plug-in found in " << bundlePath;
        return nullptr;
    }

    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
    if (instance == nullptr)
    {
        ADD_FAILURE() << "could not instantiate " << bundlePath << ": " << error;
        return nullptr;
    }
    // Buses come before prepareToPlay, so that the instance is prepared for the channel layout it
    // will run with.
    instance->enableAllBuses();
    instance->prepareToPlay (sampleRate, blockSize);
    return instance;
}
} // namespace morva::test
