/*
 * Checks the embedded typefaces and their shared cache: the right face for each weight, text
 * widths that include trailing spaces, and one cache shared by all users, threads included. The
 * cache lives as long as something holds it, usually a ZLVLookAndFeel, so tests that compare
 * typeface pointers keep a holder alive.
 */
#include <gtest/gtest.h>

#include "ui/Fonts.h"
#include "ui/ZLVLookAndFeel.h"

#include <thread>

using zlv::Fonts;

TEST (Fonts, TheThreeFacesAreTheEmbeddedFamily)
{
    const std::pair<juce::Typeface::Ptr, const char*> faces[] = {
        { Fonts::getRegularTypeface(), "Regular" },
        { Fonts::getSemiBoldTypeface(), "SemiBold" },
        { Fonts::getBoldTypeface(), "Bold" },
    };
    for (const auto& [typeface, style] : faces)
    {
        ASSERT_NE (typeface, nullptr) << style;
        EXPECT_EQ (typeface->getName(), "ZLV UI Sans") << style;
        EXPECT_EQ (typeface->getStyle(), style);
    }
}

TEST (Fonts, HelpersGiveTheFaceAtTheHeight)
{
    // Keeps the cache alive, so both sides of each comparison get their typeface from the same
    // cache.
    const zlv::ZLVLookAndFeel lookAndFeel;
    EXPECT_EQ (Fonts::regular (17.0f).getTypefacePtr(), Fonts::getRegularTypeface());
    EXPECT_EQ (Fonts::semiBold (14.0f).getTypefacePtr(), Fonts::getSemiBoldTypeface());
    EXPECT_EQ (Fonts::bold (28.0f).getTypefacePtr(), Fonts::getBoldTypeface());
    EXPECT_FLOAT_EQ (Fonts::bold (28.0f).getHeight(), 28.0f);
}

TEST (Fonts, TextWidthCountsTrailingSpaces)
{
    const auto font = Fonts::regular (20.0f);
    const auto word = Fonts::getTextWidth (font, "MORVA");
    const auto padded = Fonts::getTextWidth (font, "MORVA  ");
    // The width of one space is taken as a difference, since it cannot be assumed for the font.
    // Two trailing spaces must then add twice that amount.
    const auto space = Fonts::getTextWidth (font, "A ") - Fonts::getTextWidth (font, "A");
    EXPECT_GT (word, 0.0f);
    EXPECT_GT (space, 1.0f);
    EXPECT_NEAR (padded - word, 2.0f * space, 0.01f);
    EXPECT_FLOAT_EQ (Fonts::getTextWidth (font, {}), 0.0f);
}

TEST (Fonts, OneCacheWhileAnyLookAndFeelLivesAndANewOneAfterTheLast)
{
    // A weak pointer watches the cache without keeping it alive.
    std::weak_ptr<Fonts::TypefaceCache> first;
    {
        auto a = std::make_unique<zlv::ZLVLookAndFeel>();
        first = Fonts::getTypefaceCache();
        auto b = std::make_unique<zlv::ZLVLookAndFeel>();
        // The look and feel that came first goes away, but the second must still hold the same
        // cache.
        a.reset();
        EXPECT_EQ (Fonts::getTypefaceCache(), first.lock());
        const auto face = Fonts::getBoldTypeface();
        EXPECT_EQ (Fonts::getBoldTypeface(), face);
    }
    EXPECT_TRUE (first.expired());
    const zlv::ZLVLookAndFeel again;
    EXPECT_NE (Fonts::getTypefaceCache(), nullptr);
    EXPECT_FALSE (first.lock());
}

TEST (Fonts, TwoThreadsAskingAtOnceGetTheSameTypeface)
{
    for (int round = 0; round < 20; ++round)
    {
        juce::Typeface::Ptr fromA, fromB;
        // Each thread holds the cache before asking for a typeface, and both let go at the end of
        // the round, so the next round races to create it again.
        std::shared_ptr<Fonts::TypefaceCache> cacheA, cacheB;
        std::atomic<bool> go { false };
        // Both threads spin on the flag so that their first calls come as close together as
        // possible.
        std::thread a ([&] { while (! go) {} cacheA = Fonts::getTypefaceCache(); fromA = Fonts::getSemiBoldTypeface(); });
        std::thread b ([&] { while (! go) {} cacheB = Fonts::getTypefaceCache(); fromB = Fonts::getSemiBoldTypeface(); });
        go = true;
        a.join();
        b.join();
        EXPECT_EQ (cacheA, cacheB);
        EXPECT_EQ (fromA, fromB);
    }
}
