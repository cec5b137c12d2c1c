/*
 * Moves zone sets between two threads by pointer: publish parks a set in one atomic slot,
 * adoptPending takes it from there and queues the one it replaces, and freeReleasedSets deletes
 * what has been queued.
 */
#include "processor/ZoneSetHandOver.h"

ZoneSetHandOver::ZoneSetHandOver()
    : newestSet (new BasslineZoneSet()),
      audioThreadSet (newestSet)
{
}

ZoneSetHandOver::~ZoneSetHandOver()
{
    // newestSet gets no delete of its own, since it points at either the pending set or the audio
    // thread's.
    freeReleasedSets();
    delete pendingSet.exchange (nullptr, std::memory_order_acquire);
    delete audioThreadSet;
}

void ZoneSetHandOver::publish (std::unique_ptr<BasslineZoneSet> set)
{
    jassert (set != nullptr);

    if (set == nullptr)
        return;

    freeReleasedSets();

    // Stored before release() gives up the pointer; from the exchange on, the audio thread may
    // take the set.
    newestSet = set.get();

    // The returned set was published earlier and never adopted: the audio thread never saw it.
    delete pendingSet.exchange (set.release(), std::memory_order_acq_rel);
}

void ZoneSetHandOver::freeReleasedSets()
{
    releaseQueue.read (releaseQueue.getNumReady()).forEach ([this] (int index)
    {
        delete releasedSets[(size_t) index];
        releasedSets[(size_t) index] = nullptr;
    });
}

int ZoneSetHandOver::getNumAllocatedSets() const noexcept
{
    return 1 + (pendingSet.load (std::memory_order_relaxed) != nullptr ? 1 : 0) + releaseQueue.getNumReady();
}

const BasslineZoneSet* ZoneSetHandOver::adoptPending() noexcept
{
    // Room in the return queue is checked before the slot is emptied, so a full queue leaves the
    // set waiting for a later call.
    if (pendingSet.load (std::memory_order_relaxed) == nullptr || releaseQueue.getFreeSpace() < 1)
        return nullptr;

    auto* incoming = pendingSet.exchange (nullptr, std::memory_order_acquire);

    if (incoming == nullptr)
        return nullptr;

    releaseQueue.write (1).forEach ([this] (int index) { releasedSets[(size_t) index] = audioThreadSet; });
    audioThreadSet = incoming;
    return incoming;
}
