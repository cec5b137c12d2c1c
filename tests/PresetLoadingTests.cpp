/*
 * Runs the processor against real zone files on disk, from its start-up load to preset changes
 * while audio is running. The fixture writes files whose constant sample values identify preset
 * and zone, and the tests read those values back from the newest zone set. Files must be installed
 * before a processor is constructed, because the constructor already loads a preset. A load
 * publishes a set at once, but the voice moves to it only in the next processBlock() call, which
 * several tests depend on.
 */
#include <gtest/gtest.h>

#include "processor/ParamIDs.h"
#include "processor/PlatformFolders.h"
#include "processor/PluginProcessor.h"
#include "tests/support/ZoneFiles.h"

#include <atomic>
#include <thread>

namespace
{
const juce::String firstPresetId = "ps_edb789b1";    // "1deepsub", first in name order, all four zones
const juce::String noC7PresetId = "ps_5aab4e85";     // "Afterhours"
const juce::String noC6NoC7PresetId = "ps_aa369839"; // "Core"
// One 16-bit step is 1/32768, about 0.00003, so this allows roughly three steps. Neighbouring
// zones differ by 1/16, far more than that, and cannot be confused.
constexpr float zoneValueTolerance = 1.0e-4f;            // 16-bit files

// Installs zone files into the presets folder the processor reads (below XDG_DATA_HOME, which the
// test run points at a temporary folder) and removes the whole folder afterwards.
class PresetLoadingTest : public ::testing::Test
{
protected:
    PresetLoadingTest() { formatManager.registerBasicFormats(); }
    // Runs after each test, so files installed by one are not found by the next one's start-up
    // load.
    ~PresetLoadingTest() override { vendorFolder().deleteRecursively(); }

    static juce::File presetsFolder() { return PlatformFolders::getPresetsFolderCandidates().getFirst(); }
    // Two levels above the presets folder, so the parent folders created along with it go too.
    static juce::File vendorFolder() { return presetsFolder().getParentDirectory().getParentDirectory(); }

    // Writes every zone file the preset names; zone i holds the value base + i / 16, so the
    // decoded zones tell which file they came from.
    static void installPreset (const juce::String& id, float base)
    {
        // The ASSERT macros return from the function they stand in, which is why this helper
        // returns void. A failure here ends the helper, not the calling test.
        ASSERT_TRUE (presetsFolder().createDirectory());
        const auto* entry = library().findById (id);
        ASSERT_NE (entry, nullptr);

        // Listed in zone order: C4, root, C6, C7. With a base of 0.5 the files hold 0.5, 0.5625,
        // 0.625 and 0.6875. An empty name is skipped but still uses up its index, so a zone's
        // value does not depend on which others exist.
        const juce::String files[] = { entry->c4File, entry->mainFile, entry->c6File, entry->c7File };

        for (int i = 0; i < 4; ++i)
            if (files[i].isNotEmpty())
                ASSERT_TRUE (morva::test::writeFlacZone (presetsFolder().getChildFile (files[i]), 2, 2205, 44100.0,
                                                         base + (float) i / 16.0f));
    }

    static juce::File zoneFile (const juce::String& fileName) { return presetsFolder().getChildFile (fileName); }

    static const PresetLibrary& library()
    {
        // Built on first use and shared by the tests, so entry pointers from it stay valid for the
        // rest of the run.
        static const PresetLibrary presets;
        return presets;
    }

    // The file holds one constant value, so a single reading inside it is enough to identify it.
    static float valueOf (const SampleZone& zone) { return zone.getInterpolatedSample (0, 100.0); }

    static bool parametersAreAtDefaults (juce::AudioProcessor& processor)
    {
        // Both values are in the normalised 0 to 1 range and are compared exactly.
        for (auto* parameter : processor.getParameters())
            if (parameter->getValue() != parameter->getDefaultValue())
                return false;
        return true;
    }

    // The events are taken by value because processBlock() needs a buffer it may modify, and this
    // also allows an empty default. The result is the highest magnitude over both channels.
    static float renderPeak (ZLVSubforgeAudioProcessor& processor, juce::MidiBuffer midi = {})
    {
        juce::AudioBuffer<float> buffer (2, 512);
        processor.processBlock (buffer, midi);
        return buffer.getMagnitude (0, 512);
    }

    juce::AudioFormatManager formatManager;
};
} // namespace

TEST_F (PresetLoadingTest, StartUpLoadsTheFirstPresetInNameOrderWithDefaultParameters)
{
    // Installed in reverse name order, so that loading the first one written would give the wrong
    // preset.
    installPreset (noC7PresetId, 0.25f);
    installPreset (firstPresetId, 0.5f);

    ZLVSubforgeAudioProcessor processor;

    EXPECT_EQ (processor.currentPresetId, firstPresetId);
    EXPECT_TRUE (parametersAreAtDefaults (processor));

    const auto& zones = processor.zoneSet.newest().zones;

    for (int i = 0; i < BasslineZoneSet::numZones; ++i)
    {
        ASSERT_TRUE (zones[(size_t) i].hasSamples()) << "zone " << i;
        EXPECT_EQ (zones[(size_t) i].rootNote, BasslineZoneSet::zoneRootNote (i));
        EXPECT_NEAR (valueOf (zones[(size_t) i]), 0.5f + (float) i / 16.0f, zoneValueTolerance);
    }

    // Zone 1 is the root zone and carries the name of the preset's main file.
    EXPECT_EQ (zones[1].name, firstPresetId + ".flac");
}

TEST_F (PresetLoadingTest, WithoutThePresetsFolderStartUpLoadsNothingSilentlyAndPlaysSilence)
{
    // Capturing starts before construction, because the load under test happens in the
    // constructor.
    morva::test::LogCapture log;
    ZLVSubforgeAudioProcessor processor;

    EXPECT_TRUE (processor.currentPresetId.isEmpty());
    EXPECT_FALSE (processor.zoneSet.newest().zones[1].hasSamples());
    EXPECT_TRUE (log.getLines().isEmpty());

    processor.prepareToPlay (44100.0, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    EXPECT_EQ (renderPeak (processor, midi), 0.0f);
    // A second block without events shows that the note does not start late either.
    EXPECT_EQ (renderPeak (processor), 0.0f);
}

TEST_F (PresetLoadingTest, FailedLoadKeepsThePreviousPresetIdAndParameters)
{
    installPreset (firstPresetId, 0.5f);
    installPreset (noC7PresetId, 0.25f);
    ZLVSubforgeAudioProcessor processor;
    ASSERT_EQ (processor.currentPresetId, firstPresetId);

    struct Case { const char* what; juce::String id; std::function<void()> damage; };
    // The last two cases damage the same preset in turn: the first deletes its root file, the
    // second creates it again with no content. Their order matters, and that preset is unusable
    // afterwards.
    const Case cases[] = {
        { "unknown id", "ps_00000000", [] {} },
        { "id in capitals", firstPresetId.toUpperCase(), [] {} },
        { "empty id", {}, [] {} },
        { "root file missing", noC7PresetId, [] { zoneFile (noC7PresetId + ".flac").deleteFile(); } },
        { "root file empty", noC7PresetId, [] { zoneFile (noC7PresetId + ".flac").replaceWithText ({}); } },
    };

    auto* gain = processor.apvts.getParameter (ParamIDs::outputGain);
    // Moves the gain off its default, so that a reset by mistake would be visible.
    gain->setValueNotifyingHost (0.1f);

    for (const auto& c : cases)
    {
        c.damage();
        // The address is compared after the load: an unchanged one means that no set was
        // published, not even one with equal contents.
        const auto* setBefore = &processor.zoneSet.newest();
        morva::test::LogCapture log;

        // Asks for a parameter reset on purpose: a failing load must give up before it reaches
        // that step.
        EXPECT_FALSE (processor.loadPreset (c.id, true)) << c.what;

        EXPECT_EQ (processor.currentPresetId, firstPresetId) << c.what;
        EXPECT_EQ (&processor.zoneSet.newest(), setBefore) << c.what;
        EXPECT_NEAR (valueOf (processor.zoneSet.newest().zones[1]), 0.5f + 1.0f / 16.0f, zoneValueTolerance) << c.what;
        EXPECT_FLOAT_EQ (gain->getValue(), 0.1f) << c.what << ": parameters are not reset";
        EXPECT_TRUE (log.getLines().isEmpty()) << c.what;
    }
}

TEST_F (PresetLoadingTest, UndecodableC6IsLoggedByPresetNameAndTheLoadStillSucceeds)
{
    installPreset (firstPresetId, 0.5f);
    // The file exists but cannot be decoded, while the C4 file below is absent. Only the first is
    // reported, which separates a damaged file from a zone the preset may lack.
    ASSERT_TRUE (zoneFile (firstPresetId + "_c6.flac").replaceWithText ("not a FLAC file"));
    ASSERT_TRUE (zoneFile (firstPresetId + "_c4.flac").deleteFile());

    morva::test::LogCapture log;
    ZLVSubforgeAudioProcessor processor;

    EXPECT_EQ (processor.currentPresetId, firstPresetId);
    const auto& zones = processor.zoneSet.newest().zones;
    EXPECT_FALSE (zones[0].hasSamples());   // missing: skipped without a word
    EXPECT_FALSE (zones[2].hasSamples());
    EXPECT_TRUE (zones[1].hasSamples());
    EXPECT_TRUE (zones[3].hasSamples());
    // The whole log is compared, so a line about the missing C4 file, or a second line about C6,
    // would fail too.
    EXPECT_EQ (log.getLines(), juce::StringArray ("[BasslineZoneSet] \"1deepsub\": C6 zone failed to decode -- skipped; "
                                                  "the nearest recorded zone will cover that range instead."));
}

TEST_F (PresetLoadingTest, LoadReplacesEveryZoneAndResetsParametersOnlyWhenAsked)
{
    installPreset (firstPresetId, 0.5f);
    installPreset (noC6NoC7PresetId, 0.25f);
    ZLVSubforgeAudioProcessor processor;

    auto* gain = processor.apvts.getParameter (ParamIDs::outputGain);
    gain->setValueNotifyingHost (0.1f);

    morva::test::LogCapture log;
    ASSERT_TRUE (processor.loadPreset (noC6NoC7PresetId, false));
    EXPECT_EQ (processor.currentPresetId, noC6NoC7PresetId);
    EXPECT_FLOAT_EQ (gain->getValue(), 0.1f);

    // Fetched after the load, since a reference taken earlier would still point into the previous
    // set. The first preset held 0.5 and 0.5625 in these two zones, so 0.25 and 0.3125 can only
    // come from the new files.
    const auto& zones = processor.zoneSet.newest().zones;
    EXPECT_NEAR (valueOf (zones[0]), 0.25f, zoneValueTolerance);
    EXPECT_NEAR (valueOf (zones[1]), 0.25f + 1.0f / 16.0f, zoneValueTolerance);
    EXPECT_FALSE (zones[2].hasSamples());   // none kept from the previous preset
    EXPECT_FALSE (zones[3].hasSamples());
    EXPECT_TRUE (log.getLines().isEmpty());

    ASSERT_TRUE (processor.loadPreset (firstPresetId, true));
    EXPECT_TRUE (parametersAreAtDefaults (processor));
}

TEST_F (PresetLoadingTest, PresetChangeReachesASoundingVoiceAtTheNextBlock)
{
    installPreset (firstPresetId, 0.5f);
    installPreset (noC7PresetId, 0.25f);
    ZLVSubforgeAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);

    juce::MidiBuffer noteOn;
    noteOn.addEvent (juce::MidiMessage::noteOn (1, 90, 1.0f), 0);
    EXPECT_GT (renderPeak (processor, noteOn), 0.0f);
    // Note 90 plays from the C7 zone while there is one. The preset loaded next lacks it, so the
    // voice has to fall back to C6, and the change of zone is observable.
    EXPECT_EQ (processor.voice.getCurrentZone(), &processor.zoneSet.newest().zones[3]);

    ASSERT_TRUE (processor.loadPreset (noC7PresetId, false));
    EXPECT_NE (processor.voice.getCurrentZone(), &processor.zoneSet.newest().zones[2]) << "not before the next block";

    // No event is sent: the held note itself must go on sounding from the new set.
    EXPECT_GT (renderPeak (processor), 0.0f);
    EXPECT_EQ (processor.voice.getCurrentZone(), &processor.zoneSet.newest().zones[2]);
}

TEST_F (PresetLoadingTest, LoadingInALoopWhileBlocksRunFreesEveryReplacedSet)
{
    installPreset (firstPresetId, 0.5f);
    installPreset (noC7PresetId, 0.25f);
    ZLVSubforgeAudioProcessor processor;
    processor.prepareToPlay (44100.0, 256);

    // Both flags are shared by the two threads, hence atomic. One ends the audio loop, the other
    // shows how far it has come.
    std::atomic<bool> loading { true };
    std::atomic<int> blocks { 0 };

    std::thread audioThread ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        int note = 40;

        while (loading.load())
        {
            midi.clear();
            // Each fourth block starts a note. Notes climb in steps of seven from 47 to 96 and
            // then return to 40, so sets are replaced while different zones are in use.
            if (blocks % 4 == 0)
            {
                note = note >= 90 ? 40 : note + 7;
                midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
            }
            processor.processBlock (buffer, midi);
            ++blocks;
        }
    });

    // This thread plays the message thread: every load decodes and publishes a new set.
    for (int n = 0; n < 200; ++n)
        ASSERT_TRUE (processor.loadPreset (n % 2 == 0 ? noC7PresetId : firstPresetId, n % 3 == 0));

    // The loads could finish before the audio thread has done much, so this waits until at least
    // ten blocks have run.
    while (blocks.load() < 10)
        std::this_thread::yield();

    loading = false;
    // The thread must have ended before this one calls processBlock() itself.
    audioThread.join();

    // One more block takes the last set; then only that set is left.
    renderPeak (processor);
    // Has to follow the extra block: until the audio side has taken the last set, the one before
    // it may still be in use and cannot be freed.
    processor.zoneSet.freeReleasedSets();

    // The loop's last index is 199, which is odd and therefore loaded the first preset.
    EXPECT_EQ (processor.currentPresetId, firstPresetId);
    EXPECT_EQ (&processor.zoneSet.audioSet(), &processor.zoneSet.newest());
    EXPECT_EQ (processor.zoneSet.getNumAllocatedSets(), 1);
}
