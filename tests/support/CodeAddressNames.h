#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace morva::test
{
// Names the code at a return address: the shared object (or executable) it lies in and the
// (mangled) function around it, read from the object's static symbol table so that functions
// hidden from the dynamic table are named too. Empty strings where nothing is known.
struct CodeAddressName
{
    juce::String objectPath;
    juce::String function;
};

CodeAddressName nameCodeAddress (const void* address);

struct AddressRange
{
    std::uintptr_t begin = 0, end = 0;

    bool contains (const void* address) const noexcept
    {
        const auto a = reinterpret_cast<std::uintptr_t> (address);
        return a >= begin && a < end;
    }
};

// The executable segments of the loaded objects whose path contains objectPathPart.
std::vector<AddressRange> findLoadedCode (const juce::String& objectPathPart);

// Where the functions whose mangled names contain namePart lie in memory, in the loaded objects
// whose path contains objectPathPart.
std::vector<AddressRange> findLoadedFunctions (const juce::String& objectPathPart, const juce::String& namePart);
} // namespace morva::test
