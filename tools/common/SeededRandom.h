#pragma once

#include <cmath>
#include <cstdint>

// The generators' one source of variation: splitmix64, small, fast and the same on every
// platform (unlike the standard engines' distributions), so a seed gives the same bytes on
// every run.
class SeededRandom
{
public:
    explicit SeededRandom (uint64_t seed) : state (seed) {}

    uint64_t next()
    {
        uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1).
    double unit() { return (double) (next() >> 11) * (1.0 / 9007199254740992.0); }
    double range (double lo, double hi) { return lo + (hi - lo) * unit(); }
    int pick (int count) { return (int) (unit() * count) % count; }
    bool chance (double probability) { return unit() < probability; }
    double bipolar() { return 2.0 * unit() - 1.0; }

    // Roughly normal, mean 0 and deviation 1 (the sum of four uniforms).
    double bell() { return (unit() + unit() + unit() + unit() - 2.0) * std::sqrt (3.0); }

private:
    uint64_t state;
};
