#pragma once

#include <cstddef>

// An executable that links HeapHooks.cpp replaces malloc, calloc, realloc, posix_memalign,
// aligned_alloc, memalign, free and the global operator new and delete (forwarding to glibc) and
// exports them, so that JUCE and a loaded plug-in bundle allocate through them too. They tell the
// functions below, which the executable defines once (the tests count allocations, the
// benchmarks keep the live bytes). The hooks run inside the allocator: they must not allocate.
// Under AddressSanitizer, whose allocator cannot be replaced, the sanitizer's own hooks tell them
// instead (a realloc then tells of a new block and a freed one).
namespace morva::heap
{
// A block was asked for; `block` is what the allocator returned (null when it failed).
void allocated (void* block) noexcept;

// `block` (never null) is about to go back to the allocator.
void freed (void* block) noexcept;

// A realloc of a block holding `bytesBefore` usable bytes (0 for none) returned `moved` for
// `requestedSize` bytes.
void reallocated (std::size_t bytesBefore, void* moved, std::size_t requestedSize) noexcept;
} // namespace morva::heap
