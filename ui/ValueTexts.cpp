/*
 * Converts values to display texts and typed texts back to values. The parsers trim the text, drop
 * a known unit and read the number left over; without a unit they assume hertz, milliseconds,
 * percent or decibels. Text with no leading number reads as 0 in that unit.
 */
#include "ui/ValueTexts.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace zlv
{
namespace
{
// The floor works both ways: a gain of 0 shows as -60.0 dB, and -60 or less is read back as a gain
// of 0.
constexpr float silenceDecibels = -60.0f;

// When `s` ends with the suffix, drops it and the white space before it.
bool dropSuffix (juce::String& s, const char* suffix)
{
    if (! s.endsWith (suffix))
        return false;
    s = s.dropLastCharacters ((int) std::strlen (suffix)).trim();
    return true;
}
} // namespace

juce::String frequencyToText (double hz)
{
    if (hz >= 1000.0)
        return juce::String (hz / 1000.0, 1) + " kHz";
    return juce::String (juce::roundToInt (hz)) + " Hz";
}

juce::String millisecondsToText (double milliseconds)
{
    if (milliseconds >= 1000.0)
        return juce::String (milliseconds / 1000.0, 2) + " s";
    return juce::String (juce::roundToInt (milliseconds)) + " ms";
}

juce::String percentToText (double proportion) { return juce::String (juce::roundToInt (proportion * 100.0)) + "%"; }

juce::String gainToDecibelText (double gain)
{
    return juce::String (juce::Decibels::gainToDecibels ((float) gain, silenceDecibels), 1) + " dB";
}

double frequencyTextToHz (const juce::String& text)
{
    auto s = text.trim().toLowerCase();
    double multiplier = 1.0;
    // The kilo forms come first because "2 khz" also ends in "hz"; dropping that alone would give
    // 2 and not 2000.
    if (dropSuffix (s, "khz") || dropSuffix (s, "k"))
        multiplier = 1000.0;
    else
        dropSuffix (s, "hz");
    return s.getDoubleValue() * multiplier;
}

double timeTextToMilliseconds (const juce::String& text)
{
    auto s = text.trim().toLowerCase();
    // Tested before the seconds, since "250 ms" also ends in "s" and would become 250000.
    if (dropSuffix (s, "ms"))
        return s.getDoubleValue();
    for (const auto* seconds : { "seconds", "secs", "sec", "s" })
        if (dropSuffix (s, seconds))
            return s.getDoubleValue() * 1000.0;
    return s.getDoubleValue();
}

double percentTextToValue (const juce::String& text)
{
    auto s = text.trim();
    dropSuffix (s, "%");
    return s.getDoubleValue() / 100.0;
}

double decibelTextToGain (const juce::String& text)
{
    auto s = text.trim().toLowerCase();
    dropSuffix (s, "db");
    return juce::Decibels::decibelsToGain ((float) s.getDoubleValue(), silenceDecibels);
}
} // namespace zlv
