/*
 * Loads the effect's and the instrument's VST3 bundles in one process and checks them through the
 * host's interface alone. Parameters are found by display name and set as normalised values from 0
 * to 1. The tests cover separate parameter sets, audible processing and a state saved from one
 * instance and restored into another.
 */
#include <gtest/gtest.h>

#include "tests/support/PluginHost.h"

namespace
{
// The 100 is the longest name getName may return; a small limit could cut names short and break
// the comparison. Gives null when no name matches.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
            return parameter;
    return nullptr;
}
} // namespace

TEST (FxHost, LoadsBesideTheInstrumentEachWithItsOwnParameters)
{
    auto effect = morva::test::loadPlugin (MORVA_FX_VST3_BUNDLE);
    auto instrument = morva::test::loadPlugin (MORVA_VST3_BUNDLE);
    ASSERT_NE (effect, nullptr);
    ASSERT_NE (instrument, nullptr);

    EXPECT_EQ (effect->getName(), "MORVA FX");
    EXPECT_FALSE (effect->acceptsMidi());
    // "masterBypass" is the host's one bypass: no extra one from the wrapper.
    ASSERT_EQ (effect->getParameters().size(), 43);
    EXPECT_EQ (effect->getParameters()[0]->getName (100), "Bypass");
    EXPECT_EQ (instrument->getParameters().size(), 58);

    // Both plugins have a parameter of this name, so a value that stays 0 in the instrument shows
    // that they do not share it.
    findParameter (*effect, "Delay Mix")->setValueNotifyingHost (0.75f);
    EXPECT_FLOAT_EQ (findParameter (*effect, "Delay Mix")->getValue(), 0.75f);
    EXPECT_FLOAT_EQ (findParameter (*instrument, "Delay Mix")->getValue(), 0.0f);
}

TEST (FxHost, ASineComesOutProcessedAndTheStateRoundTrips)
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    auto effect = morva::test::loadPlugin (MORVA_FX_VST3_BUNDLE, rate, block);
    ASSERT_NE (effect, nullptr);
    findParameter (*effect, "Distortion Mix")->setValueNotifyingHost (1.0f);
    findParameter (*effect, "Distortion Drive")->setValueNotifyingHost (1.0f);
    findParameter (*effect, "Distortion Type")->setValueNotifyingHost (2.0f / 3.0f);

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    float difference = 0.0f;
    for (int b = 0; b < 20; ++b)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < block; ++i)
                buffer.setSample (channel, i, 0.5f * std::sin (0.02f * (float) (b * block + i)));
        // processBlock overwrites the buffer, so the input is copied first for the comparison.
        juce::AudioBuffer<float> input (buffer);
        effect->processBlock (buffer, midi);
        for (int i = 0; i < block; ++i)
            difference = std::max (difference, std::abs (buffer.getSample (0, i) - input.getSample (0, i)));
    }
    // The largest change of any left sample over 20 blocks; an effect that passed the sine through
    // would give 0.
    EXPECT_GT (difference, 0.05f);

    juce::MemoryBlock saved;
    effect->getStateInformation (saved);
    auto restored = morva::test::loadPlugin (MORVA_FX_VST3_BUNDLE, rate, block);
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (saved.getData(), (int) saved.getSize());
    // Parameters are paired by index, which works because both instances come from the same
    // bundle.
    for (int i = 0; i < effect->getParameters().size(); ++i)
        EXPECT_FLOAT_EQ (restored->getParameters()[i]->getValue(), effect->getParameters()[i]->getValue()) << i;
}
