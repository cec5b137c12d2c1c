#pragma once

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

// Shared pieces of the benchmark executable: zone files, test signals and the counters every
// audio benchmark reports.
namespace morva::bench
{
// Writes every zone file the preset names into the instrument's presets folder: 24-bit stereo
// FLAC at 44.1 kHz holding `seconds` of a bass tone at the zone's root with a little noise on top,
// so the files compress like recorded ones. Returns the files written.
juce::Array<juce::File> installPresetZones (const juce::String& presetId, double seconds = 4.0);

// The first preset in name order: the one the instrument loads when it starts.
juce::String firstPresetId();

// A stereo test signal: a 55 Hz bass tone with harmonics and a little noise, level about -6 dB.
void fillBassSignal (juce::AudioBuffer<float>& buffer, double sampleRate, juce::int64 startFrame);

// Reports how many times faster than real time the benchmark ran ("xRealTime") and the cost per
// sample frame ("ns/frame"), given the frames processed per iteration.
void reportAudioCounters (benchmark::State& state, double sampleRate, juce::int64 framesPerIteration);
} // namespace morva::bench
