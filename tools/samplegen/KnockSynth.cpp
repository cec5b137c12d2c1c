#include "tools/samplegen/CategorySynths.h"
#include "tools/samplegen/SynthKit.h"

// Knock basses: a sine thump whose pitch drops from a few times the note onto it within tens of
// milliseconds, a click of noise on top, a saturated body that carries the note and a tail.
namespace samplegen
{
namespace
{
struct KnockTraits
{
    explicit KnockTraits (Rng& r)
    {
        dropRatio = r.range (2.0, 4.5);
        dropTau = r.range (0.008, 0.03);
        punchTau = r.range (0.05, 0.14);
        bodyLevel = r.range (0.45, 0.7);
        t60 = r.range (1.0, 1.9);
        drive = r.range (2.0, 5.0);
        clickLevel = r.range (0.1, 0.3);
        clickMs = r.range (2.0, 7.0);
        clickHz = r.range (1500.0, 5000.0);
        toneLevel = r.range (0.2, 0.45);
        toneCutoffRatio = r.range (2.5, 5.0);
    }

    double dropRatio, dropTau, punchTau, bodyLevel, t60, drive, clickLevel, clickMs, clickHz;
    double toneLevel, toneCutoffRatio;
};

// An exponential fall from 1 that lands exactly on 0 after five time constants, so the thump's
// pitch arrives on the note instead of creeping towards it for the rest of the note.
double landing (double t, double tau)
{
    const double rest = std::exp (-5.0);
    return std::fmax (0.0, (fall (t, tau) - rest) / (1.0 - rest));
}
} // namespace

void renderKnock (const ZoneRequest& zone, SynthOutput& out)
{
    Rng rng (zone.presetSeed);
    const KnockTraits p (rng);
    Rng clickNoise (zone.presetSeed ^ (uint64_t) zone.midiNote);

    const double f0 = midiToHz (zone.midiNote);
    const double inc = f0 / zone.sampleRate;
    double thumpPhase = 0.0;
    BlepOscillator tone;
    LadderFilter toneFilter;
    toneFilter.setSampleRate (zone.sampleRate);
    StateVariableFilter clickFilter;
    clickFilter.setSampleRate (zone.sampleRate);
    const double clickSeconds = p.clickMs * 0.001;

    out.left.assign ((size_t) zone.numSamples, 0.0);
    for (int n = 0; n < zone.numSamples; ++n)
    {
        const double t = n / zone.sampleRate;
        const double frequency = f0 * (1.0 + (p.dropRatio - 1.0) * landing (t, p.dropTau));
        const double thump = std::sin (twoPi * thumpPhase);
        thumpPhase += frequency / zone.sampleRate;
        thumpPhase -= std::floor (thumpPhase);

        // a punch that settles onto the body within ~100 ms, then a long fall to silence
        const double amp = (p.bodyLevel + (1.0 - p.bodyLevel) * fall (t, p.punchTau)) * decay60 (t, p.t60);
        const double body = toneFilter.process (tone.saw (inc), f0 * p.toneCutoffRatio, 0.5, 1.0);

        double click = 0.0;
        if (t < clickSeconds)
            click = p.clickLevel * (1.0 - t / clickSeconds) * clickFilter.process (clickNoise.bipolar(), p.clickHz, 0.9).band * 3.0;

        out.left[(size_t) n] = saturate ((thump - p.toneLevel * body) * amp, p.drive) * attackRise (t, 0.0005) + click;
    }
}
} // namespace samplegen
