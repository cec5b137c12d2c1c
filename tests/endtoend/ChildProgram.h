#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <optional>
#include <sys/types.h>

namespace morva::test
{
// A program run as a child of the test, with its output in a log file and some environment
// variables set for it alone. Killed and reaped if it still runs when the object goes.
class ChildProgram
{
public:
    ChildProgram() = default;
    ~ChildProgram();

    // Starts the command (the program is looked up on PATH); false when it cannot be started.
    bool start (const juce::StringArray& command, const std::map<juce::String, juce::String>& environment,
                const juce::File& log);

    pid_t getPid() const noexcept { return pid; }
    bool isRunning();

    // The program's wait status once it has ended, waiting up to timeoutMs; nothing when it still runs.
    std::optional<int> waitForExit (int timeoutMs);

    // Asks the program to end (SIGTERM), then kills it when it has not ended within timeoutMs.
    void stop (int timeoutMs = 3000);

private:
    pid_t pid = -1;
    std::optional<int> status;

    JUCE_DECLARE_NON_COPYABLE (ChildProgram)
};

// Polls the condition every pollMs until it holds (true) or timeoutMs have passed (false).
bool waitUntil (int timeoutMs, const std::function<bool()>& condition, int pollMs = 50);

// "exit status 0", "killed by signal 11 (Segmentation fault)", ...
juce::String describeWaitStatus (int status);
} // namespace morva::test
