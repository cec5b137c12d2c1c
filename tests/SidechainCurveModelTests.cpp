/*
 * Pins down the numbers of the sidechain curve model: the default table and its eight points, the
 * rendering of points into a value array, and the preset shapes. Points come from
 * makeDefaultSidechainPoints or are set by hand, then pass through renderSidechainCurve; presets
 * are evaluated directly from a row, a place in the cycle and a position. The functions are called
 * without a processor or audio.
 */
#include "dsp/SidechainCurveModel.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    // Finds a row by name so that tests do not depend on its index. An unknown name fails the test
    // but still yields the first row, keeping the returned reference valid.
    const SidechainShapePreset& presetNamed (const char* name)
    {
        for (const auto& row : sidechainShapePresets)
            if (std::strcmp (row.name, name) == 0)
                return row;

        ADD_FAILURE() << "no preset " << name;
        return sidechainShapePresets[0];
    }
}

TEST (SidechainCurveModel, PresetNamesAreInChoiceOrder)
{
    // Needs one entry per preset, as the loop runs to numSidechainShapePresets.
    const char* expected[] = { "Classic", "Punchy", "Pluck", "Gate", "Deep", "Ramp", "Double", "Reverse" };

    for (int i = 0; i < numSidechainShapePresets; ++i)
        EXPECT_STREQ (sidechainShapePresets[(size_t) i].name, expected[i]);

    EXPECT_EQ (presetNamed ("Double").repeatsPerBeat, 2);
}

TEST (SidechainCurveModel, DefaultTableHoldsUntilThirtyPercentThenRisesToOne)
{
    const auto table = makeDefaultSidechainTable (128);
    ASSERT_EQ (table.size(), 128u);

    // Entry i stands for i / 128 of the cycle: 38 / 128 = 0.297 is still in the hold, 39 / 128 =
    // 0.305 is past it.
    for (int i = 0; i <= 38; ++i)
        EXPECT_FLOAT_EQ (table[(size_t) i], 0.05f) << i;

    EXPECT_GT (table[39], 0.05f);
    // At 64 / 128 = 0.5 the rise has progressed t = 0.2 / 0.7 = 0.2857. The smooth step 6t^5 -
    // 15t^4 + 10t^3 gives 0.1447, and 0.05 + 0.95 * 0.1447 = 0.18747. The last entry is at 127 /
    // 128, so it stays just below 1.
    EXPECT_NEAR (table[64], 0.18747f, 1.0e-5f);
    EXPECT_NEAR (table[127], 0.99999f, 1.0e-5f);

    for (size_t i = 1; i < table.size(); ++i)
        EXPECT_GE (table[i], table[i - 1]) << i;
}

TEST (SidechainCurveModel, DefaultTableOfDegenerateLengthsHasOneEntry)
{
    // The result is never empty: a length of 1 gives the held value, and zero or a negative length
    // gives a single 0.
    EXPECT_EQ (makeDefaultSidechainTable (1), std::vector<float> { 0.05f });
    EXPECT_EQ (makeDefaultSidechainTable (0), std::vector<float> { 0.0f });
    EXPECT_EQ (makeDefaultSidechainTable (-5), std::vector<float> { 0.0f });
}

TEST (SidechainCurveModel, DefaultPointsSpreadFromZeroToLastCurveValue)
{
    const auto points = makeDefaultSidechainPoints (128);
    // The x values are seven equal steps up to 127 / 128 = 0.9921875. Each y is the default curve
    // at that exact x, not the nearest table entry: 0.42522 gives 0.09084, while entry 54 would
    // give about 0.088.
    const float xs[] = { 0.0f, 0.14174f, 0.28348f, 0.42522f, 0.56696f, 0.70871f, 0.85045f, 0.9921875f };
    const float ys[] = { 0.05f, 0.05f, 0.05f, 0.09084f, 0.32150f, 0.67161f, 0.93451f, 0.99999f };

    for (size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_NEAR (points[i].x, xs[i], 1.0e-5f) << i;
        EXPECT_NEAR (points[i].y, ys[i], 1.0e-5f) << i;
    }

    EXPECT_EQ (points[7].x, 0.9921875f);
    // Without a table length to derive the last x from, the points span the full range to 1.
    EXPECT_EQ (makeDefaultSidechainPoints (0)[7].x, 1.0f);
}

TEST (SidechainCurveModel, RenderedDefaultPointsRiseFromFirstToLastPoint)
{
    const auto points = makeDefaultSidechainPoints (128);
    float values[128];
    renderSidechainCurve (values, 128, points.data());

    EXPECT_EQ (values[0], points[0].y);
    // Value 127 is taken at 127 / 128, exactly the x of the last point, so its y is met without
    // rounding.
    EXPECT_EQ (values[127], points[7].y);

    for (int i = 1; i < 128; ++i)
        EXPECT_GE (values[i], values[i - 1]) << i;
}

TEST (SidechainCurveModel, RenderWithAllPointsAtZeroJumpsToTheSeventhPoint)
{
    CurvePoint points[8];
    for (int i = 0; i < 8; ++i)
        points[i] = { 0.0f, 0.1f * (float) (i + 1) };

    float values[16];
    renderSidechainCurve (values, 16, points);

    EXPECT_EQ (values[0], points[0].y);
    // Past the shared x the result is 0.7 from index 6, where the last segment starts, and not the
    // 0.8 of the final point.
    for (int j = 1; j < 16; ++j)
        EXPECT_EQ (values[j], points[6].y) << j;
}

TEST (SidechainCurveModel, RenderedEqualXMakesAJumpAtThatX)
{
    // Value j is taken at a = j / 8, so index 4 falls exactly on the shared x. Index 5 is at
    // 0.625, halfway from the second point of the pair to the next one at 0.75.
    CurvePoint points[8] = { { 0.0f, 0.0f }, { 0.25f, 0.0f }, { 0.5f, 0.2f }, { 0.5f, 0.8f },
                             { 0.75f, 1.0f }, { 0.8f, 1.0f }, { 0.9f, 1.0f }, { 0.95f, 1.0f } };
    float values[8];
    renderSidechainCurve (values, 8, points);

    EXPECT_EQ (values[4], 0.2f);   // a = 0.5 arrives at the first point of the pair
    EXPECT_GT (values[5], 0.8f);   // and continues from the second one
    EXPECT_EQ (values[7], 1.0f);   // after the last point: its y
}

TEST (SidechainCurveModel, RenderIgnoresNullPointers)
{
    const auto points = makeDefaultSidechainPoints (128);
    // 7 lies outside the curve's range, so an untouched array can be told from a rendered one. The
    // call with a null output has only to return.
    float values[4] = { 7.0f, 7.0f, 7.0f, 7.0f };

    renderSidechainCurve (values, 4, nullptr);
    renderSidechainCurve (nullptr, 4, points.data());

    EXPECT_EQ (values[0], 7.0f);
}

TEST (SidechainCurveModel, PresetValuesAtTheirBreakPoints)
{
    struct Case { const char* name; double cyclePos; float position; float expected; };

    // The last two rows tell clamping from wrapping: wrapped, both -0.5 and 1.5 would land at 0.5,
    // partway up the ramp, instead of at its floor and its top.
    const Case cases[] = {
        { "Classic", 0.3, 0.5f, 0.05f },     // ramp start
        { "Classic", 0.65, 0.5f, 0.525f },   // halfway through start 0.3, length 0.7
        { "Classic", 0.1, 0.5f, 0.05f },
        { "Gate", 0.0, 1.0f, 0.0f },
        { "Gate", 0.79, 1.0f, 0.0f },
        { "Gate", 0.84, 1.0f, 0.5f },        // ramp 0.8 .. 0.88
        { "Gate", 0.88, 1.0f, 1.0f },
        { "Gate", 0.999, 1.0f, 1.0f },
        { "Deep", 0.999999, 0.0f, 0.7f },
        { "Reverse", 0.0, 0.5f, 1.0f },
        { "Reverse", 0.999999, 0.5f, 0.0f },
        { "Ramp", 0.0, 0.0f, 0.1f },
        { "Classic", -0.5, 0.5f, 0.05f },    // clamped to the cycle's start
        { "Classic", 1.5, 0.5f, 1.0f },      // clamped to the cycle's end
    };

    for (const auto& c : cases)
        EXPECT_NEAR (shapePresetValue (presetNamed (c.name), c.cyclePos, c.position), c.expected, 1.0e-4f)
            << c.name << " at " << c.cyclePos << ", position " << c.position;
}

TEST (SidechainCurveModel, PositionSlidesTheRampStartAndIsClamped)
{
    const auto& pluck = presetNamed ("Pluck");   // start 0.2 .. 0.7, length 0.3

    // At position 0 the ramp runs from 0.2 to 0.5 and is over by 0.55; at position 1 it starts at
    // 0.7 and has not begun.
    EXPECT_EQ (shapePresetValue (pluck, 0.55, 0.0f), 1.0f);
    EXPECT_EQ (shapePresetValue (pluck, 0.55, 1.0f), 0.0f);
    EXPECT_EQ (shapePresetValue (pluck, 0.55, 5.0f), shapePresetValue (pluck, 0.55, 1.0f));
    EXPECT_EQ (shapePresetValue (pluck, 0.55, -5.0f), shapePresetValue (pluck, 0.55, 0.0f));
}

TEST (SidechainCurveModel, DoubleRepeatsItsShapeEveryHalfBeat)
{
    const auto& twice = presetNamed ("Double");

    // The places stay below 0.5 so that adding half a beat remains inside the cycle and is not
    // clamped at its end. For example, 0.1 and 0.6 are both a fifth of the way through their
    // repeat.
    for (float position : { 0.0f, 0.5f, 1.0f })
        for (double pos : { 0.0, 0.1, 0.3, 0.45 })
            EXPECT_NEAR (shapePresetValue (twice, pos + 0.5, position), shapePresetValue (twice, pos, position), 1.0e-5f)
                << pos << ", " << position;
}

TEST (SidechainCurveModel, LateRampStartIsHeldAndKeepsAMinimumLength)
{
    // A row made for this test: its ramp would start at 1.0 and last 0.5, leaving no room in the
    // cycle. The start is held at 0.98 and the length cut to 0.02, so 0.979 is still at the floor
    // and 0.99 is halfway up.
    const SidechainShapePreset late { "Late", 0.0f, 1.0f, 1.0f, 1.0f, 0.5f, 0 };

    EXPECT_EQ (shapePresetValue (late, 0.979, 0.5f), 0.0f);
    EXPECT_NEAR (shapePresetValue (late, 0.99, 0.5f), 0.5f, 1.0e-3f);   // ramp 0.98 .. 1.0
    EXPECT_GT (shapePresetValue (late, 0.999999, 0.5f), 0.99f);
}
