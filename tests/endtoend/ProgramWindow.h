#pragma once

#include "tests/endtoend/BareWindowManager.h"

#include <juce_graphics/juce_graphics.h>

#include <sys/types.h>

namespace morva::test
{
// A program's top-level window on the X server, used the way a user uses it: the pointer moved
// and clicked with xdotool, the screen photographed with scrot.
class ProgramWindow
{
public:
    // The screenshots go into scratchFolder.
    ProgramWindow (const BareWindowManager& windowManager, pid_t pid, const juce::File& scratchFolder);

    // Waits up to timeoutMs for the program to show its window, or a window other than those
    // given (one the program opens beside its window).
    bool waitUntilShown (int timeoutMs, const juce::Array<unsigned long>& known = {});

    unsigned long getWindow() const noexcept { return window; }
    pid_t getPid() const noexcept { return pid; }

    // The window on the screen; empty before it is shown and after it is gone.
    juce::Rectangle<int> getScreenBounds() const;

    // Moves the pointer to a position in the window and clicks the left button; false when
    // xdotool fails.
    bool click (juce::Point<int> positionInWindow);

    // The window as it is on the screen now; an invalid image when the screenshot fails.
    juce::Image capture();

    // Empty when the last command ran, else what went wrong.
    const juce::String& getLastProblem() const noexcept { return lastProblem; }

private:
    bool run (const juce::StringArray& command);

    const BareWindowManager& windowManager;
    pid_t pid;
    juce::File scratch;
    unsigned long window = 0;
    int captures = 0;
    juce::String lastProblem;
};
} // namespace morva::test
