/*
 * Builds the controls of both pages and keeps them in step with the processor, whose state can
 * also change without the editor, as when a session is restored. A timer polls for such changes
 * and passes a new scale or theme to the window through the hooks. Whatever alters the needed
 * height (page, cards, settings panel) ends in updateHeight, which resizes the content and then
 * tells the window.
 */
#include "fx/MorvaFxEditorContent.h"

#include "fx/FxParameterLayout.h"
#include "processor/DarkMode.h"
#include "processor/ParamIDs.h"
#include "ui/EditorKnob.h"
#include "ui/EditorToggle.h"
#include "ui/Palette.h"

MorvaFxEditorContent::MorvaFxEditorContent (ZLVMorvaFxAudioProcessor& p)
    : processor (p),
      sidechain (p.apvts, p.sidechainDucker, p.sidechainPointsMode, p.sidechainControlPoints,
                 { /* withTooltips */ false, 1002, /* curveModeFontSize */ 0.0f, zlv::palette::darkTextOnAccent }),
      effectList (p.fxOrder, p.fxCardPresent, p.apvts, fxCardContainer)
{
    // The stored theme first, so every colour below, the painting and the panel start in it.
    darkModeEnabled = processor.uiDarkMode;
    lookAndFeel.setDarkTheme (processor.uiDarkMode);
    setLookAndFeel (&lookAndFeel);

    buildHeader();
    buildSidechainPage();
    buildFxPage();

    // Added after both pages so that it lies over them; false leaves the keyboard focus where it
    // is.
    addAndMakeVisible (grainOverlay);
    grainOverlay.toFront (false);

    // Starting from the processor's values keeps the first timer tick from reporting a change that
    // never happened.
    lastScale = processor.uiScale;
    lastDarkMode = processor.uiDarkMode;
    // The hooks are still empty during construction, so onHeightChanged does not report this first
    // height.
    showPage();
    contentHeight = getContentHeight();
    setSize (designWidth, contentHeight);
    // About 30 polls a second. The callback dereferences each entry of fxCards, so buildFxPage
    // must have filled them first.
    startTimer (33);
}

MorvaFxEditorContent::~MorvaFxEditorContent()
{
    // lookAndFeel is a member and is destroyed before the Component base, which must not be left
    // pointing at it.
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
    settingsPanel.setThemeToggles (processor.uiDarkMode);

    addAndMakeVisible (bypassButton);
    zlv::styleEditorToggle (bypassButton, zlv::palette::darkTextOnAccent);
    bypassButton.setTooltip ("Bypass the whole FX chain");
    // The attachment is declared after bypassButton, so it is destroyed first and can still detach
    // from a live button.
    bypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        processor.apvts, FxParamIDs::masterBypass, bypassButton);

    for (auto* tab : { &fxTab, &sidechainTab })
    {
        addAndMakeVisible (*tab);
        zlv::styleEditorToggle (*tab, zlv::palette::darkTextOnAccent);
        tab->setRadioGroupId (1001);
    }
    fxTab.setToggleState (true, juce::dontSendNotification);
    zlv::whenSwitchedOn (fxTab, [this]
    {
        currentPage = fxPage;
        showPage();
    });
    zlv::whenSwitchedOn (sidechainTab, [this]
    {
        currentPage = sidechainPage;
        showPage();
    });
}

void MorvaFxEditorContent::styleMixKnob()
{
    zlv::styleEditorKnob (*this, mixKnob, processor.apvts, ParamIDs::sidechainAmount, "MIX");
    zlv::SidechainControls::finishMixKnob (mixKnob);
}

void MorvaFxEditorContent::buildSidechainPage()
{
    styleMixKnob();

    sidechain.addTo (*this);
}

void MorvaFxEditorContent::buildFxPage()
{
    addAndMakeVisible (fxCardContainer);
    // One card per effect is made here, present or not, and stays until the editor closes. Adding
    // or removing an effect goes through effectList and creates or deletes no card. The index in
    // fxCards is the FxType value.
    for (int type = 0; type < ZLVMorvaFxAudioProcessor::numFxTypes; ++type)
    {
        auto card = std::make_unique<zlv::FxCardFx> ((FxType) type, &processor);
        card->onRemove = [this] (zlv::FxCardFx* c) { removeEffect (c); };
        effectList.takeDragsOf (*card);
        fxCardContainer.addAndMakeVisible (*card);
        fxCards[(size_t) type] = std::move (card);
    }
    // These are plain pointers; fxCards keeps ownership. effectList is declared after fxCards, so
    // it is destroyed while the cards still exist.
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

void MorvaFxEditorContent::setDarkTheme (bool dark)
{
    lookAndFeel.setDarkTheme (dark);
}

int MorvaFxEditorContent::getContentHeight() const
{
    int height = sidechainPageHeight;
    // resized() uses 215 + 24 + 38 + 10 = 287 units of the height before the card container
    // begins, so 277 plus n pitches leaves the container n pitches less 10 units. Change these
    // numbers together. With no card present, 277 is under the minimum and the page is 420 high.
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
    // The timer calls this on its ticks, so an unchanged height must end here without resizing the
    // window.
    if (height == contentHeight)
        return;
    // Stored before setSize and the hook, so a nested call finds the height already current and
    // returns.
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
    // getContentHeight counts the panel while it is visible, so it is hidden before the height is
    // worked out: an empty FX page then drops from 699 back to 420.
    settingsPanel.setVisible (false);
    updateHeight();
}

void MorvaFxEditorContent::showPage()
{
    const bool onFx = currentPage == fxPage;
    const bool onSidechain = currentPage == sidechainPage;
    // Set without notification, because the tabs' own handlers call showPage.
    fxTab.setToggleState (onFx, juce::dontSendNotification);
    sidechainTab.setToggleState (onSidechain, juce::dontSendNotification);

    addEffectButton.setVisible (onFx);
    fxCardContainer.setVisible (onFx);
    layoutFxCards();
    // The popup is a child of this component, not of fxCardContainer, so hiding the container
    // would leave it open over the other page.
    if (! onFx)
        addEffectPopup.hide();

    mixKnob.setVisible (onSidechain);
    mixKnob.caption.setVisible (onSidechain);
    sidechain.setPageVisible (onSidechain);

    updateHeight();
    // paint() picks the panel by currentPage, so a repaint is needed even when both pages have the
    // same height and nothing is resized.
    repaint();
}

void MorvaFxEditorContent::updateSidechainModeVisibility() { sidechain.updateModeVisibility(); }
void MorvaFxEditorContent::setPointsMode (bool on) { sidechain.setPointsMode (on); }
void MorvaFxEditorContent::selectSidechainShape (int index) { sidechain.selectShape (index); }

void MorvaFxEditorContent::timerCallback()
{
    for (auto& card : fxCards)
        card->refreshPowerLook();

    // During a drag the poll must not move the cards or change the height under the pointer.
    // Otherwise this picks up an order or a set of cards that a restored state has changed.
    if (! effectList.isDragging())
    {
        updateHeight();
        layoutFxCards();
    }

    if (! juce::approximatelyEqual (processor.uiScale, lastScale))
    {
        // Recorded whether or not a hook is set, so each change is reported at most once.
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

    sidechain.followPointsMode();
    updateSidechainModeVisibility();
}

void MorvaFxEditorContent::layoutFxCards()
{
    effectList.layout();
}

void MorvaFxEditorContent::showAddEffectPopup()
{
    std::vector<FxType> absent;
    for (auto effect : effectList.getAbsentEffects())
        absent.push_back ((FxType) effect);
    addEffectPopup.show (absent, addEffectButton.getBounds());
}

// Both change the content's height; its resized lays the stack out again.
void MorvaFxEditorContent::addEffect (int type)
{
    effectList.addEffect (type);
    updateHeight();
    // Needed when updateHeight returns early, for instance while the open settings panel already
    // sets the height: resized() does not run then, and the new card would not be placed.
    layoutFxCards();
}

void MorvaFxEditorContent::removeEffect (zlv::FxCardFx* card)
{
    // This runs inside the card's own onRemove callback. The card stays owned by fxCards, so it
    // still exists when the callback returns.
    effectList.removeEffect (effectList.getEffectOf (card));
    updateHeight();
    layoutFxCards();
}
