#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <atomic>

/** One recorded zone of a preset: a whole decoded sample file and the note it plays unshifted at.

    The loop flag is the only field that changes while the audio thread reads the zone (a state
    restore switches it), so it is a relaxed atomic; everything else is written before the zone set
    is handed to the audio thread and never afterwards. */
class SampleZone
{
public:
    SampleZone() = default;

    /** Moves the buffer and copies the other fields; a move assignment exchanges the names. */
    SampleZone (SampleZone&& other) noexcept;
    SampleZone& operator= (SampleZone&& other) noexcept;

    int getNumSamples() const noexcept   { return samples.getNumSamples(); }
    int getNumChannels() const noexcept  { return samples.getNumChannels(); }
    bool hasSamples() const noexcept     { return getNumSamples() > 0; }

    bool isLooping() const noexcept            { return loop.load (std::memory_order_relaxed); }
    void setLooping (bool shouldLoop) noexcept { loop.store (shouldLoop, std::memory_order_relaxed); }

    /** Linear interpolation between the sample at the integer part of position and the next one
        (the last one repeats); 0 outside the sample. Never wraps to the loop start. A channel
        beyond the zone's last channel reads the last channel. */
    float getInterpolatedSample (int channel, double position) const noexcept;

    juce::AudioBuffer<float> samples;   // every channel of the file
    double sampleRate = 44100.0;
    int rootNote = 60;
    std::atomic<bool> loop { false };
    int loopStart = 0;
    int loopEnd = 0;
    juce::String name;                  // the file name of the decoded file
};

/** The up to four zones of one preset, each rooted at a fixed note: C4 (48), the root zone (60),
    C6 (72) and C7 (84). The root zone always holds samples after a successful load; the others
    may be empty, and notes in their range then play the nearest recorded zone. */
class BasslineZoneSet
{
public:
    static constexpr int numZones = 4;
    static constexpr int c4ZoneIndex = 0;
    static constexpr int rootZoneIndex = 1;
    static constexpr int c6ZoneIndex = 2;
    static constexpr int c7ZoneIndex = 3;

    /** The fixed root note of each zone index. */
    static constexpr int zoneRootNote (int index) noexcept { return 48 + 12 * index; }

    /** Index of the zone holding samples whose root lies nearest to the note (the lower index on
        a tie), or the root zone's index when no zone holds samples. */
    int nearestZone (int note) const noexcept;

    /** Decodes a preset's files into this set. Fails, leaving the set exactly as it was, when the
        root file does not decode; otherwise replaces all four zones (zones whose file is missing
        or undecodable become empty) and returns true. Empty paths name zones the preset lacks. */
    bool loadZones (const juce::String& c4Path, const juce::String& mainPath,
                    const juce::String& c6Path, const juce::String& c7Path,
                    const juce::String& presetName, juce::AudioFormatManager& formatManager);

    /** Decodes an optional zone's file. A missing file (or an empty path) is skipped silently; a
        file that is present but does not decode is skipped with one line in the log. */
    static bool loadOptionalZone (SampleZone& zone, const juce::String& path,
                                  const juce::String& presetName, const juce::String& label,
                                  juce::AudioFormatManager& formatManager);

    /** Switches looping on or off for every zone that holds samples. */
    void setLooping (bool shouldLoop) noexcept;

    std::array<SampleZone, numZones> zones;   // C4, root, C6, C7
};

/** The zone a note plays (see BasslineZoneSet::nearestZone); never null. */
const SampleZone* findNearestZone (const BasslineZoneSet& zoneSet, int note) noexcept;
