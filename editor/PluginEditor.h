#pragma once

#include "editor/EditorContent.h"
#include "processor/PluginProcessor.h"
#include "ui/SwitchableTooltipWindow.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The instrument's editor window: a thin frame that shows the content, fixed at 1496 x 1051 design
// units, through a uniform scale, and the one place that applies the display settings (scale,
// theme, tooltips) and writes them back into the processor, which saves them with the state.
class ZLVSubforgeAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    // Shows the content's tooltips, after JUCE's usual delay, only while tooltips are on.
    using AppTooltipWindow = zlv::SwitchableTooltipWindow;

    explicit ZLVSubforgeAudioProcessorEditor (ZLVSubforgeAudioProcessor&);
    ~ZLVSubforgeAudioProcessorEditor() override;

    // The window size for a scale: the design size times the factor, rounded.
    static juce::Rectangle<int> getWindowSizeFor (float scale);

    void setUiScale (float scale);
    void setDarkMode (bool dark);
    void setTooltipsEnabled (bool enabled);

    void resized() override;

    float getUiScale() const noexcept { return scale; }
    EditorContent& getContent() noexcept { return content; }
    AppTooltipWindow& getTooltipWindow() noexcept { return tooltipWindow; }

private:
    ZLVSubforgeAudioProcessor& processor;
    EditorContent content;
    AppTooltipWindow tooltipWindow;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLVSubforgeAudioProcessorEditor)
};
