#pragma once

#include <jack/jack.h>
#include <jack/midiport.h>

// libjack's functions, looked up at run time, so the program starts where libjack is missing.
// It is the library JUCE's JACK device loads: opening it again only counts one more user, and
// both share libjack's one set of clients.
struct JackLibrary
{
    JackLibrary();
    ~JackLibrary();

    // True when libjack was found with every function below.
    bool isLoaded() const noexcept { return loaded; }

    // Keeps libjack from printing its errors and notices to the standard error, as JUCE's JACK
    // device does once it has a client: tries to reach a server that is not there print several
    // lines each.
    void silenceMessages() const;

    void* handle = nullptr;
    bool loaded = false;
    decltype (&::jack_client_open) clientOpen = nullptr;
    decltype (&::jack_client_close) clientClose = nullptr;
    decltype (&::jack_port_register) portRegister = nullptr;
    decltype (&::jack_set_process_callback) setProcessCallback = nullptr;
    decltype (&::jack_on_shutdown) onShutdown = nullptr;
    decltype (&::jack_activate) activate = nullptr;
    decltype (&::jack_get_sample_rate) getSampleRate = nullptr;
    decltype (&::jack_port_get_buffer) portGetBuffer = nullptr;
    decltype (&::jack_midi_get_event_count) midiGetEventCount = nullptr;
    decltype (&::jack_midi_event_get) midiEventGet = nullptr;
    decltype (&::jack_set_error_function) setErrorFunction = nullptr;
    decltype (&::jack_set_info_function) setInfoFunction = nullptr;

    JackLibrary (const JackLibrary&) = delete;
    JackLibrary& operator= (const JackLibrary&) = delete;
};
