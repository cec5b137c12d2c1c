#include "bench/HeapTracker.h"

#include "tests/support/HeapHooks.h"

#include <atomic>
#include <cstddef>
#include <malloc.h>

namespace
{
// Constant-initialised, so allocations made before main are counted too.
std::atomic<std::int64_t> liveBytes { 0 };

inline void* noteAllocated (void* pointer) noexcept
{
    if (pointer != nullptr)
        liveBytes.fetch_add ((std::int64_t) malloc_usable_size (pointer), std::memory_order_relaxed);
    return pointer;
}
} // namespace

namespace morva::bench
{
std::int64_t liveHeapBytes() noexcept { return liveBytes.load (std::memory_order_relaxed); }
} // namespace morva::bench

namespace morva::heap
{
void allocated (void* block) noexcept { noteAllocated (block); }

void freed (void* block) noexcept
{
    liveBytes.fetch_sub ((std::int64_t) malloc_usable_size (block), std::memory_order_relaxed);
}

void reallocated (std::size_t bytesBefore, void* moved, std::size_t requestedSize) noexcept
{
    // A failed realloc leaves the old block in place; a zero size frees it.
    if (moved != nullptr)
        liveBytes.fetch_add ((std::int64_t) malloc_usable_size (moved) - (std::int64_t) bytesBefore, std::memory_order_relaxed);
    else if (requestedSize == 0)
        liveBytes.fetch_sub ((std::int64_t) bytesBefore, std::memory_order_relaxed);
}
} // namespace morva::heap
