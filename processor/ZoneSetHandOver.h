#pragma once

#include "processor/BasslineZoneSet.h"

#include <memory>

/** Hands finished zone sets from the message thread to the audio thread without a lock.

    The message thread decodes a new set where the audio thread cannot see it and publishes it
    whole with one atomic exchange (release); the audio thread adopts it at the start of a block
    (acquire) and passes the set it let go of back through a small lock-free return queue, so every
    set is allocated and freed on the message thread only. A set published while an earlier one
    still waits replaces it; the one that was never adopted is freed at once.

    Starts with one set of four empty zones, live on both sides. */
class ZoneSetHandOver
{
public:
    ZoneSetHandOver();
    ~ZoneSetHandOver();

    //==============================================================================
    // Message thread

    /** The set most recently published (or the initial empty one): what a state save or a state
        restore's loop switch works on, from the moment publish returns. */
    BasslineZoneSet& newest() noexcept              { return *newestSet; }
    const BasslineZoneSet& newest() const noexcept  { return *newestSet; }

    /** Makes a completely decoded set the one the audio thread adopts at its next block. */
    void publish (std::unique_ptr<BasslineZoneSet> set);

    /** Frees the sets the audio thread has let go of. Publishing does this too. */
    void freeReleasedSets();

    /** Sets still allocated: the audio thread's, a waiting one and those not yet freed. For checks
        when no block runs. */
    int getNumAllocatedSets() const noexcept;

    //==============================================================================
    // Audio thread (or prepareToPlay, when no block runs)

    /** Takes over a set published since the last call and returns it, or returns nullptr when
        nothing new waits. Never allocates, frees or locks. */
    const BasslineZoneSet* adoptPending() noexcept;

    /** The set the audio thread works with. */
    const BasslineZoneSet& audioSet() const noexcept  { return *audioThreadSet; }

private:
    // The audio thread releases at most two sets between two publishes (the one waiting at the
    // publish and the one published), so this never fills; if it ever did, adoption would wait.
    static constexpr int releaseQueueSize = 8;

    BasslineZoneSet* newestSet = nullptr;       // message thread only
    BasslineZoneSet* audioThreadSet = nullptr;  // audio thread only (while blocks run)
    std::atomic<BasslineZoneSet*> pendingSet { nullptr };

    juce::AbstractFifo releaseQueue { releaseQueueSize };
    std::array<BasslineZoneSet*, releaseQueueSize> releasedSets {};

    JUCE_DECLARE_NON_COPYABLE (ZoneSetHandOver)
};
