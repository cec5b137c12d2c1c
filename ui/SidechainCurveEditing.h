#pragma once

#include "dsp/SidechainCurveModel.h"
#include "dsp/SidechainDucker.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace zlv
{
// What both editors do to the ducking curve and its shape choice, on the processor's ducker,
// control points and parameter tree. Message thread.

using SidechainControlPoints = std::array<CurvePoint, numSidechainControlPoints>;

// The drawn curve read between its values at x (0..1 of the beat); the last value leads back
// into the first, and a negative x (or one that is not a number) reads the first.
float readCustomCurveAt (const SidechainDucker& ducker, float x) noexcept;

// Switching to points mode: every control point keeps its x and takes the drawn curve's value
// there, then the drawn curve becomes the smooth curve through the eight points (which the ducker
// plays at once).
void snapCustomCurveToControlPoints (SidechainDucker& ducker, SidechainControlPoints& points);

// The shape choice: 0 the drawn curve, 1..8 the shape presets; a preset also puts the ramp back
// to its middle position. Indices outside 0..8 do nothing, a missing parameter is skipped. Single
// value changes told to the host, without gestures.
void selectSidechainShape (juce::AudioProcessorValueTreeState& parameters, int index);

// True while the shape choice is the drawn curve ("Custom"); false without the parameter.
bool isCustomSidechainShapeSelected (juce::AudioProcessorValueTreeState& parameters);
} // namespace zlv
