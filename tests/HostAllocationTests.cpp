#include <gtest/gtest.h>

#include "tests/support/AllocationCounter.h"
#include "tests/support/CodeAddressNames.h"
#include "tests/support/HostSweep.h"
#include "tests/support/PluginHost.h"

#include <execinfo.h>

#include <array>
#include <atomic>
#include <thread>

using namespace morva::test;

namespace
{
// Who made an allocation or free seen on the processing thread.
enum class Origin
{
    pluginCode,       // code inside a loaded bundle: a fault of ours
    wrapperBusCopy,   // JUCE 7.0.5's VST3 wrapper copying the channel mapping of an input bus
    host              // the hosting side in this executable (JUCE's VST3 hosting, the test)
};

// Where the code of the loaded bundles lies, and the wrapper functions whose own allocations are
// the known per-bus copy: setUpInputChannels, which 7.0.5 inlines into processAudio. Our
// processBlock is a virtual call out of processAudio, so an allocation of ours always has a frame
// of our own code innermost among the bundle's frames.
struct BundleCode
{
    std::vector<AddressRange> all, wrapperBusCopy;
};
BundleCode bundleCode;

void findBundleCode()
{
    bundleCode.all = findLoadedCode (".vst3/");
    bundleCode.wrapperBusCopy = findLoadedFunctions (".vst3/", "setUpInputChannels");
    for (const auto& range : findLoadedFunctions (".vst3/", "JuceVST3Component12processAudio"))
        bundleCode.wrapperBusCopy.push_back (range);
}

bool isIn (const std::vector<AddressRange>& ranges, const void* address) noexcept
{
    for (const auto& range : ranges)
        if (range.contains (address))
            return true;
    return false;
}

// Call stacks of the allocations and frees counted on this thread, sorted by the counter's
// observer as they happen; the wrapper's known copies are only counted, every other call is kept
// for the report. Fixed storage: recording never allocates.
struct RecordedCall
{
    bool isAllocation;
    int numFrames;
    std::array<void*, 24> frames;
};

constexpr int maxRecordedCalls = 256;
thread_local std::array<RecordedCall, maxRecordedCalls> recordedCalls;
thread_local int numRecordedCalls = 0;
thread_local int wrapperCopyCounts[2] {};   // frees, allocations
thread_local std::array<void*, 4> wrapperCopySites {};

void recordCall (bool isAllocation) noexcept
{
    RecordedCall call;
    call.isAllocation = isAllocation;
    call.numFrames = backtrace (call.frames.data(), (int) call.frames.size());

    // The wrapper's copy may sit some frames up: unoptimised builds keep the standard library's
    // allocator and the mapping's constructors as frames of their own, inside the bundle too.
    for (int i = 0; i < call.numFrames; ++i)
    {
        const auto* frame = call.frames[(size_t) i];
        if (isIn (bundleCode.wrapperBusCopy, frame))
        {
            ++wrapperCopyCounts[isAllocation ? 1 : 0];
            for (auto& site : wrapperCopySites)
                if (site == frame || site == nullptr)
                {
                    site = call.frames[(size_t) i];
                    break;
                }
            return;
        }
    }

    if (numRecordedCalls < maxRecordedCalls)
        recordedCalls[(size_t) numRecordedCalls] = call;
    ++numRecordedCalls;
}

// Counts and sorts every allocation and free on the calling thread while it lives.
class ScopedCallRecording
{
public:
    ScopedCallRecording()
    {
        findBundleCode();   // the bundles loaded by now
        // The first backtrace loads the unwinder, which allocates: do that before counting.
        void* warmUp[4];
        backtrace (warmUp, 4);
        numRecordedCalls = 0;
        wrapperCopyCounts[0] = wrapperCopyCounts[1] = 0;
        wrapperCopySites = {};
        setAllocationObserver (recordCall);
        counting.emplace();
    }

    ~ScopedCallRecording()
    {
        counting.reset();
        setAllocationObserver (nullptr);
    }

private:
    std::optional<ScopedAllocationCounting> counting;
};

struct CallReport
{
    int allocations[3] {};
    int frees[3] {};
    int numWrapperCopySites = 0;
    juce::StringArray pluginStacks;   // where the first of the plug-in's own calls came from
    juce::StringArray hostStacks;     // ... and the first of the host's
};

CallReport reportRecordedCalls()
{
    CallReport report;
    report.allocations[(int) Origin::wrapperBusCopy] = wrapperCopyCounts[1];
    report.frees[(int) Origin::wrapperBusCopy] = wrapperCopyCounts[0];
    for (auto* site : wrapperCopySites)
        report.numWrapperCopySites += site != nullptr ? 1 : 0;

    // Calls beyond the storage count as the plug-in's: nothing else may happen there.
    report.allocations[(int) Origin::pluginCode] = juce::jmax (0, numRecordedCalls - maxRecordedCalls);
    for (int i = 0; i < juce::jmin (numRecordedCalls, maxRecordedCalls); ++i)
    {
        const auto& call = recordedCalls[(size_t) i];
        juce::String stack;
        bool inBundle = false;
        for (int f = 0; f < call.numFrames; ++f)
        {
            const auto name = nameCodeAddress (call.frames[(size_t) f]);
            inBundle = inBundle || name.objectPath.contains (".vst3/");
            stack << (name.function.isEmpty() ? name.objectPath : name.function) << " <- ";
        }
        const auto origin = inBundle ? Origin::pluginCode : Origin::host;
        (call.isAllocation ? report.allocations : report.frees)[(int) origin]++;
        auto& stacks = origin == Origin::pluginCode ? report.pluginStacks : report.hostStacks;
        if (stacks.size() < 3)
            stacks.add ((call.isAllocation ? "allocation: " : "free: ") + stack);
    }
    return report;
}

struct AllocationCase
{
    const char* bundle;
    bool isInstrument;
    double sampleRate;
    int blockSize;   // 0: changing from block to block
};

void PrintTo (const AllocationCase& c, std::ostream* os)
{
    *os << (c.isInstrument ? "instrument" : "effect") << " at " << c.sampleRate << " Hz, blocks of " << c.blockSize;
}

constexpr int largestBlock = 1024;

class HostAllocation : public ::testing::TestWithParam<AllocationCase>
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ (installPresetZones (2).size(), 2); }
};
} // namespace

// The counter is only worth something if it sees what a bundle's code does on this thread.
TEST (HostAllocationCounter, SeesAnAllocationMadeInsideALoadedBundle)
{
    auto plugin = loadPlugin (MORVA_VST3_BUNDLE);
    ASSERT_NE (plugin, nullptr);
    juce::MemoryBlock state;
    state.ensureSize (1 << 20);

    CallReport report;
    {
        ScopedCallRecording recording;
        plugin->getStateInformation (state);
    }
    report = reportRecordedCalls();
    EXPECT_GT (report.allocations[(int) Origin::pluginCode], 0);
    ASSERT_FALSE (report.pluginStacks.isEmpty());
    // ... made by the instrument's own processor, not by the wrapper around it.
    EXPECT_TRUE (report.pluginStacks.joinIntoString ("\n").contains ("ZLVSubforgeAudioProcessor19getStateInformation"))
        << report.pluginStacks.joinIntoString ("\n");
    EXPECT_EQ (report.allocations[(int) Origin::wrapperBusCopy], 0);
}

// Random automation, notes or test signals, cut blocks: after prepare the processing thread
// never allocates or frees in our code. The wrapper's per-bus copy is reported, not counted.
TEST_P (HostAllocation, ProcessingNeverAllocatesInThePlugin)
{
    const auto& c = GetParam();
    const int maxBlock = c.blockSize == 0 ? largestBlock : c.blockSize;
    auto plugin = loadPlugin (c.bundle, c.sampleRate, maxBlock);
    ASSERT_NE (plugin, nullptr);
    HostSweep sweep (*plugin, c.isInstrument, maxBlock, 11);

    // The very first block after prepare (the start-up preset's zone set arrives in it) is clean
    // in the plug-in too; JUCE's hosting grows its own channel list there, which is not ours.
    {
        ScopedCallRecording recording;
        sweep.processBlock (maxBlock);
    }
    const auto first = reportRecordedCalls();
    EXPECT_EQ (first.allocations[(int) Origin::pluginCode] + first.frees[(int) Origin::pluginCode], 0)
        << first.pluginStacks.joinIntoString ("\n");
    const auto callsBefore = sweep.getNumProcessCalls();

    CallReport report;
    {
        ScopedCallRecording recording;
        runSweep (sweep, c.sampleRate, c.blockSize, maxBlock, c.blockSize == 1 ? 0.05 : 0.5);
    }
    report = reportRecordedCalls();
    ASSERT_FALSE (sweep.getFirstProblem().has_value()) << *sweep.getFirstProblem();

    const auto stacks = report.pluginStacks.joinIntoString ("\n");
    EXPECT_EQ (report.allocations[(int) Origin::pluginCode], 0) << stacks;
    EXPECT_EQ (report.frees[(int) Origin::pluginCode], 0) << stacks;
    EXPECT_EQ (report.allocations[(int) Origin::host], 0) << report.hostStacks.joinIntoString ("\n");
    EXPECT_EQ (report.frees[(int) Origin::host], 0) << report.hostStacks.joinIntoString ("\n");

    // The wrapper's copy: exactly one allocation and one free per input bus and call, from one
    // place each, and nothing else of the wrapper's.
    const auto numCalls = sweep.getNumProcessCalls() - callsBefore;
    const auto expectedCopies = numCalls * plugin->getBusCount (true);
    EXPECT_EQ (report.allocations[(int) Origin::wrapperBusCopy], expectedCopies);
    EXPECT_EQ (report.frees[(int) Origin::wrapperBusCopy], expectedCopies);
    EXPECT_LE (report.numWrapperCopySites, 2);
    ::testing::Test::RecordProperty ("wrapperBusCopyAllocations", report.allocations[(int) Origin::wrapperBusCopy]);
    if (expectedCopies > 0)
        std::cout << "JUCE 7.0.5 VST3 wrapper (setUpInputChannels, inlined into processAudio): "
                  << report.allocations[(int) Origin::wrapperBusCopy] << " allocations and "
                  << report.frees[(int) Origin::wrapperBusCopy] << " frees in " << numCalls
                  << " calls, not counted against the plug-in\n";
}

INSTANTIATE_TEST_SUITE_P (
    BothPlugins, HostAllocation,
    ::testing::Values (AllocationCase { MORVA_VST3_BUNDLE, true, 48000.0, 512 },
                       AllocationCase { MORVA_VST3_BUNDLE, true, 192000.0, 0 },
                       AllocationCase { MORVA_VST3_BUNDLE, true, 22050.0, 1 },
                       AllocationCase { MORVA_FX_VST3_BUNDLE, false, 48000.0, 512 },
                       AllocationCase { MORVA_FX_VST3_BUNDLE, false, 96000.0, 0 },
                       AllocationCase { MORVA_FX_VST3_BUNDLE, false, 44100.0, 1 }));

namespace
{
// The same state with another preset named in the instrument's own block.
juce::MemoryBlock withPreset (const juce::MemoryBlock& hostState, const juce::String& presetId)
{
    const auto parts = splitHostState (hostState);
    if (! parts.has_value())
        return {};
    auto xml = juce::AudioProcessor::getXmlFromBinary (parts->processorState.getData(), (int) parts->processorState.getSize());
    if (xml == nullptr)
        return {};
    xml->setAttribute ("presetId", presetId);
    juce::MemoryBlock own;
    juce::AudioProcessor::copyXmlToBinary (*xml, own);
    return joinHostState (hostState, own);
}

class HostStateRestore : public ::testing::TestWithParam<bool>
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ (installPresetZones (2).size(), 2); }
};
} // namespace

// States restored on the message thread while another thread plays: the output stays finite and
// the processing thread still never allocates or frees, so the zone sets a restore replaces are
// freed elsewhere.
TEST_P (HostStateRestore, RestoringWhileBlocksRunKeepsTheProcessingThreadClean)
{
    const bool isInstrument = GetParam();
    constexpr int blockSize = 256;
    auto plugin = loadPlugin (isInstrument ? MORVA_VST3_BUNDLE : MORVA_FX_VST3_BUNDLE, 48000.0, blockSize);
    ASSERT_NE (plugin, nullptr);

    juce::Random random (9);
    std::vector<juce::MemoryBlock> states { saveHostState (*plugin) };
    randomiseParameters (*plugin, random);
    states.push_back (saveHostState (*plugin));
    if (isInstrument)
    {
        const auto ids = installPresetZones (2);
        states[0] = withPreset (states[0], ids[0]);
        states[1] = withPreset (states[1], ids[1]);
        ASSERT_FALSE (states[0].isEmpty() || states[1].isEmpty());
    }

    HostSweep sweep (*plugin, isInstrument, blockSize, 9);
    runSweep (sweep, 48000.0, blockSize, blockSize, 0.05);

    std::atomic<bool> stop { false };
    std::atomic<int> blocksPlayed { 0 };
    CallReport report;
    juce::int64 numCalls = 0;
    std::thread processing ([&]
    {
        // A thread's first call allocates the bundle's thread-local block (glibc's dynamic TLS,
        // reached from the wrapper's process): once per thread, before the counting starts.
        for (int block = 0; block < 4; ++block)
            sweep.processBlock (blockSize);
        const auto callsBefore = sweep.getNumProcessCalls();
        {
            ScopedCallRecording recording;
            while (! stop.load())
            {
                sweep.processBlock (blockSize);
                blocksPlayed.fetch_add (1);
            }
        }
        numCalls = sweep.getNumProcessCalls() - callsBefore;
        report = reportRecordedCalls();
    });

    for (int restore = 0; restore < 40; ++restore)
    {
        const auto& state = states[(size_t) restore % 2];
        plugin->setStateInformation (state.getData(), (int) state.getSize());
        // Let some blocks run on each state before the next restore.
        for (const auto target = blocksPlayed.load() + 3; blocksPlayed.load() < target;)
            std::this_thread::yield();
    }
    stop = true;
    processing.join();

    ASSERT_FALSE (sweep.getFirstProblem().has_value()) << *sweep.getFirstProblem();
    if (isInstrument)
    {
        EXPECT_GT (sweep.getPeak(), 0.01f);
        // The restores reached the processor: the last one named the second preset.
        const auto parts = splitHostState (saveHostState (*plugin));
        ASSERT_TRUE (parts.has_value());
        const auto xml = juce::AudioProcessor::getXmlFromBinary (parts->processorState.getData(), (int) parts->processorState.getSize());
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("presetId"), installPresetZones (2)[1]);
    }
    const auto stacks = report.pluginStacks.joinIntoString ("\n");
    EXPECT_EQ (report.allocations[(int) Origin::pluginCode], 0) << stacks;
    EXPECT_EQ (report.frees[(int) Origin::pluginCode], 0) << stacks;
    EXPECT_EQ (report.allocations[(int) Origin::host] + report.frees[(int) Origin::host], 0);
    EXPECT_EQ (report.allocations[(int) Origin::wrapperBusCopy], numCalls * plugin->getBusCount (true));
}

INSTANTIATE_TEST_SUITE_P (BothPlugins, HostStateRestore, ::testing::Values (true, false),
                          [] (const auto& info) { return info.param ? "Instrument" : "Effect"; });
