/*
 * Produces one gain value per call by moving `phase` from 0 to 1 through the current stage and
 * shaping it into `level`. noteOn and noteOff pick the stage, and getNextSample moves on to decay,
 * sustain and idle by itself. `phase` is shared by the timed stages, so a change into one of them
 * resets it. The increments depend on both the times and the sample rate, so prepare and
 * setParameters each recompute them.
 */
#include "processor/AmpEnvelope.h"

namespace
{
constexpr double sustainRampSeconds = 0.012;
constexpr float releaseCurveExponent = 2.4f;

int sustainRampSteps (double rate)
{
    return (int) std::floor (sustainRampSeconds * rate);
}
} // namespace

AmpEnvelope::AmpEnvelope()
{
    sustainSmoothed.reset (sustainRampSteps (sampleRate));
    sustainSmoothed.setCurrentAndTargetValue (sustainLevel);
}

void AmpEnvelope::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    // The reset also ends a ramp in progress at its target.
    sustainSmoothed.reset (sustainRampSteps (sampleRate));
    updateRates();
}

void AmpEnvelope::setParameters (float newAttackSeconds, float newDecaySeconds, float sustain,
                                 float newReleaseSeconds, float curve)
{
    attackSeconds = newAttackSeconds;
    decaySeconds = newDecaySeconds;
    sustainLevel = juce::jlimit (0.0f, 1.0f, sustain);
    releaseSeconds = newReleaseSeconds;
    decayCurve = juce::jlimit (-1.0f, 1.0f, curve);
    sustainSmoothed.setTargetValue (sustainLevel);
    updateRates();
}

void AmpEnvelope::updateRates()
{
    // A stage of zero (or negative) length takes exactly one sample.
    const auto incrementFor = [this] (float seconds)
    {
        // For example, 0.1 s at 44100 Hz adds 1/4410 per sample.
        return seconds > 0.0f ? (float) (1.0 / ((double) seconds * sampleRate)) : 1.0f;
    };

    attackIncrement = incrementFor (attackSeconds);
    decayIncrement = incrementFor (decaySeconds);
    releaseIncrement = incrementFor (releaseSeconds);
    // The power runs from 0.25 (curve -1, steep at first) through 1 (straight) to 4 (curve 1, slow
    // at first).
    decayPower = std::pow (4.0f, juce::jlimit (-1.0f, 1.0f, decayCurve));
}

void AmpEnvelope::noteOn()
{
    phase = 0.0f;
    level = 0.0f;
    stage = attack;
}

void AmpEnvelope::noteOff()
{
    if (stage == idle)
        return;

    // The release scales down from this level, so leaving an unfinished attack or decay causes no
    // jump.
    releaseStartLevel = level;
    stage = release;
    phase = 0.0f;
}

float AmpEnvelope::getNextSample()
{
    switch (stage)
    {
        case attack:
            phase += attackIncrement;
            if (phase >= 1.0f)
            {
                stage = decay;
                phase = 0.0f;
                level = 1.0f;
            }
            else
            {
                level = phase;
            }
            break;

        case decay:
        {
            phase += decayIncrement;
            // The sustain ramp advances only in decay and sustain; a change made in another stage
            // waits.
            const auto target = sustainSmoothed.getNextValue();
            if (phase >= 1.0f)
            {
                stage = sustain;
                level = target;
            }
            else
            {
                level = 1.0f - std::pow (phase, decayPower) * (1.0f - target);
            }
            break;
        }

        case sustain:
            level = sustainSmoothed.getNextValue();
            break;

        case release:
            phase += releaseIncrement;
            if (phase >= 1.0f)
            {
                stage = idle;
                level = 0.0f;
            }
            else
            {
                // Halfway through, about 0.19 of the start level is left (0.5 to the power 2.4).
                level = releaseStartLevel * std::pow (1.0f - phase, releaseCurveExponent);
            }
            break;

        default:
            return 0.0f;
    }

    return level;
}
