#include "standalone/QuitSignals.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// Made once and never closed: a handler may write into it at any moment until the process ends,
// and a closed number could by then belong to another file.
int signalPipe[2] = { -1, -1 };

void writeToPipe (int)
{
    const auto savedErrno = errno;
    const char byte = 0;
    // A full pipe already holds a request; nothing else could be done with a failure here.
    [[maybe_unused]] const auto written = write (signalPipe[1], &byte, 1);
    errno = savedErrno;
}
} // namespace

QuitSignals::QuitSignals (std::function<void()> callback)
    : onQuitRequested (std::move (callback))
{
    if (signalPipe[0] < 0 && pipe2 (signalPipe, O_NONBLOCK | O_CLOEXEC) != 0)
        return;

    juce::LinuxEventLoop::registerFdCallback (signalPipe[0], [this] (int fd)
    {
        char bytes[64];
        while (read (fd, bytes, sizeof (bytes)) > 0)
        {
        }
        onQuitRequested();
    });
    listening = true;

    // Replaces JUCE's own SIGINT handler, which quits without saving anything. SA_RESTART keeps
    // the other threads' system calls from failing with EINTR.
    struct sigaction action {};
    action.sa_handler = writeToPipe;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;

    for (const int signal : { SIGTERM, SIGINT, SIGHUP })
        sigaction (signal, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    if (listening)
        juce::LinuxEventLoop::unregisterFdCallback (signalPipe[0]);
}
