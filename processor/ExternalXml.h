#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// The one reader for XML that comes from outside: the state blocks a host hands back and the
// favourites file on disk. JUCE's parser never finishes some texts (a processing instruction
// followed by text inside an element makes it roll back forever), recurses once per nesting level
// and reads past the end of a cut character reference, so a text only reaches it after a check of
// its own: well-formed XML of the kind JUCE's writer produces, with nothing JUCE would read
// differently. A text the check refuses counts as one that does not parse.
namespace ExternalXml
{
// Far above our own texts: a state block or a full favourites file holds a few kilobytes.
inline constexpr size_t maximumTextBytes = 256 * 1024;

// Far above our own documents, which nest two levels deep.
inline constexpr int maximumDepth = 32;

// The document element of a UTF-8 text that ends at its first zero byte or after numBytes; null
// when the text is refused or does not parse. What is taken: an optional XML declaration at the
// start, comments and white space around the document element, elements whose tag and attribute
// names are ASCII XML names, quoted attribute values without '<', character data, CDATA sections,
// the five predefined entities and character references to Unicode characters. Refused besides
// anything that is not well-formed: every other processing instruction, a document type
// declaration, nesting deeper than maximumDepth, a text larger than maximumTextBytes and text
// that is not well-formed UTF-8 (JUCE's string code steps over the bytes a malformed sequence
// claims without looking at them, past the end of the text).
std::unique_ptr<juce::XmlElement> parse (const char* text, size_t numBytes);

// The file's text through parse, without a leading UTF-8 byte order mark; null when the file
// cannot be read or is larger than the text bound.
std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);
} // namespace ExternalXml
