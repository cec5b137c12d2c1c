#include <gtest/gtest.h>

#include "processor/ParameterLayout.h"
#include "tests/support/PluginHost.h"

TEST (InstrumentHost, BundlePublishesTheInstrumentAndItsParametersInOrder)
{
    auto plugin = morva::test::loadPlugin (MORVA_VST3_BUNDLE);
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "MORVA");
    EXPECT_TRUE (plugin->acceptsMidi());

    const auto& rows = instrumentParameterRows();
    const auto& parameters = plugin->getParameters();
    // JUCE's wrapper adds its own bypass after ours, since the instrument has none.
    ASSERT_EQ (parameters.size(), (int) rows.size() + 1);
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ (parameters[(int) i]->getName (100), rows[i].name) << i;
    EXPECT_TRUE (parameters.getLast()->getName (100).containsIgnoreCase ("Bypass"));
}

TEST (InstrumentHost, ProcessesABlockOfSilenceAndRestoresItsState)
{
    auto plugin = morva::test::loadPlugin (MORVA_VST3_BUNDLE, 48000.0, 256);
    ASSERT_NE (plugin, nullptr);

    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ (buffer.getMagnitude (channel, 0, 256), 0.0f);

    auto* resonance = plugin->getParameters()[11];
    resonance->setValueNotifyingHost (0.25f);
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);

    auto restored = morva::test::loadPlugin (MORVA_VST3_BUNDLE, 48000.0, 256);
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_FLOAT_EQ (restored->getParameters()[11]->getValue(), 0.25f);
}
