#include "tools/samplegen/CategorySynths.h"
#include "tools/samplegen/SynthKit.h"

// Fifth basses: the root and a tempered fifth above it (sometimes an octave too) through one
// filter, so every key plays a power chord; the root's fundamental and sub pass beside the
// filter, steady in pitch, and keep the note unmistakable.
namespace samplegen
{
namespace
{
struct FifthTraits
{
    // The order of the draws is part of the sound: adding or moving one changes the traits after
    // it for the same seed.
    explicit FifthTraits (Rng& r)
    {
        // Zero selects the saw in renderFifth.
        pulseWidth = r.chance (0.45) ? r.range (0.3, 0.5) : 0.0;
        fifthLevel = r.range (0.45, 0.8);
        octaveLevel = r.chance (0.35) ? r.range (0.1, 0.3) : 0.0;
        subLevel = r.range (0.4, 0.7);
        cutoffRatio = r.range (3.0, 7.0);
        bloom = r.range (0.5, 3.0);
        bloomTau = r.range (0.08, 0.45);
        resonance = r.range (0.3, 1.8);
        drive = r.range (1.2, 2.5);
        attack = r.range (0.002, 0.008);
        sustain = r.range (0.6, 0.9);
        settleTau = r.range (0.2, 0.7);
        fifthPhase = r.unit();
    }

    double pulseWidth, fifthLevel, octaveLevel, subLevel, cutoffRatio, bloom, bloomTau, resonance;
    double drive, attack, sustain, settleTau, fifthPhase;
};
} // namespace

void renderFifth (const ZoneRequest& zone, SynthOutput& out)
{
    Rng rng (zone.presetSeed);
    const FifthTraits p (rng);

    const double f0 = midiToHz (zone.midiNote);
    const double inc = f0 / zone.sampleRate;
    const double fifthInc = inc * centsToRatio (700.0);
    BlepOscillator root, fifth, octave;
    fifth.setPhase (p.fifthPhase);
    LadderFilter filter;
    filter.setSampleRate (zone.sampleRate);
    // what the filter passes far below its cutoff: the fundamental keeps its level beside the overtones
    const double passGain = (1.0 + 0.5 * p.resonance) / (1.0 + p.resonance);

    auto wave = [&p] (BlepOscillator& osc, double increment)
    {
        return p.pulseWidth > 0.0 ? osc.pulse (increment, p.pulseWidth) : osc.saw (increment);
    };

    out.left.assign ((size_t) zone.numSamples, 0.0);
    for (int n = 0; n < zone.numSamples; ++n)
    {
        const double t = n / zone.sampleRate;
        const double sub = fundamentalSine (root.getPhase(), p.pulseWidth);
        // the root's fundamental goes round the blooming filter, whose moving phase would bend it
        const double fundamental = (0.5 * fundamentalAmplitude (p.pulseWidth) + p.subLevel) * sub;
        double overtones = 0.5 * wave (root, inc) - 0.5 * fundamentalAmplitude (p.pulseWidth) * sub
                           + 0.5 * p.fifthLevel * wave (fifth, fifthInc);
        overtones += p.octaveLevel * octave.saw (2.0 * inc);
        const double cutoff = f0 * p.cutoffRatio * (1.0 + p.bloom * fall (t, p.bloomTau));
        const double tone = filter.process (overtones, cutoff, p.resonance, p.drive) + passGain * fundamental;
        out.left[(size_t) n] = tone * settleEnvelope (t, p.attack, p.sustain, p.settleTau);
    }
}
} // namespace samplegen
