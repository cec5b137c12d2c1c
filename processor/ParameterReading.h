#pragma once

#include <atomic>
#include <cmath>

// A parameter's plain value as the audio thread takes it, once per block. A host may send any
// float as a parameter's value, NaN included, and JUCE's parameters keep it as it came: a value
// that is not finite reads as 0, which the caller then limits to its legal range like any other.
inline float readParameterValue (const std::atomic<float>* value) noexcept
{
    const auto plain = value->load (std::memory_order_relaxed);
    return std::isfinite (plain) ? plain : 0.0f;
}
