#include <gtest/gtest.h>

#include "tests/support/DamagedXmlTexts.h"
#include "tests/support/HostSweep.h"
#include "tests/support/PluginHost.h"
#include "tests/support/Watchdog.h"

// A host that opens a damaged project hands each bundle the damaged block inside the wrapper's
// own state: every restore returns at once and leaves the plug-in's state as it was.
TEST (DamagedXmlHost, DamagedStateBlocksRestorePromptlyIntoBothBundles)
{
    for (const auto* bundle : { MORVA_VST3_BUNDLE, MORVA_FX_VST3_BUNDLE })
    {
        SCOPED_TRACE (bundle);
        auto plugin = morva::test::loadPlugin (bundle);
        ASSERT_NE (plugin, nullptr);
        const auto hostState = morva::test::saveHostState (*plugin);
        const auto before = morva::test::splitHostState (hostState);
        ASSERT_TRUE (before.has_value());

        for (const auto& damaged : morva::test::makeDamagedXmlTexts ("PARAMETERS", "<PARAM id=\"delayMix\" value=\"0.9\"/>"))
        {
            SCOPED_TRACE (damaged.what);
            const auto block = morva::test::joinHostState (hostState, morva::test::stateBlockWithText (damaged.text));
            {
                const morva::test::Watchdog watchdog (juce::String (bundle) + ": " + damaged.what);
                plugin->setStateInformation (block.getData(), (int) block.getSize());
            }
            const auto after = morva::test::splitHostState (morva::test::saveHostState (*plugin));
            ASSERT_TRUE (after.has_value());
            EXPECT_EQ (after->processorState, before->processorState);
        }
    }
}
