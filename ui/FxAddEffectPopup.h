#pragma once

#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace zlv
{
// The small list that opens under the "+  ADD EFFECT" button: the effects not on the chain, the
// row under the mouse highlighted. While open it covers its whole parent, so the click that
// closes it reaches nothing else; a click outside its panel or Escape closes it. Both editors use
// it through a face typed on their own processor's effect numbering (FxAddEffectPopup,
// FxAddEffectPopupFx); here effects are the numbers 0 (distortion) ... 5 (phaser).
class AddEffectPopup : public juce::Component
{
public:
    void hide();
    void updatePanelBounds();

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

protected:
    AddEffectPopup();

    // Opens the popup over its whole parent, with its panel under anchor (in the parent's
    // coordinates, which are the popup's own once it is open).
    void showEffects (std::vector<int> effectsToOffer, juce::Rectangle<int> anchorArea);
    // Called after the popup has closed, with the effect of the row clicked.
    virtual void effectChosen (int effect) = 0;

private:
    static constexpr int rowHeight = 40;
    static constexpr int panelMargin = 4;
    static constexpr int panelWidth = 220;

    juce::Rectangle<int> getRowBounds (int row) const;
    int getRowAt (juce::Point<int> position) const;   // -1 for none

    std::vector<int> effects;
    juce::Rectangle<int> anchor;
    juce::Rectangle<int> panel;
    int hoverRow = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AddEffectPopup)
};

// The popup as one editor sees it: rows and choice in that editor's effect enumeration.
template <typename FxType>
class AddEffectPopupFace : public AddEffectPopup
{
public:
    // Called after the popup has closed, with the effect of the row clicked.
    std::function<void (FxType)> onChoose;

    void show (const std::vector<FxType>& effectsToOffer, juce::Rectangle<int> anchorArea)
    {
        showEffects ({ effectsToOffer.begin(), effectsToOffer.end() }, anchorArea);
    }

private:
    void effectChosen (int effect) override
    {
        if (onChoose)
            onChoose ((FxType) effect);
    }
};

// The instrument's add-effect popup.
using FxAddEffectPopup = AddEffectPopupFace<ZLVSubforgeAudioProcessor::FxType>;
} // namespace zlv
