#pragma once

#include <algorithm>

/** Holds a filter frequency below Nyquist so that filters stay stable at low sample rates:
    min(hz, max(40, sampleRate / 2 - 100)). Nothing changes at 44.1 kHz and above for the
    frequencies these units use. */
inline float holdBelowNyquist (float hz, double sampleRate) noexcept
{
    const auto ceiling = std::max (40.0, sampleRate * 0.5 - 100.0);
    return static_cast<float> (std::min (static_cast<double> (hz), ceiling));
}
