#include "fx/MorvaFxEditorContent.h"

#include "fx/FxParameterLayout.h"
#include "processor/DarkMode.h"
#include "processor/ParamIDs.h"
#include "ui/EditorKnob.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/SidechainCurveEditing.h"
#include "ui/ValueTexts.h"

namespace
{
// The four colours every toggle of the header and the SIDECHAIN page shares.
void styleToggle (juce::TextButton& button, juce::Colour textOn)
{
    button.setWantsKeyboardFocus (false);
    button.setClickingTogglesState (true);
    button.setColour (juce::TextButton::buttonColourId, zlv::palette::outline);
    button.setColour (juce::TextButton::buttonOnColourId, zlv::palette::accent);
    button.setColour (juce::TextButton::textColourOffId, zlv::palette::creamText);
    button.setColour (juce::TextButton::textColourOnId, textOn);
}

// JUCE also calls the onClick of the radio button a click switches off; only the one switched on
// acts.
void whenSwitchedOn (juce::Button& button, std::function<void()> action)
{
    button.onClick = [&button, action = std::move (action)]
    {
        if (button.getToggleState())
            action();
    };
}
} // namespace

MorvaFxEditorContent::MorvaFxEditorContent (ZLVMorvaFxAudioProcessor& p)
    : processor (p),
      sidechainDisplay (
          p.apvts, ParamIDs::sidechainShape, ParamIDs::sidechainPosition,
          [&p] (int i) { return i >= 0 && i < SidechainDucker::curveSize ? p.sidechainDucker.getDisplayPeak (i) : 0.0f; },
          SidechainDucker::curveSize,
          [&p] (int i) { return i >= 0 && i < SidechainDucker::curveSize ? p.sidechainDucker.getCurveValue (i) : 0.0f; },
          [&p] (int i, float v)
          {
              if (i >= 0 && i < SidechainDucker::curveSize)
                  p.sidechainDucker.setCurveValue (i, juce::jlimit (0.0f, 1.0f, v));
          },
          SidechainDucker::curveSize, [&p] { return p.sidechainPointsMode; },
          [&p] (int i) { return i >= 0 && i < numSidechainControlPoints ? p.sidechainControlPoints[(size_t) i].x : 0.0f; },
          [&p] (int i) { return i >= 0 && i < numSidechainControlPoints ? p.sidechainControlPoints[(size_t) i].y : 0.0f; },
          [&p] (int i, float x, float y)
          {
              if (i >= 0 && i < numSidechainControlPoints)
                  p.sidechainControlPoints[(size_t) i] = { x, y };
          }),
      effectList (p.fxOrder, p.fxCardPresent, p.apvts, fxCardContainer)
{
    // The stored theme first, so every colour below, the painting and the panel start in it; the
    // look-and-feel was built before the flag was set and takes its colours again.
    darkModeEnabled = processor.uiDarkMode;
    lookAndFeel.applyThemeColours();
    setLookAndFeel (&lookAndFeel);

    buildHeader();
    buildSidechainPage();
    buildFxPage();

    addAndMakeVisible (grainOverlay);
    grainOverlay.toFront (false);

    lastScale = processor.uiScale;
    lastDarkMode = processor.uiDarkMode;
    pointsModeCache = processor.sidechainPointsMode;
    showPage();
    contentHeight = getContentHeight();
    setSize (designWidth, contentHeight);
    startTimer (33);
}

MorvaFxEditorContent::~MorvaFxEditorContent()
{
    setLookAndFeel (nullptr);
}

void MorvaFxEditorContent::buildHeader()
{
    addAndMakeVisible (gearButton);
    gearButton.onClick = [this] { showSettingsPanel(); };

    addChildComponent (settingsPanel);
    settingsPanel.onClose = [this] { hideSettingsPanel(); };
    settingsPanel.forwardChoicesTo (onScaleChanged, onDarkModeChanged, onTooltipsChanged);
    settingsPanel.setScaleToggles (lastScale);
    settingsPanel.setThemeToggles (darkModeEnabled);

    addAndMakeVisible (bypassButton);
    styleToggle (bypassButton, zlv::palette::darkTextOnAccent);
    bypassButton.setTooltip ("Bypass the whole FX chain");
    bypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        processor.apvts, FxParamIDs::masterBypass, bypassButton);

    for (auto* tab : { &fxTab, &sidechainTab })
    {
        addAndMakeVisible (*tab);
        styleToggle (*tab, zlv::palette::darkTextOnAccent);
        tab->setRadioGroupId (1001);
    }
    fxTab.setToggleState (true, juce::dontSendNotification);
    whenSwitchedOn (fxTab, [this]
    {
        currentPage = fxPage;
        showPage();
    });
    whenSwitchedOn (sidechainTab, [this]
    {
        currentPage = sidechainPage;
        showPage();
    });
}

void MorvaFxEditorContent::styleMixKnob()
{
    zlv::styleEditorKnob (*this, mixKnob, processor.apvts, ParamIDs::sidechainAmount, "MIX");
    // Fixed in both themes, unlike the theme's text that the common styling gives.
    mixKnob.caption.setColour (juce::Label::textColourId, zlv::palette::creamText);
    mixKnob.setColour (juce::Slider::textBoxTextColourId, zlv::palette::dimText);
    mixKnob.textFromValueFunction = zlv::percentToText;
    mixKnob.valueFromTextFunction = zlv::percentTextToValue;
    mixKnob.updateText();
}

void MorvaFxEditorContent::buildSidechainPage()
{
    styleMixKnob();

    addAndMakeVisible (bandButton);
    styleToggle (bandButton, zlv::palette::panelBackground);
    bandAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        processor.apvts, ParamIDs::sidechainMultibandOn, bandButton);

    // Styled once in the theme of the moment: unlike the rest it keeps that colour.
    addAndMakeVisible (bandFreqLabel);
    bandFreqLabel.setText ("BAND FREQ", juce::dontSendNotification);
    bandFreqLabel.setJustificationType (juce::Justification::centredLeft);
    bandFreqLabel.setFont (zlv::Fonts::semiBold (17.0f).withExtraKerningFactor (0.08f));
    bandFreqLabel.setColour (juce::Label::textColourId, zlv::palette::labelText());

    addAndMakeVisible (bandFreqSlider);
    bandFreqSlider.setWantsKeyboardFocus (false);
    bandFreqSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 100, 32);
    bandFreqSlider.setColour (juce::Slider::trackColourId, zlv::palette::accent);
    bandFreqSlider.setColour (juce::Slider::thumbColourId, zlv::palette::accent);
    bandFreqSlider.setColour (juce::Slider::textBoxTextColourId, zlv::palette::dimText);
    bandFreqSlider.setColour (juce::Slider::backgroundColourId, zlv::palette::outline);
    bandFreqAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        processor.apvts, ParamIDs::sidechainMultibandFreq, bandFreqSlider);
    bandFreqSlider.textFromValueFunction = zlv::frequencyToText;
    bandFreqSlider.valueFromTextFunction = zlv::frequencyTextToHz;
    bandFreqSlider.updateText();

    addAndMakeVisible (sidechainDisplay);

    for (auto* button : { &drawButton, &pointsButton })
    {
        addAndMakeVisible (*button);
        styleToggle (*button, zlv::palette::darkTextOnAccent);
        button->setRadioGroupId (1002);
    }
    drawButton.setToggleState (! processor.sidechainPointsMode, juce::dontSendNotification);
    pointsButton.setToggleState (processor.sidechainPointsMode, juce::dontSendNotification);
    whenSwitchedOn (drawButton, [this]
    {
        // Leaves points mode; the curve stays as it is and can be painted on from here.
        processor.sidechainPointsMode = false;
        pointsModeCache = false;
        drawButton.setToggleState (true, juce::dontSendNotification);
        pointsButton.setToggleState (false, juce::dontSendNotification);
        repaint();
    });
    whenSwitchedOn (pointsButton, [this] { setPointsMode (true); });
    drawButton.toFront (false);
    pointsButton.toFront (false);

    auto& ducker = processor.sidechainDucker;
    auto* custom = shapeButtons.add (new zlv::SidechainPresetButton (
        "Custom",
        [&ducker] (int i) { return i >= 0 && i < SidechainDucker::curveSize ? ducker.getCurveValue (i) : 0.0f; },
        SidechainDucker::curveSize));
    custom->onClick = [this] { selectSidechainShape (0); };
    for (const auto& row : sidechainShapePresets)
    {
        auto* button = shapeButtons.add (new zlv::SidechainPresetButton (row));
        const auto index = shapeButtons.size() - 1;
        button->onClick = [this, index] { selectSidechainShape (index); };
    }
    for (auto* button : shapeButtons)
    {
        button->setWantsKeyboardFocus (false);
        addAndMakeVisible (button);
    }
}

void MorvaFxEditorContent::buildFxPage()
{
    addAndMakeVisible (fxCardContainer);
    for (int type = 0; type < ZLVMorvaFxAudioProcessor::numFxTypes; ++type)
    {
        auto card = std::make_unique<zlv::FxCardFx> ((FxType) type, &processor);
        card->onRemove = [this] (zlv::FxCardFx* c) { removeEffect (c); };
        card->onDragStart = [this] (zlv::FxCardFx* c) { effectList.startDrag (c); };
        card->onDragMove = [this] (zlv::FxCardFx* c, int newTop) { effectList.moveDrag (c, newTop); };
        card->onDragEnd = [this] (zlv::FxCardFx* c) { effectList.endDrag (c); };
        fxCardContainer.addAndMakeVisible (*card);
        fxCards[(size_t) type] = std::move (card);
    }
    effectList.setCards ({ fxCards[0].get(), fxCards[1].get(), fxCards[2].get(),
                           fxCards[3].get(), fxCards[4].get(), fxCards[5].get() });

    addAndMakeVisible (addEffectButton);
    addEffectButton.setWantsKeyboardFocus (false);
    addEffectButton.setColour (juce::TextButton::buttonColourId, zlv::palette::outline);
    addEffectButton.setColour (juce::TextButton::textColourOffId, zlv::palette::creamText);
    addEffectButton.onClick = [this] { showAddEffectPopup(); };

    addChildComponent (addEffectPopup);
    addEffectPopup.onChoose = [this] (auto type) { addEffect ((int) type); };
}

void MorvaFxEditorContent::applyThemeColours()
{
    lookAndFeel.applyThemeColours();
}

int MorvaFxEditorContent::getContentHeight() const
{
    int height = sidechainPageHeight;
    if (currentPage == fxPage)
        height = juce::jmax (minimumFxPageHeight, 277 + zlv::EffectList::cardPitch * effectList.getNumPresent());
    // The settings panel's box shows all its rows only from this height on.
    if (settingsPanel.isVisible())
        height = juce::jmax (height, settingsPanelHeight);
    return height;
}

void MorvaFxEditorContent::updateHeight()
{
    const auto height = getContentHeight();
    if (height == contentHeight)
        return;
    contentHeight = height;
    setSize (designWidth, height);
    if (onHeightChanged)
        onHeightChanged (height);
}

void MorvaFxEditorContent::showSettingsPanel()
{
    settingsPanel.open();
    updateHeight();
}

void MorvaFxEditorContent::hideSettingsPanel()
{
    settingsPanel.setVisible (false);
    updateHeight();
}

void MorvaFxEditorContent::showPage()
{
    const bool onFx = currentPage == fxPage;
    const bool onSidechain = currentPage == sidechainPage;
    fxTab.setToggleState (onFx, juce::dontSendNotification);
    sidechainTab.setToggleState (onSidechain, juce::dontSendNotification);

    addEffectButton.setVisible (onFx);
    fxCardContainer.setVisible (onFx);
    layoutFxCards();
    if (! onFx)
        addEffectPopup.hide();

    for (juce::Component* part : { (juce::Component*) &mixKnob, (juce::Component*) &mixKnob.caption,
                                   (juce::Component*) &bandButton, (juce::Component*) &bandFreqLabel,
                                   (juce::Component*) &bandFreqSlider, (juce::Component*) &sidechainDisplay })
        part->setVisible (onSidechain);
    for (auto* button : shapeButtons)
        button->setVisible (onSidechain);

    updateSidechainModeVisibility();
    updateHeight();
    repaint();
}

void MorvaFxEditorContent::updateSidechainModeVisibility()
{
    const bool visible = currentPage == sidechainPage && zlv::isCustomSidechainShapeSelected (processor.apvts);
    drawButton.setVisible (visible);
    pointsButton.setVisible (visible);
}

void MorvaFxEditorContent::timerCallback()
{
    for (auto& card : fxCards)
        card->refreshPowerLook();

    if (! effectList.isDragging())
    {
        updateHeight();
        layoutFxCards();
    }

    if (! juce::approximatelyEqual (processor.uiScale, lastScale))
    {
        lastScale = processor.uiScale;
        if (onScaleChanged)
            onScaleChanged (lastScale);
    }

    if (processor.uiDarkMode != lastDarkMode)
    {
        lastDarkMode = processor.uiDarkMode;
        if (onDarkModeChanged)
            onDarkModeChanged (lastDarkMode);
    }

    if (processor.sidechainPointsMode != pointsModeCache)
    {
        pointsModeCache = processor.sidechainPointsMode;
        drawButton.setToggleState (! pointsModeCache, juce::dontSendNotification);
        pointsButton.setToggleState (pointsModeCache, juce::dontSendNotification);
    }

    updateSidechainModeVisibility();
}

void MorvaFxEditorContent::setPointsMode (bool on)
{
    processor.sidechainPointsMode = on;
    pointsModeCache = on;
    drawButton.setToggleState (! on, juce::dontSendNotification);
    pointsButton.setToggleState (on, juce::dontSendNotification);
    if (on)
        zlv::snapCustomCurveToControlPoints (processor.sidechainDucker, processor.sidechainControlPoints);
    repaint();
}

void MorvaFxEditorContent::selectSidechainShape (int index)
{
    zlv::selectSidechainShape (processor.apvts, index);
    updateSidechainModeVisibility();
    repaint();
}

void MorvaFxEditorContent::layoutFxCards()
{
    effectList.layout();
}

void MorvaFxEditorContent::showAddEffectPopup()
{
    // The popup names its rows by the instrument's numbering, which is the same.
    std::vector<ZLVSubforgeAudioProcessor::FxType> absent;
    for (auto effect : effectList.getAbsentEffects())
        absent.push_back ((ZLVSubforgeAudioProcessor::FxType) effect);
    addEffectPopup.show (absent, addEffectButton.getBounds());
}

// Both change the content's height; its resized lays the stack out again.
void MorvaFxEditorContent::addEffect (int type)
{
    effectList.addEffect (type);
    updateHeight();
    layoutFxCards();
}

void MorvaFxEditorContent::removeEffect (zlv::FxCardFx* card)
{
    effectList.removeEffect (effectList.getEffectOf (card));
    updateHeight();
    layoutFxCards();
}
