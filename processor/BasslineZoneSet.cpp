/*
 * Keeps a preset's decoded samples by zone, picks the zone for a note and reads interpolated
 * values from it. loadZones fills the set, root first, then the other three through
 * loadOptionalZone; nearestZone and findNearestZone choose among the zones afterwards. Holding
 * samples is what makes a zone eligible, so a skipped file needs no flag of its own.
 */
#include "processor/BasslineZoneSet.h"

#include "processor/ZoneDecoding.h"

#include <cstdlib>

// Written out by hand because std::atomic can be neither copied nor moved, so the loop flag's
// value is loaded and carried over. A new field has to be added here and in the move assignment.
SampleZone::SampleZone (SampleZone&& other) noexcept
    : samples (std::move (other.samples)),
      sampleRate (other.sampleRate),
      rootNote (other.rootNote),
      loop (other.isLooping()),
      loopStart (other.loopStart),
      loopEnd (other.loopEnd),
      name (std::move (other.name))
{
}

SampleZone& SampleZone::operator= (SampleZone&& other) noexcept
{
    samples = std::move (other.samples);
    sampleRate = other.sampleRate;
    rootNote = other.rootNote;
    setLooping (other.isLooping());
    loopStart = other.loopStart;
    loopEnd = other.loopEnd;
    name.swapWith (other.name);
    return *this;
}

float SampleZone::getInterpolatedSample (int channel, double position) const noexcept
{
    const auto numChannels = getNumChannels();
    const auto numSamples = getNumSamples();

    // The last test also catches an empty zone, since a position of 0 is already at its length of
    // 0.
    if (numChannels <= 0 || position < 0.0 || position >= (double) numSamples)
        return 0.0f;

    const auto index = (int) position;
    const auto* data = samples.getReadPointer (juce::jlimit (0, numChannels - 1, channel));
    const auto s0 = data[index];
    const auto s1 = data[juce::jmin (index + 1, numSamples - 1)];
    // Position 2.25 between the values 0.4 and 0.8 gives 0.4 + 0.4 * 0.25 = 0.5.
    return s0 + (s1 - s0) * (float) (position - (double) index);
}

int BasslineZoneSet::nearestZone (int note) const noexcept
{
    int best = rootZoneIndex;
    int bestDistance = -1;

    for (int index = 0; index < numZones; ++index)
    {
        if (! zones[(size_t) index].hasSamples())
            continue;

        // Note 67 lies 7 from root 60 and 5 from root 72, so it plays index 2, or index 1 when C6
        // is empty.
        const auto distance = std::abs (note - zoneRootNote (index));

        // Strictly nearer only: on a tie the lower index, found first, keeps the note.
        if (bestDistance < 0 || distance < bestDistance)
        {
            best = index;
            bestDistance = distance;
        }
    }

    return best;
}

const SampleZone* findNearestZone (const BasslineZoneSet& zoneSet, int note) noexcept
{
    // Points into the set itself, so it is valid only while the set lives, and a later loadZones
    // changes the zone behind it.
    return &zoneSet.zones[(size_t) zoneSet.nearestZone (note)];
}

bool BasslineZoneSet::loadZones (const juce::String& c4Path, const juce::String& mainPath,
                                 const juce::String& c6Path, const juce::String& c7Path,
                                 const juce::String& presetName, juce::AudioFormatManager& formatManager)
{
    // Decoded into a local first, so a failure returns before any zone has been touched.
    SampleZone root;

    if (! decodeZoneSample (root, mainPath, formatManager))
        return false;

    root.rootNote = zoneRootNote (rootZoneIndex);
    zones[rootZoneIndex] = std::move (root);

    struct OptionalZone { int index; const juce::String& path; const char* label; };

    for (const auto& optional : { OptionalZone { c4ZoneIndex, c4Path, "C4" },
                                  OptionalZone { c6ZoneIndex, c6Path, "C6" },
                                  OptionalZone { c7ZoneIndex, c7Path, "C7" } })
    {
        auto& zone = zones[(size_t) optional.index];
        // Emptied before loading, so a zone the new preset lacks does not keep the previous
        // preset's samples.
        zone = SampleZone();

        if (loadOptionalZone (zone, optional.path, presetName, optional.label, formatManager))
            zone.rootNote = zoneRootNote (optional.index);
    }

    return true;
}

bool BasslineZoneSet::loadOptionalZone (SampleZone& zone, const juce::String& path,
                                        const juce::String& presetName, const juce::String& label,
                                        juce::AudioFormatManager& formatManager)
{
    if (path.isEmpty() || ! zoneFileFromPath (path).existsAsFile())
        return false;

    if (decodeZoneSample (zone, path, formatManager))
        return true;

    juce::Logger::writeToLog ("[BasslineZoneSet] \"" + presetName + "\": " + label
                              + " zone failed to decode -- skipped; the nearest recorded zone will cover that range instead.");
    return false;
}

void BasslineZoneSet::setLooping (bool shouldLoop) noexcept
{
    for (auto& zone : zones)
        if (zone.hasSamples())
            zone.setLooping (shouldLoop);
}
