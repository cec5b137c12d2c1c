/*
 * Checks the conversions between a parameter's value and the text of its value box by calling them
 * directly, with no slider or editor involved. Two tests walk tables that pair a function pointer
 * with an input and the expected result, so a new case is one more row. The last test covers
 * numbers that are not finite, or stop being finite once scaled to the box's unit, and expects
 * them to read as zero.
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
    // The unit follows the value before rounding: 999.6 is below 1000, so it stays in Hz and
    // rounds to "1000 Hz", while 1000.0 becomes "1.0 kHz". Half milliseconds go to the even
    // neighbour, 0.5 to 0 and 2.5 to 2. Gains below 0.001 stop at -60 dB: 0.0009 would be about
    // -60.9 dB, and zero or a negative gain has no decibel value at all.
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
    // For gains, -60 dB means silence and reads as 0, not as the 0.001 that the formula gives,
    // while -59.9 still follows it: 10^(-59.9 / 20) is 0.0010116. A text without a number counts
    // as 0 dB, hence a gain of 1.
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
        { zlv::decibelTextToDecibels, "6.0dB", 6.0 },
        { zlv::decibelTextToDecibels, " -3 DB ", -3.0 },
        { zlv::decibelTextToDecibels, "12", 12.0 },
        { zlv::numberTextToValue, " 0.70 ", 0.7 },
        { zlv::numberTextToValue, "-1.5", -1.5 },
        { zlv::numberTextToValue, "abc", 0.0 },
    };
    // The tolerance allows for expectations rounded to six digits, such as 0.501187 for 10^(-6 /
    // 20).
    for (const auto& c : cases)
        EXPECT_NEAR (c.parse (c.text), c.value, 1.0e-6) << c.text;
}

TEST (ValueTexts, TextsWithoutAFiniteValueReadAsZero)
{
    // JUCE's number reading takes NaN, infinities and overflowing exponents as numbers.
    const char* const texts[] = { "nan", "-nan", "NaN", "inf", "-inf", "Infinity", "1e999", "-1e999" };
    for (const auto* text : texts)
    {
        EXPECT_EQ (zlv::frequencyTextToHz (text), 0.0) << text;
        EXPECT_EQ (zlv::timeTextToMilliseconds (text), 0.0) << text;
        EXPECT_EQ (zlv::percentTextToValue (text), 0.0) << text;
        EXPECT_EQ (zlv::decibelTextToGain (text), 1.0) << text;   // 0 dB
        EXPECT_EQ (zlv::decibelTextToDecibels (text), 0.0) << text;
        EXPECT_EQ (zlv::numberTextToValue (text), 0.0) << text;
    }
    // A finite number whose value in the box's terms is not.
    EXPECT_EQ (zlv::frequencyTextToHz ("1e308 k"), 0.0);
    EXPECT_EQ (zlv::frequencyTextToHz ("1e308 kHz"), 0.0);
    // Seconds are scaled by 1000, and 1e309 is past the largest double, about 1.8e308.
    EXPECT_EQ (zlv::timeTextToMilliseconds ("1e306 s"), 0.0);
    EXPECT_EQ (zlv::decibelTextToGain ("1e300 dB"), 1.0);
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38.
    EXPECT_EQ (zlv::decibelTextToDecibels ("1e39 dB"), 0.0);

    // A large number that is still finite in the box's terms is kept, for the slider to limit.
    EXPECT_EQ (zlv::frequencyTextToHz ("1e300 k"), 1e303);
    // The "k" has no meaning for a percentage, so only the division by 100 applies.
    EXPECT_EQ (zlv::percentTextToValue ("1e308 k"), 1e306);
}
