/*
 * Runs the instrument's editor through the built VST3 bundle, as a host would. One test edits the
 * instrument's XML inside a saved host state, restores it and expects a new editor to open at the
 * changed scale. The other plays the same blocks through two instances, opening and closing an
 * editor on only one of them, and expects identical samples and identical instrument state.
 */
#include <gtest/gtest.h>

#include "processor/PlatformFolders.h"
#include "tests/support/PluginHost.h"
#include "tests/support/SampleGenerator.h"

namespace
{
// The instrument's own state block inside what JUCE's VST3 host stores (the component's state,
// as base64 text): the processor's XML first, then the wrapper's private trailer.
struct HostState
{
    explicit HostState (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock saved;
        plugin.getStateInformation (saved);
        host = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        // On an early return instrument stays null, so callers must check it before using the
        // state.
        if (host == nullptr || host->getChildByName ("IComponent") == nullptr)
            return;
        component.fromBase64Encoding (host->getChildByName ("IComponent")->getAllSubText());
        instrument = juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
    }

    // Writes the (changed) instrument XML back in front of the wrapper's trailer.
    juce::MemoryBlock withInstrumentState() const
    {
        // The block opens with 8 bytes, the second four holding the XML length in little-endian
        // order. A length of 100 gives 108, and everything from byte 108 on is carried over
        // unchanged. Needs host and instrument to be set.
        const auto oldXmlBytes = 8 + (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (component.getData(), 4));
        juce::MemoryBlock newComponent;
        juce::AudioProcessor::copyXmlToBinary (*instrument, newComponent);
        newComponent.append (juce::addBytesToPointer (component.getData(), oldXmlBytes), component.getSize() - oldXmlBytes);

        auto newHost = std::make_unique<juce::XmlElement> (*host);
        auto* text = newHost->getChildByName ("IComponent");
        // Adding text appends a node, so the old base64 text has to go first or both would be read
        // back as one.
        text->deleteAllTextElements();
        text->addTextElement (newComponent.toBase64Encoding());
        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary (*newHost, result);
        return result;
    }

    std::unique_ptr<juce::XmlElement> host;
    juce::MemoryBlock component;
    std::unique_ptr<juce::XmlElement> instrument;
};

std::vector<float> renderBlocks (juce::AudioPluginInstance& plugin, int numBlocks, bool startNote)
{
    std::vector<float> left;
    // 256 is also the block size the plug-ins are loaded with below.
    juce::AudioBuffer<float> buffer (2, 256);
    for (int block = 0; block < numBlocks; ++block)
    {
        juce::MidiBuffer midi;
        // No note-off is sent, so the note carries on into later calls on the same plug-in.
        if (startNote && block == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 48, 1.0f), 0);
        plugin.processBlock (buffer, midi);
        left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 256);
    }
    return left;
}
} // namespace

TEST (InstrumentEditorHost, TheBundleCreatesItsEditorAtTheStoredScale)
{
    auto plugin = morva::test::loadPlugin (MORVA_VST3_BUNDLE, 48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());
    {
        // Scoped so that this editor is destroyed before the state changes and a second one is
        // created.
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditor());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 954);
        EXPECT_EQ (editor->getHeight(), 670);
    }

    HostState state (*plugin);
    ASSERT_NE (state.instrument, nullptr);
    state.instrument->setAttribute ("uiScale", 0.95625);
    const auto changed = state.withInstrumentState();
    plugin->setStateInformation (changed.getData(), (int) changed.getSize());

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditor());
    ASSERT_NE (editor, nullptr);
    // Both sides are 1.5 times the first editor's: 954 * 1.5 = 1431 and 670 * 1.5 = 1005.
    EXPECT_EQ (editor->getWidth(), 1431);
    EXPECT_EQ (editor->getHeight(), 1005);
}

TEST (InstrumentEditorHost, OpeningAndClosingTheEditorWhileBlocksPlayChangesNeitherSoundNorState)
{
    // the start-up preset, rendered short, so the blocks carry sound
    const auto presetsFolder = PlatformFolders::getPresetsFolderCandidates().getFirst();
    ASSERT_TRUE (presetsFolder.createDirectory());
    // The samples are written before either plug-in is loaded, so that they are there for the
    // start-up preset.
    const auto run = morva::test::runSampleGenerator ({ "--out", presetsFolder.getFullPathName(), "--preset",
                                                        "ps_edb789b1", "--seconds", "0.5" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    auto plugin = morva::test::loadPlugin (MORVA_VST3_BUNDLE, 48000.0, 256);
    auto reference = morva::test::loadPlugin (MORVA_VST3_BUNDLE, 48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    ASSERT_NE (reference, nullptr);

    float peak = 0.0f;
    for (int round = 0; round < 20; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditor());
        ASSERT_NE (editor, nullptr);
        // Rounds 0, 5, 10 and 15 start a note. A round is 6 blocks, 1536 samples or 32 ms, so
        // editors open and close in the middle of sounding notes.
        const auto withEditor = renderBlocks (*plugin, 4, round % 5 == 0);
        editor.reset();
        const auto afterEditor = renderBlocks (*plugin, 2, false);

        // The reference must get the same number of blocks and the same notes as the plug-in, or
        // the two drift apart and the exact comparison fails.
        const auto expected = renderBlocks (*reference, 4, round % 5 == 0);
        const auto expectedAfter = renderBlocks (*reference, 2, false);
        ASSERT_EQ (withEditor, expected) << "round " << round;
        ASSERT_EQ (afterEditor, expectedAfter) << "round " << round;
        for (const auto sample : withEditor)
            peak = std::max (peak, std::abs (sample));
    }
    // Two silent instances would also match, so equality alone proves nothing.
    EXPECT_GT (peak, 0.01f) << "the blocks carried sound";

    const HostState state (*plugin), referenceState (*reference);
    ASSERT_NE (state.instrument, nullptr);
    ASSERT_NE (referenceState.instrument, nullptr);
    // Only the instrument's own XML is compared, not the wrapper's trailer or the host's XML
    // around it.
    EXPECT_EQ (state.instrument->toString(), referenceState.instrument->toString());

    // Both instances are released before the folders holding their presets are deleted.
    plugin.reset();
    reference.reset();
    presetsFolder.getParentDirectory().getParentDirectory().deleteRecursively();
}
