#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace morva::test
{
// Damaged copies of a processor's own state block, as an old, cut or corrupted project gives
// them: truncations at every length class (empty, inside the header, inside the text, one byte
// short), random bit flips (anywhere, and inside the header), and attribute values replaced by
// texts that are no numbers, non-finite or far out of range.
std::vector<juce::MemoryBlock> makeDamagedStates (const juce::MemoryBlock& state, int count, juce::int64 seed);
} // namespace morva::test
