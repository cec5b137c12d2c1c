#include "tools/samplegen/CategorySynths.h"
#include "tools/samplegen/SynthKit.h"

// Resonant basses: a saw or pulse with one or two narrow resonant peaks, formant-like, that sit
// above the note and wander a little, over a low-passed body and a sub.
namespace samplegen
{
namespace
{
struct ResoTraits
{
    explicit ResoTraits (Rng& r)
    {
        pulseWidth = r.chance (0.5) ? r.range (0.25, 0.5) : 0.0;
        peakRatio = r.range (2.5, 6.0);
        secondPeakRatio = r.chance (0.5) ? r.range (1.6, 2.4) : 0.0;
        q = r.range (6.0, 14.0);
        peakLevel = r.range (0.6, 1.0);
        bodyCutoffRatio = r.range (1.5, 3.0);
        wanderRate = r.range (0.2, 0.6);
        wanderDepth = r.range (0.05, 0.2);
        peakSweep = r.range (0.3, 1.5);
        peakSweepTau = r.range (0.08, 0.3);
        subLevel = r.range (0.3, 0.6);
        attack = r.range (0.002, 0.01);
        sustain = r.range (0.6, 0.9);
        settleTau = r.range (0.2, 0.8);
    }

    double pulseWidth, peakRatio, secondPeakRatio, q, peakLevel, bodyCutoffRatio, wanderRate, wanderDepth;
    double peakSweep, peakSweepTau, subLevel, attack, sustain, settleTau;
};
} // namespace

void renderReso (const ZoneRequest& zone, SynthOutput& out)
{
    Rng rng (zone.presetSeed);
    const ResoTraits p (rng);

    const double f0 = midiToHz (zone.midiNote);
    const double inc = f0 / zone.sampleRate;
    BlepOscillator osc;
    StateVariableFilter peak, secondPeak;
    peak.setSampleRate (zone.sampleRate);
    secondPeak.setSampleRate (zone.sampleRate);
    LadderFilter body;
    body.setSampleRate (zone.sampleRate);
    // the peaks stay in the range a voice's formants would, whatever the zone
    const double peakCeiling = 9000.0;

    out.left.assign ((size_t) zone.numSamples, 0.0);
    for (int n = 0; n < zone.numSamples; ++n)
    {
        const double t = n / zone.sampleRate;
        const double sub = fundamentalSine (osc.getPhase(), p.pulseWidth);
        const double wave = p.pulseWidth > 0.0 ? osc.pulse (inc, p.pulseWidth) : osc.saw (inc);
        const double move = (1.0 + p.wanderDepth * std::sin (twoPi * p.wanderRate * t)) * (1.0 + p.peakSweep * fall (t, p.peakSweepTau));
        const double peakHz = std::fmin (f0 * p.peakRatio * move, peakCeiling);
        // band outputs scaled to unity gain at the peak, then lifted over the body
        double resonant = peak.process (wave, peakHz, p.q).band / p.q;
        if (p.secondPeakRatio > 0.0)
            resonant += 0.6 * secondPeak.process (wave, std::fmin (peakHz * p.secondPeakRatio, peakCeiling), p.q).band / p.q;
        resonant *= 2.5;
        const double low = body.process (0.5 * wave + p.subLevel * sub, f0 * p.bodyCutoffRatio, 0.3, 1.0);
        out.left[(size_t) n] = saturate (low + p.peakLevel * resonant, 1.4) * settleEnvelope (t, p.attack, p.sustain, p.settleTau);
    }
}
} // namespace samplegen
