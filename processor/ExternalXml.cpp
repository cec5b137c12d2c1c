#include "processor/ExternalXml.h"

#include <array>
#include <cstring>

namespace ExternalXml
{
namespace
{
constexpr juce::uint32 largestCodePoint = 0x10ffff;

bool isSurrogate (juce::uint32 c) noexcept { return c >= 0xd800 && c <= 0xdfff; }

// Well-formed UTF-8 only. JUCE's string code steps over the bytes a malformed sequence claims
// without looking at them, past the end of the text, and decodes an overlong form to the ASCII
// character it hides, so "\xc0\xbc" would be markup to JUCE and text to the screen below.
bool isWellFormedUtf8 (const juce::uint8* text, size_t length)
{
    for (size_t i = 0; i < length;)
    {
        const auto lead = text[i];
        const int numFollowing = lead < 0x80 ? 0 : (lead & 0xe0) == 0xc0 ? 1 : (lead & 0xf0) == 0xe0 ? 2 : (lead & 0xf8) == 0xf0 ? 3 : -1;
        if (numFollowing < 0 || i + (size_t) numFollowing >= length)
            return false;

        juce::uint32 c = lead & (0x7fu >> numFollowing);
        for (int k = 1; k <= numFollowing; ++k)
        {
            const auto next = text[i + (size_t) k];
            if ((next & 0xc0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3fu);
        }

        constexpr juce::uint32 smallestOfLength[] = { 0, 0x80, 0x800, 0x10000 };
        if (c < smallestOfLength[numFollowing] || c > largestCodePoint || isSurrogate (c))
            return false;
        i += 1 + (size_t) numFollowing;
    }
    return true;
}

// Walks the whole text once, without recursion, and answers whether JUCE's parser may have it:
// every construct taken here is one that JUCE reads exactly as XML does, so JUCE then builds the
// tree this walk saw and nests no deeper than it.
class Screen
{
public:
    Screen (const char* text, size_t length) : position (text), end (text + length) {}

    bool passes()
    {
        skipSpace();
        if (startsWith ("<?xml") && isSpace (at (5)) && ! skipPast ("?>"))
            return false;

        return skipCommentsAndSpace() && readDocumentElement() && skipCommentsAndSpace() && position == end;
    }

private:
    struct OpenTag
    {
        const char* name;
        size_t length;
    };

    const char* position;
    const char* const end;
    std::array<OpenTag, maximumDepth> openTags {};
    int depth = 0;

    char at (size_t offset) const noexcept { return offset < (size_t) (end - position) ? position[offset] : '\0'; }

    bool startsWith (const char* literal) const noexcept
    {
        const auto length = std::strlen (literal);
        return length <= (size_t) (end - position) && std::memcmp (position, literal, length) == 0;
    }

    static bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool isLetter (char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }
    static bool isNameStart (char c) noexcept { return isLetter (c) || c == '_' || c == ':'; }
    static bool isNameCharacter (char c) noexcept { return isNameStart (c) || isDigit (c) || c == '-' || c == '.'; }

    static int hexValue (char c) noexcept
    {
        if (isDigit (c))
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // True when any white space was there.
    bool skipSpace() noexcept
    {
        const auto* start = position;
        while (position != end && isSpace (*position))
            ++position;
        return position != start;
    }

    bool skipPast (const char* terminator) noexcept
    {
        const auto length = std::strlen (terminator);
        for (; (size_t) (end - position) >= length; ++position)
        {
            if (std::memcmp (position, terminator, length) == 0)
            {
                position += length;
                return true;
            }
        }
        return false;
    }

    // JUCE looks for the end of a comment from the fourth character on, as this does.
    bool skipComment() noexcept
    {
        position += 4;
        return skipPast ("-->");
    }

    // JUCE looks for the end of a CDATA section after its opening, as this does.
    bool skipCData() noexcept
    {
        position += 9;
        return skipPast ("]]>");
    }

    bool skipCommentsAndSpace() noexcept
    {
        for (;;)
        {
            skipSpace();
            if (! startsWith ("<!--"))
                return true;
            if (! skipComment())
                return false;
        }
    }

    // An ASCII name; its start and length go to the caller.
    bool readName (OpenTag& name) noexcept
    {
        if (position == end || ! isNameStart (*position))
            return false;
        name.name = position;
        while (position != end && isNameCharacter (*position))
            ++position;
        name.length = (size_t) (position - name.name);
        return true;
    }

    // "&amp;" and its four siblings, or "&#" digits ";" / "&#x" hex digits ";" naming a Unicode
    // character other than zero (what JUCE's writer writes for every character outside printable
    // ASCII); JUCE reads at most 12 decimal or 8 hex digits and runs past the end of a reference
    // cut short.
    bool readReference() noexcept
    {
        for (const auto* entity : { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" })
        {
            if (startsWith (entity))
            {
                position += std::strlen (entity);
                return true;
            }
        }

        if (! startsWith ("&#"))
            return false;
        position += 2;

        const bool hex = at (0) == 'x';
        if (hex)
            ++position;

        const int maxDigits = hex ? 8 : 12;
        juce::uint32 value = 0;
        int numDigits = 0;
        for (; position != end && *position != ';'; ++position)
        {
            const auto digit = hex ? hexValue (*position) : (isDigit (*position) ? *position - '0' : -1);
            if (digit < 0 || ++numDigits > maxDigits)
                return false;
            if (value <= largestCodePoint)
                value = value * (hex ? 16u : 10u) + (juce::uint32) digit;
        }

        if (position == end || numDigits == 0 || value == 0 || value > largestCodePoint || isSurrogate (value))
            return false;
        ++position;
        return true;
    }

    bool readAttributeValue() noexcept
    {
        const auto quote = at (0);
        if (quote != '"' && quote != '\'')
            return false;

        for (++position; position != end;)
        {
            const auto c = *position;
            if (c == quote)
            {
                ++position;
                return true;
            }
            if (c == '<')
                return false;
            if (c == '&')
            {
                if (! readReference())
                    return false;
            }
            else
            {
                ++position;
            }
        }
        return false;
    }

    // From "<" to the end of the start tag; an element with content stays open.
    bool readStartTag() noexcept
    {
        if (depth == maximumDepth)
            return false;

        ++position;
        OpenTag tag;
        if (! readName (tag))
            return false;

        for (;;)
        {
            const bool spaced = skipSpace();
            if (startsWith ("/>"))
            {
                position += 2;
                return true;
            }
            if (at (0) == '>')
            {
                ++position;
                openTags[(size_t) depth++] = tag;
                return true;
            }

            OpenTag attribute;
            if (! spaced || ! readName (attribute))
                return false;
            skipSpace();
            if (at (0) != '=')
                return false;
            ++position;
            skipSpace();
            if (! readAttributeValue())
                return false;
        }
    }

    // "</", the open element's own name, optional white space and ">".
    bool readEndTag() noexcept
    {
        position += 2;
        OpenTag tag;
        const auto& open = openTags[(size_t) depth - 1];
        if (! readName (tag) || tag.length != open.length || std::memcmp (tag.name, open.name, tag.length) != 0)
            return false;
        skipSpace();
        if (at (0) != '>')
            return false;
        ++position;
        --depth;
        return true;
    }

    bool readDocumentElement() noexcept
    {
        if (at (0) != '<' || ! readStartTag())
            return false;

        while (depth > 0)
        {
            if (position == end)
                return false;

            const auto c = *position;
            bool readable = true;
            if (c == '<')
            {
                if (startsWith ("</"))
                    readable = readEndTag();
                else if (startsWith ("<!--"))
                    readable = skipComment();
                else if (startsWith ("<![CDATA["))
                    readable = skipCData();
                else
                    readable = readStartTag();   // refuses "<?" and "<!" with every other start
            }
            else if (c == '&')
            {
                readable = readReference();
            }
            else
            {
                ++position;
            }

            if (! readable)
                return false;
        }
        return true;
    }
};
} // namespace

std::unique_ptr<juce::XmlElement> parse (const char* text, size_t numBytes)
{
    if (text == nullptr)
        return nullptr;

    const auto* zero = static_cast<const char*> (std::memchr (text, 0, numBytes));
    const auto length = zero != nullptr ? (size_t) (zero - text) : numBytes;

    if (length == 0 || length > maximumTextBytes
        || ! isWellFormedUtf8 (reinterpret_cast<const juce::uint8*> (text), length)
        || ! Screen (text, length).passes())
        return nullptr;

    return juce::parseXML (juce::String::fromUTF8 (text, (int) length));
}

std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file)
{
    constexpr size_t byteOrderMarkLength = 3;

    // Reads one byte beyond what any accepted file holds, whatever size the file claims.
    juce::FileInputStream in (file);
    juce::MemoryBlock bytes;
    if (! in.openedOk() || in.readIntoMemoryBlock (bytes, (ssize_t) (maximumTextBytes + byteOrderMarkLength + 1)) == 0)
        return nullptr;

    const auto* text = static_cast<const char*> (bytes.getData());
    auto size = bytes.getSize();
    if (size >= byteOrderMarkLength && std::memcmp (text, "\xef\xbb\xbf", byteOrderMarkLength) == 0)
    {
        text += byteOrderMarkLength;
        size -= byteOrderMarkLength;
    }
    if (size > maximumTextBytes)
        return nullptr;
    return parse (text, size);
}
} // namespace ExternalXml
