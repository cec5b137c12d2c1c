#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace morva::test
{
// Guards one step that must finish: when the watchdog is still alive after its limit, it names
// the step and ends the test run with a failure, so a step that never returns fails the suite
// instead of hanging it.
class Watchdog
{
public:
    explicit Watchdog (juce::String step, std::chrono::seconds limit = std::chrono::seconds (20));
    ~Watchdog();

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (Watchdog)
};
} // namespace morva::test
