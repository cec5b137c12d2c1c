#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace zlv
{
// A rotary knob (drag up or right to turn it, value text below) that, with the property
// zlvSnapToTicks set, snaps to its eleven tick positions while the user drags it. Typed values
// and host changes are never snapped. The owner styles, fills and places the caption and fills
// the attachment.
class ZLVSnapSlider : public juce::Slider
{
public:
    ZLVSnapSlider();
    ~ZLVSnapSlider() override;

    double snapValue (double attemptedValue, juce::Slider::DragMode) override;

    juce::Label caption;
    // Declared after the caption, so it lets go of the slider first.
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
};
} // namespace zlv
