#include <gtest/gtest.h>

#include "tests/support/UiHarness.h"
#include "ui/LevelMeter.h"

using morva::test::coloursMatch;
using morva::test::pixelAt;

namespace
{
// A meter 300 x 40 on two values the test sets: rows 17 high, segments 18 wide from x = 22 on.
struct MeterOnValues
{
    MeterOnValues() { meter.setBounds (0, 0, 300, 40); }

    void frame (float leftValue, float rightValue)
    {
        left = leftValue;
        right = rightValue;
        meter.timerCallback();
    }

    // How many segments of a row (0 "L", 1 "R") are lit, probed at each segment's middle.
    int litSegments (int row)
    {
        const auto image = morva::test::renderComponent (meter);
        int lit = 0;
        for (int i = 0; i < zlv::LevelMeter::segmentCount; ++i)
            lit += coloursMatch (pixelAt (image, 22 + 20 * i + 9, row == 0 ? 8 : 31), juce::Colour (0xffe8503f), 2) ? 1 : 0;
        return lit;
    }

    float left = 0.0f, right = 0.0f;
    zlv::LevelMeter meter { [this] { return left; }, [this] { return right; } };
};
} // namespace

TEST (LevelMeter, RisesAtOnceAndFallsByFifteenPercentAFrame)
{
    MeterOnValues m;
    m.frame (1.0f, 0.5f);
    EXPECT_FLOAT_EQ (m.meter.getLeftLevel(), 1.0f);
    EXPECT_FLOAT_EQ (m.meter.getRightLevel(), 0.5f);

    // A lower value does not stop the fall, even one above the next fallen level.
    m.frame (0.9f, 0.0f);
    EXPECT_FLOAT_EQ (m.meter.getLeftLevel(), 0.85f);
    EXPECT_FLOAT_EQ (m.meter.getRightLevel(), 0.425f);
    m.frame (0.9f, 0.0f);
    EXPECT_FLOAT_EQ (m.meter.getLeftLevel(), 0.9f);
    EXPECT_FLOAT_EQ (m.meter.getRightLevel(), 0.425f * 0.85f);
}

TEST (LevelMeter, HoldsValuesWithinZeroToOnePointTwo)
{
    MeterOnValues m;
    m.frame (3.0f, -1.0f);
    EXPECT_FLOAT_EQ (m.meter.getLeftLevel(), 1.2f);
    EXPECT_FLOAT_EQ (m.meter.getRightLevel(), 0.0f);
    EXPECT_EQ (m.litSegments (0), 14);
    EXPECT_EQ (m.litSegments (1), 0);

    zlv::LevelMeter withoutSources ({}, {});
    withoutSources.timerCallback();
    EXPECT_FLOAT_EQ (withoutSources.getLeftLevel(), 0.0f);
    EXPECT_FLOAT_EQ (withoutSources.getRightLevel(), 0.0f);
}

TEST (LevelMeter, LightsTheRoundedShareOfItsSegments)
{
    const std::pair<float, int> cases[] = { { 0.0f, 0 }, { 0.5f, 7 }, { 0.535f, 7 }, { 0.54f, 8 },
                                            { 0.25f, 4 }, { 1.0f, 14 }, { 0.03f, 0 }, { 0.04f, 1 } };
    for (const auto& [level, lit] : cases)
    {
        MeterOnValues m;
        m.frame (level, level);
        EXPECT_EQ (m.litSegments (0), lit) << level;
        EXPECT_EQ (m.litSegments (1), lit) << level;
    }
}

TEST (LevelMeter, DrawsUnlitSegmentsInTheOutlineAndCaptionsInTheThemeText)
{
    for (const bool dark : { true, false })
    {
        const morva::test::ScopedDarkMode theme (dark);
        MeterOnValues m;
        const auto image = morva::test::renderComponent (m.meter);
        EXPECT_TRUE (coloursMatch (pixelAt (image, 22 + 9, 8), juce::Colour (0xff433c34), 2));
        // The captions sit in the first 17 units; the strongest pixel there is the text colour.
        juce::Colour strongest;
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 17; ++x)
                if (pixelAt (image, x, y).getAlpha() > strongest.getAlpha())
                    strongest = pixelAt (image, x, y);
        EXPECT_TRUE (coloursMatch (strongest, juce::Colour (dark ? 0xffefe9dc : 0xff211f1a), 3)) << dark;
    }
}
