#include <gtest/gtest.h>

#include "tests/support/BuiltBundles.h"
#include "tests/support/HostSweep.h"

using namespace morva::test;

namespace
{
constexpr int blockSizes[] = { 1, 32, 128, 512, 1024, 0 };   // 0: changes from block to block
constexpr int largestBlock = 1024;

// Block size 1 costs one host call per sample: a shorter run covers it.
double secondsFor (int blockSize) { return blockSize == 1 ? 0.25 : 1.5; }

// Each bundle the build made, at each rate.
class InstrumentSweep : public ::testing::TestWithParam<std::tuple<PluginBundle, double>>
{
protected:
    static void SetUpTestSuite() { ASSERT_FALSE (installPresetZones (1).isEmpty()); }
};

class InstrumentState : public ::testing::TestWithParam<PluginBundle>
{
protected:
    static void SetUpTestSuite() { ASSERT_FALSE (installPresetZones (1).isEmpty()); }
};

class InstrumentAutomation : public ::testing::TestWithParam<PluginBundle>
{
protected:
    static void SetUpTestSuite() { ASSERT_FALSE (installPresetZones (1).isEmpty()); }
};
} // namespace

// One instance per rate, prepared again for every block size the way a host changes its buffer.
TEST_P (InstrumentSweep, EverySampleStaysFiniteAndNormalUnderNotesAndAutomation)
{
    const auto [bundle, rate] = GetParam();
    auto plugin = loadPlugin (bundle, rate, largestBlock);
    ASSERT_NE (plugin, nullptr);

    float peak = 0.0f;
    for (const int blockSize : blockSizes)
    {
        const int maxBlock = blockSize == 0 ? largestBlock : blockSize;
        plugin->releaseResources();
        plugin->setRateAndBufferSizeDetails (rate, maxBlock);
        plugin->prepareToPlay (rate, maxBlock);

        HostSweep sweep (*plugin, true, maxBlock, (juce::int64) rate * 7 + blockSize);
        runSweep (sweep, rate, blockSize, maxBlock, secondsFor (blockSize));
        ASSERT_FALSE (sweep.getFirstProblem().has_value()) << *sweep.getFirstProblem();
        peak = juce::jmax (peak, sweep.getPeak());
    }
    // The notes did sound: the sweep is not checking silence.
    EXPECT_GT (peak, 0.01f);
}

INSTANTIATE_TEST_SUITE_P (AllFormatsAndRates, InstrumentSweep,
                          ::testing::Combine (::testing::Values (instrumentVst3, instrumentLv2),
                                              ::testing::Values (22050.0, 44100.0, 48000.0, 96000.0, 192000.0)),
                          [] (const auto& info) { return sweepCaseName (std::get<0> (info.param), std::get<1> (info.param)); });

TEST_P (InstrumentState, ARestoredStateSavesAgainByteForByte)
{
    auto original = loadPlugin (GetParam(), 48000.0, 512);
    auto copy = loadPlugin (GetParam(), 44100.0, 256);
    ASSERT_NE (original, nullptr);
    ASSERT_NE (copy, nullptr);

    juce::Random random (3);
    randomiseParameters (*original, random);
    HostSweep sweep (*original, true, 512, 3);
    runSweep (sweep, 48000.0, 512, 512, 0.1);
    const auto saved = saveHostState (*original);

    copy->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (saveHostState (*copy), saved);
    original->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (saveHostState (*original), saved);
}

// Truncated, bit-flipped and value-poisoned copies of the instrument's own block: each restores
// without a crash, the notes after it stay finite, and the good block still restores exactly.
TEST_P (InstrumentState, DamagedStatesRestoreHarmlessly)
{
    auto plugin = loadPlugin (GetParam(), 48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    juce::Random random (5);
    randomiseParameters (*plugin, random);
    const auto good = saveHostState (*plugin);

    const auto problem = playDamagedStates (*plugin, true, 300, 5);
    EXPECT_FALSE (problem.has_value()) << *problem;

    plugin->setStateInformation (good.getData(), (int) good.getSize());
    EXPECT_EQ (saveHostState (*plugin), good);
}

INSTANTIATE_TEST_SUITE_P (AllFormats, InstrumentState, ::testing::Values (instrumentVst3, instrumentLv2),
                          [] (const auto& info) { return std::string (info.param.format); });

// A host may send any float as a parameter's value, NaN and infinities included: whatever value a
// parameter is given, the output stays finite.
TEST_P (InstrumentAutomation, EverySampleStaysFiniteWhateverValueTheHostGivesAParameter)
{
    auto plugin = loadPlugin (GetParam(), 48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    const auto problem = playUnusualParameterValues (*plugin, true);
    EXPECT_FALSE (problem.has_value()) << *problem;
}

INSTANTIATE_TEST_SUITE_P (AllFormats, InstrumentAutomation, ::testing::Values (instrumentVst3, instrumentLv2),
                          [] (const auto& info) { return std::string (info.param.format); });
