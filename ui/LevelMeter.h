#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zlv
{
// The output meter: an "L" and an "R" row of fourteen segments each. Every 33 ms it polls the two
// level functions (linear peaks, 1.0 = full scale); a higher value shows at once, otherwise the
// shown level falls by 15 % per frame.
class LevelMeter : public juce::Component, private juce::Timer
{
public:
    LevelMeter (std::function<float()> leftSource, std::function<float()> rightSource);
    ~LevelMeter() override;

    // One frame: takes the sources' values into the shown levels and repaints.
    void timerCallback() override;
    void paint (juce::Graphics&) override;

    // The shown levels, 0..1.2.
    float getLeftLevel() const noexcept { return leftLevel; }
    float getRightLevel() const noexcept { return rightLevel; }

    static constexpr int segmentCount = 14;

private:
    void drawBar (juce::Graphics&, juce::Rectangle<float> area, const juce::String& caption, float level);

    std::function<float()> leftSource;
    std::function<float()> rightSource;
    float leftLevel = 0.0f;
    float rightLevel = 0.0f;
};
} // namespace zlv
