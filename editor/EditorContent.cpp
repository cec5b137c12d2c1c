/*
 * Builds the editor's controls, wires them to the processor and keeps the two in step. User
 * actions go out through parameter attachments or straight into processor fields; changes come
 * back through attachment callbacks, or through a timer that compares processor fields with the
 * copies last seen here. The pages share one component: the constructor makes the children once,
 * and showPage shows or hides them by currentPage. GLIDE, MASTER and MIX are found by their index
 * in extraKnobs, so the order in which the constructor makes them matters.
 */
#include "editor/EditorContent.h"

#include "processor/DarkMode.h"
#include "processor/ParamIDs.h"
#include "ui/EditorKnob.h"
#include "ui/EditorToggle.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/ValueTexts.h"

namespace
{
using namespace zlv::palette;

// About 30 ticks per second (1000 / 33), so a change made in the processor shows up here roughly
// one tick later at most.
constexpr int timerIntervalMs = 33;

// JUCE switches off the other buttons of the same parent that share a group id, and these buttons
// are siblings, so the ids must differ. 0 is not usable, because JUCE reads it as "no group".
enum RadioGroup
{
    tabGroup = 1,
    octaveGroup = 2,
    voicingGroup = 3,
    curveModeGroup = 4
};

using zlv::KnobTexts;
using zlv::setValueTexts;
using zlv::millisecondsTexts;
using zlv::percentTexts;
using zlv::frequencyTexts;
using zlv::decibelTexts;

// The MAIN page's knobs with their larger text boxes.
void setMainKnobTextBox (juce::Slider& knob)
{
    // The false keeps the box editable, so a value can be typed as well as dragged.
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 118, 36);
}
} // namespace

// ---------------------------------------------------------------------------------------------

void EditorContent::ClickCatcher::mouseUp (const juce::MouseEvent& event)
{
    // The position is relative to this component, so a press that is dragged off and released
    // outside does nothing, as with a normal button. An unset onClick is skipped.
    const auto position = event.getPosition();
    if (getLocalBounds().contains (position) && onClick)
        onClick();
}

void EditorContent::FxListViewport::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Hands on the vertical movement alone and does no scrolling itself; without a handler the
    // wheel has no effect.
    if (onWheel)
        onWheel (wheel.deltaY);
}

// ---------------------------------------------------------------------------------------------

EditorContent::EditorContent (ZLVSubforgeAudioProcessor& p)
    : processor (p),
      presetBrowser (p.presetLibrary, p.favorites),
      envelopeDisplay (p.apvts, ParamIDs::ampAttack, ParamIDs::ampDecay, ParamIDs::ampDecayCurve, ParamIDs::ampSustain,
                       ParamIDs::ampRelease),
      levelMeter ([&p] { return p.outputLevelLeft.load (std::memory_order_relaxed); },
                  [&p] { return p.outputLevelRight.load (std::memory_order_relaxed); }),
      effectList (p.fxOrder, p.fxCardPresent, p.apvts, fxListViewport),
      sidechain (p.apvts, p.sidechainDucker, p.sidechainPointsMode, p.sidechainControlPoints,
                 { /* withTooltips */ true, curveModeGroup, /* curveModeFontSize */ 15.0f, panelBackground }),
      keyboard (p.keyboardState, juce::KeyboardComponentBase::horizontalKeyboard)
{
    // 1. The theme first: every colour below, the look-and-feel's included, is the stored theme's.
    darkModeEnabled.store (processor.uiDarkMode, std::memory_order_relaxed);
    lookAndFeel.setDarkTheme (processor.uiDarkMode);
    // These copies start equal to the processor's values, so the first timer tick sees no
    // difference. The onScale, onDarkMode and onTooltips callbacks therefore report later changes,
    // not the values the editor opened with.
    lastDarkMode = processor.uiDarkMode;
    lastTooltipsEnabled = processor.uiTooltipsEnabled;
    lastScale = processor.uiScale;
    // lookAndFeel is a member of this component, so the destructor has to take it off again before
    // it is destroyed.
    setLookAndFeel (&lookAndFeel);

    // 2. Page tabs.
    const std::pair<juce::TextButton*, Page> tabs[] = { { &mainTab, mainPage }, { &fxTab, fxPage }, { &sidechainTab, sidechainPage } };
    for (const auto& [tab, page] : tabs)
    {
        addAndMakeVisible (*tab);
        styleButton (*tab, tabGroup, 20.0f, true);
        // The init-capture copies page out of the structured binding, which C++17 does not allow a
        // lambda to capture by name; the copy also outlives the loop.
        zlv::whenSwitchedOn (*tab, [this, page = page]
        {
            currentPage = page;
            showPage();
        });
    }
    // Sent without notification, so the tab's handler does not run showPage while most of the
    // children are still to be set up. The call near the end of the constructor does it instead.
    mainTab.setToggleState (true, juce::dontSendNotification);
    mainTab.setTooltip ("Sample, envelope, and filter controls");
    fxTab.setTooltip ("Distortion, delay, reverb, and erosion effects");
    sidechainTab.setTooltip ("Tempo-synced ducking against the kick");

    // 3.-7. The preset bar.
    addAndMakeVisible (presetNameLabel);
    presetNameLabel.setText ("Choose a preset...", juce::dontSendNotification);
    presetNameLabel.setJustificationType (juce::Justification::centredLeft);
    presetNameLabel.setFont (zlv::Fonts::bold (32.0f));
    presetNameLabel.setColour (juce::Label::textColourId, creamText);
    // The label only displays; clicks pass through it, and opening the browser is left to
    // presetNameClickArea.
    presetNameLabel.setInterceptsMouseClicks (false, false);

    for (auto* arrow : { &presetPrevButton, &presetNextButton })
    {
        addAndMakeVisible (*arrow);
        arrow->setWantsKeyboardFocus (false);
    }
    presetPrevButton.setTooltip ("Previous preset");
    presetNextButton.setTooltip ("Next preset");
    presetPrevButton.onClick = [this] { loadAdjacentPreset (-1); };
    presetNextButton.onClick = [this] { loadAdjacentPreset (+1); };

    for (auto* area : { &presetNameClickArea, &favouriteClickArea })
    {
        addAndMakeVisible (*area);
        area->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }
    presetNameClickArea.onClick = [this] { togglePresetBrowser(); };
    favouriteClickArea.onClick = [this] { toggleFavourite(); };

    addAndMakeVisible (morvaSettingsButton);
    morvaSettingsButton.setButtonText ("MORVA SETTINGS");
    morvaSettingsButton.setTooltip ("Keep your current settings when changing presets.");
    // The processor's field is the master copy and the button mirrors it: read here, written on a
    // click, and read again in timerCallback.
    morvaSettingsButton.setToggleState (processor.keepParamsOnPresetChange, juce::dontSendNotification);
    morvaSettingsButton.onClick = [this]
    {
        processor.keepParamsOnPresetChange = morvaSettingsButton.getToggleState();
        };

    // Added hidden, unlike the children added with addAndMakeVisible; togglePresetBrowser shows it
    // on demand.
    addChildComponent (presetBrowser);
    // Goes through the same method as the arrow buttons, so both ways of choosing a preset respect
    // the keep-settings switch.
    presetBrowser.onPresetSelected = [this] (const juce::String& id) { loadPresetFromEditor (id); };
    presetBrowser.onFavoritesChanged = [this] { refreshPresetLabel(); };

    // 8.-9. Octave.
    for (auto* label : { &octaveLabel, &voicingLabel })
    {
        addAndMakeVisible (*label);
        label->setJustificationType (juce::Justification::centredLeft);
        label->setFont (zlv::Fonts::bold (21.0f).withExtraKerningFactor (0.06f));
        label->setColour (juce::Label::textColourId, text (isDarkTheme()));
    }
    octaveLabel.setText ("OCTAVE", juce::dontSendNotification);

    const std::pair<juce::TextButton*, float> octaveButtons[] = { { &octaveDownButton, -1.0f },
                                                                  { &octaveZeroButton, 0.0f },
                                                                  { &octaveUpButton, 1.0f } };
    for (const auto& [button, octave] : octaveButtons)
    {
        addAndMakeVisible (*button);
        styleButton (*button, octaveGroup, 22.0f, false);
        // The attachment is looked up at click time, so it may be created further down. A complete
        // gesture brackets the change with begin and end, which lets a host record it as one edit.
        zlv::whenSwitchedOn (*button, [this, octave = octave] { octaveAttachment->setValueAsCompleteGesture (octave); });
    }
    octaveDownButton.setTooltip ("Play the sample one octave down");
    octaveZeroButton.setTooltip ("Play the sample at its original pitch");
    octaveUpButton.setTooltip ("Play the sample one octave up");
    // The way back from the parameter: rounding and limiting give one of three states, so -1.0
    // lights the down button and a value of 1.4 rounds to 1 and lights the up button. The toggles
    // are set without notification, otherwise they could write the value back to the parameter
    // that just sent it.
    octaveAttachment = std::make_unique<juce::ParameterAttachment> (
        *processor.apvts.getParameter (ParamIDs::octaveShift),
        [this] (float value)
        {
            octaveIndex = juce::jlimit (-1, 1, juce::roundToInt (value));
            octaveDownButton.setToggleState (octaveIndex < 0, juce::dontSendNotification);
            octaveZeroButton.setToggleState (octaveIndex == 0, juce::dontSendNotification);
            octaveUpButton.setToggleState (octaveIndex > 0, juce::dontSendNotification);
        });
    // Runs the callback once with the current value; until then no octave button reflects the
    // parameter.
    octaveAttachment->sendInitialUpdate();

    // 10. Envelope and the MAIN knobs.
    addAndMakeVisible (envelopeDisplay);
    // Row i belongs to mainKnobs[i], so a new knob needs a row at the same index: the loop runs to
    // mainKnobs.size() and would read past the table otherwise. The ids and texts are held as
    // references and must outlive the loop.
    const std::tuple<const juce::String&, const char*, const KnobTexts&> mainKnobRows[] = {
        { ParamIDs::ampAttack, "ATTACK", millisecondsTexts }, { ParamIDs::ampDecay, "DECAY", millisecondsTexts },
        { ParamIDs::ampSustain, "SUSTAIN", percentTexts },    { ParamIDs::ampRelease, "RELEASE", millisecondsTexts },
        { ParamIDs::filterCutoff, "CUTOFF", frequencyTexts }, { ParamIDs::breakAmount, "BREAK", percentTexts },
    };
    for (size_t i = 0; i < mainKnobs.size(); ++i)
    {
        const auto& [id, caption, texts] = mainKnobRows[i];
        styleKnob (mainKnobs[i], id, caption);
        mainKnobs[i].getProperties().set ("zlvSnapToTicks", true);
        // Comes after styleKnob, so this box size wins over one set there.
        setMainKnobTextBox (mainKnobs[i]);
        // Also after styleKnob, which is given the parameter: a JUCE slider attachment installs
        // its own text functions when it is created and would replace texts set earlier.
        setValueTexts (mainKnobs[i], texts);
    }

    // 11. Voicing.
    voicingLabel.setText ("VOICING", juce::dontSendNotification);
    const std::pair<juce::TextButton*, float> voicingButtons[] = { { &monoButton, 0.0f }, { &legatoButton, 1.0f } };
    for (const auto& [button, legato] : voicingButtons)
    {
        addAndMakeVisible (*button);
        styleButton (*button, voicingGroup, 22.0f, false);
        zlv::whenSwitchedOn (*button, [this, legato = legato] { voicingAttachment->setValueAsCompleteGesture (legato); });
    }
    monoButton.setTooltip ("Retrigger the envelope on every note");
    legatoButton.setTooltip ("Glide smoothly between overlapping notes");
    // Works like the octave attachment with two states: above 0.5 is legato, while 0.5 itself and
    // anything below is mono.
    voicingAttachment = std::make_unique<juce::ParameterAttachment> (
        *processor.apvts.getParameter (ParamIDs::legatoEnabled),
        [this] (float value)
        {
            const auto legato = value > 0.5f;
            monoButton.setToggleState (! legato, juce::dontSendNotification);
            legatoButton.setToggleState (legato, juce::dontSendNotification);
        });
    voicingAttachment->sendInitialUpdate();

    // 12. GLIDE, MASTER and WIDTH.
    for (auto* knob : { makeKnob (ParamIDs::portamentoMs, "GLIDE"), makeKnob (ParamIDs::outputGain, "MASTER") })
    {
        knob->getProperties().set ("zlvSnapToTicks", true);
        setMainKnobTextBox (*knob);
    }
    setValueTexts (*extraKnobs[0], millisecondsTexts);
    setValueTexts (*extraKnobs[1], decibelTexts);
    styleKnob (widthKnob, ParamIDs::stereoWidth, "WIDTH");
    widthKnob.getProperties().set ("zlvSnapToTicks", true);
    widthKnob.getProperties().set ("centreTick", true);
    setMainKnobTextBox (widthKnob);
    setValueTexts (widthKnob, percentTexts);

    // 13. ALWAYS.
    addAndMakeVisible (alwaysToggle);
    alwaysToggle.setWantsKeyboardFocus (false);
    alwaysToggle.setTooltip ("Glide on every note, not just overlapping ones");
    alwaysToggle.setColour (juce::ToggleButton::textColourId, text (isDarkTheme()));
    alwaysToggle.setColour (juce::ToggleButton::tickColourId, accent);
    alwaysToggle.setColour (juce::ToggleButton::tickDisabledColourId, knobTick (isDarkTheme()));   // the knobs' tick pair
    alwaysAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.apvts, ParamIDs::glideAlways,
                                                                                               alwaysToggle);

    // 14. Meter and the effect stack.
    addAndMakeVisible (levelMeter);
    addAndMakeVisible (fxListViewport);
    // A temporary table of plain pointers, indexed by effect type, to hand to effectList; fxCards
    // owns the cards.
    std::array<juce::Component*, ZLVSubforgeAudioProcessor::numFxTypes> cardPointers {};
    for (int type = 0; type < ZLVSubforgeAudioProcessor::numFxTypes; ++type)
    {
        auto card = std::make_unique<zlv::FxCard> ((ZLVSubforgeAudioProcessor::FxType) type, processor);
        fxListViewport.addAndMakeVisible (*card);
        // Lays out at once after removing, so the gap closes without waiting for the next tick.
        card->onRemove = [this] (zlv::FxCard* c)
        {
            effectList.removeEffect (effectList.getEffectOf (c));
            layoutFxCards();
        };
        effectList.takeDragsOf (*card);
        // The pointer must be taken before the move on the next line, which leaves card empty.
        cardPointers[(size_t) type] = card.get();
        fxCards[(size_t) type] = std::move (card);
    }
    // Called after the loop, when there is a card for each type.
    effectList.setCards (cardPointers);
    fxListViewport.onWheel = [this] (float deltaY) { effectList.scrollByWheel (deltaY); };

    // 15. ADD EFFECT and its popup.
    addAndMakeVisible (addEffectButton);
    addEffectButton.setWantsKeyboardFocus (false);
    addEffectButton.setColour (juce::TextButton::buttonColourId, outline);
    addEffectButton.setColour (juce::TextButton::textColourOffId, creamText);
    addEffectButton.setTooltip ("Add an effect to the chain");
    addEffectButton.onClick = [this] { showAddEffectPopup(); };
    addChildComponent (addEffectPopup);
    addEffectPopup.onChoose = [this] (ZLVSubforgeAudioProcessor::FxType type)
    {
        effectList.addEffect (type);
        layoutFxCards();
    };

    // 16. MIX.
    zlv::SidechainControls::finishMixKnob (*makeKnob (ParamIDs::sidechainAmount, "MIX"));

    // 17.-22. BAND, DRAW and POINTS, BAND FREQ, the ducking-curve display and the shape buttons.
    sidechain.addTo (*this);

    // 23. Keyboard: it shows notes 48 ("C4") to 84 ("C7") itself, without scroll buttons.
    addAndMakeVisible (keyboard);
    keyboard.setWantsKeyboardFocus (false);
    keyboard.setColour (juce::MidiKeyboardComponent::keySeparatorLineColourId, windowBackground (isDarkTheme()));
    keyboard.setColour (juce::MidiKeyboardComponent::shadowColourId, windowBackground (isDarkTheme()));

    // 24.-25. Gear and settings.
    addAndMakeVisible (gearButton);
    gearButton.onClick = [this] { settingsPanel.open(); };
    addChildComponent (settingsPanel);
    settingsPanel.onClose = [this] { settingsPanel.setVisible (false); };
    settingsPanel.forwardChoicesTo (onScale, onDarkMode, onTooltips);
    // The panel starts from the copies taken at the top of the constructor, so its switches agree
    // with what timerCallback compares against.
    settingsPanel.setScaleToggles (lastScale);
    settingsPanel.setThemeToggles (lastDarkMode);
    settingsPanel.setTooltipToggles (lastTooltipsEnabled);

    // 26. The grain over everything.
    addAndMakeVisible (grainOverlay);
    // JUCE paints later siblings on top, so the overlay is added last; a child added after it
    // would lie above the grain. The false leaves the keyboard focus where it is.
    grainOverlay.toFront (false);

    // 27.
    refreshPresetLabel();
    // Needs the children and all three extra knobs to exist, since it sets their visibility.
    showPage();
    startTimer (timerIntervalMs);
    // Setting the size triggers resized(), so it stays last, when there is nothing left to create.
    setSize (designWidth, designHeight);
}

EditorContent::~EditorContent()
{
    // Stops the ticks before the members that timerCallback uses are destroyed. The look-and-feel
    // is then detached, because JUCE requires that no component still uses one when it is deleted.
    stopTimer();
    setLookAndFeel (nullptr);
}

void EditorContent::styleButton (juce::TextButton& button, int radioGroup, float fontSize, bool bold)
{
    zlv::styleEditorToggle (button, panelBackground);
    // Puts the button in its exclusive group: switching one on switches its siblings with the same
    // id off.
    button.setRadioGroupId (radioGroup);
    button.getProperties().set ("zlvFontSize", fontSize);
    if (bold)
        button.getProperties().set ("zlvFontBold", true);
}

zlv::ZLVSnapSlider* EditorContent::makeKnob (const juce::String& parameterId, const juce::String& caption)
{
    // extraKnobs keeps the new knob and the caller gets a plain pointer to it. The knob's index is
    // the number of makeKnob calls before it, so a call inserted between the existing ones shifts
    // the later indices.
    auto* knob = extraKnobs.add (new zlv::ZLVSnapSlider());
    styleKnob (*knob, parameterId, caption);
    return knob;
}

void EditorContent::styleKnob (zlv::ZLVSnapSlider& knob, const juce::String& parameterId, const juce::String& caption)
{
    zlv::styleEditorKnob (*this, knob, processor.apvts, parameterId, caption);
}

// ---------------------------------------------------------------------------------------------

void EditorContent::setDarkTheme (bool dark)
{
    // Colours set on a component override the look-and-feel, so the theme-dependent ones given in
    // the constructor have to be set again here. Colours that take no theme argument, such as
    // accent and creamText, stay as they are. A new theme-dependent colour needs a line in both
    // places.
    lookAndFeel.setDarkTheme (dark);
    octaveLabel.setColour (juce::Label::textColourId, text (dark));
    voicingLabel.setColour (juce::Label::textColourId, text (dark));
    for (auto* knob : getMainPageKnobs())
        knob->caption.setColour (juce::Label::textColourId, text (dark));
    alwaysToggle.setColour (juce::ToggleButton::textColourId, text (dark));
    alwaysToggle.setColour (juce::ToggleButton::tickDisabledColourId, knobTick (dark));
    bandFreqLabel.setColour (juce::Label::textColourId, labelText (dark));
    keyboard.setColour (juce::MidiKeyboardComponent::keySeparatorLineColourId, windowBackground (dark));
    keyboard.setColour (juce::MidiKeyboardComponent::shadowColourId, windowBackground (dark));
}

// The knobs that setDarkTheme recolours and showPage shows as a group: the six from the table,
// WIDTH, then GLIDE and MASTER, nine in all once the constructor has run.
std::vector<zlv::ZLVSnapSlider*> EditorContent::getMainPageKnobs()
{
    std::vector<zlv::ZLVSnapSlider*> knobs;
    for (auto& knob : mainKnobs)
        knobs.push_back (&knob);
    knobs.push_back (&widthKnob);
    // Stops at two because extraKnobs[2] is MIX, whose visibility follows the sidechain page. The
    // min also covers a call made before both knobs exist.
    for (int i = 0; i < std::min (2, extraKnobs.size()); ++i)
        knobs.push_back (extraKnobs[i]);
    return knobs;
}

// ---------------------------------------------------------------------------------------------

void EditorContent::refreshPresetLabel()
{
    // Remembered even if the library does not know the id. The timer then finds both ids equal and
    // does not repeat this refresh on every tick.
    shownPresetId = processor.currentPresetId;
    // An empty id and one that is not found both end as null, which gives the placeholder text and
    // no favourite.
    const auto* entry = shownPresetId.isNotEmpty() ? processor.presetLibrary.findById (shownPresetId) : nullptr;
    presetNameLabel.setText (entry != nullptr ? entry->name : juce::String ("Choose a preset..."), juce::dontSendNotification);
    currentPresetIsFavourite = entry != nullptr && processor.favorites.getIds().contains (shownPresetId);

    if (presetBrowser.getCurrentPresetId() != shownPresetId)
        presetBrowser.setCurrentPresetId (shownPresetId);
    // currentPresetIsFavourite is a plain member, so changing it redraws nothing by itself.
    repaint();
}

void EditorContent::loadPresetFromEditor (const juce::String& presetId)
{
    // The switch is inverted for the second argument: with keep-settings on, loadPreset receives
    // false. If loading fails, the label keeps showing the previous preset.
    if (processor.loadPreset (presetId, ! processor.keepParamsOnPresetChange))
        refreshPresetLabel();
}

void EditorContent::loadAdjacentPreset (int direction)
{
    // -1 asks for the previous preset and +1 for the next; an empty answer means there is none to
    // load.
    const auto id = presetBrowser.getAdjacentPresetId (direction);
    if (id.isNotEmpty())
        loadPresetFromEditor (id);
}

void EditorContent::togglePresetBrowser()
{
    if (presetBrowser.isVisible())
        presetBrowser.setVisible (false);
    else
        presetBrowser.show (presetBarBounds);
}

void EditorContent::toggleFavourite()
{
    // Without a current preset there is nothing to mark, so the click is ignored.
    const auto id = processor.currentPresetId;
    if (id.isEmpty())
        return;

    // The toggle must come first: refreshPresetLabel reads the favourites again to set its flag,
    // and the browser is repainted with the new state.
    processor.favorites.toggle (id);
    refreshPresetLabel();
    presetBrowser.repaint();
}

// ---------------------------------------------------------------------------------------------

void EditorContent::showPage()
{
    const auto onMain = currentPage == mainPage;
    envelopeDisplay.setVisible (onMain);
    for (auto* knob : getMainPageKnobs())
    {
        knob->setVisible (onMain);
        knob->caption.setVisible (onMain);
    }
    levelMeter.setVisible (onMain);
    alwaysToggle.setVisible (onMain);
    // The casts give the list one element type; labels and buttons mixed would not deduce one.
    for (juce::Component* c : { (juce::Component*) &octaveLabel, (juce::Component*) &octaveDownButton,
                                (juce::Component*) &octaveZeroButton, (juce::Component*) &octaveUpButton,
                                (juce::Component*) &voicingLabel, (juce::Component*) &monoButton,
                                (juce::Component*) &legatoButton })
        c->setVisible (onMain);

    const auto onFx = currentPage == fxPage;
    fxListViewport.setVisible (onFx);
    addEffectButton.setVisible (onFx);

    const auto onSidechain = currentPage == sidechainPage;
    // MIX is the third knob made, so the check keeps a call made before it exists from using a
    // null pointer.
    if (extraKnobs.size() > 2)
    {
        extraKnobs[2]->setVisible (onSidechain);
        extraKnobs[2]->caption.setVisible (onSidechain);
    }
    sidechain.setPageVisible (onSidechain);

    // Cards are laid out as the page opens, and the add-effect popup is closed when another page
    // is chosen, as its button is hidden there.
    if (onFx)
        layoutFxCards();
    else if (addEffectPopup.isVisible())
        addEffectPopup.hide();

    // Comes after setPageVisible, so the curve mode's choice of what to show is applied last.
    updateSidechainModeVisibility();
    repaint();
}

// These three pass straight through to sidechain, which was built on the processor's points-mode
// state and control points; this class keeps no copy of them.
void EditorContent::updateSidechainModeVisibility() { sidechain.updateModeVisibility(); }
void EditorContent::setPointsMode (bool on) { sidechain.setPointsMode (on); }
void EditorContent::selectSidechainShape (int index) { sidechain.selectShape (index); }

// ---------------------------------------------------------------------------------------------

void EditorContent::layoutFxCards() { effectList.layout(); }
void EditorContent::clampFxScroll() { effectList.clampScroll(); }
// The result is the effect list's own answer, passed on unchanged.
bool EditorContent::applyFxOrder (const std::vector<int>& newOrder) { return effectList.applyOrder (newOrder); }

void EditorContent::showAddEffectPopup()
{
    std::vector<ZLVSubforgeAudioProcessor::FxType> absent;
    for (const auto effect : effectList.getAbsentEffects())
        absent.push_back ((ZLVSubforgeAudioProcessor::FxType) effect);
    // The button's bounds are in this component's coordinates, which suit the popup because both
    // are its direct children.
    addEffectPopup.show (absent, addEffectButton.getBounds());
}

// ---------------------------------------------------------------------------------------------

void EditorContent::timerCallback()
{
    // The timer starts after the constructor has filled fxCards, so no entry is null here.
    for (auto& card : fxCards)
        card->refreshPowerLook();

    // Laying out during a drag would pull the cards back from under the mouse. Otherwise it runs
    // on each tick, because the effect order can change in the processor without a call to the
    // editor.
    if (! effectList.isDragging())
        layoutFxCards();

    // With nothing visible in the browser the arrows have nowhere to go, so they are greyed out.
    const auto haveVisiblePresets = presetBrowser.hasVisiblePresets();
    presetPrevButton.setEnabled (haveVisiblePresets);
    presetNextButton.setEnabled (haveVisiblePresets);

    // Catches a preset change that did not come through this editor, such as a restored state.
    if (processor.currentPresetId != shownPresetId)
        refreshPresetLabel();

    if (const auto s = processor.uiScale; ! juce::approximatelyEqual (s, lastScale))
    {
        // Stored before the checks, so a scale that is not usable is looked at once and then
        // ignored until it changes again, instead of being tested on each tick.
        lastScale = s;
        if (onScale && zlv::SettingsPanel::isUsableScale (s))
            onScale (s);
    }
    if (const auto d = processor.uiDarkMode; d != lastDarkMode)
    {
        // Updated before the callback, so the same change is not reported again on the next tick.
        lastDarkMode = d;
        if (onDarkMode)
            onDarkMode (d);
    }
    if (const auto e = processor.uiTooltipsEnabled; e != lastTooltipsEnabled)
    {
        lastTooltipsEnabled = e;
        if (onTooltips)
            onTooltips (e);
    }
    // A state restore may change the keep-settings switch: show what the next click flips.
    if (processor.keepParamsOnPresetChange != morvaSettingsButton.getToggleState())
        morvaSettingsButton.setToggleState (processor.keepParamsOnPresetChange, juce::dontSendNotification);
    // The points mode is brought up to date first, so that the visibility update below works from
    // the current mode.
    sidechain.followPointsMode();
    updateSidechainModeVisibility();

    // Shape choice 0 is the drawn curve, which can be edited while the editor is open; the presets
    // are constants. The check covers an empty list, which has no first button to repaint.
    if (! shapeButtons.isEmpty())
        shapeButtons[0]->repaint();
}
