#include "tools/samplegen/CategorySynths.h"
#include "tools/samplegen/SynthKit.h"

// Sustained sub basses: a strong fundamental under the darkly filtered overtones of a saw or pulse, with a short
// filter bloom at the start and a slow drift of the filter so long notes stay alive.
namespace samplegen
{
namespace
{
struct SustainTraits
{
    explicit SustainTraits (Rng& r)
    {
        style = r.pick (4);
        subLevel = r.range (0.7, 1.0);
        switch (style)
        {
            case 0: // round: almost pure sub with a breath of saw
                pulseWidth = 0.0; oscLevel = r.range (0.2, 0.35); cutoffRatio = r.range (1.6, 2.6); drive = r.range (1.1, 1.6); break;
            case 1: // warm saw
                pulseWidth = 0.0; oscLevel = r.range (0.4, 0.6); cutoffRatio = r.range (2.5, 4.5); drive = r.range (1.2, 2.0); break;
            case 2: // hollow pulse
                pulseWidth = r.range (0.3, 0.5); oscLevel = r.range (0.35, 0.55); cutoffRatio = r.range (3.0, 5.5); drive = r.range (1.2, 2.0); break;
            default: // driven: the sum is pushed into saturation for grit
                pulseWidth = r.chance (0.5) ? 0.0 : 0.5; oscLevel = r.range (0.35, 0.5); cutoffRatio = r.range (2.0, 3.5); drive = r.range (2.5, 4.0); break;
        }
        // low harmonics riding on the sub, like a warm amplifier
        second = r.range (0.03, 0.25);
        third = r.range (0.0, 0.15);
        resonance = r.range (0.0, 1.2);
        // most start firmly; some swell in
        attack = r.chance (0.25) ? r.range (0.03, 0.08) : r.range (0.003, 0.012);
        sustain = r.range (0.55, 0.95);
        settleTau = r.range (0.15, 0.6);
        bloom = r.range (0.5, 2.5);
        bloomTau = r.range (0.06, 0.3);
        driftRate = r.range (0.07, 0.25);
        driftDepth = r.range (0.03, 0.15);
        driftPhase = r.range (0.0, twoPi);
    }

    int style;
    double subLevel, oscLevel, pulseWidth = 0.0, cutoffRatio, drive, second, third, resonance;
    double attack, sustain, settleTau, bloom, bloomTau, driftRate, driftDepth, driftPhase;
};
} // namespace

void renderSustain (const ZoneRequest& zone, SynthOutput& out)
{
    Rng rng (zone.presetSeed);
    const SustainTraits p (rng);

    const double f0 = midiToHz (zone.midiNote);
    const double inc = f0 / zone.sampleRate;
    BlepOscillator osc;
    LadderFilter filter;
    filter.setSampleRate (zone.sampleRate);

    out.left.assign ((size_t) zone.numSamples, 0.0);
    for (int n = 0; n < zone.numSamples; ++n)
    {
        const double t = n / zone.sampleRate;
        const double angle = fundamentalAngle (osc.getPhase(), p.pulseWidth);
        const double sub = std::sin (angle);
        const double warmth = p.second * std::sin (2.0 * angle) + p.third * std::sin (3.0 * angle);
        const double wave = p.pulseWidth > 0.0 ? osc.pulse (inc, p.pulseWidth) : osc.saw (inc);
        const double cutoff = f0 * p.cutoffRatio * (1.0 + p.bloom * fall (t, p.bloomTau))
                              * (1.0 + p.driftDepth * std::sin (twoPi * p.driftRate * t + p.driftPhase));
        // only the overtones pass the moving filter; the fundamental comes straight from the sub,
        // so the filter's drifting phase never bends the pitch
        const double overtones = wave - fundamentalAmplitude (p.pulseWidth) * sub;
        const double filtered = filter.process (p.oscLevel * overtones, cutoff, p.resonance, 1.0);
        out.left[(size_t) n] = saturate (p.subLevel * (sub + warmth) + filtered, p.drive) * settleEnvelope (t, p.attack, p.sustain, p.settleTau);
    }
}
} // namespace samplegen
