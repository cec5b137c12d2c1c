/*
 * Loads the built VST3 bundles into a host and checks what survives the host's state format and
 * its editor calls. A state is written on a plain processor object, wrapped in the host's XML, fed
 * to the loaded effect, and later read back through the same two layers. The state goes in before
 * an editor is created, because the tests check that the editor opens at the stored scale and
 * theme. The second test keeps three editors and three audio streams going in one process.
 */
#include <gtest/gtest.h>

#include "fx/FxProcessor.h"
#include "tests/support/PluginHost.h"

namespace
{
// A host-side state block (JUCE's VST3 hosting format) that holds MORVA FX's own state block.
juce::MemoryBlock hostStateFor (ZLVMorvaFxAudioProcessor& source)
{
    // The state is nested twice: the processor's bytes become base64 text inside IComponent, and
    // that XML is turned into a binary block again, the form setStateInformation takes.
    juce::MemoryBlock own;
    source.getStateInformation (own);
    juce::XmlElement host ("VST3PluginState");
    host.createNewChildElement ("IComponent")->addTextElement (own.toBase64Encoding());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (host, block);
    return block;
}

// MORVA FX's own state block, read back out of the host-side one.
std::unique_ptr<juce::XmlElement> ownStateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation (block);
    const auto host = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    // The outer block has to parse and hold an IComponent child, or there is nothing to decode and
    // the caller gets null.
    if (host == nullptr || host->getChildByName ("IComponent") == nullptr)
        return nullptr;
    juce::MemoryBlock own;
    own.fromBase64Encoding (host->getChildByName ("IComponent")->getAllSubText());
    return juce::AudioProcessor::getXmlFromBinary (own.getData(), (int) own.getSize());
}

// Gives a loaded effect that already holds the given scale and theme, or null when the bundle does
// not load. The values travel in a restored state, since the host's plugin interface has no
// uiScale or uiDarkMode member to set.
std::unique_ptr<juce::AudioPluginInstance> loadEffect (float scale, bool dark)
{
    auto effect = morva::test::loadPlugin (MORVA_FX_VST3_BUNDLE);
    if (effect == nullptr)
        return nullptr;
    ZLVMorvaFxAudioProcessor stored;
    stored.uiScale = scale;
    stored.uiDarkMode = dark;
    const auto block = hostStateFor (stored);
    effect->setStateInformation (block.getData(), (int) block.getSize());
    return effect;
}

// The buffer is refilled before each block because processBlock works in place; b * 512 + i keeps
// the sine's phase running across block borders within one call.
void playBlocks (juce::AudioPluginInstance& plugin, int count)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int b = 0; b < count; ++b)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (channel, i, 0.25f * std::sin (0.03f * (float) (b * 512 + i)));
        plugin.processBlock (buffer, midi);
    }
}
} // namespace

TEST (FxEditorHost, TheEditorOpensAtTheStoredScaleAndLeavesTheStoredDisplaySettingsAsTheyWere)
{
    struct Case
    {
        float scale;
        int width, height; // the FX page with the default four effects
    };
    // Sizes are the 1496 by 917 page times the scale, rounded: 1496 * 0.6375 = 953.7 gives 954,
    // and 917 * 0.6375 = 584.6 gives 585.
    for (const auto& c : { Case { 0.6375f, 954, 585 }, Case { 0.95625f, 1431, 877 }, Case { 0.478125f, 715, 438 } })
    {
        auto effect = loadEffect (c.scale, true);
        ASSERT_NE (effect, nullptr);
        ASSERT_TRUE (effect->hasEditor());
        std::unique_ptr<juce::AudioProcessorEditor> editor (effect->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), c.width) << c.scale;
        EXPECT_EQ (editor->getHeight(), c.height) << c.scale;
        // The editor is closed before the state is read, so the check covers both opening and
        // closing.
        editor.reset();

        const auto state = ownStateOf (*effect);
        ASSERT_NE (state, nullptr);
        EXPECT_FLOAT_EQ ((float) state->getDoubleAttribute ("uiScale"), c.scale);
        EXPECT_TRUE (state->getBoolAttribute ("uiDarkMode"));
    }
}

TEST (FxEditorHost, OpensAndClosesBesideTheInstrumentsEditorWhileBlocksPlay)
{
    auto instrument = morva::test::loadPlugin (MORVA_VST3_BUNDLE);
    auto darkEffect = loadEffect (0.796875f, true);
    auto lightEffect = loadEffect (0.6375f, false);
    ASSERT_NE (instrument, nullptr);
    ASSERT_NE (darkEffect, nullptr);
    ASSERT_NE (lightEffect, nullptr);

    for (int round = 0; round < 10; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> instrumentEditor (instrument->createEditorIfNeeded());
        std::unique_ptr<juce::AudioProcessorEditor> darkEditor (darkEffect->createEditorIfNeeded());
        // Built last, this one sets the process-wide theme flag to light.
        std::unique_ptr<juce::AudioProcessorEditor> lightEditor (lightEffect->createEditorIfNeeded());
        ASSERT_NE (instrumentEditor, nullptr);
        ASSERT_NE (darkEditor, nullptr);
        ASSERT_NE (lightEditor, nullptr);
        EXPECT_EQ (instrumentEditor->getWidth(), 954); // the instrument's default scale
        EXPECT_EQ (instrumentEditor->getHeight(), 670);
        EXPECT_EQ (darkEditor->getWidth(), 1192);
        EXPECT_EQ (darkEditor->getHeight(), juce::roundToInt (0.796875f * 917.0f));
        EXPECT_EQ (lightEditor->getWidth(), 954);

        playBlocks (*darkEffect, 4);
        playBlocks (*lightEffect, 4);
        playBlocks (*instrument, 4);

        // On even rounds the dark editor goes first; on odd rounds it outlives the other two and
        // is destroyed at the end of the loop body.
        if (round % 2 == 0)
            darkEditor.reset(); // closed in either order
        lightEditor.reset();
        instrumentEditor.reset();
    }

    // Each instance keeps its own stored theme and scale.
    const auto dark = ownStateOf (*darkEffect);
    const auto light = ownStateOf (*lightEffect);
    ASSERT_NE (dark, nullptr);
    ASSERT_NE (light, nullptr);
    EXPECT_TRUE (dark->getBoolAttribute ("uiDarkMode"));
    EXPECT_FALSE (light->getBoolAttribute ("uiDarkMode"));
    EXPECT_FLOAT_EQ ((float) dark->getDoubleAttribute ("uiScale"), 0.796875f);
}
