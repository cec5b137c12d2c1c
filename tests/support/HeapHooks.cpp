/*
 * Reports the process's heap traffic to the morva::heap functions in one of two ways, chosen at
 * compile time. With AddressSanitizer, two callbacks are registered with its runtime. Otherwise
 * the allocation functions are defined here over glibc's __libc_ entry points: new blocks pass
 * through told, which reports once the allocator has answered, and frees pass through release,
 * which reports while the block still exists. realloc does neither and makes its own single
 * report.
 */
#include "tests/support/HeapHooks.h"

#if defined(__SANITIZE_ADDRESS__)

#include <cstddef>

// Under AddressSanitizer the heap is the sanitizer's own: it tells of every block through hooks.
// (GCC ships the runtime's entry point without its header.)
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, std::size_t),
                                                          void (*) (const volatile void*));

namespace
{
void onAllocation (const volatile void* block, std::size_t) { morva::heap::allocated (const_cast<void*> (block)); }
void onFree (const volatile void* block) { morva::heap::freed (const_cast<void*> (block)); }

// Initialising this constant is what registers the hooks, so they start during static
// initialisation and blocks allocated earlier go unreported.
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onAllocation, onFree);
} // namespace

#else

#include <cerrno>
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
// Returns the block unchanged, so that it can wrap an allocation in a return expression. A failed
// allocation is reported too, as null.
void* told (void* block) noexcept
{
    morva::heap::allocated (block);
    return block;
}

void release (void* pointer) noexcept
{
    // Freeing or deleting null is a legal no-op, and freed is promised a real block.
    if (pointer == nullptr)
        return;
    morva::heap::freed (pointer);
    __libc_free (pointer);
}

void* allocateOrThrow (std::size_t size)
{
    // Zero bytes become one: operator new must return a non-null pointer even for size 0, while
    // malloc (0) is allowed to return null, which would look like a failure here.
    if (auto* pointer = told (__libc_malloc (size == 0 ? 1 : size)))
        return pointer;
    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    if (auto* pointer = told (__libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size)))
        return pointer;
    throw std::bad_alloc();
}
} // namespace

// Keeps the definitions in the dynamic symbol table even in a build with hidden visibility, so
// that shared objects can bind to them.
#define MORVA_EXPORTED __attribute__ ((visibility ("default")))

extern "C"
{
MORVA_EXPORTED void* malloc (std::size_t size) { return told (__libc_malloc (size)); }
MORVA_EXPORTED void* calloc (std::size_t count, std::size_t size) { return told (__libc_calloc (count, size)); }

MORVA_EXPORTED void* realloc (void* pointer, std::size_t size)
{
    // Has to be read before the call, since the old block may be gone afterwards.
    const auto before = pointer != nullptr ? malloc_usable_size (pointer) : 0;
    auto* moved = __libc_realloc (pointer, size);
    // A null result has two meanings: with a size above 0 the request failed and the old block
    // lives on, with size 0 glibc has freed the old block.
    morva::heap::reallocated (before, moved, size);
    return moved;
}

MORVA_EXPORTED int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    // The second test accepts powers of two only: 16 & 15 is 0, but 24 & 23 is 16.
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    auto* pointer = told (__libc_memalign (alignment, size));
    // Failure is told by the return value, and *result stays untouched.
    if (pointer == nullptr)
        return ENOMEM;
    *result = pointer;
    return 0;
}

MORVA_EXPORTED void* aligned_alloc (std::size_t alignment, std::size_t size) { return told (__libc_memalign (alignment, size)); }
MORVA_EXPORTED void* memalign (std::size_t alignment, std::size_t size) { return told (__libc_memalign (alignment, size)); }
MORVA_EXPORTED void free (void* pointer) { release (pointer); }
}

MORVA_EXPORTED void* operator new (std::size_t size) { return allocateOrThrow (size); }
MORVA_EXPORTED void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
MORVA_EXPORTED void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
MORVA_EXPORTED void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
// The nothrow forms must return null on failure, so they bypass the throwing helpers.
MORVA_EXPORTED void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return told (__libc_malloc (size == 0 ? 1 : size)); }
MORVA_EXPORTED void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return told (__libc_malloc (size == 0 ? 1 : size)); }

// All forms of delete can share release because __libc_free needs neither size nor alignment, even
// for blocks from __libc_memalign.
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

#endif
