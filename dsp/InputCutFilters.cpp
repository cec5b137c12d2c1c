/*
 * Runs a stereo signal through a high-pass and then a low-pass on each side. setCuts moves the
 * targets of two ramps, process advances them by one step per frame and hands the values to the
 * filters, and isAtRest tells a caller when that work can be left out for silence. prepare has to
 * come first, as it sizes the filters and the scratch copy that isAtRest uses.
 */
#include "dsp/InputCutFilters.h"

#include "dsp/NyquistGuard.h"

namespace
{
using FilterType = juce::dsp::StateVariableTPTFilterType;

// Setting a cutoff recomputes the coefficients; skipping unchanged values gives the same result.
void setCutoff (juce::dsp::StateVariableTPTFilter<float>& filter, float hz) noexcept
{
    if (hz != filter.getCutoffFrequency())
        filter.setCutoffFrequency (hz);
}
} // namespace

void InputCutFilters::prepare (double newSampleRate, int maxBlockSize, float lowHz, float highHz)
{
    sampleRate = newSampleRate;
    const juce::dsp::ProcessSpec processSpec { sampleRate, (juce::uint32) std::max (1, maxBlockSize), 1 };

    for (auto* filter : { &lowCutLeft, &lowCutRight, &highCutLeft, &highCutRight })
        filter->prepare (processSpec);
    lowCutLeft.setType (FilterType::highpass);
    lowCutRight.setType (FilterType::highpass);
    highCutLeft.setType (FilterType::lowpass);
    highCutRight.setType (FilterType::lowpass);

    lowCut.reset (sampleRate, 0.020);
    lowCut.setCurrentAndTargetValue (holdBelowNyquist (lowHz, sampleRate));
    highCut.reset (sampleRate, 0.020);
    highCut.setCurrentAndTargetValue (holdBelowNyquist (highHz, sampleRate));

    for (auto* filter : { &lowCutLeft, &lowCutRight, &highCutLeft, &highCutRight })
        filter->reset();
    restCheck.prepare (sampleRate, maxBlockSize);
}

void InputCutFilters::setCuts (float lowHz, float highHz) noexcept
{
    // Swapped before clamping, so 5000 and 200 become a low cut of 200 and a high cut of 5000;
    // left reversed, the pair would remove most of the signal.
    if (lowHz > highHz)
        std::swap (lowHz, highHz);

    lowCut.setTargetValue (holdBelowNyquist (juce::jlimit (20.0f, 20000.0f, lowHz), sampleRate));
    highCut.setTargetValue (holdBelowNyquist (juce::jlimit (20.0f, 20000.0f, highHz), sampleRate));
}

std::pair<float, float> InputCutFilters::process (float left, float right) noexcept
{
    const auto lc = lowCut.getNextValue();
    const auto hc = highCut.getNextValue();
    setCutoff (lowCutLeft, lc);
    setCutoff (lowCutRight, lc);
    setCutoff (highCutLeft, hc);
    setCutoff (highCutRight, hc);

    // Each filter is prepared for one channel, hence channel 0 on both sides.
    return { highCutLeft.processSample (0, lowCutLeft.processSample (0, left)),
             highCutRight.processSample (0, lowCutRight.processSample (0, right)) };
}

bool InputCutFilters::isAtRest() noexcept
{
    // A gliding cutoff needs process to be called, or its ramp would stop short.
    if (lowCut.isSmoothing() || highCut.isSmoothing())
        return false;

    for (const auto* filter : { &lowCutLeft, &lowCutRight, &highCutLeft, &highCutRight })
        if (! restCheck.isAtRest (*filter, 1))
            return false;

    return true;
}
