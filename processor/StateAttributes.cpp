/*
 * Converts the saved state's lists between arrays and comma-separated text, and prepares a host's
 * state block for the parameter tree. Each list parser is all or nothing: a wrong token count or
 * one refused token gives an empty optional, and the caller chooses the fallback. Parameter values
 * that do not fit a finite float are replaced by defaults before the tree is handed over.
 */
#include "processor/StateAttributes.h"

#include "processor/ExternalXml.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <limits>

namespace StateAttributes
{
namespace
{
const juce::String digits { "0123456789" };
// No exponent letter, so "1e5", "inf" and "nan" are refused before any conversion.
const juce::String numberCharacters { "0123456789.-" };

// A control point written with five decimals reads back within half a unit of the fifth decimal.
constexpr double controlPointTolerance = 0.000005;
// 0.9921875 is written as 0.99219, which is 0.0000025 off and so within the tolerance.
constexpr double lastControlPointX = 127.0 / 128.0;

// Splits at every comma; an empty stretch between two commas is a token of its own.
juce::StringArray splitAtCommas (const juce::String& text)
{
    return juce::StringArray::fromTokens (text, ",", "");
}

template <typename Value, size_t size, typename Format>
juce::String joinWithCommas (const std::array<Value, size>& values, Format&& format)
{
    juce::String text;
    text.preallocateBytes (size * 8);
    for (size_t i = 0; i < size; ++i)
    {
        if (i > 0)
            text << ",";
        text << format (values[i]);
    }
    return text;
}

// The value of a token of digits only, without overflow: anything above limit reads limit + 1.
int readSmallNumber (const juce::String& token, int limit)
{
    int value = 0;
    for (auto c : token)
    {
        // Leaving at the first excess keeps the sum small however long the token is: with limit 5,
        // "12" goes 1, then 12, and returns 6. The subtraction relies on the caller having let
        // only digits through.
        value = value * 10 + (int) (c - '0');
        if (value > limit)
            return limit + 1;
    }
    return value;
}

// The token's decimal value held to 0..1, or nothing for a token that is empty, holds other
// characters or does not read as a number.
std::optional<float> readUnitNumber (const juce::String& token)
{
    if (token.isEmpty() || ! token.containsOnly (numberCharacters))
        return std::nullopt;

    const auto value = token.getDoubleValue();
    // NaN compares false with both limits, so jlimit would let it through.
    if (std::isnan (value))
        return std::nullopt;
    return (float) juce::jlimit (0.0, 1.0, value);
}

// deleteAllTextElements without recursion would reach only the element's own children and leave
// text deeper down.
void removeTextElements (juce::XmlElement& element)
{
    element.deleteAllTextElements();
    for (auto* child : element.getChildIterator())
        removeTextElements (*child);
}
} // namespace

juce::String formatFxOrder (const FxOrder& order)
{
    return joinWithCommas (order, [] (int effect) { return juce::String (effect); });
}

// Accepts only a permutation: six tokens, each in range and none repeated, leave no effect
// missing. "0,0,1,2,3,4" fails at the second 0.
std::optional<FxOrder> parseFxOrder (const juce::String& text)
{
    if (text.isEmpty())
        return std::nullopt;

    const auto tokens = splitAtCommas (text);
    if (tokens.size() != numFxSlots)
        return std::nullopt;

    FxOrder order {};
    std::array<bool, numFxSlots> used {};
    for (int slot = 0; slot < numFxSlots; ++slot)
    {
        const auto& token = tokens[slot];
        if (! token.containsOnly (digits))
            return std::nullopt;

        const auto effect = readSmallNumber (token, numFxSlots - 1);
        if (effect >= numFxSlots || used[(size_t) effect])
            return std::nullopt;

        used[(size_t) effect] = true;
        order[(size_t) slot] = effect;
    }
    return order;
}

juce::String formatCardFlags (const CardFlags& flags)
{
    return joinWithCommas (flags, [] (bool present) { return present ? "1" : "0"; });
}

// Positions stand for effect types, not for slots in the chain. Anything but a bare 1 or 0, such
// as "true", refuses the whole list.
std::optional<CardFlags> parseCardFlags (const juce::String& text)
{
    if (text.isEmpty())
        return std::nullopt;

    const auto tokens = splitAtCommas (text);
    if (tokens.size() != numFxSlots)
        return std::nullopt;

    CardFlags flags {};
    for (int type = 0; type < numFxSlots; ++type)
    {
        const auto& token = tokens[type];
        if (token != "1" && token != "0")
            return std::nullopt;
        flags[(size_t) type] = token == "1";
    }
    return flags;
}

// Interleaves the pairs: (0, 1) and (0.5, 0.25) become "0.00000,1.00000,0.50000,0.25000".
juce::String formatControlPoints (const ControlPoints& points)
{
    juce::String text;
    text.preallocateBytes (points.size() * 16);
    for (size_t i = 0; i < points.size(); ++i)
    {
        if (i > 0)
            text << ",";
        text << juce::String (points[i].x, 5) << "," << juce::String (points[i].y, 5);
    }
    return text;
}

std::optional<ControlPoints> parseControlPoints (const juce::String& text)
{
    const auto tokens = splitAtCommas (text);
    if (tokens.size() != 2 * numSidechainControlPoints)
        return std::nullopt;

    ControlPoints points {};
    // Below any x readUnitNumber can return, so the first point passes the order test. Equal
    // neighbouring x values pass as well.
    double previousX = -1.0;
    for (int i = 0; i < numSidechainControlPoints; ++i)
    {
        const auto x = readUnitNumber (tokens[2 * i]);
        const auto y = readUnitNumber (tokens[2 * i + 1]);
        if (! x.has_value() || ! y.has_value() || (double) *x < previousX)
            return std::nullopt;

        points[(size_t) i] = { *x, *y };
        previousX = (double) *x;
    }

    // The end points are fixed in x, at 0 and 127/128; the tolerance only absorbs the rounding of
    // the text.
    if (std::abs ((double) points.front().x) > controlPointTolerance
        || std::abs ((double) points.back().x - lastControlPointX) > controlPointTolerance)
        return std::nullopt;

    return points;
}

juce::String formatCustomCurve (const CustomCurve& curve)
{
    return joinWithCommas (curve, [] (float gain) { return juce::String (gain, 4); });
}

std::optional<CustomCurve> parseCustomCurve (const juce::String& text)
{
    const auto tokens = splitAtCommas (text);
    if (tokens.size() != (int) std::tuple_size<CustomCurve>::value)
        return std::nullopt;

    CustomCurve curve {};
    for (size_t i = 0; i < curve.size(); ++i)
    {
        // A gain out of range is clamped, 1.2 to 1, while a refused token drops the whole curve,
        // so the caller never gets a half-filled one.
        const auto gain = readUnitNumber (tokens[(int) i]);
        if (! gain.has_value())
            return std::nullopt;
        curve[i] = *gain;
    }
    return curve;
}

// Returns NaN for an exponent of more than nine digits after its leading zeros, which could
// overflow JUCE's int; 999999999 still fits. The result may also be infinite, so callers test it
// with isfinite.
double readNumber (const juce::String& text)
{
    constexpr int safeExponentDigits = 9;   // JUCE gathers the exponent in an int
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        if (*p != 'e' && *p != 'E')
            continue;
        auto digit = p + 1;
        if (*digit == '+' || *digit == '-')
            ++digit;
        while (*digit == '0')
            ++digit;
        int significantDigits = 0;
        for (; digit.isDigit(); ++digit)
            if (++significantDigits > safeExponentDigits)
                return std::numeric_limits<double>::quiet_NaN();
    }
    return text.getDoubleValue();
}

// A missing attribute and an unusable one differ: the first gives valueWhenAbsent, the second
// defaultUiScale. Text that holds no number reads as 0 and takes the second way.
float readUiScale (const juce::XmlElement& root, const juce::Identifier& attribute, float valueWhenAbsent)
{
    if (! root.hasAttribute (attribute.toString()))
        return valueWhenAbsent;

    const auto scale = readNumber (root.getStringAttribute (attribute.toString()));
    if (! std::isfinite (scale) || scale <= 0.0)
        return defaultUiScale;

    // Clamping against the float bounds widened to double gives what narrowing first would, and
    // never narrows a double that lies beyond the range of float.
    return (float) juce::jlimit ((double) minimumUiScale, (double) maximumUiScale, scale);
}

juce::ValueTree parameterTreeOf (const juce::XmlElement& xml)
{
    // ValueTree has no counterpart for XML text, so the text is removed first. That is done on a
    // copy, as the caller still reads attributes from xml.
    juce::XmlElement elementsOnly (xml);
    removeTextElements (elementsOnly);
    return juce::ValueTree::fromXml (elementsOnly);
}

void replaceNonFiniteParameterValues (juce::ValueTree& state, juce::AudioProcessorValueTreeState& apvts)
{
    static const juce::Identifier idProperty { "id" };
    static const juce::Identifier valueProperty { "value" };

    // The tree takes every child whose id names a parameter, whatever the child's type.
    for (auto child : state)
    {
        auto* parameter = apvts.getParameter (child.getProperty (idProperty).toString());
        if (parameter == nullptr || ! child.hasProperty (valueProperty))
            continue;

        const auto value = readNumber (child.getProperty (valueProperty).toString());
        // A finite double such as 1e39 would still not fit a float, hence the second test.
        if (std::isfinite (value) && std::abs (value) <= (double) std::numeric_limits<float>::max())
            continue;

        // The tree holds values in the parameter's own units, so the 0..1 default is converted
        // first.
        child.setProperty (valueProperty, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
    }
}

std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
{
    // "VC2!", the text's length, the text and a zero byte, as copyXmlToBinary writes them; like
    // JUCE, the text ends where the block or the claimed length ends, whichever comes first.
    constexpr juce::uint32 magic = 0x21324356;
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;

    const auto* bytes = static_cast<const juce::uint8*> (data);
    const auto claimedLength = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (juce::ByteOrder::littleEndianInt (bytes) != magic || claimedLength <= 0)
        return nullptr;

    // A 109-byte block claiming 100 gives 100, without the closing zero byte; claiming 500 it
    // gives 101, all that is there.
    const auto length = juce::jmin (sizeInBytes - 8, claimedLength);
    return ExternalXml::parse (reinterpret_cast<const char*> (bytes + 8), (size_t) length);
}

// Slots are read one by one, so a store running at the same time can yield a mix of the old and
// new order.
FxOrder loadFxOrder (const std::array<std::atomic<int>, numFxSlots>& order)
{
    FxOrder values {};
    for (size_t slot = 0; slot < values.size(); ++slot)
        values[slot] = order[slot].load (std::memory_order_relaxed);
    return values;
}

void storeFxOrder (std::array<std::atomic<int>, numFxSlots>& order, const FxOrder& values)
{
    for (size_t slot = 0; slot < values.size(); ++slot)
        order[slot].store (values[slot], std::memory_order_relaxed);
}

CustomCurve loadCustomCurve (const SidechainDucker& ducker)
{
    CustomCurve curve {};
    for (size_t i = 0; i < curve.size(); ++i)
        curve[i] = ducker.getCurveValue ((int) i);
    return curve;
}

CardFlags cardFlagsFromSwitches (juce::AudioProcessorValueTreeState& apvts)
{
    CardFlags flags {};
    for (size_t type = 0; type < flags.size(); ++type)
    {
        // The FxType numbers double as indices into flags, and each effect's on/off id must exist
        // in the tree, since the looked-up pointer is used directly.
        const auto& id = enabledParameterIdForFxType ((ZLVSubforgeAudioProcessor::FxType) type);
        flags[type] = apvts.getRawParameterValue (id)->load (std::memory_order_relaxed) > 0.5f;
    }
    return flags;
}
} // namespace StateAttributes
