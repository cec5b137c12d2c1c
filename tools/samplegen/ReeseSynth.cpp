#include "tools/samplegen/CategorySynths.h"
#include "tools/samplegen/SynthKit.h"

// Reese basses: detuned saw pairs that beat slowly against each other, a different pair on each
// side so the beating moves across the stereo field, over a centred sub and a drifting filter.
namespace samplegen
{
namespace
{
struct ReeseTraits
{
    explicit ReeseTraits (Rng& r)
    {
        detuneCents = r.range (7.0, 20.0);
        sideSpread = r.range (0.65, 0.9);
        centreLevel = r.chance (0.5) ? r.range (0.3, 0.6) : 0.0;
        subLevel = r.range (0.25, 0.5);
        cutoffRatio = r.range (4.0, 10.0);
        resonance = r.range (0.4, 2.0);
        drive = r.range (1.5, 3.0);
        lfoRate = r.range (0.12, 0.45);
        lfoDepth = r.range (0.2, 0.5);
        attack = r.range (0.005, 0.04);
        for (auto& phase : phases)
            phase = r.unit();
    }

    double detuneCents, sideSpread, centreLevel, subLevel, cutoffRatio, resonance, drive;
    double lfoRate, lfoDepth, attack;
    double phases[5] {};
};
} // namespace

void renderReese (const ZoneRequest& zone, SynthOutput& out)
{
    Rng rng (zone.presetSeed);
    const ReeseTraits p (rng);

    const double f0 = midiToHz (zone.midiNote);
    const double inc = f0 / zone.sampleRate;
    // fewer cents higher up, so the beating stays slow in every zone
    const double half = 0.5 * p.detuneCents * std::sqrt (midiToHz (60) / f0);
    // left pair spans the full detune, right pair a narrower, lopsided one: two beat rates
    const double incs[4] = { inc * centsToRatio (-half), inc * centsToRatio (half),
                             inc * centsToRatio (-half * p.sideSpread), inc * centsToRatio (half * (2.0 - p.sideSpread)) };
    BlepOscillator saws[4], centre, sub;
    for (int i = 0; i < 4; ++i)
        saws[i].setPhase (p.phases[i]);
    centre.setPhase (p.phases[4]);
    LadderFilter filters[2];
    for (auto& f : filters)
        f.setSampleRate (zone.sampleRate);

    out.left.assign ((size_t) zone.numSamples, 0.0);
    out.right.assign ((size_t) zone.numSamples, 0.0);
    for (int n = 0; n < zone.numSamples; ++n)
    {
        const double t = n / zone.sampleRate;
        const double mid = p.centreLevel * centre.saw (inc);
        const double low = p.subLevel * sub.sine (inc);
        const double leftSaws = 0.5 * (saws[0].saw (incs[0]) + saws[1].saw (incs[1])) + mid;
        const double rightSaws = 0.5 * (saws[2].saw (incs[2]) + saws[3].saw (incs[3])) + mid;
        const double level = attackRise (t, p.attack);
        const double lfo = std::sin (twoPi * p.lfoRate * t);
        const double cutoffLeft = f0 * p.cutoffRatio * (1.0 + p.lfoDepth * lfo);
        const double cutoffRight = f0 * p.cutoffRatio * (1.0 - p.lfoDepth * lfo);
        // the grit comes after the filter, where the beating saws drive it hardest
        out.left[(size_t) n] = (saturate (filters[0].process (leftSaws, cutoffLeft, p.resonance, 1.0), p.drive) + low) * level;
        out.right[(size_t) n] = (saturate (filters[1].process (rightSaws, cutoffRight, p.resonance, 1.0), p.drive) + low) * level;
    }
}
} // namespace samplegen
