#pragma once

#include <juce_core/juce_core.h>

// The value texts of knobs and sliders and the parsers of what a user types into them. The
// parsers never fail: text without a number reads as 0, and the slider then limits the value to
// its range.
namespace zlv
{
// "440 Hz" below 1000, "1.5 kHz" from 1000 on.
juce::String frequencyToText (double hz);
// "12 ms" below 1000, "1.50 s" from 1000 on.
juce::String millisecondsToText (double milliseconds);
// 0.5 reads "50%".
juce::String percentToText (double proportion);
// A gain as decibels with one decimal, "-60.0 dB" at silence.
juce::String gainToDecibelText (double gain);

// "1.2k", "1.2 kHz", "300 Hz" and "300" are all understood.
double frequencyTextToHz (const juce::String& text);
// "250", "250ms", "1.5 s", "2 sec", "2 secs", "2 seconds", in any case.
double timeTextToMilliseconds (const juce::String& text);
// "50%" and "50" both give 0.5.
double percentTextToValue (const juce::String& text);
// "-6 dB" gives 0.501; -60 dB and below give 0.
double decibelTextToGain (const juce::String& text);
} // namespace zlv
