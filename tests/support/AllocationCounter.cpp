#include "tests/support/AllocationCounter.h"

#include <cerrno>
#include <cstddef>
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
// Plain thread-locals with constant initialisation: reading them never allocates.
thread_local bool countingOnThisThread = false;
thread_local std::int64_t allocationsOnThisThread = 0;
thread_local std::int64_t freesOnThisThread = 0;
thread_local morva::test::AllocationObserver observerOnThisThread = nullptr;

void tellObserver (bool isAllocation) noexcept
{
    if (observerOnThisThread == nullptr)
        return;
    countingOnThisThread = false;
    observerOnThisThread (isAllocation);
    countingOnThisThread = true;
}

inline void noteAllocation() noexcept
{
    if (countingOnThisThread)
    {
        ++allocationsOnThisThread;
        tellObserver (true);
    }
}

inline void noteFree (void* pointer) noexcept
{
    if (countingOnThisThread && pointer != nullptr)
    {
        ++freesOnThisThread;
        tellObserver (false);
    }
}

void* allocateOrThrow (std::size_t size)
{
    noteAllocation();
    if (auto* pointer = __libc_malloc (size == 0 ? 1 : size))
        return pointer;
    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    if (auto* pointer = __libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size))
        return pointer;
    throw std::bad_alloc();
}

void release (void* pointer) noexcept
{
    noteFree (pointer);
    __libc_free (pointer);
}
} // namespace

namespace morva::test
{
ScopedAllocationCounting::ScopedAllocationCounting() noexcept
{
    allocationsOnThisThread = 0;
    freesOnThisThread = 0;
    countingOnThisThread = true;
}

ScopedAllocationCounting::~ScopedAllocationCounting() noexcept { countingOnThisThread = false; }

std::int64_t ScopedAllocationCounting::getNumAllocations() const noexcept { return allocationsOnThisThread; }
std::int64_t ScopedAllocationCounting::getNumFrees() const noexcept { return freesOnThisThread; }

void setAllocationObserver (AllocationObserver observer) noexcept { observerOnThisThread = observer; }
} // namespace morva::test

#define MORVA_EXPORTED __attribute__ ((visibility ("default")))

extern "C"
{
MORVA_EXPORTED void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

MORVA_EXPORTED void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

MORVA_EXPORTED void* realloc (void* pointer, std::size_t size)
{
    noteAllocation();
    return __libc_realloc (pointer, size);
}

MORVA_EXPORTED int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    noteAllocation();
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    auto* pointer = __libc_memalign (alignment, size);
    if (pointer == nullptr)
        return ENOMEM;
    *result = pointer;
    return 0;
}

MORVA_EXPORTED void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

MORVA_EXPORTED void free (void* pointer)
{
    release (pointer);
}
}

MORVA_EXPORTED void* operator new (std::size_t size) { return allocateOrThrow (size); }
MORVA_EXPORTED void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
MORVA_EXPORTED void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
MORVA_EXPORTED void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }

MORVA_EXPORTED void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}

MORVA_EXPORTED void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}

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
