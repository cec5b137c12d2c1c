/*
 * Builds FLAC files through JUCE's writer, rewrites the length field of a finished file in place,
 * and records log lines by taking over as the process-wide current logger.
 */
#include "tests/support/ZoneFiles.h"

namespace morva::test
{
bool writeFlacFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    // An output stream on an existing file starts at its end, so old content would stay in front.
    file.deleteFile();
    auto stream = file.createOutputStream();

    if (stream == nullptr)
        return false;

    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        flac.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), 16, {}, 0));

    if (writer == nullptr)
        return false;

    // Released only once a writer exists; on the early return above, the unique_ptr still frees
    // the stream.
    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

bool writeFlacZone (const juce::File& file, int numChannels, int numFrames, double sampleRate, float value)
{
    juce::AudioBuffer<float> buffer (numChannels, numFrames);

    for (int channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), value, numFrames);

    return writeFlacFile (file, buffer, sampleRate);
}

bool patchFlacClaimedLength (const juce::File& file, juce::uint64 totalSamples)
{
    juce::MemoryBlock data;

    // "fLaC", a 4-byte block header, then the stream info: the 36-bit length takes the low
    // nibble of byte 21 and bytes 22 to 25 of the file.
    if (! file.loadFileAsData (data) || data.getSize() < 26)
        return false;

    auto* bytes = static_cast<juce::uint8*> (data.getData());
    // The high nibble belongs to another field and is kept. For 0x123456789 the low nibble becomes
    // 1 and the next four bytes 23 45 67 89; bits above the 36th are dropped.
    bytes[21] = (juce::uint8) ((bytes[21] & 0xf0) | ((totalSamples >> 32) & 0x0f));

    for (int i = 0; i < 4; ++i)
        bytes[22 + i] = (juce::uint8) ((totalSamples >> (8 * (3 - i))) & 0xff);

    return file.replaceWithData (data.getData(), data.getSize());
}

LogCapture::LogCapture() : previous (juce::Logger::getCurrentLogger())
{
    juce::Logger::setCurrentLogger (this);
}

// Captures that overlap must end in reverse order, or a dead one is put back.
LogCapture::~LogCapture() { juce::Logger::setCurrentLogger (previous); }

void LogCapture::logMessage (const juce::String& message) { lines.add (message); }
} // namespace morva::test
