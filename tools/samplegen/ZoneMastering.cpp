/*
 * Brings a rendered note from twice the file rate down to the file rate and finishes it.
 * decimateByTwo filters one channel and keeps every second sample; masterZone then takes all
 * channels together and works in place. Its order matters: high-pass and fade in, measure the
 * level, cut, fade out, apply the gain, and limit last, because the gain can push peaks over the
 * ceiling. The channels share one loudness gain and one limiter curve, so the balance between them
 * stays as rendered.
 */
#include "tools/samplegen/ZoneMastering.h"
#include "tools/samplegen/SynthKit.h"

#include <algorithm>

namespace samplegen
{
namespace
{
// Kaiser-windowed sinc: flat to about 19 kHz at the file rate, about 80 dB down where the
// oversampled band would fold back into the audible range.
std::vector<double> makeDecimationKernel()
{
    constexpr int taps = 127;
    constexpr double cutoff = 20500.0 / 88200.0; // cycles per oversampled sample
    constexpr double beta = 8.0;
    auto besselI0 = [] (double x)
    {
        // Power series of the modified Bessel function I0, where each term is ((x/2)^k / k!)
        // squared. x is at most 8 here, so by k = 39 a term is only about 0.01 of the one before
        // it.
        double sum = 1.0, term = 1.0;
        for (int k = 1; k < 40; ++k)
        {
            term *= (x / (2.0 * k)) * (x / (2.0 * k));
            sum += term;
        }
        return sum;
    };

    std::vector<double> kernel (taps);
    const double centre = 0.5 * (taps - 1);
    double sum = 0.0;
    for (int i = 0; i < taps; ++i)
    {
        const double x = i - centre;
        // The odd tap count puts one tap exactly at x = 0, where the quotient would be 0/0; its
        // limit, 2 * cutoff, stands in.
        const double sinc = x == 0.0 ? 2.0 * cutoff : std::sin (twoPi * cutoff * x) / (0.5 * twoPi * x);
        const double r = x / centre;
        kernel[(size_t) i] = sinc * besselI0 (beta * std::sqrt (std::max (0.0, 1.0 - r * r))) / besselI0 (beta);
        sum += kernel[(size_t) i];
    }
    // With the taps summing to 1, a steady level passes through the filter unchanged.
    for (auto& k : kernel)
        k /= sum;
    return kernel;
}

// Second-order Butterworth high-pass at 20 Hz: takes out any offset without touching the bass.
void highPass (std::vector<double>& x, double sampleRate)
{
    const double w = std::tan (0.5 * twoPi * 20.0 / sampleRate);
    const double root2 = 1.4142135623730951;
    const double norm = 1.0 / (1.0 + root2 * w + w * w);
    // These three sum to zero, which is what blocks a constant offset.
    const double b0 = norm, b1 = -2.0 * norm, b2 = norm;
    const double a1 = 2.0 * (w * w - 1.0) * norm, a2 = (1.0 - root2 * w + w * w) * norm;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    for (auto& sample : x)
    {
        const double y = b0 * sample + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1; x1 = sample; y2 = y1; y1 = y;
        sample = y;
    }
}

void fadeIn (std::vector<double>& x, int length)
{
    // At most half the buffer is faded. A length of 0 skips the loop, so nothing is divided by
    // zero.
    length = std::min (length, (int) x.size() / 2);
    for (int i = 0; i < length; ++i)
        x[(size_t) i] *= 0.5 - 0.5 * std::cos (0.5 * twoPi * i / length);
}

// the last sample lands exactly on zero
void fadeOut (std::vector<double>& x, int length)
{
    const int n = (int) x.size();
    length = std::min (length, n / 2);
    for (int i = 0; i < length; ++i)
        x[(size_t) (n - 1 - i)] *= 0.5 - 0.5 * std::cos (0.5 * twoPi * i / length);
}

// Offline peak limiter: the gain each sample needs, held over +-window and then averaged over
// +-window/2, so the gain is smooth and never above what any nearby peak needs.
void limitPeaks (std::vector<std::vector<double>>& channels, double ceiling, int window)
{
    const int n = (int) channels[0].size();
    std::vector<double> needed ((size_t) n, 1.0);
    bool anyOver = false;
    for (const auto& channel : channels)
        for (int i = 0; i < n; ++i)
        {
            const double magnitude = std::abs (channel[(size_t) i]);
            if (magnitude > ceiling)
            {
                // The lowest gain over all channels wins, so a peak on one side turns every side
                // down alike. A magnitude of 1.2 under a ceiling of 0.84 needs 0.7.
                needed[(size_t) i] = std::min (needed[(size_t) i], ceiling / magnitude);
                anyOver = true;
            }
        }
    if (! anyOver)
        return;

    std::vector<double> held ((size_t) n, 1.0);
    for (int i = 0; i < n; ++i)
        if (needed[(size_t) i] < 1.0)
            for (int j = std::max (0, i - window); j <= std::min (n - 1, i + window); ++j)
                held[(size_t) j] = std::min (held[(size_t) j], needed[(size_t) i]);

    // half never exceeds window, so all the held values averaged at a peak are already no higher
    // than that peak needs, and neither is their mean. A window of 88 averages 89 values.
    const int half = window / 2;
    std::vector<double> gain ((size_t) n, 1.0);
    for (int i = 0; i < n; ++i)
    {
        double sum = 0.0;
        for (int j = i - half; j <= i + half; ++j)
            sum += held[(size_t) std::clamp (j, 0, n - 1)];
        gain[(size_t) i] = sum / (2 * half + 1);
    }
    for (auto& channel : channels)
        for (int i = 0; i < n; ++i)
            channel[(size_t) i] *= gain[(size_t) i];
}
} // namespace

std::vector<double> decimateByTwo (const std::vector<double>& input, int outputLength)
{
    static const std::vector<double> kernel = makeDecimationKernel();
    const int taps = (int) kernel.size();
    const int delay = (taps - 1) / 2;
    const int inputLength = (int) input.size();
    std::vector<double> output ((size_t) outputLength, 0.0);
    for (int n = 0; n < outputLength; ++n)
    {
        // The middle tap, k = 63, falls on input sample 2n, which cancels the filter's delay. Taps
        // that reach outside the input add nothing.
        const int first = 2 * n - delay;
        double sum = 0.0;
        for (int k = 0; k < taps; ++k)
        {
            const int m = first + k;
            if (m >= 0 && m < inputLength)
                sum += kernel[(size_t) k] * input[(size_t) m];
        }
        output[(size_t) n] = sum;
    }
    return output;
}

void masterZone (std::vector<std::vector<double>>& channels, double sampleRate, const MasteringTargets& targets,
                 int outputLength)
{
    if (channels.empty() || channels[0].empty())
        return;

    for (auto& channel : channels)
    {
        highPass (channel, sampleRate);
        fadeIn (channel, (int) std::lround (targets.fadeInSeconds * sampleRate));
    }

    const int measured = std::min ((int) channels[0].size(), (int) std::lround (targets.loudnessSeconds * sampleRate));
    double energy = 0.0;
    for (const auto& channel : channels)
        for (int i = 0; i < measured; ++i)
            energy += channel[(size_t) i] * channel[(size_t) i];
    const double rms = std::sqrt (energy / ((double) measured * (double) channels.size()));
    // Silence keeps a gain of 1 instead of dividing by zero. A target of -16 dB is 0.158, so an
    // rms of 0.05 gives a gain of about 3.17.
    const double gain = rms > 0.0 ? std::pow (10.0, targets.rmsDb / 20.0) / rms : 1.0;

    for (auto& channel : channels)
    {
        // This only ever shortens. The fade-out has to follow it to land on the new end.
        channel.resize ((size_t) std::min (outputLength, (int) channel.size()));
        fadeOut (channel, (int) std::lround (targets.fadeOutSeconds * sampleRate));
        for (auto& sample : channel)
            sample *= gain;
    }

    limitPeaks (channels, std::pow (10.0, targets.ceilingDb / 20.0), (int) std::lround (0.002 * sampleRate));
}
} // namespace samplegen
