/*
 * Checks the helpers behind editing of the ducking curve: reading it between its 128 values,
 * redrawing it through eight control points, and choosing a shape. The tests work on a full
 * processor, writing to its ducker and parameters and reading the results back from there. Each
 * test gets a new processor, so changed curves and parameters do not carry over.
 */
#include <gtest/gtest.h>

#include "processor/ParamIDs.h"
#include "processor/PluginProcessor.h"
#include "ui/SidechainCurveEditing.h"

#include <array>
#include <cmath>

namespace
{
// The ducking curve's points mode and shape choice.
struct SidechainEditingFixture : ::testing::Test
{
    float curve (int i) const { return processor.sidechainDucker.getCurveValue (i); }
    // The value in the parameter's own range, which for a choice is its index as a float. The id
    // must belong to a registered parameter, since the pointer is used directly.
    float raw (const juce::String& id) { return processor.apvts.getRawParameterValue (id)->load(); }

    ZLVSubforgeAudioProcessor processor;
};

TEST_F (SidechainEditingFixture, TheCurveIsReadBetweenItsValuesAndWrapsAtTheEnd)
{
    auto& ducker = processor.sidechainDucker;
    for (int i = 0; i < 128; ++i)
        ducker.setCurveValue (i, (float) i / 127.0f);

    // Position p stands for index p * 128, so 10.5 / 128 falls midway between values 10 and 11.
    // Negative positions and NaN read the start.
    EXPECT_FLOAT_EQ (zlv::readCustomCurveAt (ducker, -0.25f), 0.0f);
    EXPECT_FLOAT_EQ (zlv::readCustomCurveAt (ducker, std::nanf ("")), 0.0f);
    EXPECT_FLOAT_EQ (zlv::readCustomCurveAt (ducker, 10.5f / 128.0f), 10.5f / 127.0f);
    // half-way between the last value and the first
    EXPECT_NEAR (zlv::readCustomCurveAt (ducker, 127.5f / 128.0f), 0.5f, 1.0e-6f);
    EXPECT_NEAR (zlv::readCustomCurveAt (ducker, 2.0f), 0.0f, 1.0e-3f) << "beyond the end: read just before it";
}

TEST_F (SidechainEditingFixture, PointsModeSmoothsAJaggedCurveThroughTheEightPoints)
{
    for (int i = 0; i < 128; ++i)
        processor.sidechainDucker.setCurveValue (i, i % 2 == 0 ? 0.1f : 0.9f);
    auto& points = processor.sidechainControlPoints;
    // Copied because the snap writes new heights into the points; the curve is sampled beforehand
    // too, since the snap overwrites it.
    const auto before = points;
    std::array<float, 8> curveAtPoints {};
    for (size_t p = 0; p < points.size(); ++p)
        curveAtPoints[p] = zlv::readCustomCurveAt (processor.sidechainDucker, points[p].x);

    zlv::snapCustomCurveToControlPoints (processor.sidechainDucker, points);

    std::array<float, 128> expected {};
    renderSidechainCurve (expected.data(), 128, points.data());
    for (size_t p = 0; p < points.size(); ++p)
    {
        EXPECT_EQ (points[p].x, before[p].x);
        EXPECT_EQ (points[p].y, curveAtPoints[p]);
    }
    // The rendered values are limited to 0..1 before they are stored, so the expectation is
    // limited likewise.
    for (int i = 0; i < 128; ++i)
        EXPECT_FLOAT_EQ (curve (i), juce::jlimit (0.0f, 1.0f, expected[(size_t) i])) << i;

    // smooth now: no neighbour step is as big as the jagged one was
    for (int i = 1; i < 128; ++i)
        EXPECT_LT (std::abs (curve (i) - curve (i - 1)), 0.4f) << i;
}

TEST_F (SidechainEditingFixture, ShapeSelectionSetsTheChoiceAndCentresTheRampForPresets)
{
    struct Case
    {
        int index;
        float expectedShape;
        float expectedPosition;
    };
    // Index 0 selects the custom curve and leaves the position alone, while 3 and 8 are presets
    // and move it to 0.5. 9 and -1 are out of range and must change nothing, so choice 4 and
    // position 0.2 remain.
    const Case cases[] = { { 3, 3.0f, 0.5f }, { 8, 8.0f, 0.5f }, { 0, 0.0f, 0.2f }, { 9, 4.0f, 0.2f }, { -1, 4.0f, 0.2f } };
    for (const auto& c : cases)
    {
        processor.apvts.getParameter (ParamIDs::sidechainShape)->setValueNotifyingHost (0.5f);   // choice 4
        processor.apvts.getParameter (ParamIDs::sidechainPosition)->setValueNotifyingHost (0.2f);
        zlv::selectSidechainShape (processor.apvts, c.index);
        EXPECT_EQ (raw (ParamIDs::sidechainShape), c.expectedShape) << c.index;
        EXPECT_FLOAT_EQ (raw (ParamIDs::sidechainPosition), c.expectedPosition) << c.index;
        EXPECT_EQ (zlv::isCustomSidechainShapeSelected (processor.apvts), c.expectedShape == 0.0f);
    }
}
} // namespace
