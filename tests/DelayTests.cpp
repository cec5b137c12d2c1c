/*
 * Drives DelayFx with impulses, noise and tones and checks echo timing, ping-pong routing,
 * switching off, limits and stability. Most tests go through prepareWet, which sets the unit to
 * pure echo with the cuts wide open, and then render, which splits a long buffer into host-sized
 * blocks. Where the echo level or position is measured, settle first runs silence through the unit
 * so its ramps finish while the lines stay empty. Exact comparisons between two units rely on
 * giving both the same calls in the same order.
 */
#include "dsp/DelayFx.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using morva::test::isFiniteAndWithin;
using morva::test::noiseBuffer;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int settleSamples = 4800;   // 100 ms: longer than every ramp of the unit
    // A quarter note at 120 bpm lasts 24000 samples, and a 1/64 is a sixteenth of that.
    constexpr int sixtyFourthAt120 = 1500;   // "1/64" at 120 bpm and 48 kHz

    // Runs the buffer through the unit in blocks of at most 512 samples.
    void render (DelayFx& fx, juce::AudioBuffer<float>& buffer)
    {
        for (int start = 0; start < buffer.getNumSamples(); start += 512)
        {
            const int n = std::min (512, buffer.getNumSamples() - start);
            // This buffer refers to the caller's samples from start onwards and owns none, so
            // processing it writes straight into the long buffer. The last block may be shorter
            // than 512.
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
            fx.process (block);
        }
    }

    void settle (DelayFx& fx, int channels)
    {
        juce::AudioBuffer<float> silence (channels, settleSamples);
        silence.clear();
        render (fx, silence);
    }

    float peak (const juce::AudioBuffer<float>& buffer, int channel, int start, int count)
    {
        return buffer.getMagnitude (channel, start, count);
    }

    // prepare comes first because it sets cuts of its own, which would replace any given earlier.
    // Mix 1 removes the dry signal, leaving the echoes alone in the output.
    void prepareWet (DelayFx& fx, double sampleRate, double bpm, int division, float feedbackGain)
    {
        fx.prepare (sampleRate, 512);
        fx.setTime (bpm, division);
        fx.setFeedback (feedbackGain);
        fx.setCuts (20.0f, 20000.0f);
        fx.setMix (1.0f);
    }
}

TEST (Delay, EchoArrivesAfterOneDivision)
{
    struct Case { double sampleRate; double bpm; int division; int expected; };
    // Division 2 is a quarter note and each step up halves it, so 44100 Hz at 90 bpm gives 29400
    // for a quarter and 7350 for division 4. The 1 bpm case expects 48000, the half note at 120
    // bpm, so such a tempo is treated like none. At 1.0e7 bpm the computed time is a small
    // fraction of a sample and is raised to 1.
    const Case cases[] = {
        { 48000.0, 120.0, 3, 12000 },      // "1/8": a quarter second
        { 48000.0, 120.0, 2, 24000 },
        { 44100.0, 90.0, 4, 7350 },
        { 48000.0, 0.0, 2, 24000 },        // no tempo counts as 120 bpm
        { 48000.0, 1.0, 1, 48000 },
        { 48000.0, 120.0, 9, 12000 },      // an unknown division counts as "1/8"
        { 8000.0, 20.0, 0, 95999 },        // 12 s is the whole line: held one sample below it
        { 48000.0, 1.0e7, 6, 1 },          // never shorter than one sample
    };

    for (const auto& c : cases)
    {
        DelayFx fx;
        prepareWet (fx, c.sampleRate, c.bpm, c.division, 0.0f);
        settle (fx, 2);

        juce::AudioBuffer<float> buffer (2, c.expected + 64);
        buffer.clear();
        buffer.setSample (0, 0, 1.0f);
        buffer.setSample (1, 0, 1.0f);
        render (fx, buffer);

        for (int ch = 0; ch < 2; ++ch)
        {
            // Exactly zero is required up to the echo: the dry impulse is muted by mix 1, and
            // settling left nothing in the lines.
            EXPECT_EQ (peak (buffer, ch, 0, c.expected), 0.0f) << c.bpm << " bpm, division " << c.division << ": early echo";
            // The impulse passes the cut filters, which spread it and lower its peak, so the
            // threshold sits well below 1.
            EXPECT_GT (std::abs (buffer.getSample (ch, c.expected)), 0.2f) << c.bpm << " bpm, division " << c.division;
        }
    }
}

TEST (Delay, PingPongBouncesTheMonoSumBetweenLeftAndRight)
{
    DelayFx pingPong, straight;
    for (auto* fx : { &pingPong, &straight })
    {
        prepareWet (*fx, rate, 120.0, 6, 0.5f);
        settle (*fx, 2);
    }
    // Ping-pong is switched on after settling, when the lines hold silence, so the switch itself
    // leaves nothing audible behind.
    pingPong.setPingPong (true);

    auto makeImpulse = []
    {
        juce::AudioBuffer<float> buffer (2, 5 * sixtyFourthAt120);
        buffer.clear();
        buffer.setSample (0, 0, 1.0f);   // left only
        return buffer;
    };
    auto bounced = makeImpulse();
    auto reference = makeImpulse();
    render (pingPong, bounced);
    render (straight, reference);

    const int window = 64;
    // The straight unit supplies the level of one echo after the filters, so the expected values
    // need no model of the cuts. Relative to it the bounces should reach 0.5, 0.25, 0.125 and
    // 0.0625.
    const auto firstEcho = peak (reference, 0, sixtyFourthAt120, window);
    for (int echo = 1; echo <= 4; ++echo)
    {
        const int start = echo * sixtyFourthAt120;
        const int loud = echo % 2 == 1 ? 0 : 1;   // odd echoes left, even echoes right
        // Half the impulse enters (the mono sum), then each repeat takes the feedback of 0.5.
        const auto expected = 0.5f * firstEcho * std::pow (0.5f, (float) (echo - 1));
        EXPECT_NEAR (peak (bounced, loud, start, window), expected, 1.0e-4f) << "echo " << echo;
        // The opposite side must stay under one percent of the bounce, which would fail if a
        // repeat went to both channels.
        EXPECT_LT (peak (bounced, 1 - loud, start, window), 0.01f * expected) << "echo " << echo;
    }
}

TEST (Delay, PingPongOnOneChannelActsAsTheNormalMode)
{
    DelayFx pingPong, straight;
    for (auto* fx : { &pingPong, &straight })
        prepareWet (*fx, rate, 120.0, 6, 0.6f);
    pingPong.setPingPong (true);

    // With a delay of 1500 samples, 6000 samples take in several repeats, so a difference in the
    // feedback routing would show as well as one in the first echo.
    auto a = noiseBuffer (1, 6000, 0.5f);
    auto b = a;
    render (pingPong, a);
    render (straight, b);
    for (int i = 0; i < a.getNumSamples(); ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << i;
}

TEST (Delay, SwitchedOffTheEchoesDecayWhileTheDryKeepsItsLevel)
{
    // Unit a hears a tone after switching off, unit b silence: if no new input enters the
    // lines, both carry the same echoes of the impulse.
    DelayFx a, b;
    for (auto* fx : { &a, &b })
    {
        prepareWet (*fx, rate, 120.0, 6, 0.5f);
        fx->setMix (0.5f);
        settle (*fx, 2);
        // The impulse buffer is shorter than the 1500-sample delay, so the impulse is still
        // waiting in the line when the unit is switched off and its first echo falls into the next
        // render.
        juce::AudioBuffer<float> impulse (2, 1000);
        impulse.clear();
        impulse.setSample (0, 0, 1.0f);
        impulse.setSample (1, 0, 1.0f);
        render (*fx, impulse);
        fx->setEnabled (false);
    }

    const int length = 30 * sixtyFourthAt120;
    juce::AudioBuffer<float> tone (2, length), silence (2, length);
    silence.clear();
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            tone.setSample (ch, i, 0.3f * (float) std::sin (0.01 * i));
    auto withTone = tone;
    render (a, withTone);
    render (b, silence);

    for (int ch = 0; ch < 2; ++ch)
    {
        // At mix 0.5 the dry tone comes out at half level. Subtracting that must leave what the
        // unit fed with silence produces, and any tone that had entered the lines would remain in
        // the difference.
        for (int i = 0; i < length; ++i)
            ASSERT_NEAR (withTone.getSample (ch, i) - 0.5f * tone.getSample (ch, i), silence.getSample (ch, i), 1.0e-6f)
                << "channel " << ch << ", sample " << i;

        // Echoes of the impulse at 1500 - 1000, 3000 - 1000, ...: each half the one before.
        const auto first = peak (silence, ch, 500, 64);
        EXPECT_GT (first, 0.2f);
        EXPECT_NEAR (peak (silence, ch, 2000, 64), 0.5f * first, 1.0e-3f);   // plus the low cut's faint tail
        EXPECT_NEAR (peak (silence, ch, 3500, 64), 0.25f * first, 1.0e-3f);
        // About 28 repeats have passed by the last 2000 samples, and 0.5 to the power of 28 is
        // under 1.0e-8, far below the limit.
        EXPECT_LT (peak (silence, ch, length - 2000, 2000), 1.0e-5f);   // died away: half the input remains
    }
}

TEST (Delay, MixZeroPassesTheInputWhateverTheLinesHold)
{
    DelayFx fx;
    prepareWet (fx, rate, 120.0, 6, 0.9f);
    auto fill = noiseBuffer (2, 4000, 0.8f);
    render (fx, fill);

    // No settling follows this call, and the comparison starts at sample 0, so mix 0 has to take
    // hold at once. The noise rendered before keeps the lines full at feedback 0.9, so a leak
    // would be heard.
    fx.setMix (0.0f);
    auto buffer = noiseBuffer (2, 4000, 0.8f, 2);
    const auto input = buffer;
    render (fx, buffer);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i)) << ch << ", " << i;
}

TEST (Delay, OutOfRangeSettingsActAsTheirLimits)
{
    struct Case
    {
        const char* name;
        std::function<void (DelayFx&)> given, equivalent;
    };
    // Each case pairs an out-of-range call with the in-range call it must equal: reversed cuts are
    // swapped, the others are held at the nearest limit, such as 0.95 at 0.9.
    const Case cases[] = {
        { "reversed cuts", [] (DelayFx& fx) { fx.setCuts (5000.0f, 1000.0f); }, [] (DelayFx& fx) { fx.setCuts (1000.0f, 5000.0f); } },
        { "cuts beyond the range", [] (DelayFx& fx) { fx.setCuts (1.0f, 90000.0f); }, [] (DelayFx& fx) { fx.setCuts (20.0f, 20000.0f); } },
        { "feedback 0.95", [] (DelayFx& fx) { fx.setFeedback (0.95f); }, [] (DelayFx& fx) { fx.setFeedback (0.9f); } },
        { "negative feedback", [] (DelayFx& fx) { fx.setFeedback (-0.5f); }, [] (DelayFx& fx) { fx.setFeedback (0.0f); } },
        { "mix above 1", [] (DelayFx& fx) { fx.setMix (3.0f); }, [] (DelayFx& fx) { fx.setMix (1.0f); } },
    };

    for (const auto& c : cases)
    {
        DelayFx a, b;
        for (auto* fx : { &a, &b })
            prepareWet (*fx, rate, 120.0, 6, 0.5f);
        // Both calls land on units that are otherwise identical, so the outputs can be compared
        // bit for bit. The 8000 samples span five delay times, enough for a feedback difference to
        // reach the output.
        c.given (a);
        c.equivalent (b);

        auto outA = noiseBuffer (2, 8000, 0.5f);
        auto outB = outA;
        render (a, outA);
        render (b, outB);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < outA.getNumSamples(); ++i)
                ASSERT_EQ (outA.getSample (ch, i), outB.getSample (ch, i)) << c.name << ", " << ch << ", " << i;
    }
}

TEST (Delay, StaysFiniteAndBoundedAtEveryRateWithExtremeSettings)
{
    for (const double sampleRate : { 22050.0, 32000.0, 44100.0, 96000.0, 192000.0 })
        for (const bool pingPong : { false, true })
            for (const float cut : { 0.0f, 20.0f, 20000.0f })   // 0: the cuts prepare sets
            {
                DelayFx fx;
                fx.prepare (sampleRate, 512);
                // A 1/64 at 300 bpm is 12.5 ms, the shortest delay used here, so the loop goes
                // round many times: about 59 times at 22050 Hz.
                fx.setTime (300.0, 6);
                fx.setFeedback (0.9f);
                fx.setMix (1.0f);
                fx.setPingPong (pingPong);
                // Equal cuts put both filters at the same frequency, at the very bottom or top of
                // the range. At low rates 20000 Hz also lies above half the sample rate.
                if (cut > 0.0f)
                    fx.setCuts (cut, cut);

                auto buffer = noiseBuffer (2, 16384, 4.0f);
                render (fx, buffer);
                // A loop with feedback 0.9 can build an input of 4 up to 4 / (1 - 0.9) = 40, so
                // 200 leaves room for filter overshoot yet still catches a runaway.
                ASSERT_TRUE (isFiniteAndWithin (buffer, 200.0f))
                    << sampleRate << " Hz, ping-pong " << pingPong << ", cuts " << cut;
            }
}

TEST (Delay, LeavesTheBufferAloneUntilPrepared)
{
    DelayFx fx;
    // Full mix makes the check meaningful: a unit that ran with empty lines would replace the
    // noise with silence instead of returning it untouched.
    fx.setMix (1.0f);
    auto buffer = noiseBuffer (2, 256, 0.5f);
    const auto input = buffer;
    fx.process (buffer);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i)) << ch << ", " << i;
}
