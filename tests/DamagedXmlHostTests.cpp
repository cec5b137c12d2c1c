#include <gtest/gtest.h>

#include "tests/support/BuiltBundles.h"
#include "tests/support/DamagedXmlTexts.h"
#include "tests/support/HostSweep.h"
#include "tests/support/Watchdog.h"

// A host that opens a damaged project hands each bundle the damaged block inside the wrapper's
// own state: every restore returns at once and leaves the plug-in's state as it was.
TEST (DamagedXmlHost, DamagedStateBlocksRestorePromptlyIntoEveryBundle)
{
    using namespace morva::test;
    for (const auto* bundle : { &instrumentVst3, &effectVst3, &instrumentLv2, &effectLv2 })
    {
        SCOPED_TRACE (bundle->folder);
        auto plugin = loadPlugin (*bundle);
        ASSERT_NE (plugin, nullptr);
        const auto hostState = saveHostState (*plugin);
        const auto before = splitHostState (hostState);
        ASSERT_TRUE (before.has_value());

        for (const auto& damaged : makeDamagedXmlTexts ("PARAMETERS", "<PARAM id=\"delayMix\" value=\"0.9\"/>"))
        {
            SCOPED_TRACE (damaged.what);
            const auto block = joinHostState (hostState, stateBlockWithText (damaged.text));
            {
                const Watchdog watchdog (juce::String (bundle->folder) + ": " + damaged.what);
                plugin->setStateInformation (block.getData(), (int) block.getSize());
            }
            const auto after = splitHostState (saveHostState (*plugin));
            ASSERT_TRUE (after.has_value());
            EXPECT_EQ (after->processorState, before->processorState);
        }
    }
}
