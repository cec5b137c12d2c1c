#pragma once

#include "processor/StateAttributes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace zlv
{
// The settings dialog of both editors: it covers the whole editor content, dims it, and shows a
// box with a column of sections (DISPLAY, VERSION, HELP) and the chosen section's controls. It
// changes nothing itself: every choice goes out through a callback, and the owner pushes the
// stored values back with the set...Toggles functions, which never call a callback.
class SettingsPanel : public juce::Component
{
public:
    enum class Section
    {
        display,
        version,
        help
    };

    // The window scales offered, 75 % to 150 % of the editors' default scale: the range a saved
    // state's scale is held to.
    static constexpr float defaultScale = StateAttributes::defaultUiScale;
    static constexpr std::array<float, 4> scaleFactors { StateAttributes::minimumUiScale, defaultScale, 0.796875f,
                                                         StateAttributes::maximumUiScale };

    // A restored state does not range-check the scale: only a finite factor above 0 is applied.
    static bool isUsableScale (float scale) noexcept { return std::isfinite (scale) && scale > 0.0f; }

    SettingsPanel();
    ~SettingsPanel() override;

    std::function<void()> onClose;
    std::function<void (float)> onScaleChanged;
    std::function<void (bool)> onThemeChanged;
    std::function<void (bool)> onTooltipsChanged;

    // Hands the three display choices on to an owner's hooks, each called only while it is set.
    // The hooks are read at the moment of a choice (the editor window sets them after the content
    // is built) and must outlive the panel.
    void forwardChoicesTo (const std::function<void (float)>& scaleHook, const std::function<void (bool)>& themeHook,
                           const std::function<void (bool)>& tooltipsHook);

    // What the gear does: shows the panel over the content and gives it the keyboard focus.
    void open();

    // Shows the controls of the current section and hides the others'.
    void showSection();

    // Lights the scale button whose factor equals scale; none when it is none of the four.
    void setScaleToggles (float scale);
    void setThemeToggles (bool dark);
    void setTooltipToggles (bool enabled);

    Section getCurrentSection() const noexcept { return currentSection; }
    juce::Rectangle<int> getPanelBounds() const noexcept { return panelBounds; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void applySectionButtonStyle (juce::TextButton&);
    void applyChoiceButtonStyle (juce::TextButton&, int radioGroup);
    void applyHeadingLabelStyle (juce::Label&, const juce::String& text);
    void applyBodyLabelStyle (juce::Label&, const juce::String& text);
    void addSectionButton (juce::TextButton&, const juce::String& text, Section, const juce::String& tooltip);
    void addChoiceButton (juce::TextButton&, const juce::String& text, int radioGroup,
                          const juce::String& tooltip, std::function<void()> report);
    std::vector<juce::Component*> getControls (Section);
    void addLink (juce::HyperlinkButton&, const juce::String& text, const juce::URL&, const juce::String& tooltip);

    Section currentSection = Section::display;

    juce::TextButton closeButton;
    juce::TextButton displaySectionButton, versionSectionButton, helpSectionButton;

    juce::Label displayHeading;
    juce::Label scaleLabel;
    std::array<juce::TextButton, 4> scaleButtons;
    juce::Label appearanceLabel;
    juce::TextButton lightButton, darkButton;
    juce::Label tooltipsLabel;
    juce::TextButton tooltipsOnButton, tooltipsOffButton;

    juce::Label versionHeading;
    juce::Label versionText;

    juce::Label helpHeading;
    juce::Label helpText;
    juce::HyperlinkButton supportEmailLink, websiteLink, manualLink;

    juce::Rectangle<int> panelBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsPanel)
};
} // namespace zlv
