#include <gtest/gtest.h>

#include "tests/support/PitchMeasurement.h"

#include <cmath>
#include <functional>
#include <vector>

// The pitch measurement the tuning tests rely on resolves far finer than the cent they allow,
// under what real notes do to a fundamental: overtones, a falling or wobbling level, and a level
// that passes through zero and comes back inverted.
TEST (PitchMeasurement, ResolvesAHundredthOfACentUnderOvertonesAndAMovingLevel)
{
    constexpr double twoPi = 6.283185307179586476925;
    struct Case
    {
        const char* name;
        double rate, nominalHz, offsetCents, seconds;
        std::function<double (double)> level;   // of the fundamental, over time in seconds
        int overtones;                           // harmonics 2.. at 1/h, each with its own phase
    };
    const Case cases[] = {
        { "steady sine", 44100.0, 130.8128, 0.37, 1.0, [] (double) { return 0.5; }, 0 },
        { "saw-like", 44100.0, 130.8128, -0.23, 1.0, [] (double) { return 0.5; }, 12 },
        { "plucked", 48000.0, 261.6256, 0.61, 1.0, [] (double t) { return std::exp (-6.9 * t); }, 8 },
        { "rotary wobble", 44100.0, 523.2511, -0.08, 1.0, [] (double t) { return 0.5 + 0.25 * std::sin (twoPi * 0.9 * t); }, 6 },
        { "level through zero", 44100.0, 130.8128, 0.15, 1.0, [] (double t) { return 0.5 - t; }, 4 },
        { "five cents high", 96000.0, 1046.502, 5.0, 0.4, [] (double) { return 0.5; }, 8 },
    };
    for (const auto& c : cases)
    {
        const double f = c.nominalHz * std::pow (2.0, c.offsetCents / 1200.0);
        std::vector<float> x ((size_t) (c.seconds * c.rate));
        for (size_t n = 0; n < x.size(); ++n)
        {
            const double t = (double) n / c.rate;
            double sample = c.level (t) * std::sin (twoPi * f * t);
            for (int h = 2; h <= c.overtones + 1; ++h)
                sample += 0.3 / h * std::sin (twoPi * h * f * t + h);
            x[n] = (float) sample;
        }
        const double measured = morva::test::fundamentalFrequency (x.data(), (int) x.size(), c.rate, c.nominalHz);
        EXPECT_NEAR (1200.0 * std::log2 (measured / c.nominalHz), c.offsetCents, 0.01) << c.name;
    }
}
