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
        resonance = r.range (3.0, 3.6);
        drive = r.range (1.5, 3.5);
        baseRatio = r.range (1.5, 3.0);
        accentRatio = r.range (4.0, 10.0);
        accentTau = r.range (0.12, 0.35);
        sweepOctaves = r.range (1.5, 2.8);
        sweepPeriod = r.range (2.0, 4.0);
        sustain = r.range (0.7, 0.9);
        settleTau = r.range (0.2, 0.8);
        subLevel = r.range (0.15, 0.4);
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
        const double cutoff = f0 * p.baseRatio * std::pow (2.0, p.sweepOctaves * sweep)
                              * (1.0 + (p.accentRatio - 1.0) * fall (t, p.accentTau));
        const double filtered = filter.process (0.7 * wave, cutoff, p.resonance, p.drive);
        const double level = settleEnvelope (t, 0.002, p.sustain, p.settleTau);
        out.left[(size_t) n] = (saturate (filtered, 1.5) + p.subLevel * sub) * level;
    }
}
} // namespace samplegen
