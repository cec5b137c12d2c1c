#include "tests/support/MessageLoop.h"

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own Linux plug-in message thread runs the queue through this function; the public
// runDispatchLoopUntil exists only in builds that permit modal loops.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace morva::test
{
void runMessageLoopFor (int milliseconds)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, milliseconds);
    // Past the time, what is already waiting is still handled (within reason).
    const auto drainLimit = deadline + 200;
    for (;;)
    {
        const bool dispatched = juce::dispatchNextMessageOnSystemQueue (true);
        const auto now = juce::Time::getMillisecondCounter();
        if ((now >= deadline && ! dispatched) || now >= drainLimit)
            return;
        if (! dispatched)
            juce::Thread::sleep (1);
    }
}
} // namespace morva::test
