#pragma once

#include <functional>

// SIGTERM, SIGINT and SIGHUP (a logout, kill, systemd, a session manager, Ctrl+C, a closed
// terminal) ask the program to quit as its close button does. The handler only writes a byte into
// a pipe, which is async-signal-safe; the message thread reads the pipe and calls onQuitRequested.
// The handlers stay installed until the process ends, so a signal that comes while the program is
// already quitting only adds a byte that nobody reads: the quit under way finishes.
class QuitSignals
{
public:
    explicit QuitSignals (std::function<void()> onQuitRequested);
    ~QuitSignals();

    QuitSignals (const QuitSignals&) = delete;
    QuitSignals& operator= (const QuitSignals&) = delete;

private:
    std::function<void()> onQuitRequested;
    bool listening = false;
};
