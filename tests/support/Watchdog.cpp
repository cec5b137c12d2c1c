/*
 * A background thread sleeps on a condition variable until the destructor sets the flag and wakes
 * it, or the limit passes and it ends the process.
 */
#include "tests/support/Watchdog.h"

#include <cstdio>
#include <cstdlib>

namespace morva::test
{
Watchdog::Watchdog (juce::String step, std::chrono::seconds limit)
    : thread ([this, step, limit] {
          std::unique_lock<std::mutex> lock (mutex);
          if (finished.wait_for (lock, limit, [this] { return done; }))
              return;
          std::fprintf (stderr, "Watchdog: \"%s\" did not finish within %d s\n", step.toRawUTF8(), (int) limit.count());
          std::fflush (stderr);
          // Skips static destructors, which might themselves block on the stuck step.
          std::_Exit (EXIT_FAILURE);
      })
{
}

Watchdog::~Watchdog()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        done = true;
    }
    finished.notify_one();
    thread.join();
}
} // namespace morva::test
