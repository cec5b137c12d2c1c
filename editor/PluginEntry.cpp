#include "editor/EditorFactory.h"
#include "processor/PluginProcessor.h"

// The factory JUCE's standalone and VST3 wrappers call to create the instrument, with its editor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    installInstrumentEditor();
    return new ZLVSubforgeAudioProcessor();
}
