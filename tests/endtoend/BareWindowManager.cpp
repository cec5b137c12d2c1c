/*
 * Finds, measures and closes the window of another process by talking to the X server through
 * Xlib. The constructor opens the connection and looks up the atoms that the other methods use; if
 * it fails, display stays null and the public calls report no window. Windows are sought only
 * among the root's direct children, so a window manager that puts them inside its own frames would
 * hide them from the search.
 */
#include "tests/endtoend/BareWindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace morva::test
{
namespace
{
// A window that the program has just destroyed makes a query fail; Xlib's default handler would
// end the test for it, where the query's own failure says enough.
int ignoreXError (::Display*, XErrorEvent*) { return 0; }
} // namespace

BareWindowManager::BareWindowManager()
{
    // A busy X server can refuse a connection for a moment after many short ones (screenshots).
    for (int attempt = 0; attempt < 50 && display == nullptr; ++attempt)
    {
        if (attempt > 0)
            juce::Thread::sleep (100);
        display = XOpenDisplay (nullptr);
    }
    if (display == nullptr)
        return;

    // The handler belongs to the whole process, not to this one connection.
    XSetErrorHandler (ignoreXError);

    protocols = XInternAtom (display, "WM_PROTOCOLS", False);
    deleteWindow = XInternAtom (display, "WM_DELETE_WINDOW", False);
    processId = XInternAtom (display, "_NET_WM_PID", False);
    XSync (display, False);
}

BareWindowManager::~BareWindowManager()
{
    if (display != nullptr)
        XCloseDisplay (display);
}

// Needs an open display, which waitForShownWindowOf checks first. Windows in known are passed
// over, so a caller can find a new window while earlier ones are still open.
unsigned long BareWindowManager::findShownWindowOf (pid_t pid, const juce::Array<unsigned long>& known) const
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
        return 0;

    ::Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        XWindowAttributes attributes;
        if (known.contains (children[i]) || XGetWindowAttributes (display, children[i], &attributes) == 0
            || attributes.map_state != IsViewable)
            continue;

        Atom type = 0;
        int format = 0;
        unsigned long items = 0, remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty (display, children[i], processId, 0, 1, False, XA_CARDINAL, &type, &format,
                                &items, &remaining, &data) == Success && data != nullptr)
        {
            // Xlib hands over 32-bit items as an array of long, 8 bytes each on 64-bit Linux, so
            // the cast must be to unsigned long and not to a 32-bit type.
            if (format == 32 && items == 1 && (pid_t) *reinterpret_cast<unsigned long*> (data) == pid)
                found = children[i];
            XFree (data);
        }
    }
    if (children != nullptr)
        XFree (children);
    return found;
}

// Looks once before checking the deadline, so a timeout of 0 still finds a window that is already
// shown. Returns 0 on timeout.
unsigned long BareWindowManager::waitForShownWindowOf (pid_t pid, int timeoutMs, const juce::Array<unsigned long>& known) const
{
    if (display == nullptr)
        return 0;

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    ::Window window = 0;
    while ((window = findShownWindowOf (pid, known)) == 0)
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return 0;
        juce::Thread::sleep (20);
    }
    return window;
}

juce::Rectangle<int> BareWindowManager::getScreenBounds (unsigned long window) const
{
    XWindowAttributes attributes;
    if (display == nullptr || XGetWindowAttributes (display, window, &attributes) == 0)
        return {};

    int x = 0, y = 0;
    ::Window child = 0;
    // The attributes give a position relative to the parent, so the window's own corner is
    // translated to the root's coordinates instead.
    XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
    return { x, y, attributes.width, attributes.height };
}

// Asks the program to close its window, as a close button would, so its own shutdown code runs.
// True means that the request was sent, not that the window has gone.
bool BareWindowManager::closeWindowOf (pid_t pid, int timeoutMs)
{
    const auto window = waitForShownWindowOf (pid, timeoutMs);
    if (window == 0)
        return false;

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) deleteWindow;
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent (display, window, False, NoEventMask, &event);
    // Xlib buffers requests, so without the flush the message could wait here until some later
    // call.
    XFlush (display);
    return true;
}
} // namespace morva::test
