#pragma once

#include "tests/endtoend/ChildProgram.h"

#include <juce_core/juce_core.h>

namespace morva::test
{
// A JACK server for this run alone: the dummy driver (no sound hardware, real-time pace) at
// 48 kHz with periods of 256 frames, a name no other run and no user's own server has, no
// real-time scheduling (so it starts for any user in any container), synchronous. Stopped when
// the object goes.
class JackServer
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int periodFrames = 256;

    explicit JackServer (const juce::File& logFile);

    // Empty once a client can connect; otherwise why the server is not there. It can be started
    // again after stop(), under the same name.
    juce::String start();

    // Ends the server with the signal (SIGTERM: a clean stop; SIGKILL: a crash) and waits for it.
    void stop (int signal);

    const juce::String& getName() const noexcept { return name; }

private:
    bool canConnect() const;

    juce::String name;
    juce::File log;
    ChildProgram process;
};
} // namespace morva::test
