#include "tools/samplegen/CategorySynths.h"
#include "tools/samplegen/SynthKit.h"

#include <algorithm>

// Organ basses: tonewheel-style drawbar registrations (sines at the harmonic footages), a key
// click, optional percussion on the second or third harmonic, and a rotary-speaker movement that
// sweeps the upper and the lower partials around the stereo field at different speeds.
namespace samplegen
{
namespace
{
// harmonic of each drawbar, from 8' (the fundamental) up to 1'
constexpr int drawbarHarmonics[7] = { 1, 2, 3, 4, 5, 6, 8 };

// bass registrations, drawbar levels 0..8 (8' 4' 2 2/3' 2' 1 3/5' 1 1/3' 1')
constexpr int registrations[6][7] = {
    { 8, 8, 6, 0, 0, 0, 0 },
    { 8, 0, 8, 0, 0, 0, 6 },
    { 8, 8, 8, 6, 0, 0, 0 },
    { 8, 6, 4, 4, 2, 2, 2 },
    { 8, 4, 0, 5, 0, 0, 3 },
    { 8, 7, 5, 3, 3, 4, 4 },
};

struct OrganTraits
{
    explicit OrganTraits (Rng& r)
    {
        const int chosen = r.pick (6);
        for (int i = 0; i < 7; ++i)
        {
            int setting = registrations[chosen][i];
            if (i > 0 && setting > 0)
                setting = std::max (1, std::min (8, setting + r.pick (3) - 1));
            // each drawbar step is 3 dB
            levels[i] = setting == 0 ? 0.0 : std::pow (10.0, -3.0 * (8 - setting) / 20.0);
            phases[i] = r.unit();
        }
        percussionHarmonic = r.chance (0.6) ? 2 + r.pick (2) : 0;
        percussionLevel = r.range (0.3, 0.6);
        percussionTau = r.range (0.12, 0.35);
        clickLevel = r.range (0.06, 0.2);
        clickMs = r.range (2.0, 5.0);
        const bool fastRotor = r.chance (0.3);
        hornRate = fastRotor ? r.range (5.6, 6.8) : r.range (0.7, 1.2);
        drumRate = hornRate * r.range (0.82, 0.92);
        hornDepth = r.range (0.35, 0.6);
        drumDepth = r.range (0.15, 0.3);
        drive = r.range (1.0, 2.2);
    }

    double levels[7] {}, phases[7] {};
    int percussionHarmonic;
    double percussionLevel, percussionTau, clickLevel, clickMs;
    double hornRate, drumRate, hornDepth, drumDepth, drive;
};
} // namespace

void renderOrgan (const ZoneRequest& zone, SynthOutput& out)
{
    Rng rng (zone.presetSeed);
    const OrganTraits p (rng);
    Rng clickNoise (zone.presetSeed ^ (uint64_t) zone.midiNote);

    const double f0 = midiToHz (zone.midiNote);
    // drawbars that would sound above the audible band are silent, as on a real tonewheel set
    double partialLevel[7];
    for (int i = 0; i < 7; ++i)
        partialLevel[i] = drawbarHarmonics[i] * f0 < 18000.0 ? p.levels[i] : 0.0;

    // the same drive for a thin and a full registration: scale by the drawbars' total
    double totalLevel = 0.0;
    for (auto level : partialLevel)
        totalLevel += level;
    const double registrationGain = 0.8 / totalLevel;

    StateVariableFilter clickFilter;
    clickFilter.setSampleRate (zone.sampleRate);
    const double clickSeconds = p.clickMs * 0.001;

    out.left.assign ((size_t) zone.numSamples, 0.0);
    out.right.assign ((size_t) zone.numSamples, 0.0);
    for (int n = 0; n < zone.numSamples; ++n)
    {
        const double t = n / zone.sampleRate;
        double lower = 0.0, upper = 0.0;
        for (int i = 0; i < 7; ++i)
        {
            if (partialLevel[i] == 0.0)
                continue;
            const double s = partialLevel[i] * std::sin (twoPi * (drawbarHarmonics[i] * f0 * t + p.phases[i]));
            (drawbarHarmonics[i] <= 2 ? lower : upper) += s;
        }
        if (p.percussionHarmonic > 0)
            // percussion sounds on the same tonewheel as that harmonic's drawbar, so in phase with it
            upper += p.percussionLevel * fall (t, p.percussionTau)
                     * std::sin (twoPi * (p.percussionHarmonic * f0 * t + p.phases[p.percussionHarmonic - 1]));

        // key click: a few milliseconds of band-passed noise as the contacts close
        double click = 0.0;
        if (t < clickSeconds)
        {
            const double shape = std::sin (0.5 * twoPi * t / clickSeconds);
            click = p.clickLevel * shape * clickFilter.process (clickNoise.bipolar(), 2500.0, 1.5).band * 4.0;
        }

        const double hornL = 1.0 + p.hornDepth * std::sin (twoPi * p.hornRate * t);
        const double hornR = 1.0 - p.hornDepth * std::sin (twoPi * p.hornRate * t);
        const double drumL = 1.0 + p.drumDepth * std::sin (twoPi * p.drumRate * t + 1.0);
        const double drumR = 1.0 - p.drumDepth * std::sin (twoPi * p.drumRate * t + 1.0);
        const double level = attackRise (t, 0.004) * registrationGain;
        out.left[(size_t) n] = saturate ((lower * drumL + upper * hornL) * level + click, p.drive);
        out.right[(size_t) n] = saturate ((lower * drumR + upper * hornR) * level + click, p.drive);
    }
}
} // namespace samplegen
