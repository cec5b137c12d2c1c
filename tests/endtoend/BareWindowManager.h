#pragma once

#include <juce_graphics/juce_graphics.h>

#include <sys/types.h>

struct _XDisplay;

namespace morva::test
{
// The little of a window manager that closing a program's window needs under a bare X server.
// A window manager makes the window-manager protocol atoms exist; JUCE looks them up without
// creating them when it starts, so this object must exist before the program does.
class BareWindowManager
{
public:
    // Connects to $DISPLAY, trying for up to 5 s; isConnected() is false when there is no X server.
    BareWindowManager();
    ~BareWindowManager();

    bool isConnected() const noexcept { return display != nullptr; }

    // Waits up to timeoutMs for a shown top-level window of the process and asks it to close,
    // as a window manager does when the user clicks its close button. False when none appears.
    bool closeWindowOf (pid_t pid, int timeoutMs);

    // Waits up to timeoutMs for a shown top-level window of the process other than those it
    // already knows of (a menu, a dialog); 0 when none appears.
    unsigned long waitForShownWindowOf (pid_t pid, int timeoutMs, const juce::Array<unsigned long>& known = {}) const;

    // Where the window lies on the screen; empty once it is gone.
    juce::Rectangle<int> getScreenBounds (unsigned long window) const;

private:
    unsigned long findShownWindowOf (pid_t pid, const juce::Array<unsigned long>& known) const;

    ::_XDisplay* display = nullptr;
    unsigned long protocols = 0, deleteWindow = 0, processId = 0;

    JUCE_DECLARE_NON_COPYABLE (BareWindowManager)
};
} // namespace morva::test
