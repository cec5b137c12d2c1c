#pragma once

#include <cstdint>

namespace morva::test
{
// Counts heap allocations and frees made on the calling thread while an object of this class
// lives. The test executable links it with HeapHooks.cpp, whose replaced allocation functions
// see every allocation, JUCE's and a loaded plug-in bundle's included.
// Scopes do not nest.
class ScopedAllocationCounting
{
public:
    ScopedAllocationCounting() noexcept;
    ~ScopedAllocationCounting() noexcept;

    std::int64_t getNumAllocations() const noexcept;
    std::int64_t getNumFrees() const noexcept;

    ScopedAllocationCounting (const ScopedAllocationCounting&) = delete;
    ScopedAllocationCounting& operator= (const ScopedAllocationCounting&) = delete;
};

// Called on the calling thread for every counted allocation (true) or free (false), from inside
// the allocation function, so it must not allocate (nothing it does is counted). Lets a test tell
// where allocations come from. Null for none.
using AllocationObserver = void (*) (bool isAllocation) noexcept;
void setAllocationObserver (AllocationObserver observer) noexcept;
} // namespace morva::test
