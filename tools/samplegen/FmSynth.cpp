#include "tools/samplegen/CategorySynths.h"
#include "tools/samplegen/SynthKit.h"

// Two-operator FM basses: a sine carrier on the note, phase-modulated by a sine at a harmonic
// ratio (with optional self-feedback for a saw-like edge). The modulation index starts high and
// settles, so the attack is bright and metallic and the held note round.
namespace samplegen
{
namespace
{
constexpr double modulatorRatios[5] = { 1.0, 2.0, 3.0, 1.0, 4.0 };

struct FmTraits
{
    explicit FmTraits (Rng& r)
    {
        modulatorRatio = modulatorRatios[r.pick (5)];
        // a slightly detuned modulator makes the spectrum drift slowly; at ratios 1 and 2 one of
        // its sidebands would land a few cents from the fundamental and pull the note's pitch, so
        // only the higher ratios drift
        modulatorDetune = r.chance (0.3) ? centsToRatio (r.range (1.0, 4.0)) : 1.0;
        if (modulatorRatio < 3.0)
            modulatorDetune = 1.0;
        startIndex = r.range (2.0, 6.0);
        endIndex = r.range (0.3, 1.6);
        indexTau = r.range (0.06, 0.45);
        feedback = r.chance (0.4) ? r.range (0.1, 0.6) : 0.0;
        attack = r.range (0.001, 0.006);
        sustain = r.range (0.45, 0.9);
        settleTau = r.range (0.25, 1.2);
        subLevel = r.range (0.15, 0.45); // the weight under the metallic part
    }

    double modulatorRatio, modulatorDetune, startIndex, endIndex, indexTau, feedback;
    double attack, sustain, settleTau, subLevel;
};
} // namespace

void renderFm (const ZoneRequest& zone, SynthOutput& out)
{
    Rng rng (zone.presetSeed);
    const FmTraits p (rng);

    const double f0 = midiToHz (zone.midiNote);
    const double carrierInc = f0 / zone.sampleRate;
    const double modulatorInc = carrierInc * p.modulatorRatio * p.modulatorDetune;
    // less modulation in the upper zones keeps the sidebands inside the audible band
    const double indexScale = std::fmin (1.0, std::pow (midiToHz (60) / f0, 0.35));
    double carrierPhase = 0.0, modulatorPhase = 0.0, previousModulator = 0.0;

    out.left.assign ((size_t) zone.numSamples, 0.0);
    for (int n = 0; n < zone.numSamples; ++n)
    {
        const double t = n / zone.sampleRate;
        const double index = indexScale * (p.endIndex + (p.startIndex - p.endIndex) * fall (t, p.indexTau));
        const double modulator = std::sin (twoPi * modulatorPhase + p.feedback * previousModulator);
        previousModulator = modulator;
        const double carrier = std::sin (twoPi * carrierPhase + index * modulator);
        const double sub = std::sin (twoPi * carrierPhase);
        carrierPhase += carrierInc;
        carrierPhase -= std::floor (carrierPhase);
        modulatorPhase += modulatorInc;
        modulatorPhase -= std::floor (modulatorPhase);
        out.left[(size_t) n] = (carrier + p.subLevel * sub) * settleEnvelope (t, p.attack, p.sustain, p.settleTau);
    }
}
} // namespace samplegen
