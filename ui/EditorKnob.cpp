/*
 * Dresses one rotary slider and its sibling caption in the editors' common look and binds the
 * slider to a parameter. Looks and caption come first, then the attachment, then the double-click
 * value and the value texts that have to survive it.
 */
#include "ui/EditorKnob.h"

#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/ValueTexts.h"
#include "ui/ZLVLookAndFeel.h"

namespace zlv
{
void styleEditorKnob (juce::Component& owner, ZLVSnapSlider& knob, juce::AudioProcessorValueTreeState& parameters,
                      const juce::String& parameterId, const juce::String& caption)
{
    owner.addAndMakeVisible (knob);
    knob.setWantsKeyboardFocus (false);
    knob.getProperties().set ("zlvKnobStyleV2", true);
    knob.setColour (juce::Slider::rotarySliderFillColourId, palette::accent);
    knob.setColour (juce::Slider::thumbColourId, palette::accent);

    knob.caption.setText (caption, juce::dontSendNotification);
    knob.caption.setJustificationType (juce::Justification::centred);
    knob.caption.setFont (Fonts::bold (22.0f).withExtraKerningFactor (0.02f));
    knob.caption.setMinimumHorizontalScale (0.6f);
    knob.caption.setBorderSize ({});
    knob.caption.setColour (juce::Label::textColourId, palette::text (isDarkTheme (owner)));
    owner.addAndMakeVisible (knob.caption);

    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 112, 34);
    // The attachment puts its own range, text functions and double-click value on the slider, so
    // both settings below come after it.
    knob.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameters, parameterId, knob);
    // The default is normalised: on a linear range of 0 to 10, 0.5 becomes 5.
    if (auto* parameter = parameters.getParameter (parameterId))
        knob.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()),
                                        juce::ModifierKeys::altModifier);

    setValueTexts (knob, { [] (double value) { return juce::String (value, 2); }, numberTextToValue });
}
} // namespace zlv
