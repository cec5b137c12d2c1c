#include <gtest/gtest.h>

#include "tests/support/BuiltBundles.h"
#include "tests/support/HostSweep.h"

using namespace morva::test;

namespace
{
constexpr int blockSizes[] = { 1, 32, 128, 512, 1024, 0 };   // 0: changes from block to block
constexpr int largestBlock = 1024;

// Block size 1 costs one host call per sample: a shorter run covers it. The longer runs pass
// through noise, a sine sweep, an impulse and silence at least once each.
double secondsFor (int blockSize) { return blockSize == 1 ? 0.25 : 1.5; }

// Each bundle the build made, at each rate.
class FxSweep : public ::testing::TestWithParam<std::tuple<PluginBundle, double>>
{
};

class FxState : public ::testing::TestWithParam<PluginBundle>
{
};

class FxAutomation : public ::testing::TestWithParam<PluginBundle>
{
};
} // namespace

// One instance per rate, prepared again for every block size the way a host changes its buffer.
TEST_P (FxSweep, EverySampleStaysFiniteAndNormalUnderSignalsAndAutomation)
{
    const auto [bundle, rate] = GetParam();
    auto plugin = loadPlugin (bundle, rate, largestBlock);
    ASSERT_NE (plugin, nullptr);

    for (const int blockSize : blockSizes)
    {
        const int maxBlock = blockSize == 0 ? largestBlock : blockSize;
        plugin->releaseResources();
        plugin->setRateAndBufferSizeDetails (rate, maxBlock);
        plugin->prepareToPlay (rate, maxBlock);

        HostSweep sweep (*plugin, false, maxBlock, (juce::int64) rate * 13 + blockSize);
        runSweep (sweep, rate, blockSize, maxBlock, secondsFor (blockSize));
        ASSERT_FALSE (sweep.getFirstProblem().has_value()) << *sweep.getFirstProblem();
        EXPECT_GT (sweep.getPeak(), 0.01f) << "blocks of " << blockSize;
    }
}

INSTANTIATE_TEST_SUITE_P (AllFormatsAndRates, FxSweep,
                          ::testing::Combine (::testing::Values (effectVst3, effectLv2),
                                              ::testing::Values (22050.0, 44100.0, 48000.0, 96000.0, 192000.0)),
                          [] (const auto& info) { return sweepCaseName (std::get<0> (info.param), std::get<1> (info.param)); });

TEST_P (FxState, ARestoredStateSavesAgainByteForByte)
{
    auto original = loadPlugin (GetParam(), 48000.0, 512);
    auto copy = loadPlugin (GetParam(), 96000.0, 128);
    ASSERT_NE (original, nullptr);
    ASSERT_NE (copy, nullptr);

    juce::Random random (3);
    randomiseParameters (*original, random);
    HostSweep sweep (*original, false, 512, 3);
    runSweep (sweep, 48000.0, 512, 512, 0.1);
    const auto saved = saveHostState (*original);

    copy->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (saveHostState (*copy), saved);
    original->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (saveHostState (*original), saved);
}

// Truncated, bit-flipped and value-poisoned copies of the effect's own block: each restores
// without a crash, the signal after it stays finite, and the good block still restores exactly.
TEST_P (FxState, DamagedStatesRestoreHarmlessly)
{
    auto plugin = loadPlugin (GetParam(), 48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    juce::Random random (5);
    randomiseParameters (*plugin, random);
    const auto good = saveHostState (*plugin);

    const auto problem = playDamagedStates (*plugin, false, 300, 5);
    EXPECT_FALSE (problem.has_value()) << *problem;

    plugin->setStateInformation (good.getData(), (int) good.getSize());
    EXPECT_EQ (saveHostState (*plugin), good);
}

INSTANTIATE_TEST_SUITE_P (AllFormats, FxState, ::testing::Values (effectVst3, effectLv2),
                          [] (const auto& info) { return std::string (info.param.format); });

// A host may send any float as a parameter's value, NaN and infinities included: whatever value a
// parameter is given, the output stays finite.
TEST_P (FxAutomation, EverySampleStaysFiniteWhateverValueTheHostGivesAParameter)
{
    auto plugin = loadPlugin (GetParam(), 48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    const auto problem = playUnusualParameterValues (*plugin, false);
    EXPECT_FALSE (problem.has_value()) << *problem;
}

INSTANTIATE_TEST_SUITE_P (AllFormats, FxAutomation, ::testing::Values (effectVst3, effectLv2),
                          [] (const auto& info) { return std::string (info.param.format); });
