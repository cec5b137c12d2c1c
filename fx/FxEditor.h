#pragma once

#include "fx/FxProcessor.h"
#include "fx/MorvaFxEditorContent.h"
#include "ui/SwitchableTooltipWindow.h"

#include <juce_audio_processors/juce_audio_processors.h>

// MORVA FX's editor window: a thin frame that shows its content through a uniform scale
// transform, follows the content's height, and applies the display settings (scale, theme,
// tooltips), writing each back into the processor.
class ZLVMorvaFxAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit ZLVMorvaFxAudioProcessorEditor (ZLVMorvaFxAudioProcessor&);
    ~ZLVMorvaFxAudioProcessorEditor() override;

    // A scale that is not a finite number above 0 is ignored.
    void setUiScale (float s);
    void setDarkMode (bool dark);
    void setTooltipsEnabled (bool enabled);

    float getUiScale() const { return scale; }
    MorvaFxEditorContent& getContent() { return content; }

    void resized() override;

private:
    ZLVMorvaFxAudioProcessor& processor;
    MorvaFxEditorContent content;
    zlv::SwitchableTooltipWindow tooltipWindow;
    float scale = zlv::SettingsPanel::defaultScale;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLVMorvaFxAudioProcessorEditor)
};
