#include "tests/endtoend/JackServer.h"

#include <jack/jack.h>

#include <csignal>
#include <iostream>
#include <unistd.h>

namespace morva::test
{
JackServer::JackServer (const juce::File& logFile)
    : name ("morva-e2e-" + juce::String ((int) getpid())), log (logFile)
{
}

juce::String JackServer::start()
{
    // Synchronous: every client finishes its part of a cycle before the next one starts, however
    // late a busy machine makes it, so no client misses a cycle of what another played.
    const juce::StringArray command { "jackd", "--no-realtime", "--sync", "--timeout", "5000", "--name", name,
                                      "-d", "dummy", "--rate", juce::String ((int) sampleRate),
                                      "--period", juce::String (periodFrames), "--playback", "2", "--capture", "0" };
    if (! process.start (command, {}, log))
        return "jackd is not installed (Debian package jackd2).";

    // libjack reports every refused connection; while the server starts up, those are expected.
    jack_set_error_function ([] (const char*) {});
    const bool reachable = waitUntil (5000, [this] { return ! process.isRunning() || canConnect(); })
                        && process.isRunning();
    jack_set_error_function ([] (const char* message) { std::cerr << message << std::endl; });

    return reachable ? juce::String() : "jackd did not start: " + log.loadFileAsString();
}

void JackServer::stop (int signal)
{
    if (process.isRunning())
        kill (process.getPid(), signal);
    process.waitForExit (5000);
    process.stop();
}

bool JackServer::canConnect() const
{
    jack_status_t status {};
    auto* probe = jack_client_open ("morva-probe", (jack_options_t) (JackNoStartServer | JackServerName),
                                    &status, name.toRawUTF8());
    if (probe != nullptr)
        jack_client_close (probe);
    return probe != nullptr;
}
} // namespace morva::test
