#include "ui/ValueTexts.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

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

// The value of the number s begins with, in the box's terms. JUCE reads "nan", "inf" and
// "1e999" as numbers: a number that is not finite reads as 0, and so does one whose value is not
// (a thousand times 1e308), so nothing but a finite value ever reaches a slider.
template <typename ToValue>
double readValue (const juce::String& s, ToValue toValue)
{
    const auto number = s.getDoubleValue();
    const auto value = toValue (std::isfinite (number) ? number : 0.0);
    return std::isfinite (value) ? value : toValue (0.0);
}

double asIs (double number) { return number; }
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
    if (dropSuffix (s, "khz") || dropSuffix (s, "k"))
        return readValue (s, [] (double kilohertz) { return kilohertz * 1000.0; });
    dropSuffix (s, "hz");
    return readValue (s, asIs);
}

double timeTextToMilliseconds (const juce::String& text)
{
    auto s = text.trim().toLowerCase();
    if (dropSuffix (s, "ms"))
        return readValue (s, asIs);
    for (const auto* seconds : { "seconds", "secs", "sec", "s" })
        if (dropSuffix (s, seconds))
            return readValue (s, [] (double value) { return value * 1000.0; });
    return readValue (s, asIs);
}

double percentTextToValue (const juce::String& text)
{
    auto s = text.trim();
    dropSuffix (s, "%");
    return readValue (s, [] (double percent) { return percent / 100.0; });
}

double decibelTextToGain (const juce::String& text)
{
    auto s = text.trim().toLowerCase();
    dropSuffix (s, "db");
    return readValue (s, [] (double decibels) { return (double) juce::Decibels::decibelsToGain ((float) decibels, silenceDecibels); });
}

double decibelTextToDecibels (const juce::String& text)
{
    auto s = text.trim().toLowerCase();
    dropSuffix (s, "db");
    return readValue (s, [] (double decibels) { return (double) (float) decibels; });
}

double numberTextToValue (const juce::String& text) { return readValue (text.trim(), asIs); }

void setValueTexts (juce::Slider& slider, const KnobTexts& texts)
{
    slider.textFromValueFunction = texts.toText;
    slider.valueFromTextFunction = texts.fromText;
    slider.updateText();
}
} // namespace zlv
