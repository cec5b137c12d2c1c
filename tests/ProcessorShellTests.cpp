/*
 * Checks a freshly constructed plugin processor from outside: what it answers a host, its starting
 * UI state, the bus layouts it accepts, and what preparing and resetting it do. Each test builds
 * its own processor, so state changed in one cannot reach another. The last two tests first push
 * state away from the expected result, so a call that did nothing would fail them.
 */
#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"

TEST (ProcessorShell, AnswersTheHostsFixedQuestions)
{
    ZLVSubforgeAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "MORVA");
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 3.0);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (processor.getProgramName (0).isEmpty());
    EXPECT_EQ (processor.getTotalNumInputChannels(), 0);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
}

TEST (ProcessorShell, StartsWithTheDefaultUiState)
{
    ZLVSubforgeAudioProcessor processor;
    const int expectedOrder[] = { 3, 0, 1, 2, 4, 5 };
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ (processor.fxOrder[(size_t) slot].load(), expectedOrder[slot]);
    EXPECT_EQ (processor.fxCardPresent, (std::array<bool, 6> { true, true, true, true, false, false }));
    EXPECT_FLOAT_EQ (processor.uiScale, 0.6375f);
    EXPECT_FALSE (processor.uiDarkMode);
    EXPECT_TRUE (processor.uiTooltipsEnabled);
    EXPECT_FALSE (processor.keepParamsOnPresetChange);
    EXPECT_FALSE (processor.sidechainPointsMode);
    EXPECT_FLOAT_EQ (processor.sidechainControlPoints[0].x, 0.0f);
    EXPECT_FLOAT_EQ (processor.sidechainControlPoints[7].x, 0.9921875f);
    EXPECT_EQ (processor.outputLevelLeft.load(), 0.0f);
    EXPECT_EQ (processor.outputLevelRight.load(), 0.0f);
}

TEST (ProcessorShell, AcceptsOnlyAStereoOutput)
{
    ZLVSubforgeAudioProcessor processor;
    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout));

    for (const auto& other : { juce::AudioChannelSet::mono(), juce::AudioChannelSet::create5point1(),
                               juce::AudioChannelSet::disabled() })
    {
        // Empty the list first, or the stereo bus added above would stay in front of the layout
        // under test.
        layout.outputBuses.clearQuick();
        layout.outputBuses.add (other);
        EXPECT_FALSE (processor.checkBusesLayoutSupported (layout)) << other.getDescription();
    }
}

TEST (ProcessorShell, PrepareWithoutARateUsesTheDefaultAndSizesTheEnvelopeBuffer)
{
    ZLVSubforgeAudioProcessor processor;
    // Hold a note before preparing, so the last check can tell that preparing released it.
    processor.keyboardState.noteOn (1, 60, 1.0f);
    processor.prepareToPlay (0.0, 512);

    // 576 is the block size of 512 plus 64 further samples.
    EXPECT_EQ (processor.voiceEnvelopeBuffer.size(), 576u);
    for (float value : processor.voiceEnvelopeBuffer)
        ASSERT_EQ (value, 0.0f);
    EXPECT_TRUE (processor.heldNotes.empty());
    // MIDI has 128 note numbers, so one entry for each fits without the vector growing.
    EXPECT_GE (processor.heldNotes.capacity(), 128u);
    EXPECT_FALSE (processor.keyboardState.isNoteOn (1, 60));
}

TEST (ProcessorShell, ResetPutsEveryParameterBackToItsDefault)
{
    ZLVSubforgeAudioProcessor processor;
    // Move each parameter to the end of its range away from its default: 0.8 goes to 0, 0.5 or
    // less goes to 1. None can then pass by never having been touched.
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue() > 0.5f ? 0.0f : 1.0f);

    processor.resetAllParametersToDefaults();
    for (auto* parameter : processor.getParameters())
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << parameter->getName (64);
}
