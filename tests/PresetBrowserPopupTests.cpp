/*
 * Drives the preset browser popup through synthetic mouse events and checks the geometry, lists,
 * callbacks and favourites file that result. The fixture builds a browser over a preset library
 * and a favourites store, adds it hidden to a fixed-size parent, and counts what its callbacks
 * report. A test may first swap in its own library, then opens the browser and sends input at
 * points the browser itself reports for its rows and stars. The store object is shared between
 * fixture and browser, so a test can change favourites behind the browser's back or read what a
 * click did. Expected positions are written as plain numbers, so a change of layout constants in
 * the popup has to be repeated here.
 */
#include <gtest/gtest.h>

#include "tests/support/TestFolders.h"
#include "tests/support/EscapeKey.h"
#include "tests/support/UiHarness.h"
#include "ui/Palette.h"
#include "ui/PresetBrowserPopup.h"

#include <memory>

namespace
{
using zlv::PresetBrowserPopup;

// A parent the size of the instrument's editor content, with the browser opened under an anchor.
// The favourites file lives in a fresh temporary config folder for each test.
class PresetBrowserTest : public ::testing::Test
{
protected:
    // The order of these members matters, because each is initialised from or depends on the ones
    // above it: the folder exists before its path is taken, and the variable is set before the
    // favourites store is constructed. Destruction runs in reverse, so the folder outlives
    // everything that may use the file in it.
    morva::test::ScopedTemporaryFolder temp;
    const juce::File configHome = temp.getFolder().getChildFile ("config");
    const morva::test::ScopedEnvironmentVariable config { "XDG_CONFIG_HOME", configHome.getFullPathName() };
    const juce::File favoritesFile = configHome.getChildFile ("Zalvoro/MORVA/favorites.xml");

    // Held by pointer so that useLibrary can replace it. It stands above the browser, as do the
    // store and the parent, so the browser is destroyed before all three.
    std::unique_ptr<PresetLibrary> library = std::make_unique<PresetLibrary>();
    FavoritesStore favorites;
    juce::Component parent;
    std::unique_ptr<PresetBrowserPopup> browser;

    // Events go where a real mouse's would: to the browser while it covers the parent.
    struct Mouse
    {
        // Bound to the parent rather than to the browser, so it stays usable when useLibrary
        // destroys the browser and builds a new one.
        morva::test::MouseDriver driver;
        void down (juce::Point<int> p) { driver.down (p.toFloat()); }
        void drag (juce::Point<int> p) { driver.drag (p.toFloat()); }
        void up (juce::Point<int> p) { driver.up (p.toFloat()); }
    } mouse { morva::test::MouseDriver (parent) };

    // Running totals for the whole test: neither open nor useLibrary resets them, so expectations
    // count from the start of the test.
    int selections = 0;
    juce::String lastSelected;
    int favoriteChanges = 0;

    // Anchored like the preset bar: a full panel, 600 wide, 458 high, under (100, 100, 600, 40).
    static inline const juce::Rectangle<int> defaultAnchor { 100, 100, 600, 40 };

    void SetUp() override { build(); }

    // Makes a fresh browser on the current library and wires its callbacks to the counters. Both
    // SetUp and useLibrary come through here, so a rebuilt browser reports in the same way as the
    // first.
    void build()
    {
        browser = std::make_unique<PresetBrowserPopup> (*library, favorites);
        browser->onPresetSelected = [this] (const juce::String& id)
        {
            ++selections;
            lastSelected = id;
        };
        browser->onFavoritesChanged = [this] { ++favoriteChanges; };
        parent.setSize (1496, 1051);
        parent.setVisible (true);
        // Adds the browser without making it visible; it appears only when a test calls open or
        // show.
        parent.addChildComponent (*browser);
    }

    // Replaces the presets for the rest of the test. The new browser starts closed, so call open
    // afterwards; the favourites store and the counters carry over.
    void useLibrary (std::vector<PresetEntry> table)
    {
        // The browser was built on the old library, so it has to go before that library is
        // destroyed by the assignment below.
        browser.reset();
        library = std::make_unique<PresetLibrary> (std::move (table));
        build();
    }

    void open (juce::Rectangle<int> anchor = defaultAnchor) { browser->show (anchor); }

    void click (juce::Point<int> p) { mouse.driver.click (p.toFloat()); }
    void doubleClick (juce::Point<int> p) { mouse.driver.doubleClick (p.toFloat()); }
    void wheel (juce::Point<int> p, float deltaY) { mouse.driver.wheel (p.toFloat(), 0.0f, deltaY); }

    // Reads the favourites from disk rather than from the store, which proves that a change was
    // written. The ids come in document order. A file that is absent or does not parse gives an
    // empty array, just like a file with no entries.
    juce::StringArray idsInFile() const
    {
        juce::StringArray result;
        if (const auto root = juce::XmlDocument::parse (favoritesFile))
            for (const auto* child : root->getChildIterator())
                result.add (child->getStringAttribute ("id"));
        return result;
    }

    // The bounds are asked for at the moment of the call, so after a scroll or a change of
    // category the click goes to where the row is now.
    juce::Point<int> centreOfRow (int row) const { return browser->getPresetRowBounds (row).getCentre(); }
    juce::Point<int> centreOfStar (int row) const { return browser->getStarBounds (row).getCentre(); }
    juce::Point<int> centreOfCategory (int index) const { return browser->getCategoryRowBounds (index).getCentre(); }
};

// Derives the two audio file names from the id: "ps_00000001" gives "ps_00000001.flac" and
// "ps_00000001_c4.flac". The last two fields stay empty.
PresetEntry makeEntry (const juce::String& id, const juce::String& name, const juce::String& category)
{
    return { id, name, category, "C5.wav", id + ".flac", id + "_c4.flac", {}, {} };
}

// n presets "Preset 1" ... "Preset n" in the "Sustain" category.
std::vector<PresetEntry> numberedPresets (int n)
{
    std::vector<PresetEntry> table;
    // Starting from 0x10000000 gives ids with eight hex digits without padding: i = 20 becomes
    // "ps_10000014".
    for (int i = 1; i <= n; ++i)
        table.push_back (makeEntry ("ps_" + juce::String::toHexString (0x10000000 + i), "Preset " + juce::String (i), "Sustain"));
    return table;
}
} // namespace

TEST_F (PresetBrowserTest, PanelOpensUnderTheAnchorAndFitsTheParent)
{
    struct Case
    {
        juce::Rectangle<int> anchor;
        juce::Rectangle<int> panel;
        int columnWidth, listWidth;
    };
    // The panel starts 6 below the anchor: 100 + 40 + 6 = 146. Its height is the space under the
    // anchor less 10, held between 60 and 458: the second case has 1051 - 611 = 440, hence 430.
    // Inside a margin of 10 on each side, the column takes a quarter of the width and the list the
    // rest: 580 splits into 145 and 435, and 276 into 69 and 207.
    const Case cases[] = {
        { { 100, 100, 600, 40 }, { 100, 146, 600, 458 }, 145, 435 },     // room for the whole panel
        { { 100, 571, 600, 40 }, { 100, 617, 600, 430 }, 145, 435 },     // 440 above the bottom: 430 high
        { { 100, 961, 600, 40 }, { 100, 1007, 600, 60 }, 145, 435 },     // 50 above: 60 high, past the bottom
        { { 1200, 100, 600, 40 }, { 1200, 146, 296, 458 }, 69, 207 },    // cut at the parent's right edge
    };

    for (const auto& c : cases)
    {
        open (c.anchor);
        SCOPED_TRACE (c.anchor.toString());
        // The component itself covers the whole parent and the panel is only a region in it, which
        // is how clicks beside the panel still reach the browser.
        EXPECT_EQ (browser->getBounds(), parent.getLocalBounds());
        EXPECT_EQ (browser->getPanelBounds(), c.panel);
        EXPECT_EQ (browser->getCategoryColumn(), juce::Rectangle<int> (c.panel.getX() + 10, c.panel.getY() + 10,
                                                                       c.columnWidth, c.panel.getHeight() - 20));
        EXPECT_EQ (browser->getListArea(), juce::Rectangle<int> (c.panel.getX() + 10 + c.columnWidth, c.panel.getY() + 10,
                                                                 c.listWidth, c.panel.getHeight() - 20));
    }

    // An empty anchor leaves the panel where it was.
    browser->show ({ 5, 5, 0, 40 });
    // The last anchor opened in the loop was the fourth one, so its panel is the one that must
    // remain.
    EXPECT_EQ (browser->getPanelBounds(), cases[3].panel);
}

TEST_F (PresetBrowserTest, CategoriesShowTheirCounts)
{
    ASSERT_TRUE (favorites.toggle ("ps_9d3b576b"));  // "Classic"
    ASSERT_TRUE (favorites.toggle ("ps_ffffffff"));  // no such preset: neither listed nor counted
    ASSERT_TRUE (favorites.toggle ("ps_edb789b1"));  // "1deepsub"
    open();

    struct Row
    {
        const char* key;
        const char* title;
        int count;
    };
    // The order is part of the expectation: the two special views come first, then the categories.
    // The nine category counts add up to the 99 of "All Sounds", so each preset is counted once.
    const Row rows[] = {
        { "__all__", "All Sounds", 99 }, { "__favorites__", "Favorites", 2 },
        { "Sustain", "Sustain", 22 },    { "Pluck", "Pluck", 21 },
        { "Acid", "Acid", 3 },           { "Reese", "Reese", 5 },
        { "Organ", "Organ", 10 },        { "Knock", "Knock", 6 },
        { "FM", "FM", 14 },              { "5th", "5th", 12 },
        { "Reso", "Reso", 6 },
    };

    ASSERT_EQ (browser->getCategories().size(), (int) std::size (rows));
    for (int k = 0; k < (int) std::size (rows); ++k)
    {
        SCOPED_TRACE (rows[k].key);
        EXPECT_EQ (browser->getCategories()[k], rows[k].key);
        EXPECT_EQ (browser->getCategoryTitle (rows[k].key), rows[k].title);
        EXPECT_EQ (browser->getCategoryCount (rows[k].key), rows[k].count);

        // The count shown beside a category and the length of its list are separate calls, so they
        // are compared for the same key.
        browser->setCategory (rows[k].key);
        EXPECT_EQ ((int) browser->getVisiblePresets().size(), rows[k].count);
    }

    // The favourites view lists in name order, not in the order they were marked.
    browser->setCategory (PresetBrowserPopup::favoritesKey);
    const auto visible = browser->getVisiblePresets();
    ASSERT_EQ (visible.size(), 2u);
    EXPECT_EQ (visible[0]->name, "1deepsub");
    EXPECT_EQ (visible[1]->name, "Classic");
}

TEST_F (PresetBrowserTest, ClickingACategoryRowSelectsItAndScrollsToTheTop)
{
    open();
    const auto column = browser->getCategoryColumn();
    // Rows are 34 high and 37 apart. Between the second and third the step is 48 instead, which
    // leaves 11 more for the divider.
    const int rowTops[] = { 12, 49, 97, 134, 171 };

    for (int k = 0; k < (int) std::size (rowTops); ++k)
        EXPECT_EQ (browser->getCategoryRowBounds (k), juce::Rectangle<int> (column.getX() + 6, column.getY() + rowTops[k],
                                                                           column.getWidth() - 12, 34));

    wheel (browser->getListArea().getCentre(), -1.0f);
    // Without a scroll to undo, the check for offset 0 after the click would prove nothing.
    ASSERT_GT (browser->getScrollOffset(), 0);

    // Index 4 is "Acid", because the two special views take indices 0 and 1.
    click (centreOfCategory (4));
    EXPECT_EQ (browser->getSelectedCategory(), "Acid");
    EXPECT_EQ (browser->getScrollOffset(), 0);

    // The gap above the divider and the column's 6-pixel side insets belong to no row.
    click ({ column.getX() + 40, column.getY() + 90 });
    // The second row ends at 49 + 34 = 83 and the third starts at 97, so 90 falls between them.
    // This click is level with "Favorites" but only 3 from the column's edge, so "Acid" staying
    // selected shows that it missed.
    click ({ column.getX() + 3, centreOfCategory (1).y });
    EXPECT_EQ (browser->getSelectedCategory(), "Acid");

    click (centreOfCategory (1));
    EXPECT_EQ (browser->getSelectedCategory(), PresetBrowserPopup::favoritesKey);
    EXPECT_EQ (selections, 0);
    EXPECT_TRUE (browser->isVisible());
}

TEST_F (PresetBrowserTest, EmptyListsExplainThemselves)
{
    open();
    EXPECT_EQ (browser->getEmptyListMessage(), "");

    browser->setCategory (PresetBrowserPopup::favoritesKey);
    EXPECT_EQ (browser->getCategoryCount (PresetBrowserPopup::favoritesKey), 0);
    EXPECT_EQ (browser->getEmptyListMessage(), "Click a star to save your favorite sounds.");
    EXPECT_FALSE (browser->hasVisiblePresets());

    // Category keys are matched exactly, so "sustain" does not find the presets of "Sustain". An
    // unknown key is accepted and gives an empty list instead of being refused.
    for (const auto* key : { "Bogus", "sustain", "" })
    {
        browser->setCategory (key);
        EXPECT_EQ (browser->getEmptyListMessage(), "No presets in this category.") << key;
        EXPECT_EQ (browser->getCategoryCount (key), 0);
    }

    // A click in an empty list does nothing.
    click (browser->getListArea().getCentre());
    EXPECT_EQ (selections, 0);
    EXPECT_EQ (favoriteChanges, 0);
}

TEST_F (PresetBrowserTest, DuplicateNamesShowTheirCategoryOnlyInTheMixedViews)
{
    // "Bass" and "bass" count as the same name here: the comparison ignores case, and so all three
    // rows are expected to carry a note.
    useLibrary ({ makeEntry ("ps_00000001", "Bass", "Sustain"), makeEntry ("ps_00000002", "bass", "Pluck"),
                  makeEntry ("ps_00000003", "Solo", "Sustain"), makeEntry ("ps_00000004", "Bass", "") });
    open();

    // All Sounds, in name order: the three "Bass" rows (in no fixed order among themselves), then "Solo".
    const auto visible = browser->getVisiblePresets();
    ASSERT_EQ (visible.size(), 4u);
    for (int row = 0; row < 3; ++row)
    {
        const auto& category = visible[(size_t) row]->category;
        EXPECT_EQ (browser->getCategoryNote (row), category.isEmpty() ? "(no category)" : category);
    }
    EXPECT_EQ (visible[3]->name, "Solo");
    EXPECT_EQ (browser->getCategoryNote (3), "");

    browser->setCategory ("Sustain");
    ASSERT_EQ (browser->getVisiblePresets().size(), 2u);
    EXPECT_EQ (browser->getCategoryNote (0), "");
    EXPECT_EQ (browser->getCategoryNote (1), "");

    // In the favourites view only the visible rows count: one "Bass" among them shows nothing.
    favorites.toggle ("ps_00000001");
    favorites.toggle ("ps_00000003");
    browser->setCategory (PresetBrowserPopup::favoritesKey);
    EXPECT_EQ (browser->getCategoryNote (0), "");
    // This toggle goes straight to the shared store while the favourites view is showing. The
    // notes below must follow it with no new call to show or setCategory.
    favorites.toggle ("ps_00000002");
    EXPECT_EQ (browser->getCategoryNote (0), browser->getVisiblePresets()[0]->category);
    EXPECT_EQ (browser->getCategoryNote (1), browser->getVisiblePresets()[1]->category);
}

TEST_F (PresetBrowserTest, StarClickTogglesTheFavoriteInTheFile)
{
    open();
    const auto first = browser->getVisiblePresets()[0]->id;

    click (centreOfStar (0));
    // Comparing the whole array also shows that nothing else was written to the file.
    EXPECT_EQ (idsInFile(), juce::StringArray (first));
    EXPECT_TRUE (favorites.isFavorite (first));
    EXPECT_EQ (browser->getCategoryCount (PresetBrowserPopup::favoritesKey), 1);
    EXPECT_EQ (favoriteChanges, 1);
    EXPECT_EQ (selections, 0);

    click (centreOfStar (0));
    EXPECT_TRUE (idsInFile().isEmpty());
    EXPECT_FALSE (favorites.isFavorite (first));
    EXPECT_EQ (favoriteChanges, 2);
    EXPECT_EQ (selections, 0);
    EXPECT_TRUE (browser->isVisible());
}

TEST_F (PresetBrowserTest, FavoritesOfAnotherInstanceAreKept)
{
    // A second store on the same file stands in for another running instance. Its changes reach
    // the file but not the browser's own store until that store reads the file again.
    FavoritesStore otherInstance;
    open();

    otherInstance.toggle ("ps_9d3b576b");
    EXPECT_EQ (browser->getCategoryCount (PresetBrowserPopup::favoritesKey), 0) << "not re-read before show";
    open();
    EXPECT_EQ (browser->getCategoryCount (PresetBrowserPopup::favoritesKey), 1) << "show re-reads the file";

    // A star click works on the file's list: the other instance's newer favourite survives.
    otherInstance.toggle ("ps_4c76e4e7");
    click (centreOfStar (0));
    // The order matters: new favourites are appended, so the two from the other instance come
    // before the one just clicked.
    const juce::StringArray expected { juce::String ("ps_9d3b576b"), juce::String ("ps_4c76e4e7"), browser->getVisiblePresets()[0]->id };
    EXPECT_EQ (idsInFile(), expected);
}

TEST_F (PresetBrowserTest, UnstarringInTheFavoritesViewClampsTheScroll)
{
    const auto& sorted = library->getSortedEntries();
    // Marking the first twelve in name order puts them in the favourites view in that same order.
    for (int i = 0; i < 12; ++i)
        favorites.toggle (sorted[(size_t) i]->id);
    open();
    browser->setCategory (PresetBrowserPopup::favoritesKey);

    // Twelve rows (504) in a 438-high list scroll 78 at most.
    EXPECT_EQ (browser->getMaximumScroll(), 78);
    wheel (browser->getListArea().getCentre(), -5.0f);
    ASSERT_EQ (browser->getScrollOffset(), 78);

    // The last row's star is in reach only because the list is scrolled to its end. Removing it
    // leaves 11 x 42 = 462, so the limit drops to 462 - 426 = 36 and the offset has to come down
    // with it.
    click (centreOfStar (11));
    EXPECT_EQ (browser->getVisiblePresets().size(), 11u);
    EXPECT_EQ (browser->getScrollOffset(), 36);
    EXPECT_EQ (idsInFile().size(), 11);
    EXPECT_EQ (favoriteChanges, 1);
    EXPECT_EQ (selections, 0);

    // Down to the last favourite: the list empties and rests at the top.
    while (browser->hasVisiblePresets())
        click (centreOfStar ((int) browser->getVisiblePresets().size() - 1));
    EXPECT_EQ (browser->getScrollOffset(), 0);
    EXPECT_EQ (favoriteChanges, 12);
    EXPECT_TRUE (idsInFile().isEmpty());
}

TEST_F (PresetBrowserTest, RowClickSelectsDoubleClickAndOutsideClickClose)
{
    open();
    // A copy of the list, so visible[3] still means the double-clicked preset at the end of the
    // test, when the browser lists "Acid" instead.
    const auto visible = browser->getVisiblePresets();

    click (centreOfRow (2));
    EXPECT_EQ (selections, 1);
    EXPECT_EQ (lastSelected, visible[2]->id);
    EXPECT_TRUE (browser->isVisible());

    // A double click on a star toggles twice and keeps the browser open.
    doubleClick (centreOfStar (1));
    EXPECT_TRUE (browser->isVisible());
    EXPECT_FALSE (favorites.isFavorite (visible[1]->id));

    doubleClick (centreOfRow (3));
    EXPECT_EQ (lastSelected, visible[3]->id);
    EXPECT_FALSE (browser->isVisible());

    open();
    // The panel ends at 146 + 458 = 604, so this click lands at y = 624, below the panel but still
    // within the browser.
    click (browser->getPanelBounds().getBottomLeft() + juce::Point<int> (0, 20));
    EXPECT_FALSE (browser->isVisible());
    EXPECT_EQ (lastSelected, visible[3]->id);

    // Inside the panel but on no row (below the last one of a short list): nothing.
    open();
    browser->setCategory ("Acid");
    // "Acid" has three rows, which end at 12 + 3 x 42 = 138, while this click is at 433 in the
    // 438-high list.
    click ({ browser->getListArea().getCentreX(), browser->getListArea().getBottom() - 5 });
    EXPECT_TRUE (browser->isVisible());
    EXPECT_EQ (lastSelected, visible[3]->id);
}

TEST_F (PresetBrowserTest, EscapeClosesItUnlessAModifierIsHeld)
{
    morva::test::expectOnlyPlainEscapeCloses (*browser, [this] { open(); });
    EXPECT_EQ (selections, 0);
}

TEST_F (PresetBrowserTest, ScrollingIsLimitedToTheContent)
{
    useLibrary (numberedPresets (20));
    open();

    // Twenty rows (840) in a 438-high list.
    ASSERT_EQ (browser->getListArea().getHeight(), 438);
    EXPECT_EQ (browser->getListContentHeight(), 840);
    EXPECT_EQ (browser->getMaximumScroll(), 414);
    EXPECT_TRUE (browser->hasScrollbar());

    // One wheel step moves the list by 101, which is not a multiple of the row height, so the
    // click below meets partly shifted rows.
    wheel (browser->getListArea().getCentre(), -1.0f);
    EXPECT_EQ (browser->getScrollOffset(), 101);

    // A click lands on the row that is drawn under the mouse.
    const auto listTop = browser->getListArea().getY();
    // The point is 101 below the list's top. Less the inset of 12 and plus the scroll of 101 that
    // is 190 into the content, and 190 / 42 gives row 4.
    click ({ browser->getListArea().getCentreX(), listTop + 12 + 2 * 42 + 5 });
    EXPECT_EQ (lastSelected, browser->getVisiblePresets()[4]->id);  // rows 2 and 3 lie 101 above

    wheel (browser->getCategoryColumn().getCentre(), -1.0f);
    EXPECT_EQ (browser->getScrollOffset(), 101) << "the wheel scrolls only over the list";

    // Ten steps would be 1010 either way, so both ends of the range are clamped.
    wheel (browser->getListArea().getCentre(), -10.0f);
    EXPECT_EQ (browser->getScrollOffset(), 414);
    wheel (browser->getListArea().getCentre(), 10.0f);
    EXPECT_EQ (browser->getScrollOffset(), 0);
}

TEST_F (PresetBrowserTest, ScrollbarThumbFollowsTheMouse)
{
    useLibrary (numberedPresets (20));
    open();
    const auto list = browser->getListArea();

    // Thumb: round(426 / 840 x 430) = 218 high on a track from list top + 4, 430 long.
    auto thumb = browser->getScrollbarThumb();
    EXPECT_EQ (thumb, juce::Rectangle<int> (list.getX() + 3, list.getY() + 4, 4, 218));

    // Dragging the thumb by its middle to the end of the track scrolls to the end.
    const juce::Point<int> grip (list.getX() + 5, thumb.getCentreY());
    mouse.down (grip);
    mouse.drag (grip + juce::Point<int> (0, 100));
    // The thumb can travel 430 - 218 = 212 while the content travels 414, so 100 pixels of mouse
    // give 414 x 100 / 212 = 195.
    EXPECT_EQ (browser->getScrollOffset(), juce::roundToInt (414 * 100.0 / (430 - 218)));
    // The width has to be read before the button is released, since the release below narrows the
    // track again.
    EXPECT_EQ (browser->getScrollbarTrack().getWidth(), 6) << "wide while dragged";
    mouse.drag (grip + juce::Point<int> (0, 1000));
    EXPECT_EQ (browser->getScrollOffset(), 414);
    mouse.up (grip + juce::Point<int> (0, 1000));
    EXPECT_EQ (browser->getScrollbarTrack().getWidth(), 4) << "narrow once released away from the strip";
    EXPECT_EQ (selections, 0);

    // A press on the track above the thumb centres the thumb on the mouse.
    mouse.down ({ list.getX() + 5, list.getY() + 4 + 109 });
    mouse.up ({ list.getX() + 5, list.getY() + 4 + 109 });
    EXPECT_EQ (browser->getScrollOffset(), 0);
    EXPECT_EQ (selections, 0);
}

TEST_F (PresetBrowserTest, AdjacentPresetWrapsRoundTheVisibleList)
{
    open();
    const auto all = browser->getVisiblePresets();
    const auto firstId = all.front()->id;
    const auto lastId = all.back()->id;

    struct Case
    {
        juce::String current;
        int direction;
        juce::String expected;
    };
    // A current id that is not in the list has no neighbours, so a step forward gives the first
    // row and a step back the last.
    const Case cases[] = {
        { lastId, +1, firstId },           { firstId, -1, lastId },
        { all[5]->id, +1, all[6]->id },    { all[5]->id, -1, all[4]->id },
        { "", +1, firstId },               { "", -1, lastId },
        { "ps_ffffffff", +1, firstId },    { "PS_EDB789B1", -1, lastId },  // ids compare exactly
    };
    for (const auto& c : cases)
    {
        browser->setCurrentPresetId (c.current);
        EXPECT_EQ (browser->getAdjacentPresetId (c.direction), c.expected) << c.current << " " << c.direction;
    }

    // A current preset outside the selected category's list.
    browser->setCategory ("Acid");
    const auto acid = browser->getVisiblePresets();
    // The preset exists in the library but not in the "Acid" list. Only the visible list matters,
    // so it is treated like an unknown id.
    browser->setCurrentPresetId (library->getPresetsInCategory ("Sustain")[0]->id);
    EXPECT_EQ (browser->getAdjacentPresetId (+1), acid.front()->id);
    EXPECT_EQ (browser->getAdjacentPresetId (-1), acid.back()->id);

    // One visible preset that is current gives itself back both ways.
    favorites.toggle ("ps_9d3b576b");
    browser->setCategory (PresetBrowserPopup::favoritesKey);
    browser->setCurrentPresetId ("ps_9d3b576b");
    EXPECT_EQ (browser->getAdjacentPresetId (+1), "ps_9d3b576b");
    EXPECT_EQ (browser->getAdjacentPresetId (-1), "ps_9d3b576b");

    favorites.toggle ("ps_9d3b576b");
    // The favourites view is now empty, so there is no preset to step to even though a current id
    // is still set.
    EXPECT_EQ (browser->getAdjacentPresetId (+1), "");
}

TEST_F (PresetBrowserTest, PaintsTheSelectionCurrentRowAndStars)
{
    // The favourite is row 1 and the current preset row 0, so the lit row and the filled star are
    // checked apart, and row 2 has neither.
    favorites.toggle (library->getSortedEntries()[1]->id);
    open();
    browser->setCurrentPresetId (library->getSortedEntries()[0]->id);
    const auto image = morva::test::renderComponent (*browser);

    // The browser fills the parent from its origin, so the bounds it reports can be used directly
    // as image coordinates.
    const auto pixel = [&image] (juce::Point<int> p) { return morva::test::pixelAt (image, p.x, p.y); };
    const auto allRow = browser->getCategoryRowBounds (0);

    const auto column = browser->getCategoryColumn();
    // The eleventh category row ends at 97 + 8 x 37 + 34 = 427 in the 438-high column, so this
    // point at 432 is below it.
    EXPECT_EQ (pixel ({ column.getCentreX(), column.getBottom() - 6 }), zlv::palette::panelBackground)
        << "below the last category";
    EXPECT_EQ (pixel (parent.getLocalBounds().getBottomRight() - juce::Point<int> (5, 5)).getAlpha(), 0)
        << "the browser draws nothing outside its panel";

    // "All Sounds" is selected: the accent at 0.2 over the panel; the next row is not.
    EXPECT_TRUE (morva::test::coloursMatch (pixel ({ allRow.getX() + 3, allRow.getCentreY() }),
                                            zlv::palette::panelBackground.overlaidWith (zlv::palette::browserSelectedCategory)));
    EXPECT_EQ (pixel ({ allRow.getX() + 3, browser->getCategoryRowBounds (1).getCentreY() }), zlv::palette::panelBackground);

    // The current preset's row is lit; the favourite's star is filled in the accent, the other hollow.
    const auto currentRow = browser->getPresetRowBounds (0);
    EXPECT_TRUE (morva::test::coloursMatch (pixel ({ currentRow.getX() + 8, currentRow.getCentreY() }),
                                            zlv::palette::panelBackground.overlaidWith (zlv::palette::browserCurrentRow)));
    EXPECT_EQ (pixel (browser->getStarBounds (1).getCentre()), zlv::palette::accent);
    EXPECT_EQ (pixel (browser->getStarBounds (2).getCentre()), zlv::palette::panelBackground);
}
