#pragma once

#include "processor/BasslineZoneSet.h"

/** Reading zone sample files through the processor's format manager.

    A file header is untrusted input: a corrupt or hostile one may claim any length, so decoding
    refuses anything above maxDecodedSamples (frames x channels, far above any real zone) instead
    of allocating it, and an allocation that fails anyway is a decode failure too. */
namespace ZoneDecoding
{
    /** 32 million samples: about 3 minutes of stereo at 96 kHz. */
    constexpr juce::int64 maxDecodedSamples = 32 * 1024 * 1024;
}

/** Reads every sample of the reader, from its first, into a buffer of its channel count (at least
    one) by its length. False, leaving the buffer untouched, when the reader reports no samples, a
    length above the cap, when the buffer cannot be allocated, or when the reader fails. */
bool readWholeReaderIntoBuffer (juce::AudioFormatReader& reader, juce::AudioBuffer<float>& buffer);

/** Decodes the file at path into the zone: its samples, rate (44100 when the file gives none), loop
    points 0 and its length, and its file name. The root note and loop flag stay. False, with the
    zone unchanged, when no registered format reads the file or it holds no samples. */
bool decodeZoneSample (SampleZone& zone, const juce::String& path, juce::AudioFormatManager& formatManager);

/** The file name part of a zone path: the text after its last separator (the whole path when it
    has none). Backslashes count as separators on every platform. */
juce::String zoneNameFromPath (const juce::String& path);

/** The file a zone path names; a relative path counts from the working directory. */
juce::File zoneFileFromPath (const juce::String& path);
