#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace morva::test
{
// Writes `audio` as a 16-bit FLAC file, replacing what was there. False when it cannot be written.
bool writeFlacFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);

// Writes a 16-bit FLAC file holding numFrames frames of one constant value in every channel; the
// decoded value lies within 1/32768 of it (0.5 and its halvings come back exactly). False when
// the file cannot be written.
bool writeFlacZone (const juce::File& file, int numChannels, int numFrames, double sampleRate, float value);

// Overwrites the length (total samples per channel) that a FLAC file's stream header claims.
bool patchFlacClaimedLength (const juce::File& file, juce::uint64 totalSamples);

// Collects every line written through juce::Logger while it lives.
class LogCapture : private juce::Logger
{
public:
    LogCapture();
    ~LogCapture() override;

    const juce::StringArray& getLines() const noexcept { return lines; }

private:
    void logMessage (const juce::String& message) override;

    juce::Logger* previous = nullptr;
    juce::StringArray lines;
};
} // namespace morva::test
