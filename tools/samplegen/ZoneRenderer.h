#pragma once

#include "tools/samplegen/CategorySynths.h"

#include <juce_audio_basics/juce_audio_basics.h>

// Renders one zone of one preset: picks the category's synth, seeds it from the preset id,
// renders oversampled and masters the result into the file's format (44.1 kHz, float).
namespace samplegen
{
constexpr double fileSampleRate = 44100.0;

struct CategoryVoice
{
    const char* category;
    double fullSeconds; // long enough that a held note does not run out in normal playing
    bool stereo;        // categories whose movement lives in the stereo field
    void (*synth) (const ZoneRequest&, SynthOutput&);
};

// The voice of a category name, or null for a name the generator does not know.
const CategoryVoice* findCategoryVoice (const juce::String& category);

// Seeds every random choice of a preset; the same id always gives the same sound.
uint64_t seedForPresetId (const juce::String& presetId);

// seconds <= 0 renders the category's full length; a shorter length renders the same note at
// the same level, cut there with the usual end fade.
juce::AudioBuffer<float> renderZone (const CategoryVoice& voice, const juce::String& presetId, int midiNote, double seconds);
} // namespace samplegen
