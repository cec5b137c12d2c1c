#pragma once

#include "processor/PluginProcessor.h"
#include "processor/StateAttributes.h"

#include <cmath>

namespace morva::test
{
// What no state block, however damaged, may leave behind in the instrument: parameters that are
// not finite or outside 0..1, an editor scale outside its sizes, an effect order that is not a
// permutation, control points and a ducking curve outside their ranges, or a save that the
// state reader refuses. Returns the first fault found, or an empty string.
inline juce::String findRestoredStateFault (ZLVSubforgeAudioProcessor& processor)
{
    const auto inUnitRange = [] (float value) { return std::isfinite (value) && value >= 0.0f && value <= 1.0f; };

    for (auto* parameter : processor.getParameters())
        if (! inUnitRange (parameter->getValue()))
            return "parameter " + parameter->getName (100) + " is " + juce::String (parameter->getValue());

    const auto scale = processor.uiScale;
    if (! (std::isfinite (scale) && scale >= StateAttributes::minimumUiScale && scale <= StateAttributes::maximumUiScale))
        return "uiScale is " + juce::String (scale);

    std::array<bool, 6> seen {};
    for (const auto& slot : processor.fxOrder)
    {
        const auto effect = slot.load();
        if (effect < 0 || effect > 5 || seen[(size_t) effect])
            return "fxOrder holds " + juce::String (effect) + " out of place";
        seen[(size_t) effect] = true;
    }

    float previousX = 0.0f;
    for (const auto& point : processor.sidechainControlPoints)
    {
        if (! inUnitRange (point.x) || ! inUnitRange (point.y) || point.x < previousX)
            return "control point " + juce::String (point.x) + ", " + juce::String (point.y);
        previousX = point.x;
    }

    for (int i = 0; i < SidechainDucker::curveSize; ++i)
        if (! inUnitRange (processor.sidechainDucker.getCurveValue (i)))
            return "curve value " + juce::String (i) + " is " + juce::String (processor.sidechainDucker.getCurveValue (i));

    // Whatever the tree took from the block, the next save must read back.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    if (StateAttributes::readStateXml (saved.getData(), (int) saved.getSize()) == nullptr)
        return "its own save does not read back";

    return {};
}
} // namespace morva::test
