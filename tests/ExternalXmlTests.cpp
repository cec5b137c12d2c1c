/*
 * Checks ExternalXml::parse and parseFile against JUCE's own XML reader: a text the strict reader
 * accepts must give the same tree JUCE gives, and a text outside its bounds or not well-formed
 * must give null. The helpers feed raw bytes in, turn a tree back into text and capture a
 * processor's saved state. Later tests go up a layer, through StateAttributes, both processors and
 * FavoritesStore, and compare a save with the save made after restoring it. The favourites part
 * needs XDG_CONFIG_HOME redirected to a temporary folder before a store is built.
 */
#include <gtest/gtest.h>

#include "fx/FxProcessor.h"
#include "processor/DarkMode.h"
#include "processor/ExternalXml.h"
#include "processor/FavoritesStore.h"
#include "processor/PluginProcessor.h"
#include "processor/StateAttributes.h"
#include "tests/support/TestFolders.h"

namespace
{
std::unique_ptr<juce::XmlElement> parseText (const std::string& text)
{
    // The length is passed explicitly, so a zero byte inside the string reaches the parser along
    // with whatever follows it.
    return ExternalXml::parse (text.data(), text.size());
}

std::string textOf (const juce::XmlElement& xml, const juce::XmlElement::TextFormat& format)
{
    return xml.toString (format).toStdString();
}

juce::MemoryBlock saveState (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Every parameter away from its default, switches flipped.
void moveParameters (juce::AudioProcessor& processor)
{
    const auto& parameters = processor.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = parameters[i];
        // The other values spread over 0.05 to 0.95: i = 0 gives 0.05, i = 1 gives 0.05 + 0.9 * 7
        // / 18 = 0.4. As 7 and 19 share no factor, 19 neighbouring indices get 19 different
        // values, so a mix-up between nearby parameters changes the saved state.
        parameter->setValueNotifyingHost (parameter->isBoolean() ? 1.0f - parameter->getDefaultValue()
                                                                 : 0.05f + 0.9f * (float) ((i * 7) % 19) / 18.0f);
    }
}
} // namespace

// Every character a String can hold goes through JUCE's writer as itself or as a reference the
// reader takes, in both formats our texts are written in (a state block's single line, a file's
// declaration, indents, CR LF and wrapped attributes), and reads back as JUCE reads it.
TEST (ExternalXml, TakesEverythingJucesWriterWrites)
{
    // Mixes markup characters, both quotes, CR LF, tab, a control character, two- and three-byte
    // UTF-8, a character beyond 16 bits, a noncharacter, and the sequences that end a CDATA
    // section or belong to a comment.
    const auto awkward = juce::String::fromUTF8 (u8"a&b<c>d\"e'f\r\ng\th\x01 \u00e9t\u00e9 \u266b \U0001d11e \uffff ]]> --");
    juce::XmlElement root ("PARAMETERS");
    root.setAttribute ("uiScale", 0.637499988079071);
    root.setAttribute ("samplePath", awkward);
    auto* level = &root;
    // The root is level 1, so starting at 2 makes the deepest element sit exactly at maximumDepth.
    for (int depth = 2; depth <= ExternalXml::maximumDepth; ++depth)
    {
        level = level->createNewChildElement ("PARAM");
        level->setAttribute ("id", "p" + juce::String (depth));
        level->setAttribute ("value", awkward + juce::String (depth));
    }
    level->addTextElement (awkward);

    for (const auto& format : { juce::XmlElement::TextFormat().singleLine(), juce::XmlElement::TextFormat() })
    {
        const auto text = textOf (root, format);
        const auto read = parseText (text);
        ASSERT_NE (read, nullptr) << text;
        // Passing false makes the order of attributes count too, not just their names and values.
        EXPECT_TRUE (read->isEquivalentTo (juce::parseXML (juce::String (text)).get(), false)) << text;
        EXPECT_EQ (read->getStringAttribute ("samplePath"), awkward);
    }
}

// What a careful hand edit gives: a byte order mark, comments around and inside the document,
// single quotes, references in hex, a CDATA section, white space in end tags.
TEST (ExternalXml, ReadsAHandEditedFileAsJuceReadsIt)
{
    const morva::test::ScopedTemporaryFolder temp;
    const auto file = temp.getFolder().getChildFile ("favorites.xml");
    // The reference &#x65; is the letter e, so the first id must read as ps_edb789b1, the value
    // checked at the end.
    const std::string text = "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- mine -->\n"
                             "<MORVA_FAVORITES>\n  <!-- the best --><Favorite id='ps_&#x65;db789b1' />\n"
                             "  <Favorite id=\"ps_5aab4e85\"></Favorite >note<![CDATA[<raw & text>]]>\n"
                             "</MORVA_FAVORITES >\n<!-- end -->\n";
    // Written as raw bytes, so the byte order mark and line ends reach the file unchanged.
    ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));

    const auto read = ExternalXml::parseFile (file);
    ASSERT_NE (read, nullptr);
    EXPECT_TRUE (read->isEquivalentTo (juce::XmlDocument::parse (file).get(), false));
    EXPECT_EQ (read->getChildElement (0)->getStringAttribute ("id"), "ps_edb789b1");
}

TEST (ExternalXml, BoundsTakeTheirLimitAndRefuseOneMore)
{
    // Wraps the inner text in the given number of elements: two levels around "text" give
    // <g><g>text</g></g>.
    const auto nested = [] (int levels, const std::string& inside) {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += "<g>";
        text += inside;
        for (int i = 0; i < levels; ++i)
            text += "</g>";
        return text;
    };
    // Text inside the deepest element adds no level, but an empty element there does, so <e/> at
    // maximumDepth is already one too deep.
    EXPECT_NE (parseText (nested (ExternalXml::maximumDepth, "text")), nullptr);
    EXPECT_EQ (parseText (nested (ExternalXml::maximumDepth + 1, "text")), nullptr);
    EXPECT_EQ (parseText (nested (ExternalXml::maximumDepth, "<e/>")), nullptr);

    // The shell is 9 bytes long, so a value of maximumTextBytes - 9 characters makes the whole
    // text exactly maximumTextBytes, and one character more exceeds it.
    const std::string shell = "<r a=\"\"/>";
    const auto withValue = [&shell] (size_t length) { return "<r a=\"" + std::string (length, 'x') + "\"/>"; };
    EXPECT_NE (parseText (withValue (ExternalXml::maximumTextBytes - shell.size())), nullptr);
    EXPECT_EQ (parseText (withValue (ExternalXml::maximumTextBytes - shell.size() + 1)), nullptr);

    const morva::test::ScopedTemporaryFolder temp;
    const auto file = temp.getFolder().getChildFile ("large.xml");
    // The three bytes of the byte order mark come on top of a text of the full size, and the file
    // must still be read: the mark does not count towards the limit. The one space appended
    // afterwards does.
    const auto largest = "\xef\xbb\xbf" + withValue (ExternalXml::maximumTextBytes - shell.size());
    ASSERT_TRUE (file.replaceWithData (largest.data(), largest.size()));
    EXPECT_NE (ExternalXml::parseFile (file), nullptr);
    ASSERT_TRUE (file.appendText (" "));
    EXPECT_EQ (ExternalXml::parseFile (file), nullptr);
}

// Texts JUCE's parser takes or finishes on, but that are not well-formed: refusing them keeps
// JUCE from reading a structure the reader did not see.
TEST (ExternalXml, RefusesTextsThatAreNotWellFormed)
{
    // Ordered roughly by kind: missing or unbalanced elements, attribute syntax, references, names
    // and white space, content around the root, unclosed sections, declarations, then bad UTF-8.
    // Of the last four, \xc3 is a cut-off sequence, \xed\xa0\x80 encodes the surrogate U+D800,
    // \xf4\x90\x80\x80 encodes U+110000, just past the last code point, and \xe0\x80\xbc is an
    // overlong form of "<".
    const char* const texts[] = {
        "",
        "   ",
        "text",
        "<r>",
        "<r></s>",
        "<r><s></r></s>",
        "<r a=1/>",
        "<r a=\"1\"b=\"2\"/>",
        "<r a=\"<\"/>",
        "<r a=\"&\"/>",
        "<r>&nbsp;</r>",
        "<r>&AMP;</r>",
        "<r>&#0;</r>",
        "<r>&#xd800;</r>",
        "<r>&#x110000;</r>",
        "<r>&#X41;</r>",
        "<r>&#1234567890123;</r>",
        "<r>&#65</r>",
        "< r/>",
        "<r/ >",
        "</r>",
        "<1r/>",
        "<r\xc3\xa9/>",
        "<r/><r/>",
        "<r/>text",
        "<r><!-- open </r>",
        "<r><![CDATA[ open </r>",
        "<r><!ELEMENT r ANY></r>",
        "<?xml?><r/>",
        "<?xml-stylesheet href=\"a\"?><r/>",
        "<!-- c --><?xml version=\"1.0\"?><r/>",
        "<r a=\"\xc3\"/>",
        "<r a=\"\xed\xa0\x80\"/>",
        "<r a=\"\xf4\x90\x80\x80\"/>",
        "<r a=\"\xe0\x80\xbc\"/>",
    };
    for (const auto* text : texts)
        EXPECT_EQ (parseText (text), nullptr) << text;

    // The text ends at its first zero byte, as JUCE's reading of a state block does.
    const std::string withZero ("<r/>\0<", 6);
    EXPECT_NE (parseText (withZero), nullptr);
}

// Real saves of both plug-ins and the favourites file restore exactly what was saved.
TEST (ExternalXml, OwnStatesAndFavouritesRoundTripUnchanged)
{
    // The stored states are compared with JUCE's own decoding of the same block, which covers the
    // binary wrapping as well as the XML inside.
    const auto corpus = juce::File (MORVA_TEST_CORPUS_DIR).getChildFile ("state");
    for (const auto* name : { "default.state", "everything-changed.state", "legacy-sample-path.state", "lower-case-root.state" })
    {
        SCOPED_TRACE (name);
        juce::MemoryBlock block;
        ASSERT_TRUE (corpus.getChildFile (name).loadFileAsData (block));
        const auto read = StateAttributes::readStateXml (block.getData(), (int) block.getSize());
        ASSERT_NE (read, nullptr);
        EXPECT_TRUE (read->isEquivalentTo (juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()).get(), false));
    }

    {
        ZLVSubforgeAudioProcessor saved, restored;
        moveParameters (saved);
        saved.uiScale = 0.95625f;
        saved.uiDarkMode = true;
        // The scale, dark mode and effect order are set directly on the processor, since
        // moveParameters reaches only what getParameters lists.
        saved.fxOrder[0].store (5);
        saved.fxOrder[5].store (3);
        const auto block = saveState (saved);
        restored.setStateInformation (block.getData(), (int) block.getSize());
        // Comparing the second save with the first, byte for byte, catches a value that is lost,
        // rounded differently or written in another order.
        EXPECT_EQ (saveState (restored), block);
    }
    {
        ZLVMorvaFxAudioProcessor saved, restored;
        moveParameters (saved);
        saved.uiScale = 0.478125f;
        saved.uiDarkMode = true;
        const auto block = saveState (saved);
        restored.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (saveState (restored), block);
    }
    // This flag outlives the processors, so it is put back before other tests run in the same
    // process.
    darkModeEnabled = false;

    const morva::test::ScopedTemporaryFolder temp;
    const morva::test::ScopedEnvironmentVariable config ("XDG_CONFIG_HOME", temp.getFolder().getFullPathName());
    const juce::StringArray ids { "ps_edb789b1", "ps_5aab4e85", "ps_017e29f5" };
    {
        // This store is gone before the file is read, so the store built below can only know the
        // ids from disk.
        FavoritesStore store;
        for (const auto& id : ids)
            store.toggle (id);
    }
    // Toggling an id on appends it and toggling it off removes it, so the file must return to
    // exactly this text, with the three ids in their old order.
    const auto written = FavoritesStore::getFile().loadFileAsString();
    FavoritesStore store;
    EXPECT_EQ (store.getIds(), ids);
    EXPECT_TRUE (store.toggle ("ps_00000000"));
    EXPECT_FALSE (store.toggle ("ps_00000000"));
    EXPECT_EQ (FavoritesStore::getFile().loadFileAsString(), written);
}
