#include "processor/PluginProcessor.h"

// The factory JUCE's standalone and VST3 wrappers call to create the instrument.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZLVSubforgeAudioProcessor();
}
