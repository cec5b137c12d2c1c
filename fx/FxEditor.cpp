#include "fx/FxEditor.h"

#include "processor/DarkMode.h"

ZLVMorvaFxAudioProcessorEditor::ZLVMorvaFxAudioProcessorEditor (ZLVMorvaFxAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), content (p), tooltipWindow (this)
{
    addAndMakeVisible (content);
    content.onScaleChanged = [this] (float s) { setUiScale (s); };
    content.onDarkModeChanged = [this] (bool dark) { setDarkMode (dark); };
    content.onTooltipsChanged = [this] (bool enabled) { setTooltipsEnabled (enabled); };
    // The window follows the content's height at the scale it has.
    content.onHeightChanged = [this] (int) { setUiScale (scale); };

    setTooltipsEnabled (processor.uiTooltipsEnabled);
    // A damaged stored scale gives way to the one the window starts with.
    setUiScale (zlv::SettingsPanel::isUsableScale (processor.uiScale) ? processor.uiScale : scale);
}

ZLVMorvaFxAudioProcessorEditor::~ZLVMorvaFxAudioProcessorEditor() = default;

void ZLVMorvaFxAudioProcessorEditor::setUiScale (float s)
{
    // A damaged value never reaches the window: it keeps the scale it has.
    if (! zlv::SettingsPanel::isUsableScale (s))
        return;

    scale = s;
    content.setTransform (juce::AffineTransform::scale (s));
    setBounds (getX(), getY(), juce::roundToInt (s * (float) MorvaFxEditorContent::designWidth),
               juce::roundToInt (s * (float) content.getHeight()));
    content.getSettingsPanel().setScaleToggles (s);
    processor.uiScale = s;
}

void ZLVMorvaFxAudioProcessorEditor::setDarkMode (bool dark)
{
    darkModeEnabled = dark;
    content.setDarkTheme (dark);
    content.sendLookAndFeelChange();
    content.getSettingsPanel().setThemeToggles (dark);
    processor.uiDarkMode = dark;
}

void ZLVMorvaFxAudioProcessorEditor::setTooltipsEnabled (bool enabled)
{
    tooltipWindow.setTipsEnabled (enabled);
    content.getSettingsPanel().setTooltipToggles (enabled);
    processor.uiTooltipsEnabled = enabled;
}

void ZLVMorvaFxAudioProcessorEditor::resized()
{
    content.setBounds (0, 0, content.getWidth(), content.getHeight());
}
