/*
 * Builds XML texts around a caller's root and child elements, each paired with a description of
 * its damage, and can wrap a text as a binary state block.
 */
#include "tests/support/DamagedXmlTexts.h"

#include "processor/ExternalXml.h"

namespace morva::test
{
namespace
{
std::string repeated (const std::string& text, size_t count)
{
    std::string result;
    result.reserve (text.size() * count);
    for (size_t i = 0; i < count; ++i)
        result += text;
    return result;
}

// nested (2, "r") gives <g><g>r</g></g>.
std::string nested (size_t levels, const std::string& inside = {})
{
    return repeated ("<g>", levels) + inside + repeated ("</g>", levels);
}
} // namespace

std::vector<DamagedXmlText> makeDamagedXmlTexts (const std::string& root, const std::string& child)
{
    const auto open = "<" + root + ">";
    const auto close = "</" + root + ">";
    // The child comes before the content, so the cases that need an instruction ahead of it put
    // their text together by hand.
    const auto inRoot = [&] (const std::string& content) { return open + child + content + close; };
    // The root element is a level too, so nested (depth) inside it reaches depth + 1.
    constexpr size_t depth = ExternalXml::maximumDepth;

    // The cut reference keeps the opening tag and the child but drops the closing tag. The
    // oversized text fills one attribute with maximumTextBytes characters, so the markup around it
    // takes it over the limit whatever the root. The bytes c0 bc carry the bits of 0x3c, which is
    // '<', in two bytes instead of one.
    return {
        { "instruction before text in the document element", open + "e<?x y?>r" + child + close },
        { "instruction before text one level down", inRoot ("<g><?x y?>r</g>") },
        { "instruction before text eight levels down", inRoot (nested (8, "<?x y?>r")) },
        { "instruction after a CDATA section", inRoot ("<g><![CDATA[c]]><?x y?>r</g>") },
        { "instruction after a child element", inRoot ("<?x y?>r") },
        { "instruction after a comment", inRoot ("<!-- c --><?x y?>r") },
        { "instruction before a reference", inRoot ("<?x y?>&amp;") },
        { "instruction between white space and text", inRoot ("\r\n <?x y?>\r\n r") },
        { "instruction before an element", open + "<?x y?>" + child + close },
        { "instruction before the document element", "<?xml version=\"1.0\"?><?x y?>" + inRoot ({}) },
        { "document type declaration", "<!DOCTYPE " + root + ">" + inRoot ({}) },
        { "document type declaration whose entity holds the child",
          "<!DOCTYPE " + root + " [<!ENTITY c '" + child + "'>]>" + open + "&c;" + close },
        { "character reference cut at the end of the text", inRoot ({}).substr (0, open.size() + child.size()) + "<g a=\"&#x" },
        { "nesting one level deeper than the reader takes", inRoot (nested (depth)) },
        { "twenty thousand levels", inRoot (nested (20000)) },
        { "a hundred thousand levels", inRoot (nested (100000)) },
        { "text larger than the reader takes", inRoot ("<g a=\"" + std::string (ExternalXml::maximumTextBytes, 'x') + "\"/>") },
        { "overlong form of '<' hiding an instruction", inRoot ("<g>\xc0\xbc?x y?>r</g>") },
    };
}

juce::MemoryBlock stateBlockWithText (const std::string& text)
{
    juce::MemoryOutputStream out;
    // writeInt is little-endian, so the bytes come out in the order V, C, 2, !.
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size());
    // The length leaves out the closing zero: a text of 5 bytes makes a block of 4 + 4 + 5 + 1 =
    // 14.
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}
} // namespace morva::test
