// The units that skip recomputing or re-setting what has not changed, and filters at rest on silence, against
// straightforward renderings that recompute every coefficient and every sine and run every filter
// each sample: their outputs must match exactly.

#include "dsp/BreakFilter.h"
#include "dsp/DelayFx.h"
#include "dsp/ErosionFx.h"
#include "dsp/FilterRest.h"
#include "dsp/NyquistGuard.h"
#include "dsp/PhaserFx.h"
#include "dsp/ReverbFx.h"
#include "dsp/SidechainDucker.h"
#include "dsp/StereoWidthFx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace
{
using Filter = juce::dsp::StateVariableTPTFilter<float>;
using Linear = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
using FilterType = juce::dsp::StateVariableTPTFilterType;

// A bass tone with noise on top, stereo, different on each side, with two stretches of silence
// long enough for the units' tails to come to rest; the note after the first one starts from rest.
// With leading silence the units first wait, freshly prepared, for their first sound.
juce::AudioBuffer<float> bassInput (int numSamples, double sampleRate, int leadingSilence = 0)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    // The fixed seed gives the same noise in each run, so a reported difference can be reproduced.
    juce::Random random (3);
    // With 48000 samples the sound fills 0 to 11999 and 36000 to 41999. A leading silence of 24000
    // runs into the silent middle, so the first sound then comes at 36000.
    const auto silent = [numSamples, leadingSilence] (int i)
    { return i < leadingSilence || (i >= numSamples / 4 && i < numSamples * 3 / 4) || i >= numSamples * 7 / 8; };

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
        {
            if (silent (i))
            {
                buffer.setSample (ch, i, 0.0f);
                continue;
            }

            // The right side runs 1 ms ahead of the left, so side signals are not zero and swapped
            // channels would show.
            const auto t = i / sampleRate + ch * 0.001;
            const auto tone = std::sin (juce::MathConstants<double>::twoPi * 55.0 * t)
                              + 0.4 * std::sin (juce::MathConstants<double>::twoPi * 330.0 * t);
            buffer.setSample (ch, i, (float) (0.5 * tone) + 0.05f * (random.nextFloat() - 0.5f));
        }
    return buffer;
}

// Runs the unit and its reference over the same input in blocks of changing sizes; before each
// block `change` may move their settings (the same on both). Every output sample must match.
template <typename Unit, typename Reference>
void expectSameOutput (Unit& unit, Reference& reference, double sampleRate,
                       const std::function<void (int block, Unit&, Reference&)>& change, int leadingSilence = 0)
{
    // One round of the eight sizes is 1501 samples, so 48000 samples take 256 blocks, the last one
    // cut to 224. None exceeds the 512 the units are prepared for. Tests time their setting
    // changes in these block numbers, so other sizes would shift the changes too.
    const int blockSizes[] = { 1, 7, 128, 500, 64, 33, 512, 256 };
    const auto input = bassInput (48000, sampleRate, leadingSilence);
    int start = 0;

    for (int block = 0; start < input.getNumSamples(); ++block)
    {
        const auto size = std::min (blockSizes[block % 8], input.getNumSamples() - start);
        // Each side gets its own copy, because process overwrites its buffer.
        juce::AudioBuffer<float> a (2, size), b (2, size);
        for (int ch = 0; ch < 2; ++ch)
        {
            a.copyFrom (ch, 0, input, ch, start, size);
            b.copyFrom (ch, 0, input, ch, start, size);
        }

        // Both flush denormals to zero, as every block of the processors does.
        juce::ScopedNoDenormals noDenormals;
        // Settings move before the block, on both sides, so their glides start at the same sample.
        change (block, unit, reference);
        unit.process (a);
        reference.process (b);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < size; ++i)
                if (a.getSample (ch, i) != b.getSample (ch, i))
                {
                    // FAIL returns from this function, so only the first difference is reported;
                    // later ones usually follow from it through the filter states. A NaN also
                    // counts as a difference, even when both sides give one.
                    FAIL() << "first difference at sample " << start + i << ", channel " << ch << ": "
                           << a.getSample (ch, i) << " against " << b.getSample (ch, i) << " at " << sampleRate << " Hz";
                }
        start += size;
    }
}

//==============================================================================
// The break filter, with both cutoffs set every sample.
struct BreakReference
{
    void prepare (double rate, int maxBlock)
    {
        // Two second-order high-passes in series, both on the same cutoff.
        sampleRate = rate;
        for (auto* f : { &highPass1, &highPass2 })
        {
            f->prepare ({ rate, (juce::uint32) maxBlock, 2 });
            f->setType (FilterType::highpass);
            f->setCutoffFrequency (holdBelowNyquist (20.0f, rate));
            f->reset();
        }
        // The reset sets the ramp length of 25 ms; the value is set afterwards so that the first
        // block starts at 20 Hz without a glide.
        cutoff.reset (rate, 0.025);
        cutoff.setCurrentAndTargetValue (20.0f);
    }

    // Amounts 0 to 1 map to 20 to 220 Hz: 0.5 gives 120 Hz. Anything outside is held at the ends.
    void setAmount (float amount) { cutoff.setTargetValue (20.0f + 200.0f * std::clamp (amount, 0.0f, 1.0f)); }

    void process (juce::AudioBuffer<float>& buffer)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // Taken once per sample and used for both channels; asking again for the second
            // channel would run the glide at double speed.
            const auto c = holdBelowNyquist (cutoff.getNextValue(), sampleRate);
            highPass1.setCutoffFrequency (c);
            highPass2.setCutoffFrequency (c);
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, highPass2.processSample (ch, highPass1.processSample (ch, buffer.getSample (ch, i))));
        }
        // Rounds tiny states to zero at the end of each block. It decides when the filter reaches
        // exact rest, so it has to happen at the block ends here as well for the samples to match.
        highPass1.snapToZero();
        highPass2.snapToZero();
    }

    Filter highPass1, highPass2;
    Linear cutoff;
    double sampleRate = 44100.0;
};

//==============================================================================
// The delay, with the lines' delay set every sample.
struct DelayReference
{
    using Line = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear>;

    void prepare (double rate, int maxBlock)
    {
        const juce::dsp::ProcessSpec processSpec { rate, (juce::uint32) maxBlock, 1 };
        for (auto* line : { &lineLeft, &lineRight })
        {
            // The line must be sized for the longest delay before setDelay is used, since it
            // cannot hold a delay beyond its maximum.
            line->setMaximumDelayInSamples ((int) (rate * DelayFx::maxDelaySeconds));
            line->prepare (processSpec);
        }
        for (auto* f : { &lowCutLeft, &lowCutRight, &highCutLeft, &highCutRight })
            f->prepare (processSpec);
        lowCutLeft.setType (FilterType::highpass);
        lowCutRight.setType (FilterType::highpass);
        highCutLeft.setType (FilterType::lowpass);
        highCutRight.setType (FilterType::lowpass);
        lowCut.reset (rate, 0.020);
        // The low cut at 350 Hz, the high cut and the feedback have no setter here. The tests
        // leave them alone on both sides, so these starting values must equal those of the unit.
        lowCut.setCurrentAndTargetValue (holdBelowNyquist (350.0f, rate));
        highCut.reset (rate, 0.020);
        highCut.setCurrentAndTargetValue (holdBelowNyquist (20000.0f, rate));
        feedback.reset (rate, 0.030);
        feedback.setCurrentAndTargetValue (0.32f);
        delayTime.reset (rate, 0.050);
        // Starts at a quarter of a second, 12000 samples at 48 kHz, from where the first setting
        // glides away.
        delayTime.setCurrentAndTargetValue ((float) (rate * 0.25));
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto t = delayTime.getNextValue();
            lineLeft.setDelay (t);
            lineRight.setDelay (t);
            const auto xL = buffer.getSample (0, i), xR = buffer.getSample (1, i);
            // Read before the new sample is pushed, because the feedback below needs the line's
            // output to form what goes in.
            const auto dL = lineLeft.popSample (0), dR = lineRight.popSample (0);

            const auto fb = feedback.getNextValue();
            const auto lc = lowCut.getNextValue(), hc = highCut.getNextValue();
            lowCutLeft.setCutoffFrequency (lc);
            lowCutRight.setCutoffFrequency (lc);
            highCutLeft.setCutoffFrequency (hc);
            highCutRight.setCutoffFrequency (hc);

            const auto fL = highCutLeft.processSample (0, lowCutLeft.processSample (0, xL));
            const auto fR = highCutRight.processSample (0, lowCutRight.processSample (0, xR));
            // The cuts filter what enters the line, while the repeats go round unfiltered: at a
            // feedback of 0.32 they follow at 1, 0.32, 0.10 of the first echo.
            lineLeft.pushSample (0, fb * dL + fL);
            lineRight.pushSample (0, fb * dR + fR);
            // The dry part is the untouched input, so mix 0 returns it exactly.
            buffer.setSample (0, i, (1.0f - mix) * xL + mix * dL);
            buffer.setSample (1, i, (1.0f - mix) * xR + mix * dR);
        }
    }

    Line lineLeft, lineRight;
    Filter lowCutLeft, lowCutRight, highCutLeft, highCutRight;
    juce::SmoothedValue<float> lowCut, highCut, feedback, delayTime;
    float mix = 0.0f;
};

//==============================================================================
// The plate reverb at its default room, with the pre-delay set every sample.
struct ReverbReference
{
    using Line = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear>;

    void prepare (double rate, int maxBlock)
    {
        const juce::dsp::ProcessSpec mono { rate, (juce::uint32) maxBlock, 1 };
        core.prepare ({ rate, (juce::uint32) maxBlock, 2 });
        juce::dsp::Reverb::Parameters room;
        room.roomSize = 0.45f;
        room.damping = 0.25f;
        room.wetLevel = 1.0f;
        // The core gives the wet signal alone; the dry part is mixed in at the end of process from
        // a copy.
        room.dryLevel = 0.0f;
        room.width = 0.65f;
        core.setParameters (room);
        core.reset();

        for (auto* f : { &lowCutLeft, &lowCutRight, &highCutLeft, &highCutRight })
            f->prepare (mono);
        lowCutLeft.setType (FilterType::highpass);
        lowCutRight.setType (FilterType::highpass);
        highCutLeft.setType (FilterType::lowpass);
        highCutRight.setType (FilterType::lowpass);
        lowCut.reset (rate, 0.020);
        lowCut.setCurrentAndTargetValue (holdBelowNyquist (300.0f, rate));
        highCut.reset (rate, 0.020);
        highCut.setCurrentAndTargetValue (holdBelowNyquist (20000.0f, rate));

        for (auto* line : { &preDelayLeft, &preDelayRight })
        {
            // The 32 extra samples leave room above the longest pre-delay.
            line->setMaximumDelayInSamples (32 + (int) (rate * ReverbFx::maxPreDelayMs / 1000.0));
            line->prepare (mono);
        }
        preDelay.reset (rate, 0.020);
        preDelay.setCurrentAndTargetValue (0.0f);
        width.reset (rate, 0.020);
        width.setCurrentAndTargetValue (1.0f);
        sampleRate = rate;
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::AudioBuffer<float> dry;
        // The buffer is overwritten below, so the dry signal has to be kept first.
        dry.makeCopyOf (buffer);
        const auto n = buffer.getNumSamples();

        for (int i = 0; i < n; ++i)
        {
            const auto lc = lowCut.getNextValue(), hc = highCut.getNextValue();
            lowCutLeft.setCutoffFrequency (lc);
            lowCutRight.setCutoffFrequency (lc);
            highCutLeft.setCutoffFrequency (hc);
            highCutRight.setCutoffFrequency (hc);
            const auto fL = highCutLeft.processSample (0, lowCutLeft.processSample (0, buffer.getSample (0, i)));
            const auto fR = highCutRight.processSample (0, lowCutRight.processSample (0, buffer.getSample (1, i)));

            const auto p = preDelay.getNextValue();
            preDelayLeft.setDelay (p);
            preDelayRight.setDelay (p);
            // Pushed before the pop, the other way round from the delay: a pre-delay of 0 then
            // returns the sample that has just gone in.
            preDelayLeft.pushSample (0, fL);
            preDelayRight.pushSample (0, fR);
            buffer.setSample (0, i, preDelayLeft.popSample (0));
            buffer.setSample (1, i, preDelayRight.popSample (0));
        }

        juce::dsp::AudioBlock<float> block (buffer);
        // The core takes the block as a whole, so its input must be filtered and pre-delayed to
        // the end before it runs.
        core.process (juce::dsp::ProcessContextReplacing<float> (block));

        for (int i = 0; i < n; ++i)
        {
            const auto w = width.getNextValue();
            const auto l = buffer.getSample (0, i), r = buffer.getSample (1, i);
            // Splitting into mid and side lets the width scale the difference between the channels
            // alone; at 0 both channels get the mid.
            const auto mid = (l + r) * 0.5f, side = (l - r) * 0.5f * w;
            // Widths above 1 are turned down a little: 1.5 gives 0.94. Up to 1 the factor is 1.
            const auto k = 1.0f - 0.12f * std::max (w - 1.0f, 0.0f);
            buffer.setSample (0, i, (mid + side) * k);
            buffer.setSample (1, i, (mid - side) * k);
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, (1.0f - mix) * dry.getSample (ch, i) + mix * buffer.getSample (ch, i));
    }

    juce::dsp::Reverb core;
    Filter lowCutLeft, lowCutRight, highCutLeft, highCutRight;
    juce::SmoothedValue<float> lowCut, highCut, preDelay, width;
    Line preDelayLeft, preDelayRight;
    double sampleRate = 44100.0;
    float mix = 0.0f;
};

//==============================================================================
// The erosion, with its sines, level boost and low-pass cutoff computed every sample.
struct ErosionReference
{
    void prepare (double rate, int maxBlock)
    {
        // Each side has a chain of three filters: two high-passes fixed at 180 Hz and a low-pass
        // that follows the colour.
        for (auto* chain : { &left, &right })
        {
            for (auto& f : *chain)
                f.prepare ({ rate, (juce::uint32) maxBlock, 1 });
            (*chain)[0].setType (FilterType::highpass);
            (*chain)[1].setType (FilterType::highpass);
            (*chain)[0].setCutoffFrequency (180.0f);
            (*chain)[1].setCutoffFrequency (180.0f);
            (*chain)[2].setType (FilterType::lowpass);
        }
        // The low-pass stays 100 Hz below half the sample rate: 10925 Hz at 22050, 23900 Hz at
        // 48000.
        maxLowPass = (float) std::max (40.0, rate / 2.0 - 100.0);
        color.reset (rate, 0.03);
        color.setCurrentAndTargetValue (0.5f);
        width.reset (rate, 0.03);
        width.setCurrentAndTargetValue (1.0f);
        amount.reset (rate, 0.015);
        amount.setCurrentAndTargetValue (0.0f);
        fade.reset (rate, 0.04);
        fade.setCurrentAndTargetValue (1.0f);
        // One-pole steps for 8 ms up and 120 ms down: at 48 kHz about 0.0026 and 0.00017 of the
        // remaining distance per sample.
        attack = 1.0f - std::exp (-1.0f / (float) (rate * 0.008));
        release = 1.0f - std::exp (-1.0f / (float) (rate * 0.12));
        envelope = 0.0f;
    }

    void setColor (float c) { color.setTargetValue (std::clamp (c, 0.0f, 1.0f)); }
    void setWidth (float w) { width.setTargetValue (std::clamp (w, 0.0f, 1.0f)); }
    void setAmount (float a) { amount.setTargetValue (std::clamp (a, 0.0f, 1.0f)); }

    float filter (float x, std::array<Filter, 3>& chain, float cutoff)
    {
        chain[2].setCutoffFrequency (std::min (cutoff, maxLowPass));
        for (auto& f : chain)
            x = f.processSample (0, x);
        return x;
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        // At amount 0 the block is left as it is and nothing advances, neither noise nor filters
        // nor envelope. The unit has to stand still in the same blocks, or its noise would be out
        // of step from then on.
        if (! fade.isSmoothing() && ! amount.isSmoothing() && amount.getCurrentValue() <= 0.0f)
            return;

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // Width 0 gives cos 1 and sin 0, so both sides get the shared noise; width 1 gives
            // each its own. In between the squares of the two weights add up to 1, which keeps the
            // noise power even.
            const auto angle = width.getNextValue() * juce::MathConstants<float>::halfPi;
            const auto cs = std::cos (angle);
            const auto sn = std::sin (angle);
            const auto cutoff = ErosionFx::cutoffForColor (color.getNextValue());
            const auto comp = ErosionFx::compensationForCutoff (cutoff);

            // Three generators with their own states, drawn once per sample whatever the width, so
            // their sequences never depend on the settings.
            const auto nS = ErosionFx::nextNoise (shared);
            const auto nL = ErosionFx::nextNoise (noiseL);
            const auto nR = ErosionFx::nextNoise (noiseR);
            const auto wL = filter (nL * sn + nS * cs, left, cutoff);
            const auto wR = filter (nR * sn + nS * cs, right, cutoff);

            // Read before the output lines below replace the input samples.
            const auto e = (std::abs (buffer.getSample (0, i)) + std::abs (buffer.getSample (1, i))) * 0.5f;
            // Follows the mean magnitude of both channels, fast when it rises and slowly when it
            // falls, so the noise swells with the note and fades after it.
            envelope += (e > envelope ? attack : release) * (e - envelope);

            const auto am = amount.getNextValue();
            const auto level = (am > 0.0f ? am * 0.45f : 0.0f) * envelope * fade.getNextValue();
            // The noise is added on top of the input, so an envelope of 0 leaves the sample
            // unchanged.
            buffer.setSample (0, i, buffer.getSample (0, i) + wL * comp * level);
            buffer.setSample (1, i, buffer.getSample (1, i) + wR * comp * level);
        }
    }

    std::array<Filter, 3> left, right;
    Linear color, width, amount, fade;
    // The unit's own seeds, without which no noise sample would match.
    std::uint64_t shared = ErosionFx::sharedNoiseSeed, noiseL = ErosionFx::leftNoiseSeed,
                  noiseR = ErosionFx::rightNoiseSeed;
    float maxLowPass = 16000.0f, attack = 0.0f, release = 0.0f, envelope = 0.0f;
};

// The erosion as the tests drive it: following its own input, enabled.
struct FollowingErosion : ErosionFx
{
    // Hides the base method with its extra arguments, so that expectSameOutput can call process
    // with a single buffer as on the other units.
    void process (juce::AudioBuffer<float>& buffer) { ErosionFx::process (buffer, buffer.getNumSamples()); }
};

//==============================================================================
// The stereo width, with its all-pass sections kept in the object between samples.
struct WidthReference
{
    void prepare (double rate, int maxBlock)
    {
        const auto cutoff = holdBelowNyquist (120.0f, rate);
        for (auto* f : { &lowSide1, &lowSide2, &highSide1, &highSide2, &wideA1, &wideA2, &wideB1, &wideB2 })
        {
            f->prepare ({ rate, (juce::uint32) maxBlock, 1 });
            // All eight start as high-passes; the two for the low side are switched below.
            f->setType (FilterType::highpass);
            f->setCutoffFrequency (cutoff);
        }
        lowSide1.setType (FilterType::lowpass);
        lowSide2.setType (FilterType::lowpass);

        // The first four belong to path a, the last four to path b. At 22050 Hz the highest lies
        // above half the sample rate, so it is held below.
        const float frequencies[] = { 140.0f, 642.0f, 2551.0f, 9257.0f, 226.0f, 910.0f, 3589.0f, 12925.0f };
        for (size_t i = 0; i < allpass.size(); ++i)
            allpass[i].setAllpass (rate, holdBelowNyquist (frequencies[i], rate), 0.7f);

        width.reset (rate, 0.02);
        width.setCurrentAndTargetValue (1.0f);
    }

    void setWidth (float w) { width.setTargetValue (std::clamp (w, 0.0f, 2.0f)); }

    void process (juce::AudioBuffer<float>& buffer)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto w = width.getNextValue();
            const auto l = buffer.getSample (0, i), r = buffer.getSample (1, i);
            const auto side = (l - r) * 0.5f;
            const auto mid = (l + r) * 0.5f;
            // The side is split at 120 Hz, so that the width can treat bass and the rest
            // differently.
            const auto lowS = lowSide2.processSample (0, lowSide1.processSample (0, side));
            const auto highS = highSide2.processSample (0, highSide1.processSample (0, side));

            // The mid runs through two all-pass paths that turn its phase differently. Their
            // difference is a new side signal, made even from mono input.
            auto a = mid, b = mid;
            for (size_t s = 0; s < 4; ++s)
                a = allpass[s].processSample (a);
            for (size_t s = 4; s < 8; ++s)
                b = allpass[s].processSample (b);
            a = wideA2.processSample (0, wideA1.processSample (0, a));
            b = wideB2.processSample (0, wideB1.processSample (0, b));

            // Comes in only above width 1: at 1.6 the factor is 0.6 * 0.3 = 0.18.
            const auto extra = (a - b) * 0.5f * std::max (w - 1.0f, 0.0f) * 0.3f;
            // Below 1 both bands shrink alike. Above 1 the low band stays at 1 and only the high
            // band grows, so the bass does not widen.
            const auto s = std::min (w, 1.0f) * lowS + w * highS;
            // What is added on the left is taken off on the right, so the two still add up to
            // twice the mid and the mono sum is unchanged.
            buffer.setSample (0, i, mid + s + extra);
            buffer.setSample (1, i, mid - s - extra);
        }
        // As in the break filter, the states are rounded to zero at the block's end, which decides
        // when the tails come to rest.
        for (auto* f : { &lowSide1, &lowSide2, &highSide1, &highSide2, &wideA1, &wideA2, &wideB1, &wideB2 })
            f->snapToZero();
    }

    Filter lowSide1, lowSide2, highSide1, highSide2, wideA1, wideA2, wideB1, wideB2;
    std::array<AllpassSection, 8> allpass;
    Linear width;
};

//==============================================================================
// The phaser, with its all-pass states kept in the object between samples.
struct PhaserReference
{
    void prepare (double rate, int)
    {
        sampleRate = rate;
        for (auto* v : { &rate_, &depth, &feedback, &mix })
            v->reset (rate, 0.025);
        // The starting rate and feedback equal what the setters give for 0.3: 0.02 + 2.48 * 0.3 =
        // 0.764 and 0.85 * 0.3 = 0.255. The test begins with those settings, so its first blocks
        // have no glide.
        rate_.setCurrentAndTargetValue (0.764f);
        depth.setCurrentAndTargetValue (0.5f);
        feedback.setCurrentAndTargetValue (0.255f);
        mix.setCurrentAndTargetValue (0.5f);
        fade.reset (rate, 0.03);
        fade.setCurrentAndTargetValue (1.0f);
    }

    void setRate (float x) { rate_.setTargetValue (0.02f + 2.48f * std::clamp (x, 0.0f, 1.0f)); }
    // Even the full setting stops at 0.85, so the loop through the all-passes always loses level.
    void setFeedback (float x) { feedback.setTargetValue (0.85f * std::clamp (x, 0.0f, 1.0f)); }

    void process (juce::AudioBuffer<float>& buffer)
    {
        constexpr auto twoPi = juce::MathConstants<double>::twoPi;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // The smoothers move once per sample, outside the channel loop, and both channels
            // share one sweep.
            const auto r = rate_.getNextValue();
            const auto dp = depth.getNextValue();
            const auto fb = feedback.getNextValue();
            const auto wet = mix.getNextValue() * fade.getNextValue();
            // The phase is kept in double but the sine is taken in float. The precision is part of
            // the result, so changing either would break the exact match.
            const auto f = PhaserFx::sweepFrequency (std::sin ((float) lfoPhase), dp, sampleRate);
            const auto A = std::tan (juce::MathConstants<float>::pi * f / (float) sampleRate);
            // The coefficient of a first-order all-pass, which turns the phase by 90 degrees at f.
            const auto a = (A - 1.0f) / (A + 1.0f);
            lfoPhase += r * twoPi / sampleRate;
            // One subtraction is enough, since a step is a small fraction of a turn.
            if (lfoPhase >= twoPi)
                lfoPhase -= twoPi;

            for (int ch = 0; ch < 2; ++ch)
            {
                const auto x = buffer.getSample (ch, i);
                // The feedback is the previous sample's output of the last stage.
                auto signal = x + fb * last[(size_t) ch];
                // Six stages in series, each feeding the next; the single value kept per stage is
                // its internal signal, not its output.
                for (auto& s : state[(size_t) ch])
                {
                    const auto w = signal - a * s;
                    signal = a * w + s;
                    s = w;
                }
                last[(size_t) ch] = signal;
                // Fully wet is the mean of dry and phase-turned signal, which makes the notches.
                // At a wet of 0.5 it is 0.75 * x + 0.25 * signal.
                buffer.setSample (ch, i, x + wet * ((signal + x) * 0.5f - x));
            }
        }
    }

    double sampleRate = 44100.0, lfoPhase = 0.0;
    Linear rate_, depth, feedback, mix, fade;
    std::array<std::array<float, 6>, 2> state {};
    std::array<float, 2> last {};
};

//==============================================================================
// The ducker, wrapping the beat with fmod and keeping its gains in the object between samples.
struct DuckerReference
{
    void prepare (double rate, int maxBlock)
    {
        sampleRate = rate;
        // The gain keeps this share per sample, a time constant of 3 ms: 144 samples at 48 kHz, so
        // step is about 0.0069.
        coeff = (float) std::exp (-1.0 / (rate * 0.003));
        for (auto* f : { &lowPass1, &lowPass2, &highPass1, &highPass2 })
            f->prepare ({ rate, (juce::uint32) maxBlock, 2 });
        lowPass1.setType (FilterType::lowpass);
        lowPass2.setType (FilterType::lowpass);
        highPass1.setType (FilterType::highpass);
        highPass2.setType (FilterType::highpass);
        // The test sets no curve, so the unit has to start with this same table.
        const auto table = makeDefaultSidechainTable (SidechainDucker::curveSize);
        std::copy (table.begin(), table.end(), curve.begin());
    }

    void setTempo (double newBpm, std::optional<double> ppq)
    {
        bpm = newBpm;
        // Without a host position the beat goes on from the own count and not from where the last
        // block ended.
        phase = ppq.has_value() ? *ppq : beatCounter;
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        // Beats per sample: at 120 bpm and 48 kHz this is 1 / 24000.
        const auto inc = bpm / 60.0 / sampleRate;
        for (auto* f : { &lowPass1, &lowPass2, &highPass1, &highPass2 })
            f->setCutoffFrequency (holdBelowNyquist (bandFrequency, sampleRate));

        // Shape 0 is the custom curve, so preset n is found in row n - 1.
        const SidechainShapePreset* row = shape == 0 ? nullptr : &sidechainShapePresets[(size_t) shape - 1];
        const auto step = 1.0f - coeff;
        auto t = phase;

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // fmod keeps the sign of its input: before beat 0, -1.75 gives -0.75, and adding 1
            // makes it 0.25.
            auto v = std::fmod (t, 1.0);
            if (v < 0.0)
                v += 1.0;

            float value;
            if (row != nullptr)
                value = shapePresetValue (*row, v, 0.5f);
            else
            {
                // Held just below 1 so that the index stays within 0 to 127.
                const auto u = std::clamp (v, 0.0, 0.999999) * SidechainDucker::curveSize;
                const auto k = std::clamp ((int) u, 0, SidechainDucker::curveSize - 1);
                // The last value leads back to the first, which keeps the curve continuous from
                // one beat to the next.
                const auto a = curve[(size_t) k], b = curve[(size_t) (k + 1) % SidechainDucker::curveSize];
                value = a + (b - a) * (float) (u - k);
            }

            // At amount 0.8 a curve value of 0 gives 0.2, and a value of 1 leaves the gain at 1.
            const auto target = 1.0f - (1.0f - value) * amount;
            gain += step * (target - gain);
            // Switching the split fades over the same 3 ms as the gain, so it does not click.
            bandMix += step * ((bandSplit ? 1.0f : 0.0f) - bandMix);

            for (int ch = 0; ch < 2; ++ch)
            {
                const auto x = buffer.getSample (ch, i);
                // The filters run even while the split is off, so their states are already up to
                // date when it is switched on.
                const auto low = lowPass2.processSample (ch, lowPass1.processSample (ch, x));
                const auto high = highPass2.processSample (ch, highPass1.processSample (ch, x));
                const auto full = gain * x;
                // At bandMix 0 the gain acts on the full signal; at 1 only on the low band, with
                // the high band passed as it is.
                buffer.setSample (ch, i, full + bandMix * (gain * low + high - full));
            }
            t += inc;
        }
        for (auto* f : { &lowPass1, &lowPass2, &highPass1, &highPass2 })
            f->snapToZero();
        phase = t;
        // Counts the samples processed whether or not the host gives a position, so the count is
        // ready when the host stops giving one. It adds the block in one multiplication while t
        // adds up sample by sample, and their rounding differs.
        beatCounter += buffer.getNumSamples() * inc;
    }

    double sampleRate = 44100.0, bpm = 120.0, phase = 0.0, beatCounter = 0.0;
    float coeff = 1.0f, gain = 1.0f, bandMix = 0.0f, amount = 0.0f, bandFrequency = 200.0f;
    int shape = 0;
    bool bandSplit = false;
    std::array<float, SidechainDucker::curveSize> curve {};
    Filter lowPass1, lowPass2, highPass1, highPass2;
};

// The low rate matters: at 22050 Hz a 20000 Hz high cut lies above half the sample rate and has to
// be held below it.
constexpr double sampleRates[] = { 22050.0, 48000.0, 96000.0 };
} // namespace

TEST (StageReference, BreakFilterMatchesPerSampleCoefficientsThroughGlides)
{
    for (const auto rate : sampleRates)
    {
        BreakFilter unit;
        BreakReference reference;
        unit.prepare (rate, 512);
        reference.prepare (rate, 512);

        // Glides up, holds, glides back part of the way, with changes landing mid-glide.
        const float amounts[] = { 0.0f, 1.0f, 1.0f, 0.3f, 0.3f, 0.0f, 0.75f, 0.75f };
        expectSameOutput<BreakFilter, BreakReference> (unit, reference, rate, [&] (int block, auto& u, auto& r)
        {
            // A new amount every nine blocks, 1502 to 2013 samples. At 96 kHz the 25 ms glide
            // takes 2400 samples and is cut short; at 22050 Hz it ends after about 551 and holds.
            const auto amount = amounts[(block / 9) % 8];
            u.setAmount (amount);
            r.setAmount (amount);
        });
    }
}

TEST (StageReference, DelayMatchesTheDelaySetEverySampleThroughTimeChanges)
{
    for (const auto rate : sampleRates)
    {
        DelayFx unit;
        DelayReference reference;
        unit.prepare (rate, 512);
        reference.prepare (rate, 512);

        // The time glides from division to division and holds in between.
        const int divisions[] = { 3, 5, 2, 6 };
        expectSameOutput<DelayFx, DelayReference> (unit, reference, rate, [&] (int block, auto& u, auto& r)
        {
            // Forty blocks are 7505 samples, longer than the 50 ms glide even at 96 kHz, where it
            // takes 4800, so each time is also held for a while.
            const auto division = divisions[(block / 40) % 4];
            u.setTime (120.0, division);
            // A beat lasts half a second at 120 bpm, so a division of one beat is 24000 samples at
            // 48 kHz.
            r.delayTime.setTargetValue ((float) (60.0 / 120.0 * DelayFx::divisionToBeats (division) * rate));
            u.setMix (0.5f), r.mix = 0.5f;
        });
    }
}

TEST (StageReference, ReverbMatchesThePreDelaySetEverySampleThroughPreDelayChanges)
{
    for (const auto rate : sampleRates)
    {
        ReverbFx unit;
        ReverbReference reference;
        unit.prepare (rate, 512);
        reference.prepare (rate, 512);

        // The pre-delay glides between settings and holds in between.
        const float preDelays[] = { 0.0f, 35.0f, 200.0f, 12.5f };
        expectSameOutput<ReverbFx, ReverbReference> (unit, reference, rate, [&] (int block, auto& u, auto& r)
        {
            const auto ms = preDelays[(block / 40) % 4];
            u.setPreDelay (ms);
            // Milliseconds to samples: 35 ms are 1680 at 48 kHz. 12.5 ms at 22050 Hz are 275.6, so
            // the interpolation between samples is covered too.
            r.preDelay.setTargetValue ((float) (ms * 0.001 * rate));
            u.setMix (0.5f), r.mix = 0.5f;
        });
    }
}

// Freshly prepared, the delay and the reverb skip the work of silent blocks until their first
// sound; what they give must still be what the full rendering gives, at any mix.
TEST (StageReference, DelayAndReverbWaitingForTheirFirstSoundMatchTheFullRendering)
{
    // Mix 0 shows that waiting leaves the dry signal exact, and mix 1 gives the wet signal alone.
    const float mixes[] = { 0.0f, 0.5f, 1.0f };
    for (const auto rate : sampleRates)
        for (const auto mix : mixes)
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, mix " + juce::String (mix));
            DelayFx delay;
            DelayReference delayReference;
            delay.prepare (rate, 512);
            delayReference.prepare (rate, 512);
            expectSameOutput<DelayFx, DelayReference> (delay, delayReference, rate, [&] (int, auto& u, auto& r)
            {
                u.setTime (120.0, 4);
                r.delayTime.setTargetValue ((float) (60.0 / 120.0 * DelayFx::divisionToBeats (4) * rate));
                u.setMix (mix), r.mix = mix;
            }, 24000);

            ReverbFx reverb;
            ReverbReference reverbReference;
            reverb.prepare (rate, 512);
            reverbReference.prepare (rate, 512);
            expectSameOutput<ReverbFx, ReverbReference> (reverb, reverbReference, rate, [&] (int, auto& u, auto& r)
            {
                u.setPreDelay (20.0f);
                // The glide to 20 ms runs entirely within the silence. A unit that skips those
                // blocks must still have its smoothers where the reference has them when the first
                // sound comes.
                r.preDelay.setTargetValue ((float) (20.0 * 0.001 * rate));
                u.setMix (mix), r.mix = mix;
            }, 24000);
        }
}

TEST (StageReference, ErosionMatchesPerSampleSinesBoostAndCutoff)
{
    for (const auto rate : sampleRates)
    {
        FollowingErosion unit;
        ErosionReference reference;
        unit.prepare (rate, 512);
        reference.prepare (rate, 512);

        // The amount rises from 0; colour and width glide and settle in turn.
        expectSameOutput<FollowingErosion, ErosionReference> (unit, reference, rate, [] (int block, auto& u, auto& r)
        {
            // Colour repeats after three phases and width after two, so all six pairings come up
            // within 60 blocks.
            const auto phase = block / 10;
            const auto color = phase % 3 == 0 ? 0.5f : (phase % 3 == 1 ? 0.9f : 0.1f);
            const auto width = phase % 2 == 0 ? 1.0f : 0.35f;
            // The first three blocks stay at amount 0 and take the early return, so the noise
            // starts at sample 136 on both sides.
            const auto amount = block < 3 ? 0.0f : 0.8f;
            u.setColor (color), r.setColor (color);
            u.setWidth (width), r.setWidth (width);
            u.setAmount (amount), r.setAmount (amount);
        });
    }
}

TEST (StageReference, StereoWidthMatchesSectionsKeptInTheObject)
{
    for (const auto rate : sampleRates)
    {
        StereoWidthFx unit;
        WidthReference reference;
        unit.prepare (rate, 512);
        reference.prepare (rate, 512);

        const float widths[] = { 1.0f, 2.0f, 0.0f, 1.6f };
        expectSameOutput<StereoWidthFx, WidthReference> (unit, reference, rate, [&] (int block, auto& u, auto& r)
        {
            // Covers mono at 0, the plain signal at 1 and the added side signal at 1.6 and 2, with
            // glides between them.
            const auto width = widths[(block / 12) % 4];
            u.setWidth (width);
            r.setWidth (width);
        });
    }
}

TEST (StageReference, PhaserMatchesStatesKeptInTheObject)
{
    for (const auto rate : sampleRates)
    {
        PhaserFx unit;
        PhaserReference reference;
        // Enabled before prepare, so that the unit starts at full strength like the reference,
        // whose fade begins at 1.
        unit.setEnabled (true);
        unit.prepare (rate, 512);
        reference.prepare (rate, 512);

        expectSameOutput<PhaserFx, PhaserReference> (unit, reference, rate, [] (int block, auto& u, auto& r)
        {
            const auto high = (block / 15) % 2 == 1;
            u.setRate (high ? 0.9f : 0.3f), r.setRate (high ? 0.9f : 0.3f);
            u.setFeedback (high ? 1.0f : 0.3f), r.setFeedback (high ? 1.0f : 0.3f);
        });
    }
}

TEST (StageReference, DuckerMatchesFmodWrappedBeatsWithAndWithoutHostPosition)
{
    struct Case
    {
        // skip
        const char* name;
        std::function<std::optional<double> (int block)> position;
    };
    // Counting itself; following a playing host from a pre-roll before beat 0; far into a song.
    const Case cases[] = {
        { "own count", [] (int) { return std::optional<double>(); } },
        { "pre-roll", [] (int block) { return std::optional<double> (-2.0 + block * 0.0123); } },
        { "late in a song", [] (int block) { return std::optional<double> (123456.75 + block * 0.0371); } },
    };

    for (const auto& c : cases)
        for (const auto rate : sampleRates)
        {
            SCOPED_TRACE (c.name);
            SidechainDucker unit;
            DuckerReference reference;
            unit.prepare (rate, 512);
            reference.prepare (rate, 512);

            expectSameOutput<SidechainDucker, DuckerReference> (unit, reference, rate, [&] (int block, auto& u, auto& r)
            {
                // Tempo, split, shape and amount change after 40, 20, 30 and 25 blocks, so their
                // changes mostly fall apart and meet in varying combinations.
                const auto bpm = block < 40 ? 120.0 : 97.0;
                const auto split = (block / 20) % 2 == 1;
                const auto shape = (block / 30) % 2 == 0 ? 0 : 4;
                u.setTempo (bpm, c.position (block)), r.setTempo (bpm, c.position (block));
                u.setBandSplit (split), r.bandSplit = split;
                u.setShape (shape), r.shape = shape;
                // Stretches without ducking take the unit's shortcut past the curve.
                const auto amount = (block / 25) % 3 == 2 ? 0.0f : 0.8f;
                u.setAmount (amount), r.amount = amount;
            });
        }
}

TEST (FilterRest, OnlyZerosOfEitherSignCountAsSilence)
{
    struct Case
    {
        const char* name;
        float value;
        bool silent;
    };
    // A comparison with zero treats both signs alike, and a NaN equals nothing, so it must count
    // as sound. So must the smallest denormal: rest means exact zeros, not quiet ones.
    const Case cases[] = {
        { "zero", 0.0f, true },
        { "negative zero", -0.0f, true },
        { "smallest denormal", std::numeric_limits<float>::denorm_min(), false },
        { "not a number", std::numeric_limits<float>::quiet_NaN(), false },
        { "tiny negative", -1.0e-30f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::AudioBuffer<float> buffer (2, 130);
        buffer.clear();
        // 130 is not a multiple of 4, so a scan in groups would have to look at its remainder to
        // find this sample.
        buffer.setSample (1, 129, c.value);   // the very last sample of the second channel
        EXPECT_EQ (isSilent (buffer, 2), c.silent);
        EXPECT_TRUE (isSilent (buffer, 1));    // the first channel alone holds only zeros
    }
}

TEST (FilterRest, AFilterIsAtRestOnlyWithBothStatesZeroAndTheCheckLeavesItAlone)
{
    FilterRestCheck check;
    check.prepare (48000.0, 64);
    Filter filter;
    filter.prepare ({ 48000.0, 64, 2 });
    filter.setType (FilterType::lowpass);
    EXPECT_TRUE (check.isAtRest (filter, 2));

    // One impulse on the second channel: that channel holds state, the first does not.
    filter.processSample (1, 1.0f);
    // Asked about one channel, the check must not look at the second, which is the one holding
    // state.
    EXPECT_TRUE (check.isAtRest (filter, 1));
    EXPECT_FALSE (check.isAtRest (filter, 2));

    // The check stepped a copy: the filter's own next output is that of an untouched filter.
    Filter untouched;
    untouched.prepare ({ 48000.0, 64, 2 });
    untouched.setType (FilterType::lowpass);
    // The twin gets the same single impulse but is never checked. Had the check stepped the
    // original, that one would be a sample ahead and give a different output.
    untouched.processSample (1, 1.0f);
    EXPECT_EQ (filter.processSample (1, 0.0f), untouched.processSample (1, 0.0f));

    filter.reset();
    EXPECT_TRUE (check.isAtRest (filter, 2));
}
