/*
 * Checks the built-in preset table and the name comparison that orders it. A library object
 * supplies pointers to its entries, and the tests reach the same rows through the sorted list, the
 * category lists and the id lookup, so the views are checked against each other. The expected ids,
 * names and counts are literals, so a change to the table's rows has to be repeated here. The last
 * two tests call the comparison and its digit helpers directly, without a library.
 */
#include <gtest/gtest.h>

#include "processor/PresetLibrary.h"
#include "tests/support/TestFolders.h"

#include <set>

namespace
{
// Copies the names in list order, so that a position in the result is also the entry's rank in the
// list.
juce::StringArray namesOf (const PresetLibrary::EntryList& list)
{
    juce::StringArray names;

    for (const auto* entry : list)
        names.add (entry->name);

    return names;
}

// Compares neighbours only, which is enough because the ordering carries over from pair to pair.
// Names that compare equal are accepted, and a list of no or one entry passes because the loop
// starts at 1.
bool naturallyOrdered (const PresetLibrary::EntryList& list)
{
    for (size_t i = 1; i < list.size(); ++i)
        if (naturalCompare (list[i - 1]->name, list[i]->name) > 0)
            return false;

    return true;
}
} // namespace

TEST (PresetLibrary, EveryRowIsWellFormedAndUnique)
{
    PresetLibrary library;
    const auto& sorted = library.getSortedEntries();
    // Stops here on a wrong count, since the checks below would only repeat the failure row by
    // row.
    ASSERT_EQ (sorted.size(), 99u);

    std::set<juce::String> ids, names;

    for (const auto* entry : sorted)
    {
        SCOPED_TRACE (entry->name.toStdString());
        // insert() reports false in second when the value is already in the set, so a repeated id
        // or name fails at its second row.
        EXPECT_TRUE (ids.insert (entry->id).second);
        EXPECT_TRUE (names.insert (entry->name).second);
        // Three characters of prefix and eight hex digits, as in "ps_edb789b1". The length has to
        // be checked as well, because containsOnly() also accepts a shorter or empty remainder.
        // Only lower-case digits pass.
        EXPECT_EQ (entry->id.length(), 11);
        EXPECT_TRUE (entry->id.startsWith ("ps_"));
        EXPECT_TRUE (entry->id.substring (3).containsOnly ("0123456789abcdef"));
        EXPECT_EQ (entry->sampleName, "C5.wav");
        EXPECT_EQ (entry->mainFile, entry->id + ".flac");
        EXPECT_EQ (entry->c4File, entry->id + "_c4.flac");
        // The C6 and C7 files are optional and an empty name marks a zone the preset lacks. The
        // main and C4 files above are required for each row.
        EXPECT_TRUE (entry->c6File.isEmpty() || entry->c6File == entry->id + "_c6.flac");
        EXPECT_TRUE (entry->c7File.isEmpty() || entry->c7File == entry->id + "_c7.flac");
        EXPECT_TRUE (PresetLibrary::getCategories().contains (entry->category));
        // Compares pointers, not contents: the id lookup and the sorted list must hand out the
        // same entry object.
        EXPECT_EQ (library.findById (entry->id), entry);
    }
}

TEST (PresetLibrary, CategoriesHoldTheirPresetsInNaturalOrder)
{
    // The order counts, since the whole array is compared with getCategories(). Both arrays are
    // read with one index, so a new category needs an entry at the same place in each. The sizes
    // add up to 99, the full table, which leaves no row outside these lists.
    const juce::StringArray expectedOrder { "Sustain", "Pluck", "Acid", "Reese", "Organ",
                                            "Knock",   "FM",    "5th",  "Reso" };
    const size_t expectedSizes[] = { 22, 21, 3, 5, 10, 6, 14, 12, 6 };
    EXPECT_EQ (PresetLibrary::getCategories(), expectedOrder);

    PresetLibrary library;

    for (int i = 0; i < expectedOrder.size(); ++i)
    {
        const auto& list = library.getPresetsInCategory (expectedOrder[i]);
        SCOPED_TRACE (expectedOrder[i].toStdString());
        EXPECT_EQ (list.size(), expectedSizes[i]);
        EXPECT_TRUE (naturallyOrdered (list));

        for (const auto* entry : list)
            EXPECT_EQ (entry->category, expectedOrder[i]);
    }
}

TEST (PresetLibrary, UnknownCategoriesShareOneEmptyList)
{
    PresetLibrary first, second;
    // The lookup is case-sensitive, so "sustain" is unknown although "Sustain" exists. The result
    // is kept as a reference because the checks below compare addresses.
    const auto& empty = first.getPresetsInCategory ("sustain");
    EXPECT_TRUE (empty.empty());

    for (const auto* name : { "", "SUSTAIN", "Bass", "Sustain " })
        EXPECT_EQ (&first.getPresetsInCategory (name), &empty) << name;

    // A different library object returns the same address, so the empty list belongs to no single
    // instance and a reference to it does not depend on one.
    EXPECT_EQ (&second.getPresetsInCategory ("nothing"), &empty);
}

TEST (PresetLibrary, SortedListFollowsNaturalOrder)
{
    PresetLibrary library;
    const auto& sorted = library.getSortedEntries();
    EXPECT_TRUE (naturallyOrdered (sorted));
    // The name with a leading digit comes first because digits sort before letters.
    EXPECT_EQ (sorted.front()->name, "1deepsub");
    EXPECT_EQ (sorted.front()->id, "ps_edb789b1");
    EXPECT_EQ (sorted.back()->name, "Whomb");

    const auto names = namesOf (sorted);
    // Compares ranks in the sorted list, so the pairs below need not be neighbours.
    const auto before = [&names] (const char* a, const char* b) { return names.indexOf (a) < names.indexOf (b); };
    // The names part at the fifth character, a space against "e", and the space sorts first.
    // "Knock Out" and "Knocking" are decided the same way.
    EXPECT_TRUE (before ("Deep Tech", "Deeper"));
    EXPECT_TRUE (before ("Knock Out", "Knocking"));
    EXPECT_TRUE (before ("Low Orbit", "Low Society"));
    EXPECT_TRUE (before ("Low Society", "Low tide"));
    EXPECT_TRUE (before ("Amsterdam", "Amsterdam Grooves"));
}

TEST (PresetLibrary, ZonesMissingOnlyWhereTheTableSaysSo)
{
    PresetLibrary library;
    // Filled in sorted order. The comparisons below are sensitive to order, so the expected names
    // must be listed in natural order too: "Sub Zero" before "Submarine", and "PEBBLE" after
    // "Outer Limits" despite its capitals.
    juce::StringArray withoutC7, withoutC6;

    for (const auto* entry : library.getSortedEntries())
    {
        if (entry->c7File.isEmpty())
            withoutC7.add (entry->name);

        if (entry->c6File.isEmpty())
            withoutC6.add (entry->name);
    }

    const juce::StringArray expectedWithoutC7 {
        "Afterhours", "Amsterdam", "Bassline Bully", "Cocktail", "Core", "Deep Tech", "Deeper",
        "Dirty Secret", "Guest List", "Knock Out", "Low tide", "Midnight", "Outer Limits", "PEBBLE",
        "Room Service", "Side Hustle", "Smooth", "Sub Zero", "Submarine", "Sway", "Swing Theory",
        "Third Gear", "Underground", "Void"
    };
    EXPECT_EQ (withoutC7, expectedWithoutC7);
    EXPECT_EQ (withoutC6, juce::StringArray ("Core"));

    // "Core" is the one row without both upper zones, so its remaining fields are checked by
    // value.
    const auto* core = library.findById ("ps_aa369839");
    ASSERT_NE (core, nullptr);
    EXPECT_EQ (core->name, "Core");
    EXPECT_EQ (core->category, "FM");
    EXPECT_EQ (core->mainFile, "ps_aa369839.flac");
    EXPECT_EQ (core->c4File, "ps_aa369839_c4.flac");
}

// The lookup neither folds case nor trims spaces, and neither a shortened id nor a display name
// finds an entry. A miss gives null.
TEST (PresetLibrary, IdLookupIsExact)
{
    PresetLibrary library;

    for (const auto* id : { "PS_AA369839", "ps_AA369839", "ps_aa369839 ", " ps_aa369839", "ps_aa36983", "", "Core" })
        EXPECT_EQ (library.findById (id), nullptr) << id;

    const auto* whomb = library.findById ("ps_4c76e4e7");
    ASSERT_NE (whomb, nullptr);
    EXPECT_EQ (whomb->name, "Whomb");
}

// Null stands for two outcomes, no match and more than one match, so a caller never receives an
// arbitrary entry out of several.
TEST (PresetLibrary, LegacySampleNameMatchesOnlyAUniqueEntry)
{
    PresetLibrary library;

    // All 99 rows carry "C5.wav", so no letter case of it is unique; other names match nothing.
    for (const auto* name : { "C5.wav", "c5.WAV", "C5.WAV", "C5", "C5.wav.bak", "", "ps_edb789b1.flac" })
        EXPECT_EQ (library.findUniqueBySampleName (name), nullptr) << name;
}

TEST (PresetLibrary, PresetsFolderFollowsTheDataFolders)
{
    morva::test::ScopedTemporaryFolder temp;
    const auto dataHome = temp.getFolder().getChildFile ("data");
    // Has to be set before getPresetsFolder() runs, as the expected path lies below this
    // variable's value. Being declared after the temporary folder, it is destroyed before it.
    const morva::test::ScopedEnvironmentVariable setHome ("XDG_DATA_HOME", dataHome.getFullPathName());

    const auto expected = dataHome.getChildFile ("Zalvoro").getChildFile ("MORVA").getChildFile ("Presets");
    ASSERT_TRUE (expected.createDirectory());
    EXPECT_EQ (PresetLibrary::getPresetsFolder(), expected);
}

TEST (NaturalCompare, OrdersNamesAsPeopleReadThem)
{
    struct Case
    {
        const char* a;
        const char* b;
        // The exact return value, not just its sign: the comparison must give -1, 0 or 1.
        int expected;
    };

    // Runs of digits compare as numbers: "a2" precedes "a10" because 2 is less than 10, although
    // "2" is the greater character. Equal runs pass the decision on, so "a01b" against "a1c" is
    // settled by "b" and "c". A result of 0 does not mean identical text, as "a007" and "a7" show.
    // The last row splits its literals because a hex escape would otherwise take in the digit that
    // follows.
    const Case cases[] = {
        { "", "", 0 },
        { "", "a", -1 },
        { "a", "", 1 },
        { "abc", "ABC", 0 },
        { "abc", "abd", -1 },
        { "b", "A", 1 },
        { "a2", "a10", -1 },
        { "a10", "a2", 1 },
        { "a007", "a7", 0 },
        { "a0", "a000", 0 },
        { "a01b", "a1c", -1 },
        { "Bass 9", "Bass 10", -1 },
        { "Bass 07", "Bass 7", 0 },
        { "x123456789012345678901", "x123456789012345678900", 1 },   // beyond any integer type
        { "Deep Tech", "Deeper", -1 },      // a space sorts before a letter
        { "a b", "a1", -1 },                // ...and before a digit
        { "a1", "aa", -1 },                 // a digit sorts before a letter
        { "1deepsub", "Afterhours", -1 },
        { "Amsterdam", "Amsterdam Grooves", -1 },   // a prefix sorts first
        { "Amsterdam Grooves", "Amsterdam", 1 },
        { "a1", "a1b", -1 },
        { "a1b", "a1", 1 },
        { "7", "07", 0 },
        { "\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9", 0 },   // multi-byte characters count as one
        { "\xc3\xa9" "1", "\xc3\xa9" "02", -1 },
    };

    for (const auto& c : cases)
    {
        // Decodes the bytes explicitly, since the plain String constructor expects ASCII and the
        // last rows hold multi-byte characters.
        const auto a = juce::String::fromUTF8 (c.a);
        const auto b = juce::String::fromUTF8 (c.b);
        EXPECT_EQ (naturalCompare (a, b), c.expected) << '"' << c.a << "\" vs \"" << c.b << '"';
    }
}

TEST (NaturalCompare, DigitHelpers)
{
    // A run of zeros keeps its last one, so the result is never empty and zero still has a digit
    // to compare.
    EXPECT_EQ (stripLeadingZeros ("000"), "0");
    EXPECT_EQ (stripLeadingZeros ("0070"), "70");
    EXPECT_EQ (stripLeadingZeros ("5"), "5");
    EXPECT_TRUE (isAsciiDigit ('0') && isAsciiDigit ('9'));
    // "/" and ":" are the ASCII neighbours of "0" and "9" and test both ends of the range. 0x0660
    // is a digit in Unicode but not in ASCII, so it must be refused.
    EXPECT_FALSE (isAsciiDigit ('a') || isAsciiDigit (0x0660) || isAsciiDigit ('/') || isAsciiDigit (':'));
}
