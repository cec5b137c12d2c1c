/*
 * Turns a position within a beat into a ducking gain, either from drawn control points or from a
 * preset row. The curves share one S-shaped ramp, smootherstep, whose slope is zero at both ends,
 * so a ramp joins its flat parts without a corner. The default table and the default points both
 * sample defaultDuckShape, and renderSidechainCurve turns points into a table. The functions hold
 * no state, so they can be called in any order.
 */
#include "dsp/SidechainCurveModel.h"

#include <algorithm>
#include <cmath>

const std::array<SidechainShapePreset, numSidechainShapePresets> sidechainShapePresets { {
    { "Classic", 0.05f, 1.0f, 0.05f, 0.55f, 1.0f,  1 },
    { "Punchy",  0.05f, 1.0f, 0.0f,  0.3f,  0.45f, 1 },
    { "Pluck",   0.0f,  1.0f, 0.2f,  0.7f,  0.3f,  1 },
    { "Gate",    0.0f,  1.0f, 0.05f, 0.8f,  0.08f, 1 },
    { "Deep",    0.0f,  0.7f, 0.05f, 0.55f, 1.0f,  1 },
    { "Ramp",    0.1f,  1.0f, 0.0f,  0.15f, 1.0f,  1 },
    { "Double",  0.1f,  1.0f, 0.0f,  0.45f, 1.0f,  2 },
    { "Reverse", 1.0f,  0.0f, 0.05f, 0.55f, 1.0f,  1 },
} };

namespace
{
    // Cycle positions stay just below 1 so that a position of exactly 1 still belongs to
    // the cycle's end rather than wrapping to its start.
    constexpr double lastCyclePosition = 0.999999;

    float wrapToCycle (double x) noexcept
    {
        auto r = std::fmod (x, 1.0);
        if (r < 0.0)
            r += 1.0;
        return static_cast<float> (r);
    }
}

float smootherstep (float t) noexcept
{
    return ((6.0f * t - 15.0f) * t + 10.0f) * (t * t * t);
}

float defaultDuckShape (double x) noexcept
{
    const auto c = wrapToCycle (std::clamp (x, 0.0, lastCyclePosition));

    if (c < 0.3f)
        return 0.05f;

    return 0.05f + 0.95f * smootherstep ((c - 0.3f) / 0.7f);
}

std::vector<float> makeDefaultSidechainTable (int n)
{
    std::vector<float> table (static_cast<size_t> (std::max (n, 1)), 0.0f);

    for (int i = 0; i < n; ++i)
        table[static_cast<size_t> (i)] = defaultDuckShape (static_cast<double> (i) / static_cast<double> (n));

    return table;
}

std::array<CurvePoint, numSidechainControlPoints> makeDefaultSidechainPoints (int n)
{
    // The last point sits on the curve's last value, (n - 1) / n, not on the next beat.
    const float scale = n < 1 ? 1.0f : static_cast<float> (n - 1) / static_cast<float> (n);

    std::array<CurvePoint, numSidechainControlPoints> points {};

    for (int i = 0; i < numSidechainControlPoints; ++i)
    {
        // Eight points have seven gaps: for n = 128 the scale is 127 / 128, so i = 7 lands on x =
        // 0.992.
        const float x = static_cast<float> (i) * scale / 7.0f;
        points[static_cast<size_t> (i)] = { x, defaultDuckShape (x) };
    }

    return points;
}

void renderSidechainCurve (float* values, int n, const CurvePoint* points) noexcept
{
    if (values == nullptr || points == nullptr)
        return;

    constexpr int lastSegment = numSidechainControlPoints - 2;
    int k = 0;

    for (int j = 0; j < n; ++j)
    {
        const float a = static_cast<float> (j) / static_cast<float> (n);

        // Positions only grow with j, so k moves forward and never restarts. It stops at 6 to keep
        // points[k + 1] inside the eight points.
        while (k < lastSegment && points[k + 1].x < a)
            ++k;

        const auto& p = points[k];
        const auto& q = points[k + 1];
        // Two points with equal x give t = 0 instead of a division by zero.
        const float t = p.x < q.x ? std::clamp ((a - p.x) / (q.x - p.x), 0.0f, 1.0f) : 0.0f;

        values[j] = p.y + (q.y - p.y) * smootherstep (t);
    }
}

float shapePresetValue (const SidechainShapePreset& row, double cyclePos, float position) noexcept
{
    const double a = std::clamp (cyclePos, 0.0, lastCyclePosition);
    const int repeats = std::max (1, static_cast<int> (row.repeatsPerBeat));
    // With two repeats a beat position of 0.75 becomes 1.5 and wraps to 0.5, halfway through the
    // second pass.
    const float h = wrapToCycle (static_cast<double> (repeats) * a);

    const float start = std::clamp (row.rampStartMin + (row.rampStartMax - row.rampStartMin) * std::clamp (position, 0.0f, 1.0f),
                                    0.0f, 0.98f);

    if (start > h)
        return row.startGain;

    // Fits the ramp into the rest of the cycle: length 1 from a start of 0.55 becomes 0.45. The
    // 0.98 cap on start leaves room for the minimum of 0.02, which keeps the divisor below above
    // zero.
    const float len = std::max (std::min (row.rampLength, 1.0f - start), 0.02f);

    if (h >= start + len)
        return row.endGain;

    return row.startGain + (row.endGain - row.startGain) * smootherstep ((h - start) / len);
}
