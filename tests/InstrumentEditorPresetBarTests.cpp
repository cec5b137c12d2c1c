/*
 * Drives the preset bar of an open editor through simulated clicks and checks the outcome in the
 * bar's controls, in the processor and in a favourites store read back from disk. The fixture
 * writes zone files for the presets the tests step to and opens the editor after that, so those
 * presets can load. Clicks show their effect at once, while a processor field or a browser
 * category set directly is followed by tick() before the bar is checked.
 */
#include <gtest/gtest.h>

#include "processor/FavoritesStore.h"
#include "processor/ParamIDs.h"
#include "processor/PlatformFolders.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/ZoneFiles.h"

namespace
{
// The editor on a processor whose first, second and last presets (in name order) have zone files;
// the processor starts on the first.
struct InstrumentPresetBar : morva::test::InstrumentEditorFixture
{
    InstrumentPresetBar()
    {
        // The sorted list holds pointers to library entries and the fixture keeps three of them,
        // so those entries have to stay in place until the test ends.
        const auto& sorted = getProcessor().presetLibrary.getSortedEntries();
        first = sorted.front();
        second = sorted[1];
        last = sorted.back();
        // The entry at index 2 gets no file, which the missing-files test relies on. That takes a
        // library of at least four presets: with three, index 2 would be the last one and would
        // load.
        for (const auto* entry : { second, last })
            morva::test::writeFlacZone (PlatformFolders::getPresetsFolderCandidates().getFirst().getChildFile (entry->mainFile),
                                        2, 4410, 44100.0, 0.25f);
        openEditor();
    }

    juce::String labelText() { return getContent().presetNameLabel.getText(); }

    // A new store that reloads from disk shows what was really written, independent of the list
    // the processor holds in memory.
    bool favouriteInFile (const juce::String& id)
    {
        FavoritesStore fromFile;
        fromFile.reload();
        return fromFile.getIds().contains (id);
    }

    float plainAttack() { return getProcessor().apvts.getRawParameterValue (ParamIDs::ampAttack)->load(); }
    // The host-facing setter takes a 0 to 1 value, so the plain milliseconds go through the
    // parameter's own range first.
    void setAttack (float ms)
    {
        auto* attack = getProcessor().apvts.getParameter (ParamIDs::ampAttack);
        attack->setValueNotifyingHost (attack->convertTo0to1 (ms));
    }

    const PresetEntry* first = nullptr;
    const PresetEntry* second = nullptr;
    const PresetEntry* last = nullptr;
};

TEST_F (InstrumentPresetBar, ShowsTheCurrentPresetAndTogglesItsFavouriteInTheFile)
{
    auto& c = getContent();
    ASSERT_EQ (getProcessor().currentPresetId, first->id);
    EXPECT_EQ (labelText(), first->name);
    EXPECT_FALSE (c.currentPresetIsFavourite);

    clickOn (c.favouriteClickArea);
    EXPECT_TRUE (favouriteInFile (first->id));
    EXPECT_TRUE (c.currentPresetIsFavourite);

    clickOn (c.favouriteClickArea);
    EXPECT_FALSE (favouriteInFile (first->id));
    EXPECT_FALSE (c.currentPresetIsFavourite);

    // no preset: the placeholder, an empty star, and a star click that does nothing
    getProcessor().currentPresetId = {};
    // The id was cleared behind the editor's back, so the label and star catch up on a timer tick.
    tick();
    EXPECT_EQ (labelText(), "Choose a preset...");
    clickOn (c.favouriteClickArea);
    EXPECT_FALSE (c.currentPresetIsFavourite);
    EXPECT_TRUE (getProcessor().favorites.getIds().isEmpty());
}

TEST_F (InstrumentPresetBar, ArrowsStepThroughTheVisibleListAndWrapAround)
{
    auto& c = getContent();
    clickOn (c.presetNextButton);
    EXPECT_EQ (getProcessor().currentPresetId, second->id);
    EXPECT_EQ (labelText(), second->name);

    clickOn (c.presetPrevButton);
    EXPECT_EQ (getProcessor().currentPresetId, first->id);
    clickOn (c.presetPrevButton);
    EXPECT_EQ (getProcessor().currentPresetId, last->id) << "before the first comes the last";
    EXPECT_EQ (labelText(), last->name);
}

TEST_F (InstrumentPresetBar, ArrowsAreDisabledForAnEmptyList)
{
    auto& c = getContent();
    tick();
    EXPECT_TRUE (c.presetPrevButton.isEnabled());

    // Nothing has been marked as favourite in this test, so this category is an empty list and the
    // arrows have nowhere to step.
    c.presetBrowser.setCategory (zlv::PresetBrowserPopup::favoritesKey);
    tick();
    EXPECT_FALSE (c.presetPrevButton.isEnabled());
    EXPECT_FALSE (c.presetNextButton.isEnabled());

    c.presetBrowser.setCategory (zlv::PresetBrowserPopup::allKey);
    tick();
    EXPECT_TRUE (c.presetNextButton.isEnabled());
}

TEST_F (InstrumentPresetBar, KeepSettingsDecidesWhetherAPresetResetsTheParameters)
{
    auto& c = getContent();
    const auto defaultAttack = plainAttack();

    setAttack (250.0f);
    clickOn (c.presetNextButton);
    EXPECT_EQ (plainAttack(), defaultAttack) << "toggle off: every parameter back to its default";

    clickOn (c.morvaSettingsButton);
    ASSERT_TRUE (getProcessor().keepParamsOnPresetChange);
    // The first step put the attack back to its default, so it has to be moved away again before
    // the second step can show anything.
    setAttack (250.0f);
    clickOn (c.presetPrevButton);
    EXPECT_EQ (getProcessor().currentPresetId, first->id);
    EXPECT_FLOAT_EQ (plainAttack(), 250.0f) << "toggle on: the parameters stay";
}

TEST_F (InstrumentPresetBar, TheBrowserOpensFromTheNameAndLoadsAChosenPresetStayingOpen)
{
    auto& c = getContent();
    clickOn (c.presetNameClickArea);
    ASSERT_TRUE (c.presetBrowser.isVisible());

    // Calling the callback directly stands for choosing a row, without depending on where the rows
    // are laid out.
    c.presetBrowser.onPresetSelected (second->id);
    EXPECT_EQ (getProcessor().currentPresetId, second->id);
    EXPECT_EQ (labelText(), second->name);
    EXPECT_EQ (c.presetBrowser.getCurrentPresetId(), second->id);
    EXPECT_TRUE (c.presetBrowser.isVisible());

    // a preset whose files are missing leaves everything as it was
    c.presetBrowser.onPresetSelected (getProcessor().presetLibrary.getSortedEntries()[2]->id);
    EXPECT_EQ (getProcessor().currentPresetId, second->id);
    EXPECT_EQ (labelText(), second->name);
}
} // namespace
