/*
 * Drives the effect processor directly, without a host, and checks its parameter list, host-facing
 * answers, audio path and saved state. The audio tests feed a sine or an impulse block by block
 * through processBlock, which works in place, and compare the result with the input, with another
 * render or with an expected sample position. The state tests save from one processor and restore
 * into another, or restore hand-written XML packed with copyXmlToBinary. Tests either build their
 * own processors or get a freshly prepared one from the fixture, so no processor is shared between
 * them.
 */
#include <gtest/gtest.h>

#include "fx/FxParameterLayout.h"
#include "fx/FxProcessor.h"
#include "processor/DarkMode.h"
#include "processor/ParamIDs.h"
#include "processor/PluginProcessor.h"

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// Takes the value in the parameter's own units, such as 12 for the drive, and converts it to the
// 0..1 range that hosts use. The id must exist in the given tree: the pointer is used without a
// check.
void setParameter (juce::AudioProcessorValueTreeState& apvts, const juce::String& id, float plainValue)
{
    auto* parameter = apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// startSample is the position of the buffer's first sample in the whole signal, so successive
// blocks join without a phase jump: block 2 of 256 samples starts at 512.
void fillWithSine (juce::AudioBuffer<float>& buffer, int startSample, float frequency = 220.0f)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i,
                              0.5f * std::sin (juce::MathConstants<float>::twoPi * frequency
                                               * (float) (startSample + i) / (float) sampleRate));
}

// Every effect audible: mixes at 0.5, the ducker deep and split.
void switchEverythingOn (juce::AudioProcessorValueTreeState& apvts)
{
    for (const auto& id : { ParamIDs::distortionEnabled, ParamIDs::delayEnabled, ParamIDs::reverbEnabled,
                            ParamIDs::erosionEnabled, ParamIDs::chorusEnabled, ParamIDs::phaserEnabled,
                            ParamIDs::sidechainMultibandOn })
        setParameter (apvts, id, 1.0f);
    for (const auto& id : { ParamIDs::distortionMix, ParamIDs::delayMix, ParamIDs::reverbMix, ParamIDs::erosionAmount,
                            ParamIDs::chorusMix, ParamIDs::phaserMix })
        setParameter (apvts, id, 0.5f);
    setParameter (apvts, ParamIDs::distortionDrive, 12.0f);
    setParameter (apvts, ParamIDs::sidechainAmount, 1.0f);
}

// GoogleTest builds a new fixture for each test, so each starts with default parameters and empty
// effect histories. The processor member is constructed before the constructor body prepares it.
struct FxFixture : public ::testing::Test
{
    FxFixture() { processor.prepareToPlay (sampleRate, blockSize); }

    ZLVMorvaFxAudioProcessor processor;
};
} // namespace

TEST (FxLayout, PublishesTheBypassFirstThenTheInstrumentsRows)
{
    ZLVMorvaFxAudioProcessor effect;
    ZLVSubforgeAudioProcessor instrument;
    const auto& parameters = effect.getParameters();
    // The bypass plus 42 rows shared with the instrument. An ASSERT, because the code below
    // indexes the list.
    ASSERT_EQ (parameters.size(), 43);

    auto* bypass = dynamic_cast<juce::AudioParameterBool*> (parameters[0]);
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getParameterID(), "masterBypass");
    EXPECT_EQ (bypass->getName (100), "Bypass");
    EXPECT_FALSE (bypass->get());
    EXPECT_EQ (effect.getBypassParameter(), bypass);

    // The same index is used for our list and fxParameterIds(), so the order is checked as well as
    // the presence. The instrument is looked up by ID, since its own order may differ.
    for (int i = 1; i < parameters.size(); ++i)
    {
        auto* ours = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        const auto id = ours->getParameterID();
        SCOPED_TRACE (id);
        EXPECT_EQ (id, fxParameterIds()[i]);
        auto* theirs = instrument.apvts.getParameter (id);
        ASSERT_NE (theirs, nullptr);
        EXPECT_EQ (ours->getName (100), theirs->getName (100));
        EXPECT_EQ (ours->getLabel(), theirs->getLabel());
        EXPECT_EQ (ours->getNumSteps(), theirs->getNumSteps());
        EXPECT_EQ (ours->getDefaultValue(), theirs->getDefaultValue());
        // The default compared above is normalised, so it can't reveal a changed range: 0.5 means
        // 1 in a range of 0..2 but 2 in 0..4. Start, end, interval and skew together pin the plain
        // values.
        EXPECT_EQ (ours->getNormalisableRange().start, theirs->getNormalisableRange().start);
        EXPECT_EQ (ours->getNormalisableRange().end, theirs->getNormalisableRange().end);
        EXPECT_EQ (ours->getNormalisableRange().interval, theirs->getNormalisableRange().interval);
        EXPECT_EQ (ours->getNormalisableRange().skew, theirs->getNormalisableRange().skew);
    }
    for (const auto& missing : { ParamIDs::ampAttack, ParamIDs::filterCutoff, ParamIDs::breakAmount,
                                 ParamIDs::stereoWidth, ParamIDs::erosionEnvelopeFollow })
        EXPECT_EQ (effect.apvts.getParameter (missing), nullptr) << missing;
}

TEST (FxShell, AnswersTheHostsFixedQuestionsAndWantsStereoInAndOut)
{
    ZLVMorvaFxAudioProcessor effect;
    EXPECT_EQ (effect.getName(), "MORVA FX");
    EXPECT_DOUBLE_EQ (effect.getTailLengthSeconds(), 3.0);
    EXPECT_FALSE (effect.acceptsMidi());
    EXPECT_FALSE (effect.producesMidi());
    EXPECT_EQ (effect.getNumPrograms(), 1);
    EXPECT_TRUE (effect.getProgramName (0).isEmpty());

    const auto stereo = juce::AudioChannelSet::stereo();
    const auto mono = juce::AudioChannelSet::mono();
    const std::tuple<juce::AudioChannelSet, juce::AudioChannelSet, bool> layouts[] = {
        { stereo, stereo, true }, { mono, mono, false }, { stereo, mono, false }, { mono, stereo, false },
    };
    for (const auto& [input, output, accepted] : layouts)
    {
        // This only asks whether the layout would be accepted; the processor's current buses stay
        // as they are.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (input);
        layout.outputBuses.add (output);
        EXPECT_EQ (effect.checkBusesLayoutSupported (layout), accepted);
    }
}

TEST_F (FxFixture, BypassPassesTheInputUnchangedAndFreezesEveryUnit)
{
    // With all effects set to be heard, anything that still ran under bypass would change the
    // samples compared below.
    switchEverythingOn (processor.apvts);
    setParameter (processor.apvts, FxParamIDs::masterBypass, 1.0f);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    // The note has to be gone after the first block, which shows that bypass discards MIDI too.
    // Later blocks check that the buffer stays empty.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 3);
    for (int b = 0; b < 8; ++b)
    {
        fillWithSine (block, b * blockSize);
        // A deep copy, taken before processBlock overwrites the block.
        juce::AudioBuffer<float> input (block);
        processor.processBlock (block, midi);
        EXPECT_TRUE (midi.isEmpty());
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (block.getSample (channel, i), input.getSample (channel, i));
    }
    // The ducker is on at full amount, so peaks still at zero after eight blocks of sine show that
    // it never ran.
    for (int i = 0; i < SidechainDucker::curveSize; ++i)
        EXPECT_EQ (processor.sidechainDucker.getDisplayPeak (i), 0.0f);
}

namespace
{
// Renders 40 blocks, 10240 samples, through a new processor, so two renders differ only by their
// order. The order is stored as given, including repeated or out-of-range entries, and is in place
// before prepareToPlay.
juce::AudioBuffer<float> renderWithOrder (const std::array<int, 6>& order)
{
    ZLVMorvaFxAudioProcessor effect;
    switchEverythingOn (effect.apvts);
    for (size_t slot = 0; slot < order.size(); ++slot)
        effect.fxOrder[slot] = order[slot];
    effect.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> all (2, 40 * blockSize), block (2, blockSize);
    juce::MidiBuffer midi;
    for (int b = 0; b < 40; ++b)
    {
        fillWithSine (block, b * blockSize);
        effect.processBlock (block, midi);
        for (int channel = 0; channel < 2; ++channel)
            all.copyFrom (channel, b * blockSize, block, channel, 0, blockSize);
    }
    return all;
}

// Largest absolute difference of any sample pair; 0 means equal throughout. The length comes from
// a, so b must be at least as long.
float maximumDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float difference = 0.0f;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            difference = std::max (difference, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));
    return difference;
}
} // namespace

TEST (FxChain, ProcessesTheInputAndTheOrderMatters)
{
    const auto defaultOrder = renderWithOrder ({ 3, 0, 1, 2, 4, 5 });
    const auto reversed = renderWithOrder ({ 5, 4, 3, 2, 1, 0 });

    // Generated in one go, yet equal to the input that was rendered block by block, because the
    // sine depends only on the absolute sample position.
    juce::AudioBuffer<float> dry (2, defaultOrder.getNumSamples());
    fillWithSine (dry, 0);
    EXPECT_GT (maximumDifference (defaultOrder, dry), 0.05f);
    EXPECT_GT (maximumDifference (defaultOrder, reversed), 0.01f);
    // maximumDifference can't report a NaN: std::max keeps its first argument when the comparison
    // with a NaN is false. Finiteness therefore needs a check of its own.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < reversed.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (reversed.getSample (channel, i)));
}

TEST (FxChain, AnEffectNamedInSeveralSlotsRunsOnce)
{
    // Effect 0 in every slot must sound exactly like effect 0 once, followed by entries outside
    // 0..5, which are passed over. The comparison is exact, so rendering must also be repeatable
    // from one processor to the next.
    const auto repeated = renderWithOrder ({ 0, 0, 0, 0, 0, 0 });
    const auto once = renderWithOrder ({ 0, -1, 6, 7, 99, -5 });
    EXPECT_EQ (maximumDifference (repeated, once), 0.0f);
}

TEST (FxState, RoundTripRestoresParametersAndUiState)
{
    ZLVMorvaFxAudioProcessor source;
    setParameter (source.apvts, ParamIDs::delayMix, 0.25f);
    setParameter (source.apvts, ParamIDs::phaserEnabled, 1.0f);
    setParameter (source.apvts, FxParamIDs::masterBypass, 1.0f);
    source.uiScale = 0.95625f;
    source.uiDarkMode = true;
    source.sidechainPointsMode = true;
    const std::array<int, 6> order { 5, 4, 3, 2, 1, 0 };
    for (size_t slot = 0; slot < 6; ++slot)
        source.fxOrder[slot] = order[slot];
    source.fxCardPresent = { false, true, false, true, false, true };
    source.sidechainControlPoints[3].y = 0.75f;
    // A rising ramp gives each entry its own value, so swapped or shifted entries would show after
    // the restore.
    for (int i = 0; i < SidechainDucker::curveSize; ++i)
        source.sidechainDucker.setCurveValue (i, (float) i / 127.0f);

    juce::MemoryBlock saved;
    source.getStateInformation (saved);

    // The effect's editor applies its own theme: a restore leaves the process-wide flag alone.
    darkModeEnabled = false;
    ZLVMorvaFxAudioProcessor restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());
    // The saved state holds a dark theme, so a restore that wrote to the shared flag would have
    // turned it true.
    EXPECT_FALSE (darkModeEnabled.load());
    for (auto* parameter : source.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        EXPECT_FLOAT_EQ (restored.apvts.getParameter (ranged->getParameterID())->getValue(), ranged->getValue())
            << ranged->getParameterID();
    }
    EXPECT_FLOAT_EQ (restored.uiScale, 0.95625f);
    EXPECT_TRUE (restored.uiDarkMode);
    EXPECT_TRUE (restored.sidechainPointsMode);
    for (size_t slot = 0; slot < 6; ++slot)
        EXPECT_EQ (restored.fxOrder[slot].load(), order[slot]);
    EXPECT_EQ (restored.fxCardPresent, source.fxCardPresent);
    EXPECT_NEAR (restored.sidechainControlPoints[3].y, 0.75f, 1.0e-5f);
    // The tolerance allows for rounding in the saved form but is far below one ramp step, 1/127 or
    // about 0.0079, so an entry off by one place fails.
    for (int i = 0; i < SidechainDucker::curveSize; ++i)
        EXPECT_NEAR (restored.sidechainDucker.getCurveValue (i), (float) i / 127.0f, 5.0e-5f);

    // Saving what was restored must give the same bytes, so values rounded by the first save don't
    // drift with further saves.
    juce::MemoryBlock again;
    restored.getStateInformation (again);
    EXPECT_EQ (again, saved);
}

TEST (FxState, MissingOrUnusableScaleAndThemeKeepTheCurrentValues)
{
    // Absent, not a number, negative, zero and too large to represent: each leaves the scale at
    // the value set below. The order in the same XML names 4 twice and lacks 5, so it isn't a
    // permutation and the default order is expected.
    for (const auto* scaleAttribute : { "", " uiScale=\"nan\"", " uiScale=\"-1\"", " uiScale=\"0\"", " uiScale=\"1e99999999999\"" })
    {
        ZLVMorvaFxAudioProcessor effect;
        effect.uiScale = 0.796875f;
        effect.uiDarkMode = true;
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (
            *juce::parseXML (juce::String ("<PARAMETERS") + scaleAttribute + " fxOrder=\"0,1,2,3,4,4\"/>"), block);
        effect.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_FLOAT_EQ (effect.uiScale, 0.796875f) << scaleAttribute;
        EXPECT_TRUE (effect.uiDarkMode);
        const int expectedOrder[] = { 3, 0, 1, 2, 4, 5 };
        for (size_t slot = 0; slot < 6; ++slot)
            EXPECT_EQ (effect.fxOrder[slot].load(), expectedOrder[slot]);
    }

    // A finite, positive scale that is too large is not ignored like those above but limited: 5
    // becomes 0.95625.
    ZLVMorvaFxAudioProcessor effect;
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML ("<PARAMETERS uiScale=\"5\"/>"), block);
    effect.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_FLOAT_EQ (effect.uiScale, 0.95625f);
}

TEST_F (FxFixture, BypassedBlocksPauseTheDelaysEchoesWhichResumeWhereTheyStood)
{
    setParameter (processor.apvts, ParamIDs::delayMix, 0.5f);
    setParameter (processor.apvts, ParamIDs::delayLowCutHz, 20.0f);
    // A beat lasts 60 / 120 * 48000 = 24000 samples, and an eighth is half of that. The test sets
    // neither tempo nor delay time, so it relies on the defaults for both.
    const int echoAfter = 12000; // 1/8 at 120 bpm and 48 kHz
    const int bypassedBlocks = 10;

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    int echoAt = -1;
    // 46 + 10 + 4 = 60 blocks, or 15360 samples, which leaves room beyond the expected echo at
    // 14560. The loop ends early once the echo is found.
    for (int b = 0; b < (echoAfter / blockSize) + bypassedBlocks + 4 && echoAt < 0; ++b)
    {
        block.clear();
        if (b == 0)
            for (int channel = 0; channel < 2; ++channel)
                block.setSample (channel, 0, 1.0f);
        // Blocks 2 to 11 are bypassed, when the impulse from block 0 is already in the delay line
        // but its echo is still to come.
        const bool bypassed = b >= 2 && b < 2 + bypassedBlocks;
        setParameter (processor.apvts, FxParamIDs::masterBypass, bypassed ? 1.0f : 0.0f);
        processor.processBlock (block, midi);
        // Block 0 is left out of the search because it holds the dry impulse itself.
        for (int i = 0; i < blockSize && echoAt < 0 && b > 0; ++i)
            if (std::abs (block.getSample (0, i)) > 0.05f)
                echoAt = b * blockSize + i;
    }
    // Ten paused blocks move the echo by 2560 samples. A delay that kept running under bypass
    // would answer near 12000, and one that lost its contents would leave echoAt at -1.
    EXPECT_NEAR (echoAt, echoAfter + bypassedBlocks * blockSize, 2);
}

TEST (FxState, ARootTagInAnotherCaseRestoresNoParameterButStillItsAttributes)
{
    ZLVMorvaFxAudioProcessor effect;
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (
        *juce::parseXML ("<parameters uiDarkMode=\"1\"><PARAM id=\"delayMix\" value=\"0.75\"/></parameters>"), block);
    effect.setStateInformation (block.getData(), (int) block.getSize());

    // 0 is the value a new processor starts with here, so the 0.75 in the XML was not taken over,
    // while the theme attribute on the same root was.
    EXPECT_EQ (effect.apvts.getRawParameterValue (ParamIDs::delayMix)->load(), 0.0f);
    EXPECT_TRUE (effect.uiDarkMode);
}
