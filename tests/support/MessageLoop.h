#pragma once

namespace morva::test
{
// Runs the message thread's queue for a while, as a host's event loop does between its own work,
// so timers, asynchronous updates and window repaints happen; with 0 it handles only what waits.
// Call it on the message thread.
void runMessageLoopFor (int milliseconds);
} // namespace morva::test
