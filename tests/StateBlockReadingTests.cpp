/*
 * Checks how StateAttributes::readStateXml treats plugin state in JUCE's binary XML layout. One
 * test round-trips a block written by JUCE itself. The other feeds hand-built blocks with bad
 * UTF-8 or damaged headers and expects a null result, then confirms that an overlong length claim
 * is still accepted.
 */
#include <gtest/gtest.h>

#include "processor/StateAttributes.h"

namespace
{
// A negative claimedLength means the real text size, which leaves out the closing zero byte. Other
// values go into the header unchecked, so it can disagree with the text.
juce::MemoryBlock blockWithText (const std::string& text, int claimedLength = -1)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356); // "VC2!"
    out.writeInt (claimedLength < 0 ? (int) text.size() : claimedLength);
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}
} // namespace

TEST (StateBlockReading, ReadsAWrittenBlockWithMultiByteText)
{
    juce::XmlElement xml ("PARAMETERS");
    xml.setAttribute ("name", juce::String::fromUTF8 (u8"Basse \u00e9t\u00e9 \u266b"));
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);

    const auto read = StateAttributes::readStateXml (block.getData(), (int) block.getSize());
    // ASSERT stops the test here, since the next line dereferences the result.
    ASSERT_NE (read, nullptr);
    EXPECT_TRUE (read->isEquivalentTo (&xml, false));
}

// Malformed text once made JUCE's tokenizer read and write past the end of a string.
TEST (StateBlockReading, RefusesMalformedTextAndBrokenHeaders)
{
    const std::string good = "<PARAMETERS a=\"0.5,0.5\"/>";
    const struct
    {
        const char* what;
        juce::MemoryBlock block;
    } cases[] = {
        { "lead byte followed by a digit", blockWithText ("<PARAMETERS a=\"0.5\xc3" "0.5\"/>") },
        { "four-byte lead at the very end", blockWithText (good + "\xf0") },
        { "byte that never starts a sequence", blockWithText ("<PARAMETERS a=\"\xff\"/>") },
        { "stray continuation byte", blockWithText ("<PARAMETERS a=\"\x80\"/>") },
        { "sequence cut by the claimed length", blockWithText ("<P a=\"\xe2\x99\xab\"/>", 8) },
        { "no header", juce::MemoryBlock (good.data(), good.size()) },
        { "header only", juce::MemoryBlock (blockWithText (good).getData(), 8) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (StateAttributes::readStateXml (c.block.getData(), (int) c.block.getSize()), nullptr) << c.what;

    EXPECT_EQ (StateAttributes::readStateXml (nullptr, 100), nullptr);
    // A claimed length beyond the block reads what is there.
    const auto longClaim = blockWithText (good, 1 << 30);
    EXPECT_NE (StateAttributes::readStateXml (longClaim.getData(), (int) longClaim.getSize()), nullptr);
}
