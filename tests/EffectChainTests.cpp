#include <gtest/gtest.h>

#include "dsp/SidechainCurveModel.h"
#include "processor/ParamIDs.h"
#include "processor/PluginProcessor.h"
#include "tests/support/SyntheticZones.h"

#include <cmath>
#include <optional>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480;
constexpr int samplesPerBeatAt120 = 24000;
constexpr int playedNote = 60;   // the root zone's own note: a steady sine of 261.6 Hz

// A play head that reports what a test sets and moves on by one block per call when playing. Like
// an LV2 host, it can report its position for the first few blocks only.
class TestPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition || blocksWithPosition == 0)
            return {};
        --blocksWithPosition;
        PositionInfo info;
        if (bpm.has_value())
            info.setBpm (*bpm);
        info.setIsPlaying (playing);
        info.setPpqPosition (ppq);
        if (playing)
            ppq += blockSize / (sampleRate * 60.0 / bpm.value_or (120.0));
        return info;
    }

    bool hasPosition = true;
    std::optional<double> bpm;
    bool playing = false;
    mutable double ppq = 0.0;
    mutable int blocksWithPosition = -1;   // below 0: every block
};

void setPlain (ZLVSubforgeAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void setOrder (ZLVSubforgeAudioProcessor& processor, std::array<int, 6> order)
{
    for (size_t slot = 0; slot < order.size(); ++slot)
        processor.fxOrder[slot].store (order[slot]);
}

// A processor whose voice plays a sine zone, prepared at 48 kHz. Every effect starts at its
// defaults, that is mixed out.
std::unique_ptr<ZLVSubforgeAudioProcessor> makeProcessor()
{
    auto processor = std::make_unique<ZLVSubforgeAudioProcessor>();
    processor->zoneSet.publish (morva::test::makeSineZoneSet ({ BasslineZoneSet::rootZoneIndex }, { sampleRate }, 4.0));
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

// The delay as a plain echo: wet only, one repeat, no cuts to speak of.
void makeDelayAPlainEcho (ZLVSubforgeAudioProcessor& processor)
{
    setPlain (processor, ParamIDs::delayMix, 1.0f);
    setPlain (processor, ParamIDs::delayFeedback, 0.0f);
    setPlain (processor, ParamIDs::delayLowCutHz, 20.0f);
    setPlain (processor, ParamIDs::delayHighCutHz, 20000.0f);
}

// Holds the note from the first sample and returns the left channel of numSamples samples.
std::vector<float> render (ZLVSubforgeAudioProcessor& processor, int numSamples)
{
    std::vector<float> left;
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int done = 0; done < numSamples; done += blockSize)
    {
        juce::MidiBuffer midi;
        if (done == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, playedNote, 1.0f), 0);
        processor.processBlock (buffer, midi);
        left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    }
    left.resize ((size_t) numSamples);
    return left;
}

int firstSampleAbove (const std::vector<float>& samples, float threshold)
{
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::abs (samples[i]) > threshold)
            return (int) i;
    return -1;
}

float peakIn (const std::vector<float>& samples, int start, int length)
{
    float peak = 0.0f;
    for (int i = start; i < start + length; ++i)
        peak = juce::jmax (peak, std::abs (samples[(size_t) i]));
    return peak;
}

// Amplitude of one frequency in samples[start .. start + length) (Goertzel).
double toneLevel (const std::vector<float>& samples, int start, int length, double frequency)
{
    const auto coefficient = 2.0 * std::cos (juce::MathConstants<double>::twoPi * frequency / sampleRate);
    double previous = 0.0, beforePrevious = 0.0;
    for (int i = start; i < start + length; ++i)
    {
        const auto current = samples[(size_t) i] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const auto power = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    return 2.0 * std::sqrt (juce::jmax (0.0, power)) / length;
}

// The overtones 2 to 8 of the played note against its fundamental.
double overtoneShare (const std::vector<float>& samples, int start, int length)
{
    const auto fundamental = morva::test::noteFrequency (playedNote);
    double overtonePower = 0.0;
    for (int harmonic = 2; harmonic <= 8; ++harmonic)
        overtonePower += std::pow (toneLevel (samples, start, length, fundamental * harmonic), 2.0);
    return std::sqrt (overtonePower) / toneLevel (samples, start, length, fundamental);
}
} // namespace

TEST (EffectChain, SlotsRunInTheEffectOrder)
{
    // Distortion and a dark delay do not commute: distorting after the delay's high cut brings
    // back the overtones that the high cut removes when it comes second.
    const auto renderWithOrder = [] (std::array<int, 6> order) {
        auto processor = makeProcessor();
        makeDelayAPlainEcho (*processor);
        setPlain (*processor, ParamIDs::delayDivision, 6.0f);   // 1/64: a short echo
        setPlain (*processor, ParamIDs::delayHighCutHz, 270.0f);
        setPlain (*processor, ParamIDs::distortionMix, 1.0f);
        setPlain (*processor, ParamIDs::distortionDrive, 18.0f);
        setOrder (*processor, order);
        return render (*processor, 24000);
    };

    const auto distortionFirst = renderWithOrder ({ 3, 0, 1, 2, 4, 5 });
    const auto delayFirst = renderWithOrder ({ 5, 4, 3, 2, 1, 0 });

    const auto shareDistortionFirst = overtoneShare (distortionFirst, 9600, 9600);
    const auto shareDelayFirst = overtoneShare (delayFirst, 9600, 9600);
    EXPECT_GT (shareDelayFirst, 0.3);
    EXPECT_GT (shareDelayFirst, 4.0 * shareDistortionFirst);
}

TEST (EffectChain, EachEffectRunsAtMostOnceAndUnknownNumbersLeaveTheirSlotEmpty)
{
    // The echo of a 1/8 delay at 120 bpm arrives after 12000 samples; a delay run twice would
    // put it at 24000, a delay skipped would let the note through at once.
    struct Case { const char* what; std::array<int, 6> order; int expectedOnset; };
    const Case cases[] = {
        { "delay in every slot", { 1, 1, 1, 1, 1, 1 }, 12000 },
        { "numbers outside 0..5 around the delay", { -1, 7, 1, 9, 9, -3 }, 12000 },
        { "no known effect", { -1, 6, 6, 6, 6, 6 }, 0 },
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.what);
        auto processor = makeProcessor();
        makeDelayAPlainEcho (*processor);
        setOrder (*processor, testCase.order);
        const auto onset = firstSampleAbove (render (*processor, 30000), 0.01f);
        EXPECT_GE (onset, testCase.expectedOnset);
        EXPECT_LE (onset, testCase.expectedOnset + 48);
    }
}

TEST (EffectChain, DelayFollowsTheHostTempoOr120)
{
    struct Case { const char* what; bool hasPlayHead; bool hasPosition; std::optional<double> bpm; int expectedOnset;
                  int blocksWithPosition = -1; };
    const Case cases[] = {
        { "no play head", false, false, std::nullopt, 12000 },
        { "no position", true, false, std::nullopt, 12000 },
        { "a position without a tempo", true, true, std::nullopt, 12000 },
        { "60 bpm", true, true, 60.0, 24000 },
        { "60 bpm sent with the first block only", true, true, 60.0, 24000, 1 },
        { "a tempo of 1 bpm or less", true, true, 0.5, 12000 },
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.what);
        TestPlayHead playHead;
        playHead.hasPosition = testCase.hasPosition;
        playHead.bpm = testCase.bpm;
        playHead.blocksWithPosition = testCase.blocksWithPosition;
        auto processor = makeProcessor();
        if (testCase.hasPlayHead)
            processor->setPlayHead (&playHead);
        makeDelayAPlainEcho (*processor);

        const auto onset = firstSampleAbove (render (*processor, 30000), 0.01f);
        EXPECT_GE (onset, testCase.expectedOnset);
        EXPECT_LE (onset, testCase.expectedOnset + 48);
    }
}

TEST (EffectChain, WithoutAPlayHeadTheDuckerCountsBeatsAt120)
{
    auto processor = makeProcessor();
    setPlain (*processor, ParamIDs::sidechainAmount, 1.0f);
    const auto ducked = render (*processor, 4 * samplesPerBeatAt120);
    const auto dryLevel = peakIn (render (*makeProcessor(), 4 * samplesPerBeatAt120), 12000, 2400);

    // The gain follows the default curve (0.05, then a rise to 1 over the rest of the beat) once
    // per 24000 samples, starting with the first block.
    for (int beat = 0; beat < 4; ++beat)
    {
        for (const auto cyclePosition : { 0.1, 0.2, 0.97 })
        {
            const auto start = (int) ((beat + cyclePosition) * samplesPerBeatAt120) - 240;
            const auto gain = peakIn (ducked, start, 480) / dryLevel;
            EXPECT_NEAR (gain, defaultDuckShape (cyclePosition), 0.06) << "beat " << beat << " at " << cyclePosition;
        }
    }
}

TEST (EffectChain, StoppedHostLeavesTheDuckerOnItsOwnCounter)
{
    const auto renderWith = [] (TestPlayHead* playHead) {
        auto processor = makeProcessor();
        if (playHead != nullptr)
            processor->setPlayHead (playHead);
        setPlain (*processor, ParamIDs::sidechainAmount, 1.0f);
        return render (*processor, 2 * samplesPerBeatAt120);
    };

    const auto ownCounter = renderWith (nullptr);

    TestPlayHead stopped;
    stopped.bpm = 120.0;
    stopped.ppq = 0.5;
    EXPECT_EQ (renderWith (&stopped), ownCounter);

    // Playing from half a beat in, the curve runs half a beat ahead of the ducker's own count.
    TestPlayHead playing = stopped;
    playing.playing = true;
    const auto followingHost = renderWith (&playing);
    EXPECT_GT (peakIn (followingHost, 2400, 2400), 4.0f * peakIn (ownCounter, 2400, 2400));
}

// A host that sends its position only when the transport changes (as LV2 hosts do) keeps the
// ducker on its beat: the last position moves on with the blocks played.
TEST (EffectChain, APositionSentOnceKeepsTheDuckerOnTheHostsBeat)
{
    const auto renderWith = [] (int blocksWithPosition) {
        TestPlayHead playHead;
        playHead.bpm = 90.0;
        playHead.playing = true;
        playHead.ppq = 0.5;
        playHead.blocksWithPosition = blocksWithPosition;
        auto processor = makeProcessor();
        processor->setPlayHead (&playHead);
        setPlain (*processor, ParamIDs::sidechainAmount, 1.0f);
        return render (*processor, 3 * samplesPerBeatAt120);
    };

    const auto everyBlock = renderWith (-1);
    const auto firstBlockOnly = renderWith (1);
    ASSERT_EQ (firstBlockOnly.size(), everyBlock.size());
    float difference = 0.0f;
    for (size_t i = 0; i < everyBlock.size(); ++i)
        difference = std::max (difference, std::abs (firstBlockOnly[i] - everyBlock[i]));
    EXPECT_LT (difference, 1.0e-5f);
    // And it is the host's beat, not the ducker's own count from the first sample.
    TestPlayHead none;
    none.hasPosition = false;
    auto ownCounter = makeProcessor();
    ownCounter->setPlayHead (&none);
    setPlain (*ownCounter, ParamIDs::sidechainAmount, 1.0f);
    EXPECT_GT (peakIn (everyBlock, 2400, 2400), 4.0f * peakIn (render (*ownCounter, 3 * samplesPerBeatAt120), 2400, 2400));
}

TEST (EffectChain, FullBreakLiftsTheDuckingAndRaisesTheLowCutTo220Hz)
{
    const auto renderWith = [] (float sidechainAmount, float breakAmount) {
        auto processor = makeProcessor();
        setPlain (*processor, ParamIDs::sidechainAmount, sidechainAmount);
        setPlain (*processor, ParamIDs::breakAmount, breakAmount);
        auto output = render (*processor, samplesPerBeatAt120);
        return std::make_pair (output, processor->breakFilter.getCurrentCutoff());
    };

    const auto [duckedBreak, breakCutoff] = renderWith (1.0f, 1.0f);
    const auto [plainBreak, plainBreakCutoff] = renderWith (0.0f, 1.0f);
    EXPECT_EQ (duckedBreak, plainBreak);
    EXPECT_FLOAT_EQ (breakCutoff, 220.0f);

    const auto [ducked, cutoff] = renderWith (1.0f, 0.0f);
    EXPECT_FLOAT_EQ (cutoff, 20.0f);
    EXPECT_LT (peakIn (ducked, 2400, 2400), 0.1f * peakIn (plainBreak, 2400, 2400));
}
