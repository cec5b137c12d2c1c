#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zlv
{
// An editor's tooltip window: it shows the tips of the editor's controls, after JUCE's usual
// delay, only while the user has tooltips switched on.
class SwitchableTooltipWindow : public juce::TooltipWindow
{
public:
    // Adds itself to the parent as a hidden child, as juce::TooltipWindow does.
    explicit SwitchableTooltipWindow (juce::Component* parent);

    void setTipsEnabled (bool shouldShowTips);
    bool areTipsEnabled() const { return enabled; }

    // Empty while tips are off, so none is shown.
    juce::String getTipFor (juce::Component&) override;

private:
    bool enabled = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwitchableTooltipWindow)
};
} // namespace zlv
