/*
 * Spawns a child with its own environment and log, then tracks it by polling waitpid. Whichever
 * call first sees the end, isRunning() included, reaps the child and keeps its wait status for
 * later calls. stop() builds on both, and the destructor gives it one second per signal.
 * waitUntil() is the same deadline loop for a condition of the caller's.
 */
#include "tests/endtoend/ChildProgram.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace morva::test
{
ChildProgram::~ChildProgram()
{
    stop (1000);
}

bool ChildProgram::start (const juce::StringArray& command, const std::map<juce::String, juce::String>& environment,
                          const juce::File& log)
{
    std::vector<std::string> arguments, variables;
    for (const auto& argument : command)
        arguments.push_back (argument.toStdString());

    // An inherited variable is dropped when the map sets the same name: two entries of one name
    // would leave it open which value the child reads.
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const juce::String variable (*entry);
        if (environment.count (variable.upToFirstOccurrenceOf ("=", false, false)) == 0)
            variables.push_back (*entry);
    }
    for (const auto& [name, value] : environment)
        variables.push_back ((name + "=" + value).toStdString());

    // The pointers refer into the strings themselves, so both vectors must stay unchanged until
    // the spawn returns. The closing null marks the end of each list.
    const auto pointers = [] (std::vector<std::string>& strings)
    {
        std::vector<char*> result;
        for (auto& s : strings)
            result.push_back (s.data());
        result.push_back (nullptr);
        return result;
    };
    auto argv = pointers (arguments);
    auto envp = pointers (variables);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    const auto logPath = log.getFullPathName().toStdString();
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Comes after the open of stdout, so both streams share one file offset and neither overwrites
    // the other's text.
    posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    const int result = posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy (&actions);

    if (result != 0)
        pid = -1;

    // Otherwise a second start() would still report the end of the earlier run.
    status.reset();
    return result == 0;
}

bool ChildProgram::isRunning()
{
    return pid > 0 && ! waitForExit (0).has_value();
}

std::optional<int> ChildProgram::waitForExit (int timeoutMs)
{
    // A reaped child cannot be waited for again, so its kept status answers; before any start that
    // is empty.
    if (pid <= 0 || status.has_value())
        return status;

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    for (;;)
    {
        // Polls before checking the clock, so a timeout of 0 still asks once, as isRunning()
        // needs.
        int waitStatus = 0;
        if (waitpid (pid, &waitStatus, WNOHANG) == pid)
        {
            status = waitStatus;
            return status;
        }
        if (juce::Time::getMillisecondCounter() >= deadline)
            return std::nullopt;
        juce::Thread::sleep (10);
    }
}

void ChildProgram::stop (int timeoutMs)
{
    if (! isRunning())
        return;

    kill (pid, SIGTERM);
    if (! waitForExit (timeoutMs).has_value())
    {
        kill (pid, SIGKILL);
        waitForExit (timeoutMs);
    }
}

juce::String describeWaitStatus (int status)
{
    if (WIFEXITED (status))
        return "exit status " + juce::String (WEXITSTATUS (status));
    if (WIFSIGNALED (status))
        return "killed by signal " + juce::String (WTERMSIG (status)) + " (" + juce::String (strsignal (WTERMSIG (status))) + ")";
    return "wait status " + juce::String (status);
}

bool waitUntil (int timeoutMs, const std::function<bool()>& condition, int pollMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        juce::Thread::sleep (pollMs);
    }
    return true;
}
} // namespace morva::test
