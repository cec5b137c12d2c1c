/*
 * Pulls a dragged value onto a nearby tick, working in proportions of the travel so that a skewed
 * range snaps evenly too.
 */
#include "ui/ZLVSnapSlider.h"

namespace zlv
{
namespace
{
constexpr int tickCount = 11;
constexpr double snapDistance = 0.02; // in proportion of the travel
} // namespace

ZLVSnapSlider::ZLVSnapSlider() : juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow) {}

ZLVSnapSlider::~ZLVSnapSlider() = default;

double ZLVSnapSlider::snapValue (double attemptedValue, juce::Slider::DragMode dragMode)
{
    if (dragMode == juce::Slider::notDragging || ! (bool) getProperties()["zlvSnapToTicks"])
        return attemptedValue;

    const auto proportion = valueToProportionOfLength (attemptedValue);
    for (int i = 0; i < tickCount; ++i)
    {
        const auto tick = (double) i / (double) (tickCount - 1);
        // Ticks lie 0.1 apart, so at most one is in reach: 0.31 snaps to 0.3, while 0.33 stays.
        if (std::abs (proportion - tick) <= snapDistance)
            return proportionOfLengthToValue (tick);
    }
    return attemptedValue;
}
} // namespace zlv
