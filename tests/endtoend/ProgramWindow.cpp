/*
 * Works one window of a running program from outside, with xdotool and scrot run as child
 * processes. waitUntilShown comes first, since it stores the window id that the bounds, the clicks
 * and the captures depend on. Clicks and captures both go through run, which waits for the command
 * to end and keeps the reason for a failure in lastProblem.
 */
#include "tests/endtoend/ProgramWindow.h"

#include "tests/endtoend/ChildProgram.h"

#include <sys/wait.h>

namespace morva::test
{
ProgramWindow::ProgramWindow (const BareWindowManager& manager, pid_t programPid, const juce::File& scratchFolder)
    : windowManager (manager), pid (programPid), scratch (scratchFolder)
{
}

bool ProgramWindow::waitUntilShown (int timeoutMs, const juce::Array<unsigned long>& known)
{
    // Zero stands for no window, and each call replaces the id found before, even when the wait
    // fails.
    window = windowManager.waitForShownWindowOf (pid, timeoutMs, known);
    return window != 0;
}

juce::Rectangle<int> ProgramWindow::getScreenBounds() const
{
    return window != 0 ? windowManager.getScreenBounds (window) : juce::Rectangle<int>();
}

bool ProgramWindow::run (const juce::StringArray& command)
{
    const auto log = scratch.getChildFile ("command.log");
    ChildProgram program;
    if (! program.start (command, {}, log))
    {
        lastProblem = command[0] + " is not installed";
        return false;
    }
    const auto status = program.waitForExit (10000);
    if (status.has_value() && WIFEXITED (*status) && WEXITSTATUS (*status) == 0)
    {
        lastProblem.clear();
        return true;
    }
    lastProblem = command.joinIntoString (" ") + ": "
                + (status.has_value() ? describeWaitStatus (*status) : juce::String ("still running after 10 s")) + "\n"
                + log.loadFileAsString();
    return false;
}

bool ProgramWindow::click (juce::Point<int> position)
{
    if (window == 0)
    {
        lastProblem = "no window";
        return false;
    }
    // Screen coordinates: without a window manager the window never moves under the pointer.
    // "--sync" waits for the pointer to move, so it first leaves a place it may already be at
    // (a window of an earlier start, clicked at the same point).
    const auto onScreen = getScreenBounds().getPosition() + position;
    // With the window at (100, 50), a click at (38, 15) aims at (138, 65): the pointer goes to
    // (139, 66) first, then to the target, and clicks there.
    return run ({ MORVA_XDOTOOL, "mousemove", juce::String (onScreen.x + 1), juce::String (onScreen.y + 1),
                  "mousemove", "--sync", juce::String (onScreen.x), juce::String (onScreen.y), "click", "1" });
}

juce::Image ProgramWindow::capture()
{
    const auto bounds = getScreenBounds();
    // The count starts again with each ProgramWindow, so a second one on the same scratch folder
    // reuses screen-1.png; "--overwrite" makes scrot replace the older picture.
    const auto file = scratch.getChildFile ("screen-" + juce::String (++captures) + ".png");
    if (bounds.isEmpty() || ! run ({ MORVA_SCROT, "--overwrite", file.getFullPathName() }))
        return {};

    const auto screen = juce::ImageFileFormat::loadFrom (file);
    if (! screen.isValid())
    {
        lastProblem = "scrot wrote no readable picture";
        return {};
    }
    // The picture shows the whole screen, so the window is cut out of it; the copy keeps the
    // result from holding on to the full screenshot's pixels.
    return screen.getClippedImage (bounds).createCopy();
}
} // namespace morva::test
