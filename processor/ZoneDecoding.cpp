/*
 * Turns a zone path into a filled zone by opening a format reader for it and decoding into a local
 * buffer, which is moved to the caller only once the read has succeeded, so a failure leaves the
 * caller's data as it was.
 */
#include "processor/ZoneDecoding.h"

#include <memory>
#include <new>

bool readWholeReaderIntoBuffer (juce::AudioFormatReader& reader, juce::AudioBuffer<float>& buffer)
{
    const auto channels = juce::jmax (1, (int) reader.numChannels);
    const auto length = reader.lengthInSamples;

    // Dividing the cap by the channel count avoids a product that could overflow. For stereo the
    // limit is 33554432 / 2 = 16777216 frames, so the casts of length to int below lose nothing.
    if (length <= 0 || length > ZoneDecoding::maxDecodedSamples / channels)
        return false;

    juce::AudioBuffer<float> decoded;

    try
    {
        // Cleared, so whatever the reader cannot deliver plays as silence, not as stale memory.
        decoded.setSize (channels, (int) length, false, true);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }

    if (! reader.read (&decoded, 0, (int) length, 0, true, true))
        return false;

    buffer = std::move (decoded);
    return true;
}

bool decodeZoneSample (SampleZone& zone, const juce::String& path, juce::AudioFormatManager& formatManager)
{
    if (path.isEmpty())
        return false;

    std::unique_ptr<juce::AudioFormatReader> reader (formatManager.createReaderFor (zoneFileFromPath (path)));

    if (reader == nullptr)
        return false;

    juce::AudioBuffer<float> decoded;

    if (! readWholeReaderIntoBuffer (*reader, decoded))
        return false;

    // Taken before the next line moves the samples out of decoded.
    zone.loopEnd = decoded.getNumSamples();
    zone.samples = std::move (decoded);
    zone.sampleRate = reader->sampleRate > 0.0 ? reader->sampleRate : 44100.0;
    zone.loopStart = 0;
    zone.name = zoneNameFromPath (path);
    return true;
}

juce::String zoneNameFromPath (const juce::String& path)
{
    // Without a separator both searches give -1, so the substring starts at 0 and keeps the whole
    // path.
    const auto lastSeparator = juce::jmax (path.lastIndexOfChar ('\\'),
                                           path.lastIndexOfChar (juce::File::getSeparatorChar()));
    return path.substring (lastSeparator + 1);
}

juce::File zoneFileFromPath (const juce::String& path)
{
    if (juce::File::isAbsolutePath (path))
        return juce::File (path);

    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}
