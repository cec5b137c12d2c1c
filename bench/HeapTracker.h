#pragma once

#include <cstdint>

// The benchmark executable replaces malloc, calloc, realloc, the aligned allocators, free and
// the global operator new and delete (forwarding to glibc) to keep a count of the bytes live on
// the heap in the whole process, so the memory of one instance shows as a difference.
namespace morva::bench
{
std::int64_t liveHeapBytes() noexcept;
} // namespace morva::bench
