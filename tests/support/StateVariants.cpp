/*
 * Builds broken versions of a saved state by cutting it, flipping bits or replacing attribute
 * values. A fixed set of cuts comes first, then random picks fill up to the requested count. One
 * seeded generator drives the random choices, so the same state, count and seed give the same
 * list.
 */
#include "tests/support/StateVariants.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace morva::test
{
namespace
{
juce::MemoryBlock truncated (const juce::MemoryBlock& state, size_t size)
{
    return juce::MemoryBlock (state.getData(), juce::jmin (size, state.getSize()));
}

juce::MemoryBlock bitFlipped (const juce::MemoryBlock& state, juce::Random& random, size_t region)
{
    juce::MemoryBlock copy (state);
    // nextInt (8) gives 0 to 7, so one to eight flips run; two on the same bit cancel out.
    for (int flips = 1 + random.nextInt (8); --flips >= 0;)
    {
        const auto byte = (size_t) random.nextInt ((int) juce::jmin (region, copy.getSize()));
        copy[byte] = (char) (copy[byte] ^ (1 << random.nextInt (8)));
    }
    return copy;
}

juce::MemoryBlock poisoned (const juce::XmlElement& original, juce::Random& random)
{
    static const char* const poisons[] = { "nan", "-nan", "inf", "-inf", "1e39", "-1e39", "3.4e38", "-7", "",
                                           "0x10", "1,5", "abc", ";;;;", "0 0 0", "99999999999999999999" };
    juce::XmlElement xml (original);
    // Only the root and its direct children are candidates. The pointers stay valid because only
    // attributes change below.
    juce::Array<juce::XmlElement*> elements { &xml };
    for (auto* child : xml.getChildIterator())
        elements.add (child);

    for (int changes = 1 + random.nextInt (6); --changes >= 0;)
    {
        auto* element = elements[random.nextInt (elements.size())];
        // An element without attributes still uses up one change, so the loop ends even when none
        // has any.
        if (element->getNumAttributes() == 0)
            continue;
        const auto name = element->getAttributeName (random.nextInt (element->getNumAttributes()));
        element->setAttribute (name, poisons[random.nextInt ((int) std::size (poisons))]);
    }
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}
} // namespace

std::vector<juce::MemoryBlock> makeDamagedStates (const juce::MemoryBlock& state, int count, juce::int64 seed)
{
    juce::Random random (seed);
    std::vector<juce::MemoryBlock> variants;
    // These seven go in whatever the count is, so a count of 3 still returns seven.
    for (size_t size : { (size_t) 0, (size_t) 1, (size_t) 4, (size_t) 7, (size_t) 8, (size_t) 9, state.getSize() - 1 })
        variants.push_back (truncated (state, size));

    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    while ((int) variants.size() < count)
    {
        switch (random.nextInt (4))
        {
            case 0: variants.push_back (truncated (state, (size_t) random.nextInt ((int) state.getSize()))); break;
            case 1: variants.push_back (bitFlipped (state, random, state.getSize())); break;
            case 2: variants.push_back (bitFlipped (state, random, 12)); break;
            default:
                // A state that does not decode to XML adds nothing here, and the loop draws again
                // until the count is reached.
                if (xml != nullptr)
                    variants.push_back (poisoned (*xml, random));
                break;
        }
    }
    return variants;
}
} // namespace morva::test
