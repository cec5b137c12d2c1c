/*
 * Makes sample zones with known content and measures the pitch of a signal. The zone set tunes
 * each sine with noteFrequency, so a measured pitch can be compared with that same value in cents.
 * measureFrequency reports 0 when it finds no pitch, which centsBetween turns into a huge
 * distance.
 */
#include "tests/support/SyntheticZones.h"

namespace morva::test
{
double noteFrequency (int note)
{
    // Note 69 gives 440 Hz, and 12 notes more double it: note 81 gives 880 Hz.
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}

SampleZone makeSineZone (int rootNote, double frequency, double sampleRate, double seconds, int numChannels)
{
    SampleZone zone;
    // Rounds down to whole samples: 2 s at 48000 Hz is 96000. loopEnd then lies one past the last
    // sample.
    const auto length = (int) (seconds * sampleRate);
    zone.samples.setSize (numChannels, length);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < length; ++i)
            zone.samples.setSample (channel, i,
                                    0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate));
    zone.sampleRate = sampleRate;
    zone.rootNote = rootNote;
    zone.loopStart = 0;
    zone.loopEnd = length;
    return zone;
}

SampleZone makeConstantZone (int rootNote, double sampleRate, int numSamples, bool loop)
{
    SampleZone zone;
    zone.samples.setSize (1, numSamples);
    juce::FloatVectorOperations::fill (zone.samples.getWritePointer (0), 0.5f, numSamples);
    zone.sampleRate = sampleRate;
    zone.rootNote = rootNote;
    zone.loopStart = 0;
    zone.loopEnd = numSamples;
    zone.setLooping (loop);
    return zone;
}

std::unique_ptr<BasslineZoneSet> makeSineZoneSet (const std::vector<int>& zoneIndices,
                                                  const std::vector<double>& zoneRates, double seconds)
{
    auto set = std::make_unique<BasslineZoneSet>();
    for (size_t i = 0; i < zoneIndices.size(); ++i)
    {
        const auto index = zoneIndices[i];
        const auto root = BasslineZoneSet::zoneRootNote (index);
        // zoneRates needs an entry for each index given; an index given twice keeps the later
        // zone.
        set->zones[(size_t) index] = makeSineZone (root, noteFrequency (root), zoneRates[i], seconds);
    }
    return set;
}

double measureFrequency (const float* samples, int numSamples, double sampleRate)
{
    double firstCrossing = -1.0, lastCrossing = -1.0;
    int crossings = 0;

    for (int i = 1; i < numSamples; ++i)
    {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
        {
            // Linear interpolation: from -0.25 to 0.75 the crossing lies 0.25 after sample i - 1.
            // The divisor is never zero, since the first sample is below zero and the second is
            // not.
            const auto t = (i - 1) + samples[i - 1] / (double) (samples[i - 1] - samples[i]);
            if (crossings == 0)
                firstCrossing = t;
            lastCrossing = t;
            ++crossings;
        }
    }

    if (crossings < 2)
        return 0.0;

    // n crossings span n - 1 periods: 11 crossings over 480 samples at 48000 Hz give 10 * 48000 /
    // 480 = 1000 Hz.
    return (crossings - 1) * sampleRate / (lastCrossing - firstCrossing);
}

double centsBetween (double measured, double expected)
{
    if (measured <= 0.0 || expected <= 0.0)
        return 1.0e6;
    return 1200.0 * std::log2 (measured / expected);
}
} // namespace morva::test
