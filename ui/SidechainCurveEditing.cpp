/*
 * Reads the ducker's looping curve table at any x and rebuilds it from control points. Snapping
 * reads the old table for each point before overwriting it, so no point sees a half-written curve.
 * The shape helpers translate between a shape index and the parameter tree.
 */
#include "ui/SidechainCurveEditing.h"

#include "processor/ParamIDs.h"

namespace zlv
{
namespace
{
constexpr int curveSize = SidechainDucker::curveSize;
}

float readCustomCurveAt (const SidechainDucker& ducker, float x) noexcept
{
    // Written as a negated comparison so that NaN, which fails every comparison, lands here too.
    if (! (x >= 0.0f))
        return ducker.getCurveValue (0);

    // The cap below 1 keeps index at most curveSize - 1.
    const auto position = (double) std::min (x, 0.999999f) * curveSize;
    const auto index = (int) position;
    const auto next = (index + 1) % curveSize;
    const auto fraction = (float) (position - index);
    const auto here = ducker.getCurveValue (index);
    return here + (ducker.getCurveValue (next) - here) * fraction;
}

void snapCustomCurveToControlPoints (SidechainDucker& ducker, SidechainControlPoints& points)
{
    for (auto& point : points)
        point.y = readCustomCurveAt (ducker, point.x);

    std::array<float, curveSize> curve {};
    renderSidechainCurve (curve.data(), curveSize, points.data());
    for (int i = 0; i < curveSize; ++i)
        ducker.setCurveValue (i, juce::jlimit (0.0f, 1.0f, curve[(size_t) i]));
}

void selectSidechainShape (juce::AudioProcessorValueTreeState& parameters, int index)
{
    if (index < 0 || index >= SidechainDucker::numShapes)
        return;

    // The host call takes 0..1: with nine shapes, index 4 becomes 4 / 8 = 0.5.
    if (auto* shape = parameters.getParameter (ParamIDs::sidechainShape))
        shape->setValueNotifyingHost ((float) index / (float) (SidechainDucker::numShapes - 1));

    if (index > 0)
        if (auto* position = parameters.getParameter (ParamIDs::sidechainPosition))
            position->setValueNotifyingHost (0.5f);
}

bool isCustomSidechainShapeSelected (juce::AudioProcessorValueTreeState& parameters)
{
    const auto* shape = parameters.getRawParameterValue (ParamIDs::sidechainShape);
    if (shape == nullptr)
        return false;

    return juce::jlimit (0, SidechainDucker::numShapes - 1, (int) shape->load()) == 0;
}
} // namespace zlv
