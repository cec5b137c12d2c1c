#pragma once

#include "processor/BasslineZoneSet.h"

#include <memory>
#include <vector>

namespace morva::test
{
// Frequency of a MIDI note in equal temperament (A4 = 440 Hz).
double noteFrequency (int note);

// A zone recorded at `sampleRate`, holding a sine of `frequency` Hz (amplitude 0.5) for `seconds`.
SampleZone makeSineZone (int rootNote, double frequency, double sampleRate, double seconds, int numChannels = 1);

// A zone holding the constant value 0.5: the voice's gain stages then show up directly in its output.
SampleZone makeConstantZone (int rootNote, double sampleRate, int numSamples, bool loop = false);

// A zone set whose zones at the given indices (0 = C4 at 48 ... 3 = C7 at 84) each hold a sine at
// their root note's frequency, recorded at the matching rate of `zoneRates` (one per index given).
std::unique_ptr<BasslineZoneSet> makeSineZoneSet (const std::vector<int>& zoneIndices,
                                                  const std::vector<double>& zoneRates, double seconds = 2.0);

// Fundamental frequency of a steady, sine-like signal from its rising zero crossings
// (interpolated between samples); 0 when it has fewer than two.
double measureFrequency (const float* samples, int numSamples, double sampleRate);

// Distance of a measured frequency from an expected one, in cents.
double centsBetween (double measured, double expected);
} // namespace morva::test
