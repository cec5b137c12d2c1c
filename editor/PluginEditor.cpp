/*
 * Shows the content through a scale and applies the display settings. Each setter changes what is
 * on screen, brings the settings panel's toggles in line and stores the value in the processor;
 * the content's callbacks lead into these same setters. A new scale changes the content's
 * transform and the window's bounds, never the content's own size.
 */
#include "editor/PluginEditor.h"

#include "processor/DarkMode.h"

ZLVSubforgeAudioProcessorEditor::ZLVSubforgeAudioProcessorEditor (ZLVSubforgeAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), content (p), tooltipWindow (this)
{
    addAndMakeVisible (content);
    content.onScale = [this] (float s) { setUiScale (s); };
    content.onDarkMode = [this] (bool dark) { setDarkMode (dark); };
    content.onTooltips = [this] (bool enabled) { setTooltipsEnabled (enabled); };
    tooltipWindow.setTipsEnabled (processor.uiTooltipsEnabled);
    // A stored scale that fails the check gives way to the default, which setUiScale also writes
    // back.
    setUiScale (zlv::SettingsPanel::isUsableScale (processor.uiScale) ? processor.uiScale : EditorContent::defaultScale);
}

ZLVSubforgeAudioProcessorEditor::~ZLVSubforgeAudioProcessorEditor() = default;

juce::Rectangle<int> ZLVSubforgeAudioProcessorEditor::getWindowSizeFor (float s)
{
    // For example, 0.75 gives 1122 x 788, from 788.25.
    return { juce::roundToInt (s * (float) EditorContent::designWidth), juce::roundToInt (s * (float) EditorContent::designHeight) };
}

void ZLVSubforgeAudioProcessorEditor::setUiScale (float s)
{
    scale = s;
    content.setTransform (juce::AffineTransform::scale (s));
    const auto size = getWindowSizeFor (s);
    setBounds (getX(), getY(), size.getWidth(), size.getHeight());
    content.settingsPanel.setScaleToggles (s);
    processor.uiScale = s;
}

void ZLVSubforgeAudioProcessorEditor::setDarkMode (bool dark)
{
    darkModeEnabled.store (dark, std::memory_order_relaxed);
    content.setDarkTheme (dark);
    // Has to follow setDarkTheme, which doesn't repaint: this makes the children redraw in the new
    // colours.
    content.sendLookAndFeelChange();
    content.settingsPanel.setThemeToggles (dark);
    processor.uiDarkMode = dark;
}

void ZLVSubforgeAudioProcessorEditor::setTooltipsEnabled (bool enabled)
{
    tooltipWindow.setTipsEnabled (enabled);
    content.settingsPanel.setTooltipToggles (enabled);
    processor.uiTooltipsEnabled = enabled;
}

void ZLVSubforgeAudioProcessorEditor::resized()
{
    content.setBounds (0, 0, content.getWidth(), content.getHeight());
}
