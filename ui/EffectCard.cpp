/*
 * Builds the card of one effect and lays it out: power button and title, then the type box,
 * segment rows, follow toggle and knobs that its type calls for. The constructor picks one build
 * method, whose calls set the left-to-right order of the rows and knobs, and resized() carves
 * their places off the card from the left. Attachments tie the knobs, the box and the toggles to
 * the parameter tree; segment rows have none and rely on syncSegmentButtons(). Presses on the card
 * itself turn into remove and drag callbacks, and the owner does the moving.
 */
#include "ui/EffectCard.h"

#include "processor/ParamIDs.h"
#include "processor/PluginProcessor.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/ValueTexts.h"
#include "ui/ZLVLookAndFeel.h"

namespace zlv
{
namespace
{
// Every segmented row of every card takes its own radio group, for the life of the process.
int nextSegmentRadioGroupId = 19000;

// The card's value texts: no space between number and unit, so they fit the narrow boxes.
juce::String frequencyText (double hz)
{
    // Whole hertz below 1000, kilohertz with two decimals from there: 440 reads "440Hz" and 2500
    // reads "2.50k".
    if (hz < 1000.0)
        return juce::String (juce::roundToInt (hz)) + "Hz";
    return juce::String (hz / 1000.0, 2) + "k";
}

juce::String decibelText (double db) { return juce::String (db, 1) + "dB"; }
juce::String millisecondText (double ms) { return juce::String (juce::roundToInt (ms)) + "ms"; }
juce::String twoDecimalText (double value) { return juce::String (value, 2); }

// Each box reads back what it shows, its unit included.
constexpr KnobTexts cardFrequencyTexts { frequencyText, frequencyTextToHz };
constexpr KnobTexts cardDecibelTexts { decibelText, decibelTextToDecibels };
constexpr KnobTexts cardMillisecondTexts { millisecondText, timeTextToMilliseconds };
constexpr KnobTexts cardNumberTexts { twoDecimalText, numberTextToValue };

// The look shared by the segment buttons and the FOLLOW ENV toggle.
void colourSwitchButton (juce::TextButton& button, juce::Colour accent)
{
    button.setColour (juce::TextButton::buttonColourId, palette::outline);
    button.setColour (juce::TextButton::buttonOnColourId, accent);
    button.setColour (juce::TextButton::textColourOffId, palette::creamText);
    button.setColour (juce::TextButton::textColourOnId, palette::panelBackground);
}

void styleLabel (juce::Label& label, const juce::Font& font, float minimumHorizontalScale, juce::Colour colour)
{
    label.setFont (font);
    label.setMinimumHorizontalScale (minimumHorizontalScale);
    label.setColour (juce::Label::textColourId, colour);
    // Presses fall through the label to the card, which is how mouseDown() gets to hear of a press
    // on the title or a caption.
    label.setInterceptsMouseClicks (false, false);
}
} // namespace

EffectCard::Knob::Knob()
    : slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow)
{
}

// Starts in the general accent; the card's constructor puts the effect's own colour in its place.
EffectCard::PowerButton::PowerButton (const juce::String& name)
    : juce::Button (name), accentColour (palette::accent)
{
}

EffectCard::EffectCard (int type, juce::AudioProcessorValueTreeState& parameterTree, const Face& cardFace)
    : tree (parameterTree),
      effectType (type),
      face (cardFace),
      accentColour (getAccentColour (type)),
      powerButton (cardFace.powerButtonName)
{
    setWantsKeyboardFocus (false);

    // isEffectEnabled() uses the same lookup, so the button and the dimming of the card follow one
    // parameter.
    const auto& enabledId = enabledParameterIdForFxType ((ZLVSubforgeAudioProcessor::FxType) effectType);
    powerButton.setWantsKeyboardFocus (false);
    powerButton.setClickingTogglesState (true);
    powerButton.accentColour = accentColour;
    addAndMakeVisible (powerButton);
    powerAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, enabledId, powerButton);
    setTipOf (powerButton, "Turn " + getEffectName (effectType) + " on or off");

    titleLabel.setText (getEffectName (effectType), juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::topLeft);
    styleLabel (titleLabel, Fonts::semiBold (18.0f).withExtraKerningFactor (0.1f), 0.75f, palette::creamText);
    // A JUCE label insets its text by default; without the border the title starts flush with the
    // left edge of its column.
    titleLabel.setBorderSize (juce::BorderSize<int> (0));
    addAndMakeVisible (titleLabel);

    // A type outside these cases gets no controls beyond the power button and the title.
    switch (effectType)
    {
        case ZLVSubforgeAudioProcessor::distortion: buildDistortionControls(); break;
        case ZLVSubforgeAudioProcessor::delay:      buildDelayControls(); break;
        case ZLVSubforgeAudioProcessor::reverb:     buildReverbControls(); break;
        case ZLVSubforgeAudioProcessor::erosion:    buildErosionControls(); break;
        case ZLVSubforgeAudioProcessor::chorus:     buildChorusControls(); break;
        case ZLVSubforgeAudioProcessor::phaser:     buildPhaserControls(); break;
        default: break;
    }

    // Runs last, when the segment rows and the follow toggle exist, so that a card whose effect is
    // off starts out dimmed.
    refreshPowerLook();
}

EffectCard::~EffectCard() = default;

juce::String EffectCard::getEffectName (int type)
{
    switch (type)
    {
        case ZLVSubforgeAudioProcessor::distortion: return "DISTORTION";
        case ZLVSubforgeAudioProcessor::delay:      return "DELAY";
        case ZLVSubforgeAudioProcessor::reverb:     return "REVERB";
        case ZLVSubforgeAudioProcessor::erosion:    return "EROSION";
        case ZLVSubforgeAudioProcessor::chorus:     return "CHORUS";
        case ZLVSubforgeAudioProcessor::phaser:     return "PHASER";
        default:                                    return {};
    }
}

juce::Colour EffectCard::getAccentColour (int type)
{
    // The type is also the index into palette::effectAccents, so the range is checked before the
    // lookup: -1 or numFxTypes gives the general accent. The colours in that table have to stand
    // in the order of the effect types.
    if (type < 0 || type >= ZLVSubforgeAudioProcessor::numFxTypes)
        return palette::accent;
    return palette::effectAccents[type];
}

// Reads the parameter itself rather than the power button, so the answer does not depend on the
// button having caught up. An on/off parameter holds 0 or 1 and 0.5 parts the two; a missing
// parameter counts as off.
bool EffectCard::isEffectEnabled() const
{
    const auto* value = tree.getRawParameterValue (
        enabledParameterIdForFxType ((ZLVSubforgeAudioProcessor::FxType) effectType));
    return value != nullptr && value->load() > 0.5f;
}

void EffectCard::setTipOf (juce::SettableTooltipClient& control, const juce::String& tip)
{
    // The check sits here so that callers can pass a tip for any control without asking whether
    // this face shows tips.
    if (face.withTooltips)
        control.setTooltip (tip);
}

//==============================================================================
EffectCard::Knob& EffectCard::addKnob (const juce::String& parameterId, const juce::String& caption)
{
    // The list owns the knob. Each one is allocated on its own, so the returned reference stays
    // valid while further knobs are added.
    auto& knob = *knobs.add (std::make_unique<Knob>());
    auto& slider = knob.slider;
    addAndMakeVisible (slider);
    slider.setWantsKeyboardFocus (false);
    // The wheel scrolls the effect list, not the knob under it.
    slider.setScrollWheelEnabled (false);
    slider.setColour (juce::Slider::rotarySliderFillColourId, accentColour);
    slider.setColour (juce::Slider::thumbColourId, accentColour);
    slider.setColour (juce::Slider::textBoxTextColourId, palette::creamText);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 76, 22);
    slider.getProperties().set ("zlvValueFontSize", 17.0);
    slider.getProperties().set ("zlvKnobStyleV2", true);

    knob.caption.setText (caption, juce::dontSendNotification);
    knob.caption.setJustificationType (juce::Justification::centred);
    styleLabel (knob.caption, Fonts::bold (18.0f).withExtraKerningFactor (0.02f), 0.6f, palette::creamText);
    knob.caption.setBorderSize (juce::BorderSize<int> (0));
    addAndMakeVisible (knob.caption);

    // The attachment sets the slider's range and value and also its own text functions, so the
    // value texts have to be installed after it or they would be lost.
    knob.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, parameterId, slider);
    // The default value is normalised while the slider works in the parameter's units: on a linear
    // range of 0 to 10, a default of 0.25 makes a double-click return to 2.5.
    if (auto* parameter = tree.getParameter (parameterId))
        slider.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()));

    // A starting point that most build calls replace with percent, frequency, decibel or
    // millisecond texts; the Q and COLOR knobs keep these two decimals.
    setValueTexts (slider, cardNumberTexts);
    return knob;
}

// Makes the same knob as addKnob(), then puts the percent texts over the two-decimal ones.
EffectCard::Knob& EffectCard::addKnobWithText (const juce::String& parameterId, const juce::String& caption)
{
    auto& knob = addKnob (parameterId, caption);
    setValueTexts (knob.slider, percentTexts);
    return knob;
}

// Adds a row of buttons of which one is lit, for a choice or switch parameter. A button's position
// alone decides the value it writes, so the options have to match the parameter's entries in order
// and number. Clicks write straight to the parameter, and syncSegmentButtons() carries its value
// back to the buttons.
void EffectCard::addSegmentButtons (const juce::String& parameterId, const juce::StringArray& options,
                                    const juce::String& tooltip)
{
    // JUCE applies a radio group among sibling components. The distortion card has two rows side
    // by side, and with a shared id a click in one would switch off the lit button of the other.
    const int groupId = nextSegmentRadioGroupId++;
    auto* parameter = tree.getParameter (parameterId);
    const int count = options.size();

    SegmentRow row;
    // Null for an unknown id. The click handler and syncSegmentButtons() both test for it, so such
    // a row still lights up under clicks but writes nothing.
    row.parameter = parameter;
    for (int i = 0; i < count; ++i)
    {
        auto* button = segmentButtons.add (std::make_unique<juce::TextButton>());
        addAndMakeVisible (button);
        button->setButtonText (options[i]);
        button->setWantsKeyboardFocus (false);
        button->setClickingTogglesState (true);
        button->setRadioGroupId (groupId);
        // Three options give left, mid, right and two give left, right. The single button is
        // tested first because it is both the first and the last of its row.
        const char* edge = count == 1 ? "solo" : i == 0 ? "left" : i == count - 1 ? "right" : "mid";
        button->getProperties().set ("zlvSegEdge", edge);
        button->getProperties().set ("zlvFontSize", 17.0);
        button->getProperties().set ("zlvFontBold", true);
        colourSwitchButton (*button, accentColour);
        if (tooltip.isNotEmpty())
            setTipOf (*button, tooltip + ": " + options[i]);

        // A choice or switch with n entries is driven by the normalised values 0, 1/(n-1) ... 1.
        // JUCE also sends a click to the button that a neighbour's click turns off; only the
        // button turned on speaks, so the host sees one gesture per click.
        button->onClick = [button, parameter, i, count]
        {
            if (parameter == nullptr || ! button->getToggleState())
                return;
            // Three options write 0, 0.5 and 1. A lone option writes 0, which also avoids dividing
            // by zero.
            const float value = count < 2 ? 0.0f : (float) i / (float) (count - 1);
            // The gesture calls enclose the write so that a host recording automation sees a
            // complete touch of the control.
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (value);
            parameter->endChangeGesture();
        };
        // segmentButtons owns the buttons and the row only points at them, so rows must not be
        // used once those buttons are gone.
        row.buttons.push_back (button);
    }
    segmentRows.push_back (std::move (row));
    // Lights the button that matches the parameter's present value, since no attachment does it
    // for the new row.
    syncSegmentButtons();
}

// Brings every row into line with its parameter. The buttons change without notification, so their
// click handlers stay silent and showing a value never writes it back to the host.
void EffectCard::syncSegmentButtons()
{
    for (auto& row : segmentRows)
    {
        if (row.parameter == nullptr || row.buttons.empty())
            continue;
        const int last = (int) row.buttons.size() - 1;
        // The reverse of the click handler's mapping, rounded to the nearest button: with three
        // buttons last is 2, so 0.5 lights index 1 and 1.0 lights index 2.
        const int index = juce::roundToInt (row.parameter->getValue() * (float) last);
        for (int k = 0; k <= last; ++k)
            row.buttons[(size_t) k]->setToggleState (k == index, juce::dontSendNotification);
    }
}

void EffectCard::addTypeBox (const juce::String& parameterId, const juce::StringArray& items,
                             const juce::String& tooltip)
{
    // The card has a single type box, so a build method can call this once at most. The flag makes
    // resized() set a slot aside for it.
    hasTypeBox = true;
    addAndMakeVisible (typeBox);
    typeBox.setWantsKeyboardFocus (false);
    // The items go in before the attachment is made, because it selects the parameter's current
    // entry straight away and needs the list for that. Ids start at 1, as JUCE keeps 0 for
    // "nothing selected".
    for (const auto& item : items)
        typeBox.addItem (item, typeBox.getNumItems() + 1);
    typeBoxAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (tree, parameterId, typeBox);
    setTipOf (typeBox, tooltip);
}

void EffectCard::addFollowToggle()
{
    // Read by resized(), which reserves the slot, and by refreshPowerLook(), which renews the
    // button's ON or OFF text.
    hasFollowToggle = true;
    followLabel.setText ("FOLLOW ENV", juce::dontSendNotification);
    followLabel.setJustificationType (juce::Justification::centred);
    styleLabel (followLabel, Fonts::bold (15.0f).withExtraKerningFactor (0.06f), 0.75f, palette::dimText);
    addAndMakeVisible (followLabel);

    addAndMakeVisible (followButton);
    followButton.setWantsKeyboardFocus (false);
    followButton.setClickingTogglesState (true);
    followButton.getProperties().set ("zlvFontSize", 15.0);
    followButton.getProperties().set ("zlvFontBold", true);
    colourSwitchButton (followButton, accentColour);
    setTipOf (followButton, "ENVELOPE FOLLOW: ON (default) shapes the noise from the ACTUAL rendered bass audio's "
                            "own amplitude. OFF instead shapes it from the note's own attack/decay/sustain/release "
                            "envelope.");
    followButton.onClick = [this] { followButton.setButtonText (followButton.getToggleState() ? "ON" : "OFF"); };
    followAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        tree, ParamIDs::erosionEnvelopeFollow, followButton);
    // Needed when the parameter is off: the button starts off as well, so the attachment changes
    // nothing, no click is reported and the text would stay blank.
    followButton.setButtonText (followButton.getToggleState() ? "ON" : "OFF");
}

//==============================================================================
void EffectCard::buildDistortionControls()
{
    // The box spreads its items evenly over the normalised range, as the segment rows do: of four
    // items, TAPE SAT stands for 1/3. Moving, adding or dropping a label here therefore changes
    // which value the others select, not just the display.
    addTypeBox (ParamIDs::distortionType, { "TUBE", "TAPE SAT", "SOFT CLIP", "DOWNSAMPLE" }, "Distortion type");
    addSegmentButtons (ParamIDs::distortionFilterRouting, { "OFF", "PRE", "POST" },
                       "Filter position in the signal chain");
    addSegmentButtons (ParamIDs::distortionFilterMode, { "LP", "BP", "HP" }, "Filter type");
    setValueTexts (addKnob (ParamIDs::distortionFilterFreq, "FREQ").slider, cardFrequencyTexts);
    addKnob (ParamIDs::distortionFilterQ, "Q");
    setValueTexts (addKnob (ParamIDs::distortionDrive, "DRIVE").slider, cardDecibelTexts);
    addKnobWithText (ParamIDs::distortionMix, "MIX");
}

void EffectCard::buildDelayControls()
{
    addTypeBox (ParamIDs::delayDivision, { "1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64" },
                "Delay time, synced to the host tempo");
    addSegmentButtons (ParamIDs::delayPingPong, { "NORMAL", "PING-PONG" }, "Repeat pattern");
    setValueTexts (addKnob (ParamIDs::delayLowCutHz, "LOW CUT").slider, cardFrequencyTexts);
    setValueTexts (addKnob (ParamIDs::delayHighCutHz, "HIGH CUT").slider, cardFrequencyTexts);
    addKnobWithText (ParamIDs::delayFeedback, "FEEDBACK");
    addKnobWithText (ParamIDs::delayMix, "MIX");
}

void EffectCard::buildReverbControls()
{
    // PLATE writes 0 and HALL writes 1, so the parameter is on for the right-hand button.
    addSegmentButtons (ParamIDs::reverbIsHall, { "PLATE", "HALL" }, "Reverb type");
    setValueTexts (addKnob (ParamIDs::reverbLowCutHz, "LOW CUT").slider, cardFrequencyTexts);
    setValueTexts (addKnob (ParamIDs::reverbHighCutHz, "HIGH CUT").slider, cardFrequencyTexts);
    addKnobWithText (ParamIDs::reverbSize, "SIZE");
    addKnobWithText (ParamIDs::reverbDamp, "DAMP");
    setValueTexts (addKnob (ParamIDs::reverbPreDelayMs, "PRE-DELAY").slider, cardMillisecondTexts);
    addKnobWithText (ParamIDs::reverbWidth, "WIDTH");
    addKnobWithText (ParamIDs::reverbMix, "MIX");
}

void EffectCard::buildErosionControls()
{
    // Without this option the slot is not reserved either, and the three knobs share the wider
    // space.
    if (face.withFollowEnvelope)
        addFollowToggle();
    addKnob (ParamIDs::erosionColor, "COLOR");
    addKnobWithText (ParamIDs::erosionWidth, "WIDTH");
    addKnobWithText (ParamIDs::erosionAmount, "AMOUNT");
}

void EffectCard::buildChorusControls()
{
    addKnobWithText (ParamIDs::chorusRate, "RATE");
    addKnobWithText (ParamIDs::chorusDepth, "DEPTH");
    addKnobWithText (ParamIDs::chorusMix, "MIX");
}

void EffectCard::buildPhaserControls()
{
    addKnobWithText (ParamIDs::phaserRate, "RATE");
    addKnobWithText (ParamIDs::phaserDepth, "DEPTH");
    addKnobWithText (ParamIDs::phaserFeedback, "FEEDBACK");
    addKnobWithText (ParamIDs::phaserMix, "MIX");
}

//==============================================================================
void EffectCard::refreshPowerLook()
{
    // The segment rows and the dimming have no attachment to keep them current, so this method has
    // to run again after a parameter change for the card to show it.
    syncSegmentButtons();
    if (hasFollowToggle)
        followButton.setButtonText (followButton.getToggleState() ? "ON" : "OFF");
    // The whole card, controls included, is dimmed while its effect is off.
    setAlpha (isEffectEnabled() ? 1.0f : 0.42f);
}

void EffectCard::mouseDown (const juce::MouseEvent& e)
{
    // The cross is painted and is no child button, so its hit test is done by hand. It comes
    // before the drag code because a press on it must not start a drag.
    if (removeButtonBounds.contains (e.x, e.y))
    {
        removeClicked();
        return;
    }
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;
    // No threshold: every press that reaches the card (title, captions, the body) starts a drag.
    dragging = true;
    // Kept in the parent's coordinates, since the card's own shift whenever the owner moves it
    // during the drag.
    dragStartMouseY = parent->getLocalPoint (this, e.getPosition()).y;
    dragStartTop = getY();
    dragStarted();
}

void EffectCard::mouseDrag (const juce::MouseEvent& e)
{
    auto* parent = getParentComponent();
    if (! dragging || parent == nullptr)
        return;
    // Measured from the press, so the owner may move the card meanwhile; the card never moves itself.
    const auto position = parent->getLocalPoint (this, e.getPosition());
    // Reports the top the card would have if it followed the pointer: pressed at 130 with its top
    // at 100, then dragged to 170, it gives 100 + 170 - 130 = 140. The value is not limited here
    // and can be negative.
    dragMoved (dragStartTop + position.y - dragStartMouseY);
}

void EffectCard::mouseUp (const juce::MouseEvent&)
{
    // A press on the cross never set the flag, so its release is ignored and each dragEnded()
    // answers a dragStarted().
    if (! dragging)
        return;
    dragging = false;
    dragEnded();
}

//==============================================================================
void EffectCard::paint (juce::Graphics& g)
{
    // One unit in on each side, which leaves room for the outer half of the outline's stroke. The
    // lower limit of 0 keeps a tiny card from giving a negative size.
    const auto body = juce::Rectangle<float> (1.0f, 1.0f, (float) juce::jmax (getWidth() - 2, 0),
                                              (float) juce::jmax (getHeight() - 2, 0));
    g.setColour (palette::cardBody);
    g.fillRoundedRectangle (body, 6.0f);
    g.setColour (palette::outline.interpolatedWith (accentColour, 0.32f));
    g.drawRoundedRectangle (body, 6.0f, 1.0f);

    g.setColour (palette::dimText);
    {
        // Three grip lines, each in the middle of a third of the height left inside a margin of 3.
        // In the 16-unit handle that leaves 10, so they lie about 4.7, 8 and 11.3 below its top.
        // The handle is only a sign: a drag can start elsewhere on the card too.
        const auto area = dragHandleBounds.toFloat();
        const float left = area.getX() + 3.0f;
        const float length = juce::jmax (area.getWidth() - 6.0f, 0.0f);
        const float spacing = juce::jmax (area.getHeight() - 6.0f, 0.0f) / 3.0f;
        for (int i = 0; i < 3; ++i)
        {
            const float y = area.getY() + 3.0f + ((float) i + 0.5f) * spacing;
            g.drawLine (left, y, left + length, y, 1.6f);
        }
    }
    {
        // The cross is drawn 4 units inside the rectangle that mouseDown() tests, so the area that
        // takes the click is larger than the mark.
        const auto area = removeButtonBounds.toFloat();
        const float x0 = area.getX() + 4.0f, y0 = area.getY() + 4.0f;
        const float x1 = x0 + juce::jmax (area.getWidth() - 8.0f, 0.0f);
        const float y1 = y0 + juce::jmax (area.getHeight() - 8.0f, 0.0f);
        g.drawLine (x0, y0, x1, y1, 1.6f);
        g.drawLine (x0, y1, x1, y0, 1.6f);
    }
}

void EffectCard::resized()
{
    const int width = getWidth();
    // Both glyphs are placed from the right edge and stored for paint(); mouseDown() also uses the
    // first. The cross ends 10 units from the edge, with a gap of 8 between it and the handle.
    removeButtonBounds = { width - 26, 8, 16, 16 };
    dragHandleBounds = { width - 52, 8, 18, 16 };

    // The content area, less the corner that holds the two glyphs; every slot below is carved off
    // its left end and clipped to what remains.
    auto rest = juce::Rectangle<int> (16, 10, juce::jmax (width - 32, 0), juce::jmax (getHeight() - 20, 0));
    const int top = rest.getY();
    const int contentHeight = rest.getHeight();
    // The content ends 16 units from the right edge, so taking off 40 more stops it at width - 56,
    // 4 units short of the drag handle.
    rest.removeFromRight (40);

    const auto column = rest.removeFromLeft (112);
    const int headerHeight = juce::jmin (contentHeight, 30);
    // In a full column the horizontal offset is 0 and the button sits flush left; a header of 30
    // puts it 1 unit below the top.
    powerButton.setBounds (column.getX() + (juce::jmin (column.getWidth(), 28) - 28) / 2,
                           top + (headerHeight - 28) / 2, 28, 28);
    // Header, gap and title each take only what is left of the height: 80 units give 30, 4 and 26,
    // while 32 units give 30, 2 and 0.
    const int titleGap = juce::jmin (contentHeight - headerHeight, 4);
    titleLabel.setBounds (column.getX(), top + headerHeight + titleGap, column.getWidth(),
                          juce::jmin (contentHeight - headerHeight - titleGap, 26));
    rest.removeFromLeft (18);

    // Places a control of this size centred in a slot, vertically within the content area.
    auto centreIn = [top, contentHeight] (juce::Component& control, juce::Rectangle<int> slot, int controlWidth,
                                          int controlHeight)
    {
        control.setBounds (slot.getX() + (slot.getWidth() - controlWidth) / 2,
                           top + (contentHeight - controlHeight) / 2, controlWidth, controlHeight);
    };

    if (hasTypeBox)
    {
        const auto slot = rest.removeFromLeft (148);
        // A full slot of 148 leaves 5 units on either side of the box.
        centreIn (typeBox, slot, juce::jmin (slot.getWidth(), 138), 32);
        rest.removeFromLeft (16);
    }

    for (const auto& row : segmentRows)
    {
        const int count = (int) row.buttons.size();
        if (count == 0)
            continue;
        // Three options ask for 222 units and two for 148; a lone one gets 96 instead of 74 so
        // that its text has room.
        auto rowArea = rest.removeFromLeft (juce::jmax (74 * count, 96));
        const int buttonWidth = rowArea.getWidth() / count;
        const int buttonY = top + (contentHeight - 34) / 2;
        for (int k = 0; k < count; ++k)
        {
            // The last button takes whatever remains, so the row is filled despite the
            // whole-number division: 100 units for three buttons become 33, 33 and 34.
            const auto cell = k < count - 1 ? rowArea.removeFromLeft (buttonWidth) : rowArea;
            row.buttons[(size_t) k]->setBounds (cell.getX(), buttonY, cell.getWidth(), 34);
        }
        rest.removeFromLeft (16);
    }

    if (hasFollowToggle)
    {
        const auto slot = rest.removeFromLeft (122);
        const int captionHeight = juce::jmin (contentHeight, 18);
        followLabel.setBounds (slot.getX(), top, slot.getWidth(), captionHeight);
        const int buttonWidth = juce::jmin (slot.getWidth(), 70);
        // The button is centred in the height below the caption: with 80 units of content it
        // starts at 18 + (62 - 30) / 2 = 34 below the top.
        followButton.setBounds (slot.getX() + (slot.getWidth() - buttonWidth) / 2,
                                top + captionHeight + (contentHeight - captionHeight - 30) / 2, buttonWidth, 30);
        rest.removeFromLeft (16);
    }

    // The knobs come last and share what the fixed-width parts have left. The test for an empty
    // list also guards the division below.
    if (knobs.isEmpty() || rest.getWidth() <= 0)
        return;
    // As with the segment buttons, the last knob takes the remainder: 230 units for four knobs
    // become 57, 57, 57 and 59.
    const int columnWidth = rest.getWidth() / knobs.size();
    for (int i = 0; i < knobs.size(); ++i)
        layoutKnob (*knobs[i], i < knobs.size() - 1 ? rest.removeFromLeft (columnWidth) : rest);
}

void EffectCard::layoutKnob (Knob& knob, juce::Rectangle<int> column)
{
    // The caption is served first, up to 23 units, and the slider fills the height below it. The
    // value text box is part of the slider and needs no place of its own.
    const int captionHeight = juce::jmin (column.getHeight(), 23);
    knob.caption.setBounds (column.removeFromTop (captionHeight));
    const int sliderWidth = juce::jmin (column.getWidth(), 68);
    knob.slider.setBounds (column.withSizeKeepingCentre (sliderWidth, column.getHeight()));
}

//==============================================================================
void EffectCard::PowerButton::paintButton (juce::Graphics& g, bool, bool)
{
    // The look depends on the toggle state alone; the hover and press flags are left unnamed and
    // unused.
    const bool on = getToggleState();
    const float w = (float) juce::jmax (getWidth() - 2, 0);
    const float h = (float) juce::jmax (getHeight() - 2, 0);
    // The smaller side decides, so the symbol stays round in an oblong button; at 28 x 28 the
    // radius is 13.
    const float r = 0.5f * juce::jmin (w, h);
    const float cx = 0.5f * w + 1.0f, cy = 0.5f * h + 1.0f;

    auto circle = [cx, cy] (float radius)
    { return juce::Rectangle<float> (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius); };

    // The outer ring follows the theme like the knobs' ticks.
    g.setColour (palette::knobTick (isDarkTheme (*this)).withAlpha (on ? 0.95f : 0.6f));
    g.drawEllipse (circle (r), 1.4f);
    g.setColour (accentColour.withAlpha (on ? 0.9f : 0.45f));
    g.drawEllipse (circle (0.82f * r), 0.22f * r);

    // Drawn over the accent ring to trim its inner edge. With r at 13 the disc's radius is 9.32
    // and the ring's inner edge lies at 9.23, so no gap shows between them.
    const float discDiameter = juce::jmax (2.0f * (r - 1.6f) - 0.32f * r, 0.0f);
    g.setColour (palette::panelBackground);
    g.fillEllipse (circle (0.5f * discDiameter));

    // The power symbol: an arc open at the top, with the stem through its opening.
    const float a = 0.42f * r;
    // JUCE measures arc angles clockwise from the top, so the arc leaves about 50 degrees free on
    // each side of 12 o'clock for the stem.
    const float gap = 0.28f * juce::MathConstants<float>::pi;
    juce::Path symbol;
    symbol.addCentredArc (cx, cy, a, a, 0.0f, gap, juce::MathConstants<float>::twoPi - gap, true);
    symbol.startNewSubPath (cx, cy - 1.15f * a);
    symbol.lineTo (cx, cy - 0.15f * a);
    g.setColour (on ? accentColour : palette::dimText);
    g.strokePath (symbol, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace zlv
