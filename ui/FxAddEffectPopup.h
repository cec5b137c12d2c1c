#pragma once

#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace zlv
{
// The small list that opens under the "+  ADD EFFECT" button: the effects not on the chain, the
// row under the mouse highlighted. While open it covers its whole parent, so the click that
// closes it reaches nothing else; a click outside its panel or Escape closes it.
class FxAddEffectPopup : public juce::Component
{
public:
    FxAddEffectPopup();

    // Called after the popup has closed, with the effect of the row clicked.
    std::function<void (ZLVSubforgeAudioProcessor::FxType)> onChoose;

    // Opens the popup over its whole parent, with its panel under anchor (in the parent's
    // coordinates, which are the popup's own once it is open).
    void show (const std::vector<ZLVSubforgeAudioProcessor::FxType>& effectsToOffer, juce::Rectangle<int> anchorArea);
    void hide();
    void updatePanelBounds();

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    static constexpr int rowHeight = 40;
    static constexpr int panelMargin = 4;
    static constexpr int panelWidth = 220;

    juce::Rectangle<int> getRowBounds (int row) const;
    int getRowAt (juce::Point<int> position) const;   // -1 for none

    std::vector<ZLVSubforgeAudioProcessor::FxType> effects;
    juce::Rectangle<int> anchor;
    juce::Rectangle<int> panel;
    int hoverRow = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxAddEffectPopup)
};
} // namespace zlv
