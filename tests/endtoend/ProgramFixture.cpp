/*
 * Runs the standalone program for a test and judges how it starts and ends. The log links the
 * steps: a start directs the program's output there, failures quote it, and it is scanned for JUCE
 * assertions. The fatal assertions leave only the method they stand in, so a caller has to check
 * for them itself.
 */
#include "tests/endtoend/ProgramFixture.h"

#include <sys/wait.h>

namespace morva::test
{
void ProgramFixture::SetUp()
{
    ASSERT_TRUE (windowManager.isConnected()) << "No X server at $DISPLAY: this test runs under xvfb-run.";
}

void ProgramFixture::TearDown() { failForAssertionsInTheLog(); }

void ProgramFixture::allowProgramAssertion (const char* fileAndLine, const char* reason)
{
    // Held until the fixture is destroyed, which is after TearDown has scanned the log for the
    // last time.
    allowedProgramAssertions.push_back (std::make_unique<ScopedAllowedAssertion> (fileAndLine, reason));
}

void ProgramFixture::failForAssertionsInTheLog()
{
    for (const auto& line : juce::StringArray::fromLines (programLog().loadFileAsString()))
        if (isJuceAssertion (line))
            reportChildAssertion (line);
}

void ProgramFixture::start (ChildProgram& program, std::unique_ptr<ProgramWindow>& window)
{
    // Has to come before the program starts, because the new run writes to the same log file.
    failForAssertionsInTheLog();
    auto environment = folders.environment();
    for (const auto& [name, value] : extraEnvironment)
        environment[name] = value;
    ASSERT_TRUE (program.start ({ MORVA_STANDALONE_EXE }, environment, programLog()));
    window = std::make_unique<ProgramWindow> (windowManager, program.getPid(), root());
    ASSERT_TRUE (window->waitUntilShown (timeoutMs)) << "the program showed no window\n"
                                                           << programLog().loadFileAsString();
}

void ProgramFixture::expectCleanExit (ChildProgram& program)
{
    const auto status = program.waitForExit (timeoutMs);
    ASSERT_TRUE (status.has_value()) << "the program still ran " << timeoutMs / 1000 << " s after it was asked to quit";
    // WEXITSTATUS means something only for a program that exited, not for one a signal ended, so
    // WIFEXITED is asked first.
    EXPECT_TRUE (WIFEXITED (*status) && WEXITSTATUS (*status) == 0)
        << describeWaitStatus (*status) << "\n" << programLog().loadFileAsString();
}

void ProgramFixture::closeAndExpectCleanExit (ChildProgram& program)
{
    ASSERT_TRUE (windowManager.closeWindowOf (program.getPid(), timeoutMs));
    expectCleanExit (program);
}
} // namespace morva::test
