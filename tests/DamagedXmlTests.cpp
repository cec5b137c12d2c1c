/*
 * Feeds damaged XML to the two places that read it, the state restore of both processors and the
 * favourites file, and checks that each gives up quickly and harmlessly. The processors must keep
 * the state they had, while the favourites store starts empty and replaces the file on its next
 * toggle. A Watchdog surrounds each read, so a parser that never returns ends the run instead of
 * stalling it.
 */
#include <gtest/gtest.h>

#include "fx/FxProcessor.h"
#include "processor/DarkMode.h"
#include "processor/FavoritesStore.h"
#include "processor/ParamIDs.h"
#include "processor/PluginProcessor.h"
#include "tests/support/DamagedXmlTexts.h"
#include "tests/support/TestFolders.h"
#include "tests/support/Watchdog.h"

namespace
{
juce::MemoryBlock saveState (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Every damaged text, around a parameter child that would move the delay's mix, is restored into
// the processor: each restore must return (the watchdog ends a run that hangs) and change nothing.
template <typename Processor>
void expectDamagedStatesChangeNothing (Processor& processor)
{
    const std::string child = "<PARAM id=\"" + ParamIDs::delayMix.toStdString() + "\" value=\"0.9\"/>";
    const auto before = saveState (processor);
    for (const auto& damaged : morva::test::makeDamagedXmlTexts ("PARAMETERS", child))
    {
        SCOPED_TRACE (damaged.what);
        const auto block = morva::test::stateBlockWithText (damaged.text);
        {
            const morva::test::Watchdog watchdog (damaged.what);
            processor.setStateInformation (block.getData(), (int) block.getSize());
        }
        EXPECT_EQ (saveState (processor), before);
    }

    // The same child in a readable block does move the mix.
    const auto readable = morva::test::stateBlockWithText ("<PARAMETERS>" + child + "</PARAMETERS>");
    processor.setStateInformation (readable.getData(), (int) readable.getSize());
    // Shows that the child is effective by itself. Without this, a misspelt ID would let the loop
    // above pass for the wrong reason.
    EXPECT_NEAR (processor.apvts.getRawParameterValue (ParamIDs::delayMix)->load(), 0.9f, 1.0e-6f);
}
} // namespace

TEST (DamagedXml, StateBlocksReturnPromptlyAndChangeNeitherProcessor)
{
    {
        SCOPED_TRACE ("instrument");
        ZLVSubforgeAudioProcessor instrument;
        // Values are set away from a plain start so a restore that resets them shows up in the
        // saved block. 0.796875 is 51/64, exact in a float.
        instrument.uiScale = 0.796875f;
        instrument.uiDarkMode = true;
        instrument.fxCardPresent = { false, false, false, false, false, true };
        expectDamagedStatesChangeNothing (instrument);
    }
    {
        SCOPED_TRACE ("effect");
        ZLVMorvaFxAudioProcessor effect;
        effect.uiScale = 0.796875f;
        effect.fxCardPresent = { false, true, false, false, false, true };
        expectDamagedStatesChangeNothing (effect);
    }
    // This flag lives outside the processors and would otherwise carry dark mode into later tests.
    darkModeEnabled = false;
}

TEST (DamagedXml, FavouritesFilesReadAsAnEmptyListAndTheNextToggleWritesAValidFile)
{
    const morva::test::ScopedTemporaryFolder temp;
    // Must be set before getFile is called, so that the path resolves inside the temporary folder.
    const morva::test::ScopedEnvironmentVariable config ("XDG_CONFIG_HOME", temp.getFolder().getFullPathName());
    const auto file = FavoritesStore::getFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());

    for (const auto& damaged : morva::test::makeDamagedXmlTexts ("MORVA_FAVORITES", "<Favorite id=\"ps_017e29f5\"/>"))
    {
        SCOPED_TRACE (damaged.what);
        // Each round overwrites the valid file left by the previous toggle.
        ASSERT_TRUE (file.replaceWithData (damaged.text.data(), damaged.text.size()));
        {
            const morva::test::Watchdog watchdog (damaged.what);
            FavoritesStore store;
            EXPECT_TRUE (store.getIds().isEmpty());
            EXPECT_TRUE (store.toggle ("ps_edb789b1"));
        }
        const auto written = juce::XmlDocument::parse (file);
        ASSERT_NE (written, nullptr);
        EXPECT_EQ (written->getTagName(), "MORVA_FAVORITES");
        // One child means the entry from the damaged text was not carried over.
        ASSERT_EQ (written->getNumChildElements(), 1);
        EXPECT_EQ (written->getChildElement (0)->getStringAttribute ("id"), "ps_edb789b1");
    }
}
