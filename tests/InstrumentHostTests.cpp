#include <gtest/gtest.h>

#include "processor/ParameterLayout.h"
#include "processor/PlatformFolders.h"
#include "processor/PresetLibrary.h"
#include "tests/support/PitchMeasurement.h"
#include "tests/support/PluginHost.h"
#include "tests/support/SampleGenerator.h"
#include "tests/support/SyntheticZones.h"
#include "tests/support/ZoneFiles.h"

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
    // The size check above guarantees that both lists can be indexed here. Order matters as well
    // as content, because the other tests reach parameters by row index.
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
    // No note has been sent, so the result must be exactly zero, without even a small residue.
    plugin->processBlock (buffer, midi);
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ (buffer.getMagnitude (channel, 0, 256), 0.0f);

    auto* resonance = plugin->getParameters()[11];
    resonance->setValueNotifyingHost (0.25f);
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);

    // A second instance is used so that the value cannot simply be left over from the one that
    // saved it.
    auto restored = morva::test::loadPlugin (MORVA_VST3_BUNDLE, 48000.0, 256);
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_FLOAT_EQ (restored->getParameters()[11]->getValue(), 0.25f);
}

namespace
{
// The instrument's own state block inside what a VST3 host stores: JUCE's host keeps the
// component's state as base64 text, and the component writes the processor's block first.
std::unique_ptr<juce::XmlElement> instrumentStateInside (const juce::MemoryBlock& hostState)
{
    const auto hostXml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (hostXml == nullptr || hostXml->getChildByName ("IComponent") == nullptr)
        return nullptr;
    juce::MemoryBlock component;
    if (! component.fromBase64Encoding (hostXml->getChildByName ("IComponent")->getAllSubText()))
        return nullptr;
    return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
}

// Runs 8 blocks of 256 samples, about 43 ms at 48 kHz, and returns the highest level in either
// channel. The note is never released, so the instance is left with it sounding.
float peakOfANote (juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> buffer (2, 256);
    float peak = 0.0f;
    for (int block = 0; block < 8; ++block)
    {
        // A new MIDI buffer for each block keeps the note-on from being sent again.
        juce::MidiBuffer midi;
        if (block == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
        plugin.processBlock (buffer, midi);
        peak = juce::jmax (peak, buffer.getMagnitude (0, 256));
    }
    return peak;
}
} // namespace

TEST (InstrumentHost, StateOfOneInstanceRestoresEveryParameterAndThePresetInAnother)
{
    const auto presetsFolder = PlatformFolders::getPresetsFolderCandidates().getFirst();
    const auto vendorFolder = presetsFolder.getParentDirectory().getParentDirectory();
    const PresetLibrary library;
    // Points into the local library, which therefore has to live as long as the test uses the
    // preset.
    const auto* firstPreset = library.getSortedEntries().front();
    const auto installFirstPreset = [&] {
        ASSERT_TRUE (presetsFolder.createDirectory());
        // A preset may leave some zones out; their file names are empty and are skipped.
        for (const auto& file : { firstPreset->c4File, firstPreset->mainFile, firstPreset->c6File, firstPreset->c7File })
            if (file.isNotEmpty())
                ASSERT_TRUE (morva::test::writeFlacZone (presetsFolder.getChildFile (file), 1, 24000, 48000.0, 0.25f));
    };

    installFirstPreset();
    auto saved = morva::test::loadPlugin (MORVA_VST3_BUNDLE, 48000.0, 256);
    ASSERT_NE (saved, nullptr);
    // Every parameter off its default, at a value the instrument holds exactly (its own parameter
    // snaps to the row's steps; the host's view of it does not).
    const auto& rows = instrumentParameterRows();
    const auto numOwnParameters = (int) rows.size();
    std::vector<float> setValues;
    for (int i = 0; i < numOwnParameters; ++i)
    {
        auto parameter = createParameter (rows[(size_t) i]);
        // The chosen value always differs from the default. A switch is inverted. A default of 0
        // is far from 0.8 and gets 0.8, while a default of 1 is within 0.3 of it and gets 0.1 to
        // 0.3 depending on the index: row 7 gives 0.1 + 0.05 * 2 = 0.2.
        if (parameter->isBoolean())
            parameter->setValue (1.0f - parameter->getDefaultValue());
        else
            parameter->setValue (std::abs (parameter->getDefaultValue() - 0.8f) > 0.3f ? 0.8f : 0.1f + 0.05f * (float) (i % 5));
        // Read back after setting, because the parameter may have snapped to a step and the
        // snapped value is the one that must survive saving.
        setValues.push_back (parameter->getValue());
        saved->getParameters()[i]->setValueNotifyingHost (setValues.back());
    }
    juce::MemoryBlock state;
    saved->getStateInformation (state);

    // The second instance starts where no preset can load, then gets the files back.
    vendorFolder.deleteRecursively();
    auto restored = morva::test::loadPlugin (MORVA_VST3_BUNDLE, 48000.0, 256);
    ASSERT_NE (restored, nullptr);
    // The files have to return before the state is applied, since applying it is what loads the
    // preset.
    installFirstPreset();
    restored->setStateInformation (state.getData(), (int) state.getSize());

    for (int i = 0; i < numOwnParameters; ++i)
        EXPECT_NEAR (restored->getParameters()[i]->getValue(), setValues[(size_t) i], 1.0e-6f) << rows[(size_t) i].name;

    // The preset id is not a parameter, so it is read from the state the second instance saves in
    // turn.
    juce::MemoryBlock restoredState;
    restored->getStateInformation (restoredState);
    const auto restoredXml = instrumentStateInside (restoredState);
    ASSERT_NE (restoredXml, nullptr);
    EXPECT_EQ (restoredXml->getStringAttribute ("presetId"), firstPreset->id);

    // The restored preset sounds: with every parameter back at its default, a note plays the zone.
    for (auto* parameter : restored->getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
    // With no zone loaded the note would stay silent, so a peak above 0.1 shows that the files
    // were loaded as well as the id restored.
    EXPECT_GT (peakOfANote (*restored), 0.1f);
    vendorFolder.deleteRecursively();
}

TEST (InstrumentHost, NotesPlayInTuneFromTheRenderedSampleSetAtEveryRate)
{
    // The start-up preset ("1deepsub", a Sustain bass with all four zones), rendered short.
    const auto presetsFolder = PlatformFolders::getPresetsFolderCandidates().getFirst();
    ASSERT_TRUE (presetsFolder.createDirectory());
    const auto run = morva::test::runSampleGenerator ({ "--out", presetsFolder.getFullPathName(), "--preset",
                                                        "ps_edb789b1", "--seconds", "1.5" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        constexpr int blockSize = 512;
        auto plugin = morva::test::loadPlugin (MORVA_VST3_BUNDLE, rate, blockSize);
        ASSERT_NE (plugin, nullptr);

        // Each zone's root, and notes between the roots that play a zone up to six semitones up
        // or five down, both ends of the keyboard's bass register included.
        for (const int note : { 41, 48, 54, 55, 60, 66, 67, 72, 79, 84 })
        {
            SCOPED_TRACE (juce::String (note) + " at " + juce::String (rate));
            const int length = (int) (0.5 * rate);
            juce::AudioBuffer<float> output (2, length);
            juce::AudioBuffer<float> block (2, blockSize);
            for (int start = 0; start < length; start += blockSize)
            {
                juce::MidiBuffer midi;
                if (start == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.9f), 0);
                plugin->processBlock (block, midi);
                output.copyFrom (0, start, block, 0, 0, juce::jmin (blockSize, length - start));
            }
            // Let the note end before the next one starts.
            juce::MidiBuffer off, none;
            off.addEvent (juce::MidiMessage::noteOff (1, note), 0);
            for (int b = 0; b * blockSize < (int) (0.2 * rate); ++b)
                plugin->processBlock (block, b == 0 ? off : none);

            // Measured after the attack, over a steady stretch, to a small fraction of a cent.
            const int from = (int) (0.15 * rate);
            const auto expected = morva::test::noteFrequency (note);
            const auto measured = morva::test::fundamentalFrequency (output.getReadPointer (0, from), length - from, rate, expected);
            EXPECT_LT (std::abs (morva::test::centsBetween (measured, expected)), 1.0) << measured << " Hz";
        }
    }
    presetsFolder.getParentDirectory().getParentDirectory().deleteRecursively();
}
