#pragma once

#include "tools/common/SeededRandom.h"

#include <cmath>
#include <cstdint>

// Small building blocks shared by the category synths: a seeded random source, band-limited
// oscillators, zero-delay-feedback filters and envelope shapes. Everything runs in double
// precision at the oversampled render rate, so the same code gives the same samples every run.
namespace samplegen
{
constexpr double twoPi = 6.283185307179586476925;

inline double midiToHz (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }
inline double centsToRatio (double cents) { return std::pow (2.0, cents / 1200.0); }

// Deterministic pseudo-random numbers: the only source of variation in the set.
using Rng = SeededRandom;

// Correction that removes the step discontinuity of a naive waveform (polyBLEP).
inline double polyBlep (double t, double dt)
{
    if (t < dt)
    {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt)
    {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Band-limited saw / pulse oscillator with a free-running phase in [0, 1).
class BlepOscillator
{
public:
    void setPhase (double p) { phase = p - std::floor (p); }

    double saw (double increment)
    {
        const double out = 2.0 * phase - 1.0 - polyBlep (phase, increment);
        advance (increment);
        return out;
    }

    // width in (0, 1): 0.5 is a square; the pulse's DC offset is taken out
    double pulse (double increment, double width)
    {
        double out = (phase < width ? 1.0 : -1.0) - (2.0 * width - 1.0);
        out += polyBlep (phase, increment);
        double shifted = phase - width;
        if (shifted < 0.0)
            shifted += 1.0;
        out -= polyBlep (shifted, increment);
        advance (increment);
        return out;
    }

    double sine (double increment)
    {
        const double out = std::sin (twoPi * phase);
        advance (increment);
        return out;
    }

    double getPhase() const { return phase; }

private:
    void advance (double increment)
    {
        phase += increment;
        phase -= std::floor (phase);
    }

    double phase = 0.0;
};

// Four-pole transistor-style low-pass with zero-delay feedback and a saturating input stage.
// resonance 0..4 (4 is the edge of self-oscillation); the input stage starts to round off
// around 4 / drive, so resonant peaks of full-scale signals stay pronounced.
class LadderFilter
{
public:
    void setSampleRate (double rate) { sampleRate = rate; }

    double process (double input, double cutoffHz, double resonance, double drive)
    {
        const double fc = clampCutoff (cutoffHz);
        const double g = std::tan (twoPi * 0.5 * fc / sampleRate);
        const double G = g / (1.0 + g);
        const double beta = 1.0 / (1.0 + g);
        const double G2 = G * G, G3 = G2 * G, G4 = G3 * G;
        const double sigma = G3 * beta * s[0] + G2 * beta * s[1] + G * beta * s[2] + beta * s[3];
        const double y4 = (G4 * input + sigma) / (1.0 + resonance * G4);
        // lift the input a little with resonance so the pass band keeps its level
        const double u0 = input * (1.0 + 0.5 * resonance) - resonance * y4;
        const double knee = 0.25 * drive;
        const double u = std::tanh (u0 * knee) / knee;

        double x = u;
        for (auto& state : s)
        {
            const double v = (x - state) * G;
            const double y = v + state;
            state = y + v;
            x = y;
        }
        return x;
    }

private:
    double clampCutoff (double hz) const { return std::fmin (std::fmax (hz, 10.0), 0.45 * sampleRate); }

    double sampleRate = 88200.0;
    double s[4] {};
};

// Two-pole state-variable filter (trapezoidal); one call gives low, band and high outputs.
class StateVariableFilter
{
public:
    struct Outputs { double low, band, high; };

    void setSampleRate (double rate) { sampleRate = rate; }

    Outputs process (double input, double cutoffHz, double q)
    {
        const double fc = std::fmin (std::fmax (cutoffHz, 10.0), 0.45 * sampleRate);
        const double g = std::tan (twoPi * 0.5 * fc / sampleRate);
        const double k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = input - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        return { v2, v1, input - k * v1 - v2 };
    }

private:
    double sampleRate = 88200.0;
    double ic1 = 0.0, ic2 = 0.0;
};

// Exponential approach from 1 to 0: 60 dB down after t60 seconds.
inline double decay60 (double t, double t60) { return std::exp (-6.907755278982137 * t / t60); }

// Exponential fall with time constant tau.
inline double fall (double t, double tau) { return std::exp (-t / tau); }

// Attack rise over attackSeconds: a quarter sine, so the slope starts steep and lands softly.
inline double attackRise (double t, double attackSeconds)
{
    if (t >= attackSeconds)
        return 1.0;
    return std::sin (0.25 * twoPi * t / attackSeconds);
}

// Attack, then an exponential settle from 1 to the sustain level with time constant tau.
inline double settleEnvelope (double t, double attackSeconds, double sustain, double tau)
{
    const double rise = attackRise (t, attackSeconds);
    if (t < attackSeconds)
        return rise;
    return sustain + (1.0 - sustain) * fall (t - attackSeconds, tau);
}

// The angle, at an oscillator's phase, of the fundamental of its saw (width <= 0) or of its
// pulse of the given width: a sine at this angle reinforces rather than cancels that fundamental.
inline double fundamentalAngle (double phase, double pulseWidth)
{
    if (pulseWidth <= 0.0)
        return twoPi * phase + 0.5 * twoPi;
    return twoPi * (phase - 0.5 * pulseWidth) + 0.25 * twoPi;
}

inline double fundamentalSine (double phase, double pulseWidth) { return std::sin (fundamentalAngle (phase, pulseWidth)); }

// Amplitude of that fundamental in the saw (width <= 0) or pulse: subtracting
// fundamentalAmplitude x fundamentalSine leaves only the overtones.
inline double fundamentalAmplitude (double pulseWidth)
{
    if (pulseWidth <= 0.0)
        return 2.0 / (0.5 * twoPi);
    return 4.0 / (0.5 * twoPi) * std::sin (0.5 * twoPi * pulseWidth);
}

// Gentle odd-order saturation normalised to unity small-signal gain.
inline double saturate (double x, double drive) { return std::tanh (x * drive) / drive; }
} // namespace samplegen
