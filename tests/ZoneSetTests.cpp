/*
 * Follows samples from files to the audio thread: decoding files into zones, choosing and reading
 * a zone, and handing a finished set from one thread to another. Sets built in memory serve the
 * lookup and hand-over tests, while ZoneFileTest writes files to a temporary folder for the
 * loading tests. Loading keeps one rule: the root zone must decode or the set stays untouched,
 * while the other three zones may be absent. In the hand-over, one side publishes sets and frees
 * the released ones, and the audio side adopts them.
 */
#include <gtest/gtest.h>

#include "processor/BasslineZoneSet.h"
#include "processor/ZoneDecoding.h"
#include "processor/ZoneSetHandOver.h"
#include "tests/support/TestFolders.h"
#include "tests/support/ZoneFiles.h"

#include <atomic>
#include <thread>

namespace
{
// Follows the zone's name in the log line. The whole line is compared, so a change to the logged
// wording has to be made here too.
const juce::String skipText = " zone failed to decode -- skipped; the nearest recorded zone will cover that range instead.";

// A zone of a few samples of one value, as decoding would leave it.
SampleZone makeZone (int rootNote, float value, int numSamples = 8)
{
    SampleZone zone;
    zone.samples.setSize (1, numSamples);
    zone.samples.clear();
    juce::FloatVectorOperations::fill (zone.samples.getWritePointer (0), value, numSamples);
    zone.rootNote = rootNote;
    // The loop end is one past the last sample, so the loop covers the whole zone, as the loading
    // test expects of decoded zones.
    zone.loopEnd = numSamples;
    return zone;
}

// A set holding samples in the zones whose flag is set.
BasslineZoneSet makeSet (std::array<bool, BasslineZoneSet::numZones> present)
{
    // Zones without a flag stay as constructed, with no samples. The others get 0.1, 0.2, 0.3 or
    // 0.4 by index, so their contents differ.
    BasslineZoneSet set;

    for (int i = 0; i < BasslineZoneSet::numZones; ++i)
        if (present[(size_t) i])
            set.zones[(size_t) i] = makeZone (BasslineZoneSet::zoneRootNote (i), 0.1f * (float) (i + 1));

    return set;
}

// Gives each test its own folder and a format manager that knows JUCE's basic formats. The writing
// helpers return a path, so they report a failed write with EXPECT, as ASSERT needs a function
// that returns void; the test then runs on.
class ZoneFileTest : public ::testing::Test
{
protected:
    ZoneFileTest() { formatManager.registerBasicFormats(); }

    juce::String path (const char* fileName) const { return folder.getFolder().getChildFile (fileName).getFullPathName(); }

    juce::String flac (const char* fileName, float value, int numChannels = 1, int numFrames = 441, double rate = 44100.0)
    {
        const auto file = folder.getFolder().getChildFile (fileName);
        EXPECT_TRUE (morva::test::writeFlacZone (file, numChannels, numFrames, rate, value));
        return file.getFullPathName();
    }

    juce::String garbage (const char* fileName)
    {
        const auto file = folder.getFolder().getChildFile (fileName);
        EXPECT_TRUE (file.replaceWithText ("this is not audio in any format"));
        return file.getFullPathName();
    }

    morva::test::ScopedTemporaryFolder folder;
    juce::AudioFormatManager formatManager;
};
} // namespace

TEST (ZoneSet, NearestZoneIsTheNearestRecordedRootWithTiesToTheLowerZone)
{
    // The zones have roots 48, 60, 72 and 84, and only those holding samples compete: note 79 goes
    // to 84, 5 away, but to 72 when C7 is absent. With nothing loaded the answer is index 1, the
    // root zone, so the index is valid even then, though the zone it names is empty.
    struct Case { const char* layout; std::array<bool, 4> present; int note; int expectedIndex; };
    const Case cases[] = {
        { "all four", { true, true, true, true }, 0, 0 },
        { "all four", { true, true, true, true }, 54, 0 },  // 6 from 48 and from 60
        { "all four", { true, true, true, true }, 55, 1 },
        { "all four", { true, true, true, true }, 66, 1 },  // 6 from 60 and from 72
        { "all four", { true, true, true, true }, 67, 2 },
        { "all four", { true, true, true, true }, 78, 2 },  // 6 from 72 and from 84
        { "all four", { true, true, true, true }, 79, 3 },
        { "all four", { true, true, true, true }, 127, 3 },
        { "no C7", { true, true, true, false }, 79, 2 },
        { "no C7", { true, true, true, false }, 127, 2 },
        { "no C7", { true, true, true, false }, 54, 0 },
        { "no C6, no C7", { true, true, false, false }, 100, 1 },
        { "only the root", { false, true, false, false }, 0, 1 },
        { "only the root", { false, true, false, false }, 127, 1 },
        { "C4 and C7 only", { true, false, false, true }, 66, 0 },  // 18 from 48 and from 84
        { "nothing loaded", { false, false, false, false }, 90, 1 },
    };

    for (const auto& c : cases)
    {
        const auto set = makeSet (c.present);
        EXPECT_EQ (set.nearestZone (c.note), c.expectedIndex) << c.layout << ", note " << c.note;
        // Comparing addresses shows that the result points into the set itself and not at a copy.
        EXPECT_EQ (findNearestZone (set, c.note), &set.zones[(size_t) c.expectedIndex]) << c.layout << ", note " << c.note;
    }
}

TEST (ZoneSet, InterpolatedReadStaysInsideTheSample)
{
    SampleZone zone;
    zone.samples.setSize (2, 3);
    const float left[] = { 0.0f, 1.0f, 3.0f };
    const float right[] = { 10.0f, 20.0f, 30.0f };
    zone.samples.copyFrom (0, 0, left, 3);
    zone.samples.copyFrom (1, 0, right, 3);

    struct Case { int channel; double position; float expected; };
    // Position 1.25 on channel 0 gives 1 + 0.25 * (3 - 1) = 1.5. Positions count from 0 up to, but
    // not including, the length; outside that range the result is 0.
    const Case cases[] = {
        { 0, 0.0, 0.0f }, { 0, 0.5, 0.5f }, { 0, 1.25, 1.5f },
        { 0, 2.5, 3.0f },                  // the last sample repeats, no wrap to the start
        { 0, 3.0, 0.0f }, { 0, -0.1, 0.0f },
        { 1, 1.5, 25.0f }, { 5, 1.5, 25.0f }, // a channel beyond the last reads the last
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (zone.getInterpolatedSample (c.channel, c.position), c.expected)
            << "channel " << c.channel << ", position " << c.position;

    // An empty zone has no last channel to fall back on and must still read as 0.
    EXPECT_EQ (SampleZone().getInterpolatedSample (0, 0.0), 0.0f);
}

TEST (ZoneSet, LoopingSwitchesOnlyZonesThatHoldSamples)
{
    auto set = makeSet ({ false, true, true, false });
    // Empty zones ignore the switch, so a zone that reports looping has something to loop.
    set.setLooping (true);

    EXPECT_FALSE (set.zones[0].isLooping());
    EXPECT_TRUE (set.zones[1].isLooping());
    EXPECT_TRUE (set.zones[2].isLooping());
    EXPECT_FALSE (set.zones[3].isLooping());

    set.setLooping (false);
    EXPECT_FALSE (set.zones[1].isLooping());
}

TEST (ZoneSet, ZoneNameIsTheTextAfterTheLastSeparator)
{
    // Both kinds of separator count whatever the platform, and a path without one comes back
    // whole.
    EXPECT_EQ (zoneNameFromPath ("C:\\Presets\\ps_edb789b1.flac"), "ps_edb789b1.flac");
    EXPECT_EQ (zoneNameFromPath ("/data/Presets/ps_edb789b1_c4.flac"), "ps_edb789b1_c4.flac");
    EXPECT_EQ (zoneNameFromPath ("zone.flac"), "zone.flac");
}

TEST_F (ZoneFileTest, LoadZonesDecodesEveryFileIntoItsZone)
{
    BasslineZoneSet set;
    // The files are given in the order C4, root, C6, C7. The root differs from the others in
    // channels, length and rate, which would expose a zone that took over its neighbour's format.
    ASSERT_TRUE (set.loadZones (flac ("p_c4.flac", 0.25f), flac ("p.flac", 0.5f, 2, 1000, 48000.0),
                                flac ("p_c6.flac", -0.25f), flac ("p_c7.flac", 0.125f), "Preset", formatManager));

    const float values[] = { 0.25f, 0.5f, -0.25f, 0.125f };

    for (int i = 0; i < BasslineZoneSet::numZones; ++i)
    {
        const auto& zone = set.zones[(size_t) i];
        ASSERT_TRUE (zone.hasSamples()) << "zone " << i;
        EXPECT_EQ (zone.rootNote, BasslineZoneSet::zoneRootNote (i));
        EXPECT_FLOAT_EQ (zone.getInterpolatedSample (0, 10.0), values[i]) << "zone " << i;
        // Loading spans the loop over the full zone but leaves looping off; setLooping turns it
        // on.
        EXPECT_EQ (zone.loopStart, 0);
        EXPECT_EQ (zone.loopEnd, zone.getNumSamples());
        EXPECT_FALSE (zone.isLooping());
    }

    const auto& root = set.zones[BasslineZoneSet::rootZoneIndex];
    EXPECT_EQ (root.getNumChannels(), 2);
    EXPECT_EQ (root.getNumSamples(), 1000);
    EXPECT_EQ (root.sampleRate, 48000.0);
    EXPECT_EQ (root.name, "p.flac");
    EXPECT_EQ (set.zones[0].getNumChannels(), 1);
    EXPECT_EQ (set.zones[0].sampleRate, 44100.0);
}

TEST_F (ZoneFileTest, UndecodableRootLeavesTheSetExactlyAsItWas)
{
    const auto emptyFile = folder.getFolder().getChildFile ("empty.flac");
    ASSERT_TRUE (emptyFile.create());
    const auto silentFlac = flac ("zero.flac", 0.5f, 1, 0);

    // Each entry fails in its own way: no file, no bytes, an unknown format, a FLAC file without
    // frames, a folder, and no path.
    const juce::String roots[] = { path ("missing.flac"), emptyFile.getFullPathName(), garbage ("garbage.flac"),
                                   silentFlac, folder.getFolder().getFullPathName(), {} };

    for (const auto& root : roots)
    {
        BasslineZoneSet set;
        ASSERT_TRUE (set.loadZones (flac ("old_c4.flac", 0.25f), flac ("old.flac", 0.5f), {}, {}, "Old", formatManager));

        morva::test::LogCapture log;
        // The new C4 is a proper file with the value -0.5. Finding the old 0.25 in zone 0
        // afterwards shows that no zone is replaced until the root has decoded.
        EXPECT_FALSE (set.loadZones (flac ("new_c4.flac", -0.5f), root, {}, {}, "New", formatManager)) << root;

        EXPECT_EQ (set.zones[1].name, "old.flac") << root;
        EXPECT_FLOAT_EQ (set.zones[0].getInterpolatedSample (0, 0.0), 0.25f) << root;
        EXPECT_EQ (set.zones[0].rootNote, 48);
        // The capture began after the first load, so an empty log means that a failed root is
        // reported through the return value alone.
        EXPECT_TRUE (log.getLines().isEmpty()) << root;
    }
}

TEST_F (ZoneFileTest, UndecodableOptionalZoneIsSkippedWithOneLogLine)
{
    const auto silentFlac = flac ("p_c6.flac", 0.5f, 1, 0);   // readable but holds no samples
    const juce::String c6Files[] = { garbage ("garbage_c6.flac"), silentFlac };

    for (const auto& c6 : c6Files)
    {
        BasslineZoneSet set;
        morva::test::LogCapture log;

        EXPECT_TRUE (set.loadZones (flac ("p_c4.flac", 0.25f), flac ("p.flac", 0.5f), c6, {}, "Deep Tech", formatManager));

        EXPECT_FALSE (set.zones[2].hasSamples()) << c6;
        // A skipped zone has root note 60 and not the 72 of its slot, so hasSamples, not the root
        // note, tells whether a zone can be used.
        EXPECT_EQ (set.zones[2].rootNote, 60);
        EXPECT_TRUE (set.zones[0].hasSamples());
        // C7 is absent here as well, yet there is one line: a file that fails to decode is logged,
        // a zone without a file is not.
        ASSERT_EQ (log.getLines().size(), 1) << c6;
        EXPECT_EQ (log.getLines()[0], "[BasslineZoneSet] \"Deep Tech\": C6" + skipText);
    }
}

TEST_F (ZoneFileTest, MissingOptionalZonesAreSkippedSilentlyAndOldZonesDoNotSurvive)
{
    BasslineZoneSet set;
    ASSERT_TRUE (set.loadZones (flac ("a_c4.flac", 0.25f), flac ("a.flac", 0.5f), flac ("a_c6.flac", 0.25f),
                                flac ("a_c7.flac", 0.25f), "A", formatManager));

    morva::test::LogCapture log;
    // C4 names a file that does not exist and C7 a folder; neither counts as a failed decode, so
    // nothing is logged. The zones left over from A must go, or notes near their roots would play
    // A's samples in preset B.
    ASSERT_TRUE (set.loadZones (path ("b_c4.flac"), flac ("b.flac", -0.5f), {}, folder.getFolder().getFullPathName(),
                                "B", formatManager));

    for (int i : { 0, 2, 3 })
    {
        EXPECT_FALSE (set.zones[(size_t) i].hasSamples()) << "zone " << i;
        EXPECT_EQ (set.zones[(size_t) i].rootNote, 60);
    }

    EXPECT_FLOAT_EQ (set.zones[1].getInterpolatedSample (0, 0.0), -0.5f);
    EXPECT_TRUE (log.getLines().isEmpty());
}

TEST_F (ZoneFileTest, AbsurdClaimedLengthIsADecodeFailureNotAnAllocation)
{
    // Frames claimed by the header; each is far beyond the cap for a stereo file, the last one
    // does not even fit a buffer length.
    const juce::uint64 claims[] = { (juce::uint64) ZoneDecoding::maxDecodedSamples / 2 + 1, 0x7ffffff0, 0xffffffff };

    for (auto claimed : claims)
    {
        // The file holds 441 frames and only the length claimed in its header is changed. The
        // first claim, half the cap plus one, passes the cap once both channels are counted.
        const auto file = flac ("hostile.flac", 0.5f, 2, 441);
        ASSERT_TRUE (morva::test::patchFlacClaimedLength (file, claimed));

        // The 8 samples already in the zone must survive, so a failed decode may not resize or
        // clear its target.
        auto zone = makeZone (60, 0.75f);
        EXPECT_FALSE (decodeZoneSample (zone, file, formatManager)) << claimed;
        EXPECT_EQ (zone.getNumSamples(), 8) << claimed;

        morva::test::LogCapture log;
        BasslineZoneSet set;
        EXPECT_TRUE (set.loadZones ({}, flac ("ok.flac", 0.5f), file, {}, "Hostile", formatManager));
        EXPECT_EQ (log.getLines().size(), 1) << claimed;
    }
}

TEST (ZoneDecodingReader, WholeReaderIsReadIntoAtLeastOneChannelAndLengthsAreCapped)
{
    // A reader that claims what it is told and delivers a ramp.
    struct ClaimingReader : juce::AudioFormatReader
    {
        ClaimingReader (unsigned int channels, juce::int64 length) : juce::AudioFormatReader (nullptr, "claims")
        {
            numChannels = channels;
            lengthInSamples = length;
            sampleRate = 0.0;
            usesFloatingPointData = true;
            bitsPerSample = 32;
        }

        // With usesFloatingPointData set, JUCE passes float channels behind int pointers, hence
        // the cast. A null entry is a channel the caller does not want.
        bool readSamples (int* const* dest, int numDest, int startOffset, juce::int64 start, int num) override
        {
            for (int c = 0; c < numDest; ++c)
                if (dest[c] != nullptr)
                    for (int i = 0; i < num; ++i)
                        reinterpret_cast<float*> (dest[c])[startOffset + i] = (float) (start + i);
            return true;
        }
    };

    juce::AudioBuffer<float> buffer;
    ClaimingReader mono (1, 5);
    ASSERT_TRUE (readWholeReaderIntoBuffer (mono, buffer));
    EXPECT_EQ (buffer.getNumSamples(), 5);
    EXPECT_EQ (buffer.getSample (0, 4), 4.0f);

    // A reader that reports no channels still gives one, and it is silent rather than stale memory.
    ClaimingReader noChannels (0, 5);
    // The buffer still holds the ramp from the mono reader, which is what makes a missing clear
    // visible.
    ASSERT_TRUE (readWholeReaderIntoBuffer (noChannels, buffer));
    EXPECT_EQ (buffer.getNumChannels(), 1);
    EXPECT_EQ (buffer.getMagnitude (0, 0, 5), 0.0f);

    // The cap counts the samples of all channels, so in stereo one frame more than half of it is
    // refused. The last length does not fit an int and would become 0 if it were cut to 32 bits
    // before the check.
    const juce::int64 refused[] = { 0, -1, ZoneDecoding::maxDecodedSamples / 2 + 1, juce::int64 (1) << 40 };

    for (auto length : refused)
    {
        ClaimingReader stereo (2, length);
        EXPECT_FALSE (readWholeReaderIntoBuffer (stereo, buffer)) << length;
        EXPECT_EQ (buffer.getNumSamples(), 5) << "the buffer stays as it was";
    }
}

TEST (ZoneSetHandOver, PublishedSetIsAdoptedOnceAndAWaitingSetIsReplaced)
{
    ZoneSetHandOver handOver;
    // The hand-over starts with one empty set that is both the newest and the audio side's, so
    // there is something to read before the first publish.
    EXPECT_FALSE (handOver.newest().zones[1].hasSamples());
    EXPECT_EQ (&handOver.newest(), &handOver.audioSet());
    EXPECT_EQ (handOver.adoptPending(), nullptr);

    auto first = std::make_unique<BasslineZoneSet> (makeSet ({ false, true, false, false }));
    auto second = std::make_unique<BasslineZoneSet> (makeSet ({ true, true, true, true }));
    // Taken before the move below, after which second is null.
    const auto* secondPointer = second.get();

    handOver.publish (std::move (first));
    handOver.publish (std::move (second));   // replaces the first before the audio thread saw it
    EXPECT_EQ (&handOver.newest(), secondPointer);
    // The two are the starting set, which the audio side still uses, and second; first was freed
    // when it was replaced.
    EXPECT_EQ (handOver.getNumAllocatedSets(), 2);

    EXPECT_EQ (handOver.adoptPending(), secondPointer);
    EXPECT_EQ (&handOver.audioSet(), secondPointer);
    EXPECT_EQ (handOver.adoptPending(), nullptr);

    // Adopting second left the starting set unused, and this call frees it.
    handOver.freeReleasedSets();
    EXPECT_EQ (handOver.getNumAllocatedSets(), 1);
}

TEST (ZoneSetHandOver, AudioThreadNeverSeesATornSetWhileSetsArePublishedInALoop)
{
    ZoneSetHandOver handOver;
    std::atomic<bool> loading { true };
    std::atomic<int> adoptions { 0 }, tornSets { 0 };

    // The thread goes on reading its current set between adoptions, so that set must stay alive
    // until it adopts another. Mismatches are only counted here and checked after the join.
    std::thread audioThread ([&]
    {
        const BasslineZoneSet* set = &handOver.audioSet();

        while (loading.load())
        {
            if (auto* adopted = handOver.adoptPending())
            {
                set = adopted;
                ++adoptions;
            }

            // Every zone of a published set carries the set's marker in every sample and its name.
            const auto marker = set->zones[1].getInterpolatedSample (0, 0.0);

            // The starting set has no samples, so nothing is compared until the first adoption.
            for (const auto& zone : set->zones)
                for (int i = 0; i < zone.getNumSamples(); ++i)
                    if (zone.samples.getSample (0, i) != marker || zone.name != set->zones[1].name)
                        ++tornSets;
        }
    });

    constexpr int numPublished = 3000;
    const BasslineZoneSet* last = nullptr;

    for (int n = 1; n <= numPublished; ++n)
    {
        auto set = std::make_unique<BasslineZoneSet>();

        for (int i = 0; i < BasslineZoneSet::numZones; ++i)
        {
            // Whole numbers up to 3000 are exact in float, so the comparison with the marker needs
            // no tolerance.
            set->zones[(size_t) i] = makeZone (BasslineZoneSet::zoneRootNote (i), (float) n, 64);
            set->zones[(size_t) i].name = juce::String (n);
        }

        last = set.get();
        // Must be read before publishing. The audio thread may adopt the set at once, and a count
        // read afterwards could already include that adoption, so the wait below would never end.
        const auto adoptedBefore = adoptions.load();
        handOver.publish (std::move (set));

        // Now and then wait for the audio thread to take the set just published, so adoptions
        // interleave with publishing however the two threads are scheduled.
        if (n % 100 == 0)
            while (adoptions.load() == adoptedBefore)
                std::this_thread::yield();
    }

    loading = false;
    audioThread.join();

    // With the audio thread joined, this thread can take its part. The call adopts the last set if
    // it is still waiting and otherwise changes nothing, so the checks below hold in both cases.
    handOver.adoptPending();
    handOver.freeReleasedSets();

    EXPECT_EQ (tornSets.load(), 0);
    // The loop waits 3000 / 100 = 30 times, each time until the count has grown, so 30 adoptions
    // are certain however the threads are scheduled.
    EXPECT_GE (adoptions.load(), numPublished / 100);
    EXPECT_EQ (&handOver.audioSet(), last);
    EXPECT_EQ (handOver.getNumAllocatedSets(), 1) << "every replaced set is freed";
}
