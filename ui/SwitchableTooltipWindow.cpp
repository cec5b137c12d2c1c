/*
 * Puts one flag in front of JUCE's tip lookup; it is read at each lookup, so switching needs no
 * new window.
 */
#include "ui/SwitchableTooltipWindow.h"

namespace zlv
{
SwitchableTooltipWindow::SwitchableTooltipWindow (juce::Component* parent) : juce::TooltipWindow (parent) {}

void SwitchableTooltipWindow::setTipsEnabled (bool shouldShowTips)
{
    enabled = shouldShowTips;
}

juce::String SwitchableTooltipWindow::getTipFor (juce::Component& component)
{
    return enabled ? juce::TooltipWindow::getTipFor (component) : juce::String();
}
} // namespace zlv
