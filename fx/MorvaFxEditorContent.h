#pragma once

#include "fx/FxAddEffectPopupFx.h"
#include "fx/FxCardFx.h"
#include "fx/FxProcessor.h"
#include "ui/EffectList.h"
#include "ui/GearButton.h"
#include "ui/GrainOverlay.h"
#include "ui/SettingsPanel.h"
#include "ui/SidechainControls.h"
#include "ui/ZLVLookAndFeel.h"
#include "ui/ZLVSnapSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

// Everything MORVA FX's editor shows, in a design space 1496 units wide and as high as the current
// page needs: the FX page (the effect cards with the add-effect popup) and the SIDECHAIN page (the
// ducking-curve editor with MIX, BAND and BAND FREQ), under a header with the page tabs, the
// BYPASS switch and the gear. The editor window shows it through a scale transform and follows
// its height.
class MorvaFxEditorContent : public juce::Component,
                             private juce::Timer
{
public:
    using GearButton = zlv::GearButton;
    using GrainOverlay = zlv::GrainOverlay;
    using FxType = ZLVMorvaFxAudioProcessor::FxType;

    enum Page
    {
        fxPage = 0,
        sidechainPage = 1
    };

    explicit MorvaFxEditorContent (ZLVMorvaFxAudioProcessor&);
    ~MorvaFxEditorContent() override;

    // Hooks the editor window sets: apply a scale, apply a theme (true: dark), switch tooltips,
    // and follow a new content height. Each is called only when set.
    std::function<void (float)> onScaleChanged;
    std::function<void (bool)> onDarkModeChanged;
    std::function<void (bool)> onTooltipsChanged;
    std::function<void (int)> onHeightChanged;

    // The height the shown page needs; while the settings panel is open at least the height that
    // fits the panel's whole box.
    int getContentHeight() const;

    // The content's own theme (its instance's): recolours what follows it; the caller repaints.
    void setDarkTheme (bool dark);

    zlv::SettingsPanel& getSettingsPanel() { return settingsPanel; }

    void paint (juce::Graphics&) override;
    void resized() override;

    // Design heights of the pages and the settings panel's room.
    static constexpr int designWidth = 1496;
    static constexpr int sidechainPageHeight = 699;
    static constexpr int minimumFxPageHeight = 420;
    static constexpr int settingsPanelHeight = sidechainPageHeight;

private:
    friend struct MorvaFxEditorContentTestAccess;

    void timerCallback() override;

    void showPage();
    void updateHeight();
    void layoutFxCards();
    // The SIDECHAIN page's curve controls (the shared rules in zlv::SidechainControls).
    void updateSidechainModeVisibility();
    void setPointsMode (bool on);
    void selectSidechainShape (int index);
    void showAddEffectPopup();
    void addEffect (int type);
    void removeEffect (zlv::FxCardFx* card);
    void showSettingsPanel();
    void hideSettingsPanel();

    void buildHeader();
    void buildSidechainPage();
    void buildFxPage();
    void styleMixKnob();

    int contentHeight = 0;
    int currentPage = fxPage;
    zlv::ZLVSnapSlider mixKnob;
    ZLVMorvaFxAudioProcessor& processor;
    zlv::ZLVLookAndFeel lookAndFeel;
    GearButton gearButton { "MorvaFxGearButton" };
    zlv::SettingsPanel settingsPanel;
    juce::TextButton bypassButton { "BYPASS" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment;
    juce::TextButton fxTab { "FX" };
    juce::TextButton sidechainTab { "SIDECHAIN" };
    // The SIDECHAIN page's curve controls, shared with the instrument's editor, under their names here.
    zlv::SidechainControls sidechain;
    zlv::SidechainEnvelopeDisplay& sidechainDisplay = sidechain.display;
    juce::TextButton& bandButton = sidechain.bandButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>& bandAttachment = sidechain.bandAttachment;
    juce::Label& bandFreqLabel = sidechain.bandFreqLabel;
    juce::Slider& bandFreqSlider = sidechain.bandFreqSlider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& bandFreqAttachment = sidechain.bandFreqAttachment;
    juce::OwnedArray<zlv::SidechainPresetButton>& shapeButtons = sidechain.shapeButtons;
    juce::Rectangle<int> sidechainPanelBounds;
    juce::TextButton& drawButton = sidechain.drawButton;
    juce::TextButton& pointsButton = sidechain.pointsButton;
    bool& pointsModeCache = sidechain.pointsModeCache;
    std::array<std::unique_ptr<zlv::FxCardFx>, ZLVMorvaFxAudioProcessor::numFxTypes> fxCards;
    juce::Component fxCardContainer;
    juce::Rectangle<int> fxPanelBounds;
    juce::TextButton addEffectButton { "+  ADD EFFECT" };
    zlv::FxAddEffectPopupFx addEffectPopup;
    // The stack's rules, shared with the instrument's editor; it holds the drag in progress.
    zlv::EffectList effectList;
    float lastScale = zlv::SettingsPanel::defaultScale;
    bool lastDarkMode = false;
    GrainOverlay grainOverlay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvaFxEditorContent)
};
