/*
 * Opens the lock file, waits for an exclusive flock on it and keeps the descriptor only when both
 * steps succeed, so a non-negative descriptor means a held lock.
 */
#include "processor/ScopedFileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

ScopedFileLock::ScopedFileLock (const juce::File& lockFile)
{
    int fd = -1;

    do
        fd = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);

    if (fd < 0)
        return;

    int result = -1;

    // A signal can interrupt the wait, which then starts again.
    do
        result = ::flock (fd, LOCK_EX);
    while (result != 0 && errno == EINTR);

    if (result != 0)
    {
        ::close (fd);
        return;
    }

    descriptor = fd;
}

ScopedFileLock::~ScopedFileLock()
{
    if (descriptor >= 0)
    {
        ::flock (descriptor, LOCK_UN);
        ::close (descriptor);
    }
}
