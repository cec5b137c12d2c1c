#include "tests/support/ProgramRun.h"

namespace morva::test
{
ProgramRun runProgram (const juce::StringArray& command, int timeoutMs)
{
    juce::ChildProcess process;
    ProgramRun result;
    if (process.start (command))
    {
        result.output = process.readAllProcessOutput();
        // JUCE reports exit code 0 for a child that has closed its output but not yet exited.
        if (process.waitForProcessToFinish (timeoutMs))
            result.exitCode = (int) process.getExitCode();
    }
    return result;
}
} // namespace morva::test
