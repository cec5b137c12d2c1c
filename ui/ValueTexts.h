#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The value texts of knobs and sliders and the parsers of what a user types into them. The
// parsers never fail: text without a finite number (NaN, infinities, 1e999 and no number at all)
// reads as 0, and the slider then limits the value to its range.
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
// "6 dB", "6dB" and "6" give 6, for a value kept in decibels.
double decibelTextToDecibels (const juce::String& text);
// A plain number such as "0.70".
double numberTextToValue (const juce::String& text);

// What a value box shows and how it reads what is typed into it. Installed as a pair, so that
// typing back the text a box shows gives back its value (a parameter attachment installs the
// parameter's own reader, which knows no units: the pair goes on after it).
struct KnobTexts
{
    juce::String (*toText) (double);
    double (*fromText) (const juce::String&);
};

inline constexpr KnobTexts frequencyTexts { frequencyToText, frequencyTextToHz };
inline constexpr KnobTexts millisecondsTexts { millisecondsToText, timeTextToMilliseconds };
inline constexpr KnobTexts percentTexts { percentToText, percentTextToValue };
inline constexpr KnobTexts decibelTexts { gainToDecibelText, decibelTextToGain };

// Installs the pair on the slider and shows its value in it.
void setValueTexts (juce::Slider& slider, const KnobTexts& texts);
} // namespace zlv
