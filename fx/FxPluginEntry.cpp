#include "fx/FxProcessor.h"

// The factory JUCE's VST3 wrapper calls to create MORVA FX.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZLVMorvaFxAudioProcessor();
}
