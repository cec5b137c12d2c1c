#include "tools/samplegen/CategorySynths.h"
#include "tools/samplegen/SynthKit.h"

// Acid basses: a saw or square into a four-pole filter close to self-oscillation, with an
// accented filter snap at the start and a slow resonant sweep up and back down.
namespace samplegen
{
namespace
{
struct AcidTraits
{
    explicit AcidTraits (Rng& r)
    {
        pulseWidth = r.chance (0.5) ? 0.5 : 0.0;
        resonance = r.range (3.4, 3.85);
        drive = r.range (1.2, 2.2);
        baseRatio = r.range (2.5, 4.0);
        accentRatio = r.range (3.0, 6.0);
        accentTau = r.range (0.1, 0.3);
        sweepOctaves = r.range (2.5, 3.5);
        sweepPeriod = r.range (2.5, 4.5);
        sustain = r.range (0.7, 0.9);
        settleTau = r.range (0.2, 0.8);
        subLevel = r.range (0.15, 0.35);
    }

    double pulseWidth, resonance, drive, baseRatio, accentRatio, accentTau, sweepOctaves, sweepPeriod;
    double sustain, settleTau, subLevel;
};
} // namespace

void renderAcid (const ZoneRequest& zone, SynthOutput& out)
{
    Rng rng (zone.presetSeed);
    const AcidTraits p (rng);

    const double f0 = midiToHz (zone.midiNote);
    const double inc = f0 / zone.sampleRate;
    BlepOscillator osc;
    LadderFilter filter;
    filter.setSampleRate (zone.sampleRate);

    out.left.assign ((size_t) zone.numSamples, 0.0);
    for (int n = 0; n < zone.numSamples; ++n)
    {
        const double t = n / zone.sampleRate;
        const double sub = fundamentalSine (osc.getPhase(), p.pulseWidth);
        const double wave = p.pulseWidth > 0.0 ? osc.pulse (inc, p.pulseWidth) : osc.saw (inc);
        const double sweep = 0.5 - 0.5 * std::cos (twoPi * t / p.sweepPeriod);
        // the peak never sits on the fundamental, and stays clear of the top of the band
        const double cutoff = std::fmin (f0 * p.baseRatio * std::pow (2.0, p.sweepOctaves * sweep)
                                             * (1.0 + (p.accentRatio - 1.0) * fall (t, p.accentTau)),
                                         16000.0);
        const double filtered = filter.process (0.35 * wave, cutoff, p.resonance, p.drive);
        const double level = settleEnvelope (t, 0.002, p.sustain, p.settleTau);
        out.left[(size_t) n] = (saturate (2.0 * filtered, 1.5) + p.subLevel * sub) * level;
    }
}
} // namespace samplegen
