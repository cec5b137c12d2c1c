#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace morva::test
{
struct DamagedXmlText
{
    const char* what;
    std::string text;
};

// Texts that no reader of outside XML may take: processing instructions where JUCE's parser
// never finishes (followed by text at any depth, after a CDATA section, a child element or a
// comment) or merely where a well-formed document has none, a document type declaration, a
// character reference cut at the end of the text, nesting too deep for the reader (and deep
// enough to overflow JUCE's stack) and a text too large for it. Each holds `child`, an element
// that would change something if it were read, inside a document element named `root`.
std::vector<DamagedXmlText> makeDamagedXmlTexts (const std::string& root, const std::string& child);

// The text in a state block as copyXmlToBinary writes one: "VC2!", the length, the text, a zero.
juce::MemoryBlock stateBlockWithText (const std::string& text);
} // namespace morva::test
