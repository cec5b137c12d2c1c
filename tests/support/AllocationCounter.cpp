/*
 * Counts heap events per thread: the heap hooks report to morva::heap, which adds to thread-local
 * counters while a scope is open on that thread and then tells the observer.
 */
#include "tests/support/AllocationCounter.h"

#include "tests/support/HeapHooks.h"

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
    // Off while the observer runs: an allocation it makes comes back through the note functions,
    // which would otherwise count it and call the observer again without end.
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

inline void noteFree() noexcept
{
    if (countingOnThisThread)
    {
        ++freesOnThisThread;
        tellObserver (false);
    }
}
} // namespace

namespace morva::test
{
ScopedAllocationCounting::ScopedAllocationCounting() noexcept
{
    // The counters are per thread, not per object, so a second scope would zero the first one's
    // counts, and its destructor would stop the counting for both.
    allocationsOnThisThread = 0;
    freesOnThisThread = 0;
    countingOnThisThread = true;
}

ScopedAllocationCounting::~ScopedAllocationCounting() noexcept { countingOnThisThread = false; }

std::int64_t ScopedAllocationCounting::getNumAllocations() const noexcept { return allocationsOnThisThread; }
std::int64_t ScopedAllocationCounting::getNumFrees() const noexcept { return freesOnThisThread; }

void setAllocationObserver (AllocationObserver observer) noexcept { observerOnThisThread = observer; }
} // namespace morva::test

namespace morva::heap
{
void allocated (void*) noexcept { noteAllocation(); }
void freed (void*) noexcept { noteFree(); }
// A reallocation counts as one allocation and no free.
void reallocated (std::size_t, void*, std::size_t) noexcept { noteAllocation(); }
} // namespace morva::heap
