/*
 * Removes low end in place by running each of two channels through two high-passes in series.
 * setAmount only moves the target of a smoothed cutoff; process advances that glide sample by
 * sample and passes it to both filters, even while silence lets it skip the filtering itself.
 */
#include "dsp/BreakFilter.h"

#include "dsp/NyquistGuard.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float minCutoff = 20.0f;
    constexpr float cutoffRange = 200.0f;
    constexpr double glideSeconds = 0.025;
}

BreakFilter::BreakFilter()
{
    prepare (sampleRate, 1);
}

void BreakFilter::prepare (double newSampleRate, int maxBlockSize)
{
    // A NaN rate fails the first comparison and so also falls back to 44100.
    sampleRate = (newSampleRate > 0.0 && std::isfinite (newSampleRate)) ? newSampleRate : 44100.0;

    const juce::dsp::ProcessSpec processSpec { sampleRate, static_cast<juce::uint32> (std::max (1, maxBlockSize)), 2 };

    for (auto* f : { &highPass1, &highPass2 })
    {
        f->prepare (processSpec);
        f->setType (juce::dsp::StateVariableTPTFilterType::highpass);
        f->setCutoffFrequency (holdBelowNyquist (minCutoff, sampleRate));
        f->reset();
    }
    restCheck.prepare (sampleRate, maxBlockSize);

    cutoff.reset (sampleRate, glideSeconds);
    // Jumps without a glide and drops any earlier amount, so setAmount has to be called again
    // after prepare.
    cutoff.setCurrentAndTargetValue (minCutoff);
}

void BreakFilter::setAmount (float amount)
{
    // The clamp would let a NaN through, hence the test. An amount of 0.5 targets 20 + 200 * 0.5 =
    // 120 Hz.
    if (std::isfinite (amount))
        cutoff.setTargetValue (minCutoff + cutoffRange * std::clamp (amount, 0.0f, 1.0f));
}

void BreakFilter::process (juce::AudioBuffer<float>& buffer) noexcept
{
    // The filters keep state for two channels; further channels pass unchanged.
    const int numChannels = std::min (buffer.getNumChannels(), 2);
    auto* const* channels = buffer.getArrayOfWritePointers();

    // Silence into filters at rest comes out as silence: then only the glide moves on.
    const bool idle = isSilent (buffer, numChannels) && restCheck.isAtRest (highPass1, 2)
                      && restCheck.isAtRest (highPass2, 2);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // Coefficients are recomputed only while the cutoff glides: the same cutoff gives the same ones.
        const float c = holdBelowNyquist (cutoff.getNextValue(), sampleRate);
        // Asking one filter is enough because both are always given the same cutoff.
        if (c != highPass1.getCutoffFrequency())
        {
            highPass1.setCutoffFrequency (c);
            highPass2.setCutoffFrequency (c);
        }

        if (! idle)
            for (int ch = 0; ch < numChannels; ++ch)
                channels[ch][i] = highPass2.processSample (ch, highPass1.processSample (ch, channels[ch][i]));
    }

    // Clears tiny leftovers in the filter states, which would otherwise decay into slow denormal
    // numbers.
    highPass1.snapToZero();
    highPass2.snapToZero();
}
