#include "tests/support/PitchMeasurement.h"

#include <cmath>
#include <complex>
#include <vector>

namespace morva::test
{
double fundamentalFrequency (const float* samples, int numSamples, double sampleRate, double nominalHz)
{
    constexpr double twoPi = 6.283185307179586476925;
    if (nominalHz <= 0.0 || sampleRate <= 0.0)
        return 0.0;
    const int frameLength = (int) std::lround (16.0 * sampleRate / nominalHz);
    const int hop = frameLength / 2;
    if (frameLength < 16 || numSamples < frameLength + hop)
        return 0.0;

    // 4-term Blackman-Harris: side lobes below -92 dB, main lobe 4 frame bins (a quarter of the
    // spacing of the harmonics) to each side
    std::vector<double> window ((size_t) frameLength);
    for (int i = 0; i < frameLength; ++i)
    {
        const double x = twoPi * i / (frameLength - 1);
        window[(size_t) i] = 0.35875 - 0.48829 * std::cos (x) + 0.14128 * std::cos (2.0 * x) - 0.01168 * std::cos (3.0 * x);
    }

    // the reference phase runs on from the stretch's first sample, so the frames' phases compare
    std::vector<double> cosine ((size_t) numSamples), sine ((size_t) numSamples);
    for (int n = 0; n < numSamples; ++n)
    {
        cosine[(size_t) n] = std::cos (twoPi * nominalHz * n / sampleRate);
        sine[(size_t) n] = std::sin (twoPi * nominalHz * n / sampleRate);
    }

    std::vector<double> times, phases, weights;
    for (int start = 0; start + frameLength <= numSamples; start += hop)
    {
        double re = 0.0, im = 0.0;
        for (int i = 0; i < frameLength; ++i)
        {
            const double x = window[(size_t) i] * (double) samples[start + i];
            re += x * cosine[(size_t) (start + i)];
            im -= x * sine[(size_t) (start + i)];
        }
        const std::complex<double> sum (re, im);
        // doubled, then unwrapped against the frame eight periods before, which it leaves by less
        // than half a turn as long as the note lies within half a semitone of the nominal frequency
        double phase = std::arg (sum * sum);
        if (! phases.empty())
            phase += twoPi * std::round ((phases.back() - phase) / twoPi);
        times.push_back ((start + 0.5 * (frameLength - 1)) / sampleRate);
        phases.push_back (phase);
        weights.push_back (std::norm (sum));
    }

    double w = 0.0, wt = 0.0, wp = 0.0;
    for (size_t k = 0; k < times.size(); ++k)
    {
        w += weights[k];
        wt += weights[k] * times[k];
        wp += weights[k] * phases[k];
    }
    if (w <= 0.0)
        return 0.0;
    // weighted least squares: the slope of the doubled phase over time
    const double meanTime = wt / w, meanPhase = wp / w;
    double covariance = 0.0, variance = 0.0;
    for (size_t k = 0; k < times.size(); ++k)
    {
        covariance += weights[k] * (times[k] - meanTime) * (phases[k] - meanPhase);
        variance += weights[k] * (times[k] - meanTime) * (times[k] - meanTime);
    }
    return nominalHz + 0.5 * covariance / variance / twoPi;
}
} // namespace morva::test
