#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zlv
{
// A full-size layer that lays the grain texture over a whole editor. It takes no mouse input, so
// the controls beneath it work as if it were not there; the owner keeps it the last child and in
// front.
class GrainOverlay : public juce::Component
{
public:
    GrainOverlay();

    void paint (juce::Graphics&) override;

private:
    // Shared with every other overlay of the process through JUCE's image cache.
    juce::Image image;
};
} // namespace zlv
