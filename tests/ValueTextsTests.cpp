/*
 * Tables of inputs and expected results pin down the conversions between values and their display
 * texts, in both directions; each row carries a pointer to the function it tests, so one loop
 * serves all units.
 */
#include <gtest/gtest.h>

#include "ui/ValueTexts.h"

TEST (ValueTexts, ValuesReadAsTheirTexts)
{
    struct Case
    {
        juce::String (*toText) (double);
        double value;
        const char* text;
    };
    // The unit is chosen before rounding, so 999.6 reads 1000 Hz and not 1.0 kHz. Whole
    // milliseconds round halves to the even number: 0.5 gives 0, 2.5 gives 2 and 999.5 gives 1000.
    // A gain of 0.0009 would be about -60.9 dB and reads as the floor of -60 dB, as do zero and
    // negative gains.
    const Case cases[] = {
        { zlv::frequencyToText, 440.0, "440 Hz" },
        { zlv::frequencyToText, 999.6, "1000 Hz" },
        { zlv::frequencyToText, 1000.0, "1.0 kHz" },
        { zlv::frequencyToText, 1500.0, "1.5 kHz" },
        { zlv::frequencyToText, 20000.0, "20.0 kHz" },
        { zlv::millisecondsToText, 12.4, "12 ms" },
        { zlv::millisecondsToText, 999.5, "1000 ms" },
        { zlv::millisecondsToText, 0.5, "0 ms" },
        { zlv::millisecondsToText, 2.5, "2 ms" },
        { zlv::millisecondsToText, 1500.0, "1.50 s" },
        { zlv::percentToText, 0.5, "50%" },
        { zlv::percentToText, 1.0, "100%" },
        { zlv::gainToDecibelText, 1.0, "0.0 dB" },
        { zlv::gainToDecibelText, 0.5, "-6.0 dB" },
        { zlv::gainToDecibelText, 0.0, "-60.0 dB" },
        { zlv::gainToDecibelText, 0.0009, "-60.0 dB" },
        { zlv::gainToDecibelText, -1.0, "-60.0 dB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.toText (c.value), c.text) << c.value;
}

TEST (ValueTexts, TypedTextsReadAsTheirValues)
{
    struct Case
    {
        double (*parse) (const juce::String&);
        const char* text;
        double value;
    };
    // A bare number is taken as Hz, milliseconds, percent or decibels. Text without a number gives
    // 0, except for decibels, where it gives gain 1, the same as 0 dB. At the floor of -60 dB the
    // gain is 0, while -59.9 still gives 10^(-59.9 / 20) = 0.0010116.
    const Case cases[] = {
        { zlv::frequencyTextToHz, "1.2k", 1200.0 },
        { zlv::frequencyTextToHz, " 1.2 kHz ", 1200.0 },
        { zlv::frequencyTextToHz, "300 Hz", 300.0 },
        { zlv::frequencyTextToHz, "300", 300.0 },
        { zlv::frequencyTextToHz, "abc", 0.0 },
        { zlv::timeTextToMilliseconds, "1.5 s", 1500.0 },
        { zlv::timeTextToMilliseconds, "250", 250.0 },
        { zlv::timeTextToMilliseconds, "250ms", 250.0 },
        { zlv::timeTextToMilliseconds, "2 secs", 2000.0 },
        { zlv::timeTextToMilliseconds, "2 SEC", 2000.0 },
        { zlv::timeTextToMilliseconds, "2 seconds", 2000.0 },
        { zlv::timeTextToMilliseconds, "abc", 0.0 },
        { zlv::percentTextToValue, "50%", 0.5 },
        { zlv::percentTextToValue, " 50 % ", 0.5 },
        { zlv::percentTextToValue, "50", 0.5 },
        { zlv::percentTextToValue, "abc", 0.0 },
        { zlv::decibelTextToGain, "-6 dB", 0.501187 },
        { zlv::decibelTextToGain, "-6DB", 0.501187 },
        { zlv::decibelTextToGain, "-60", 0.0 },
        { zlv::decibelTextToGain, "-59.9", 0.0010116 },
        { zlv::decibelTextToGain, "abc", 1.0 },
    };
    // The tolerance is far below 0.001, the plain conversion of -60 dB, so the row for the floor
    // fails unless it is mapped to zero.
    for (const auto& c : cases)
        EXPECT_NEAR (c.parse (c.text), c.value, 1.0e-6) << c.text;
}
