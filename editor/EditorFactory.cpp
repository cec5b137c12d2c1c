/*
 * Registers a free function with the processor class as the maker of its editors.
 */
#include "editor/EditorFactory.h"

#include "editor/PluginEditor.h"

namespace
{
juce::AudioProcessorEditor* createInstrumentEditor (ZLVSubforgeAudioProcessor& processor)
{
    return new ZLVSubforgeAudioProcessorEditor (processor);
}
} // namespace

void installInstrumentEditor()
{
    ZLVSubforgeAudioProcessor::setEditorFactory (&createInstrumentEditor);
}
