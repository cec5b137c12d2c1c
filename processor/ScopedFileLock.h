#pragma once

#include <juce_core/juce_core.h>

// Holds an exclusive lock on a lock file for its lifetime. The lock is an flock on a descriptor
// opened for this object alone, so it excludes other processes and other holders in this
// process alike. The lock file is created when missing (readable by its owner only) and never
// removed, so every holder locks the same file.
class ScopedFileLock
{
public:
    // Waits as long as it takes. When the file cannot be opened or locked, isLocked() is false.
    explicit ScopedFileLock (const juce::File& lockFile);
    ~ScopedFileLock();

    bool isLocked() const noexcept { return descriptor >= 0; }

private:
    int descriptor = -1;

    JUCE_DECLARE_NON_COPYABLE (ScopedFileLock)
};
