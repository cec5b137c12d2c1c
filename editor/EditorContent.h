#pragma once

#include "editor/MorvaSettingsButton.h"
#include "processor/PluginProcessor.h"
#include "ui/EffectList.h"
#include "ui/EnvelopeDisplay.h"
#include "ui/FxAddEffectPopup.h"
#include "ui/FxCard.h"
#include "ui/GearButton.h"
#include "ui/GrainOverlay.h"
#include "ui/LevelMeter.h"
#include "ui/Palette.h"
#include "ui/PixelLayer.h"
#include "ui/PresetBrowserPopup.h"
#include "ui/RotatedText.h"
#include "ui/SettingsPanel.h"
#include "ui/SidechainControls.h"
#include "ui/ZLVKeyboard.h"
#include "ui/ZLVLookAndFeel.h"
#include "ui/ZLVSnapSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// Every control of the instrument's editor, laid out in a fixed design space of 1496 x 1051 units
// (the editor window shows it through a scale transform): the header with the page tabs and the
// gear, the preset bar, the pages MAIN, FX and SIDECHAIN, the keyboard and the footer. A 33 ms
// timer follows what changes in the processor elsewhere (a host's state restore, automation).
// Message thread only.
class EditorContent : public juce::Component, public juce::Timer
{
public:
    using GearButton = zlv::GearButton;
    using GrainOverlay = zlv::GrainOverlay;
    using MorvaSettingsButton = ::MorvaSettingsButton;

    // A click area that paints nothing and reports a release inside itself.
    class ClickCatcher : public juce::Component
    {
    public:
        std::function<void()> onClick;
        void mouseUp (const juce::MouseEvent&) override;
    };

    // The FX page's window onto the card stack: it clips the cards and hands wheel moves on.
    class FxListViewport : public juce::Component
    {
    public:
        std::function<void (float deltaY)> onWheel;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    };

    static constexpr int designWidth = 1496;
    static constexpr int designHeight = 1051;
    static constexpr float defaultScale = zlv::SettingsPanel::defaultScale;

    explicit EditorContent (ZLVSubforgeAudioProcessor&);
    ~EditorContent() override;

    // Set by the editor window: apply a scale, a theme, the tooltip switch.
    std::function<void (float)> onScale;
    std::function<void (bool)> onDarkMode;
    std::function<void (bool)> onTooltips;

    enum Page
    {
        mainPage = 0,
        fxPage = 1,
        sidechainPage = 2
    };
    int getCurrentPage() const noexcept { return currentPage; }
    void showPage();

    // The content's own theme (its instance's): the look-and-feel and the children whose colours
    // follow the theme take it (no repaint).
    void setDarkTheme (bool dark);
    bool isDarkTheme() const noexcept { return lookAndFeel.isDarkTheme(); }
    void refreshPresetLabel();
    void loadAdjacentPreset (int direction);

    // The SIDECHAIN page's curve controls (the shared rules in zlv::SidechainControls).
    void updateSidechainModeVisibility();
    void setPointsMode (bool on);
    void selectSidechainShape (int index);

    // The FX page's effect stack (the shared rules in zlv::EffectList).
    void layoutFxCards();
    void clampFxScroll();
    bool applyFxOrder (const std::vector<int>& newOrder);
    void showAddEffectPopup();

    zlv::ZLVSnapSlider* makeKnob (const juce::String& parameterId, const juce::String& caption);
    void styleKnob (zlv::ZLVSnapSlider& knob, const juce::String& parameterId, const juce::String& caption);

    void paint (juce::Graphics&) override;
    void resized() override;
    // Every 33 ms: follows the processor's state where it changed elsewhere.
    void timerCallback() override;

    static void drawScrew (juce::Graphics&, juce::Point<float> centre, bool dark);
    static void drawFavouriteStar (juce::Graphics&, juce::Rectangle<float> box, bool filled);

private:
    void toggleFavourite();
    void togglePresetBrowser();
    void loadPresetFromEditor (const juce::String& presetId);
    void styleButton (juce::TextButton&, int radioGroup, float fontSize, bool bold);

    std::vector<zlv::ZLVSnapSlider*> getMainPageKnobs();

    juce::String shownPresetId;
    float lastScale = 1.0f;
    bool lastDarkMode = false;
    bool lastTooltipsEnabled = true;
    int currentPage = mainPage;
    zlv::ZLVLookAndFeel lookAndFeel;
    ZLVSubforgeAudioProcessor& processor;

public:
    // The children in construction order, reachable by the editor window and the tests; nothing
    // outside the editor changes them.
    juce::ArrowButton presetPrevButton { "PresetPrev", 0.5f, zlv::palette::dimText };
    juce::Label presetNameLabel;
    juce::ArrowButton presetNextButton { "PresetNext", 0.0f, zlv::palette::dimText };
    ClickCatcher presetNameClickArea;
    ClickCatcher favouriteClickArea;
    bool currentPresetIsFavourite = false;
    MorvaSettingsButton morvaSettingsButton;
    juce::Rectangle<int> presetBarBounds, presetChevronBounds, favouriteStarBounds;
    zlv::PresetBrowserPopup presetBrowser;

    juce::Label octaveLabel;
    juce::TextButton octaveDownButton { "-1" }, octaveZeroButton { "0" }, octaveUpButton { "+1" };
    std::unique_ptr<juce::ParameterAttachment> octaveAttachment;
    int octaveIndex = 0;

    juce::TextButton mainTab { "MAIN" }, fxTab { "FX" }, sidechainTab { "SIDECHAIN" };
    juce::Rectangle<int> pageTabBounds;

    zlv::EnvelopeDisplay envelopeDisplay;
    std::array<zlv::ZLVSnapSlider, 6> mainKnobs;   // ATTACK, DECAY, SUSTAIN, RELEASE, CUTOFF, BREAK
    int knobDividerX = 0;
    juce::OwnedArray<zlv::ZLVSnapSlider> extraKnobs;   // GLIDE, MASTER, MIX
    zlv::ZLVSnapSlider widthKnob;
    juce::ToggleButton alwaysToggle { "ALWAYS" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> alwaysAttachment;
    juce::Label voicingLabel;
    juce::TextButton monoButton { "MONO" }, legatoButton { "LEGATO" };
    std::unique_ptr<juce::ParameterAttachment> voicingAttachment;
    int rightColumnRuleY = 0;
    zlv::LevelMeter levelMeter;

    std::array<std::unique_ptr<zlv::FxCard>, ZLVSubforgeAudioProcessor::numFxTypes> fxCards;
    FxListViewport fxListViewport;
    zlv::EffectList effectList;
    juce::Rectangle<int> fxPanelBounds;
    juce::TextButton addEffectButton { "+  ADD EFFECT" };
    zlv::FxAddEffectPopup addEffectPopup;

    // The SIDECHAIN page's curve controls, shared with MORVA FX's editor, under their names here.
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

    zlv::ZLVKeyboard keyboard;
    GearButton gearButton { "GearButton" };
    zlv::SettingsPanel settingsPanel;
    GrainOverlay grainOverlay;

private:
    // The window background's gradient, drawn once per window size and theme: a timer's small
    // repaint copies its pixels instead of filling the gradient again.
    zlv::PixelLayer background { true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorContent)
};
