#pragma once

#include <juce_core/juce_core.h>

namespace morva::test
{
// How a program a test ran ended, and everything it printed (standard output and error).
struct ProgramRun
{
    int exitCode = -1;   // -1 when it did not start or did not end in time
    juce::String output;
};

// Runs the command (the program is looked up on PATH) in this process's environment and waits up
// to timeoutMs for it to exit.
ProgramRun runProgram (const juce::StringArray& command, int timeoutMs = 120000);
} // namespace morva::test
