#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

struct SidechainShapePreset;

namespace zlv
{

// A small button showing one ducking shape as a thumbnail above its name: a shape preset row,
// or the custom curve read through a callback. The owner lays the buttons out and handles clicks.
class SidechainPresetButton : public juce::Button
{
public:
    explicit SidechainPresetButton (const SidechainShapePreset& row);
    SidechainPresetButton (const juce::String& name, std::function<float (int)> curveValue, int numCurveValues);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    const SidechainShapePreset* preset = nullptr;
    std::function<float (int)> curveValue;
    int numCurveValues = 0;
    bool isCustom = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SidechainPresetButton)
};

} // namespace zlv
