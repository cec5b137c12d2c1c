#include "tests/endtoend/BareWindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace morva::test
{
BareWindowManager::BareWindowManager()
{
    display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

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

unsigned long BareWindowManager::findShownWindowOf (pid_t pid) const
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
        return 0;

    ::Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes (display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
            continue;

        Atom type = 0;
        int format = 0;
        unsigned long items = 0, remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty (display, children[i], processId, 0, 1, False, XA_CARDINAL, &type, &format,
                                &items, &remaining, &data) == Success && data != nullptr)
        {
            if (format == 32 && items == 1 && (pid_t) *reinterpret_cast<unsigned long*> (data) == pid)
                found = children[i];
            XFree (data);
        }
    }
    if (children != nullptr)
        XFree (children);
    return found;
}

bool BareWindowManager::closeWindowOf (pid_t pid, int timeoutMs)
{
    if (display == nullptr)
        return false;

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    ::Window window = 0;
    while ((window = findShownWindowOf (pid)) == 0)
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        juce::Thread::sleep (20);
    }

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) deleteWindow;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent (display, window, False, NoEventMask, &event);
    XFlush (display);
    return true;
}
} // namespace morva::test
