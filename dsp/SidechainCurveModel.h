#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Plain data and stateless functions that describe the ducking curves: the drawn
// custom curve, its eight control points and the eight fixed shape presets.

/** One control point of the custom curve: x is the position within the beat cycle
    (0 = start, 1 = next beat), y the gain there (0 = silent, 1 = unchanged). */
struct CurvePoint
{
    float x = 0.0f;
    float y = 0.0f;
};

/** One fixed ducking shape: startGain until the ramp starts, a smootherstep ramp of
    rampLength, then endGain. The ramp's start slides from rampStartMin (position 0)
    to rampStartMax (position 1). repeatsPerBeat below 2 counts as 1. */
struct SidechainShapePreset
{
    const char* name;
    float startGain;
    float endGain;
    float rampStartMin;
    float rampStartMax;
    float rampLength;
    std::int32_t repeatsPerBeat;
};

constexpr int numSidechainShapePresets = 8;
constexpr int numSidechainControlPoints = 8;

/** The shape rows in choice order; choice 0 ("Custom") selects the drawn curve, choice i
    selects row i - 1. */
extern const std::array<SidechainShapePreset, numSidechainShapePresets> sidechainShapePresets;

/** t^3 (6t^2 - 15t + 10) in single precision; callers clamp t to 0..1. */
float smootherstep (float t) noexcept;

/** The default ducking shape at cycle position x: 0.05 until 0.3, then a smootherstep
    rise to 1 at the end of the cycle. */
float defaultDuckShape (double x) noexcept;

/** The default custom curve sampled at n positions i / n (one entry when n < 2; that
    entry stays 0 when n <= 0). */
std::vector<float> makeDefaultSidechainTable (int n);

/** Eight control points spread evenly from 0 to (n - 1) / n on the default shape. */
std::array<CurvePoint, numSidechainControlPoints> makeDefaultSidechainPoints (int n);

/** Fills values[0 .. n - 1] from eight control points ordered by x, with a smootherstep
    between neighbours. Null pointers do nothing. */
void renderSidechainCurve (float* values, int n, const CurvePoint* points) noexcept;

/** Gain of a shape row at a cycle position (0..1 of the beat) for a ramp position 0..1. */
float shapePresetValue (const SidechainShapePreset& row, double cyclePos, float position) noexcept;
