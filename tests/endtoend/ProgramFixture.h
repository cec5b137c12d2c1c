#pragma once

#include "tests/endtoend/BareWindowManager.h"
#include "tests/endtoend/ChildProgram.h"
#include "tests/endtoend/ProgramFolders.h"
#include "tests/endtoend/ProgramWindow.h"
#include "tests/support/JuceAssertions.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace morva::test
{
// A test of the built standalone program on the X server at $DISPLAY, with the program's own
// folders in a scratch folder and its output in a log there.
class ProgramFixture : public ::testing::Test
{
protected:
    // How long the program may take to show its window, to follow a click or a JACK server, to
    // end once asked: far above what a Release build needs, so that Debug and sanitizer builds
    // on a busy machine pass too. A wait ends as soon as what it waits for holds.
    static constexpr int timeoutMs = 15000;

    void SetUp() override;
    void TearDown() override;

    // Starts the program (with the folders' environment and extraEnvironment) and waits for its window.
    void start (ChildProgram& program, std::unique_ptr<ProgramWindow>& window);

    // Expects the program to end by itself with status 0 within timeoutMs.
    void expectCleanExit (ChildProgram& program);

    // Closes the window as a window manager does and expects a clean exit.
    void closeAndExpectCleanExit (ChildProgram& program);

    // Lets the program's log hold the JUCE assertion at fileAndLine ("juce_X.cpp:123") for the
    // rest of the test: one JUCE raises on what the test does to it, by JUCE's own fault.
    void allowProgramAssertion (const char* fileAndLine, const char* reason);

    const juce::File& root() const { return scratch.getFolder(); }
    juce::File programLog() const { return root().getChildFile ("standalone.log"); }

    // Made before the program starts, so that its window can be closed the way a user closes it.
    BareWindowManager windowManager;
    ScopedTemporaryFolder scratch;
    ProgramFolders folders { scratch.getFolder() };
    std::map<juce::String, juce::String> extraEnvironment;

private:
    // Every JUCE assertion the program printed into its log fails the test (the log is read
    // before the next start writes it again, and at the end).
    void failForAssertionsInTheLog();

    std::vector<std::unique_ptr<ScopedAllowedAssertion>> allowedProgramAssertions;
};
} // namespace morva::test
