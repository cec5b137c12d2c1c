#include "tests/support/PluginHost.h"

#include <gtest/gtest.h>

namespace morva::test
{
namespace
{
std::unique_ptr<juce::AudioPluginInstance> instantiate (juce::AudioPluginFormat& format, const juce::String& fileOrIdentifier,
                                                        const PluginBundle& bundle, double sampleRate, int blockSize)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, fileOrIdentifier);
    if (types.isEmpty())
    {
        ADD_FAILURE() << "no plug-in " << fileOrIdentifier << " found in " << bundle.folder;
        return nullptr;
    }

    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
    if (instance == nullptr)
    {
        ADD_FAILURE() << "could not instantiate " << bundle.folder << ": " << error;
        return nullptr;
    }
    instance->enableAllBuses();
    // As a host does: JUCE's LV2 hosting learns the rate only from here.
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    return instance;
}
} // namespace

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const PluginBundle& bundle, double sampleRate, int blockSize)
{
    if (! bundle.isLv2())
    {
        juce::VST3PluginFormat format;
        return instantiate (format, bundle.folder, bundle, sampleRate, blockSize);
    }

    // Installed as a user installs it: in ~/.lv2 (the test run's own home folder), where JUCE's LV2
    // hosting looks first. The instance keeps what it needs of the format's catalogue alive.
    const juce::File built (bundle.folder);
    const auto installed = juce::File ("~/.lv2").getChildFile (built.getFileName());
    if (! installed.exists() && ! (installed.getParentDirectory().createDirectory() && built.createSymbolicLink (installed, false)))
    {
        ADD_FAILURE() << "could not install " << bundle.folder << " as " << installed.getFullPathName();
        return nullptr;
    }
    juce::LV2PluginFormat format;
    return instantiate (format, bundle.lv2Uri, bundle, sampleRate, blockSize);
}

void PrintTo (const PluginBundle& bundle, std::ostream* stream)
{
    *stream << bundle.format << " " << juce::File (bundle.folder).getFileName();
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::String& vst3Folder, double sampleRate, int blockSize)
{
    return loadPlugin (PluginBundle { "VST3", vst3Folder.toRawUTF8(), nullptr }, sampleRate, blockSize);
}
} // namespace morva::test
