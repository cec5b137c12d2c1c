#include "tools/samplegen/CategorySynths.h"
#include "tools/samplegen/SynthKit.h"

// Plucked basses: a bright saw or pulse whose filter snaps shut within a fraction of a second,
// over a body that decays like a struck string; a little sub keeps the low end.
namespace samplegen
{
namespace
{
struct PluckTraits
{
    explicit PluckTraits (Rng& r)
    {
        pulseWidth = r.chance (0.4) ? r.range (0.2, 0.5) : 0.0;
        octaveLevel = r.chance (0.35) ? r.range (0.1, 0.3) : 0.0;
        subLevel = r.range (0.25, 0.7);
        startRatio = r.range (10.0, 40.0);
        endRatio = r.range (1.3, 3.0);
        filterTau = r.range (0.04, 0.28);
        resonance = r.range (0.3, 2.4);
        drive = r.range (1.0, 2.5);
        attack = r.range (0.0008, 0.003);
        t60 = r.range (0.9, 2.4);
        sustain = r.chance (0.5) ? r.range (0.05, 0.2) : 0.0;
    }

    double pulseWidth, octaveLevel, subLevel, startRatio, endRatio, filterTau, resonance, drive;
    double attack, t60, sustain;
};
} // namespace

void renderPluck (const ZoneRequest& zone, SynthOutput& out)
{
    Rng rng (zone.presetSeed);
    const PluckTraits p (rng);

    const double f0 = midiToHz (zone.midiNote);
    const double inc = f0 / zone.sampleRate;
    BlepOscillator osc, octave;
    LadderFilter filter;
    filter.setSampleRate (zone.sampleRate);

    out.left.assign ((size_t) zone.numSamples, 0.0);
    for (int n = 0; n < zone.numSamples; ++n)
    {
        const double t = n / zone.sampleRate;
        const double sub = fundamentalSine (osc.getPhase(), p.pulseWidth);
        double wave = p.pulseWidth > 0.0 ? osc.pulse (inc, p.pulseWidth) : osc.saw (inc);
        wave += p.octaveLevel * octave.saw (2.0 * inc);
        // the cutoff falls exponentially in pitch, like a plucked string losing its overtones
        const double cutoff = f0 * p.endRatio * std::pow (p.startRatio / p.endRatio, fall (t, p.filterTau));
        // the falling filter shapes the overtones only: the fundamental stays steady in pitch
        const double overtones = wave - fundamentalAmplitude (p.pulseWidth) * sub;
        const double tone = filter.process (0.6 * overtones, cutoff, p.resonance, p.drive)
                            + (p.subLevel + 0.6 * fundamentalAmplitude (p.pulseWidth)) * sub;
        // a fast string-like decay over a quieter tail that fades four times slower
        const double body = (1.0 - p.sustain) * decay60 (t, p.t60) + p.sustain * decay60 (t, 4.0 * p.t60);
        out.left[(size_t) n] = tone * attackRise (t, p.attack) * body;
    }
}
} // namespace samplegen
