#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

namespace zlv
{
// The on-screen keyboard: JUCE's keyboard on the processor's keyboard state, drawn in the
// editors' colours. Its range is the instrument's recorded span, C4 (note 48, middle C in octave
// 5) to C7 (note 84), all on screen at once, so it has no scroll buttons.
class ZLVKeyboard : public juce::MidiKeyboardComponent
{
public:
    ZLVKeyboard (juce::MidiKeyboardState&, juce::KeyboardComponentBase::Orientation);

    static constexpr int lowestNote = 48;
    static constexpr int highestNote = 84;

protected:
    void drawWhiteNote (int midiNoteNumber, juce::Graphics&, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int midiNoteNumber, juce::Graphics&, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour noteFillColour) override;
};
} // namespace zlv
