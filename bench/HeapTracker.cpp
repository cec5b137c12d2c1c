#include "bench/HeapTracker.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <malloc.h>
#include <new>

// glibc's own entry points, which the replacements below forward to.
extern "C"
{
void* __libc_malloc (std::size_t size);
void* __libc_calloc (std::size_t count, std::size_t size);
void* __libc_realloc (void* pointer, std::size_t size);
void* __libc_memalign (std::size_t alignment, std::size_t size);
void __libc_free (void* pointer);
}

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

inline void release (void* pointer) noexcept
{
    if (pointer == nullptr)
        return;
    liveBytes.fetch_sub ((std::int64_t) malloc_usable_size (pointer), std::memory_order_relaxed);
    __libc_free (pointer);
}

void* allocateOrThrow (std::size_t size)
{
    if (auto* pointer = noteAllocated (__libc_malloc (size == 0 ? 1 : size)))
        return pointer;
    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    if (auto* pointer = noteAllocated (__libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size)))
        return pointer;
    throw std::bad_alloc();
}
} // namespace

namespace morva::bench
{
std::int64_t liveHeapBytes() noexcept { return liveBytes.load (std::memory_order_relaxed); }
} // namespace morva::bench

#define MORVA_EXPORTED __attribute__ ((visibility ("default")))

extern "C"
{
MORVA_EXPORTED void* malloc (std::size_t size) { return noteAllocated (__libc_malloc (size)); }
MORVA_EXPORTED void* calloc (std::size_t count, std::size_t size) { return noteAllocated (__libc_calloc (count, size)); }

MORVA_EXPORTED void* realloc (void* pointer, std::size_t size)
{
    const auto before = pointer != nullptr ? (std::int64_t) malloc_usable_size (pointer) : 0;
    auto* moved = __libc_realloc (pointer, size);

    // A failed realloc leaves the old block in place; a zero size frees it.
    if (moved != nullptr)
        liveBytes.fetch_add ((std::int64_t) malloc_usable_size (moved) - before, std::memory_order_relaxed);
    else if (size == 0)
        liveBytes.fetch_sub (before, std::memory_order_relaxed);
    return moved;
}

MORVA_EXPORTED int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    auto* pointer = noteAllocated (__libc_memalign (alignment, size));
    if (pointer == nullptr)
        return ENOMEM;
    *result = pointer;
    return 0;
}

MORVA_EXPORTED void* aligned_alloc (std::size_t alignment, std::size_t size) { return noteAllocated (__libc_memalign (alignment, size)); }
MORVA_EXPORTED void* memalign (std::size_t alignment, std::size_t size) { return noteAllocated (__libc_memalign (alignment, size)); }
MORVA_EXPORTED void free (void* pointer) { release (pointer); }
}

MORVA_EXPORTED void* operator new (std::size_t size) { return allocateOrThrow (size); }
MORVA_EXPORTED void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
MORVA_EXPORTED void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
MORVA_EXPORTED void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
MORVA_EXPORTED void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return noteAllocated (__libc_malloc (size == 0 ? 1 : size)); }
MORVA_EXPORTED void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return noteAllocated (__libc_malloc (size == 0 ? 1 : size)); }

MORVA_EXPORTED void operator delete (void* pointer) noexcept { release (pointer); }
MORVA_EXPORTED void operator delete[] (void* pointer) noexcept { release (pointer); }
MORVA_EXPORTED void operator delete (void* pointer, std::size_t) noexcept { release (pointer); }
MORVA_EXPORTED void operator delete[] (void* pointer, std::size_t) noexcept { release (pointer); }
MORVA_EXPORTED void operator delete (void* pointer, std::align_val_t) noexcept { release (pointer); }
MORVA_EXPORTED void operator delete[] (void* pointer, std::align_val_t) noexcept { release (pointer); }
MORVA_EXPORTED void operator delete (void* pointer, std::size_t, std::align_val_t) noexcept { release (pointer); }
MORVA_EXPORTED void operator delete[] (void* pointer, std::size_t, std::align_val_t) noexcept { release (pointer); }
MORVA_EXPORTED void operator delete (void* pointer, const std::nothrow_t&) noexcept { release (pointer); }
MORVA_EXPORTED void operator delete[] (void* pointer, const std::nothrow_t&) noexcept { release (pointer); }
