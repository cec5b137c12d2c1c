/*
 * Binds libjack at run time: the constructor opens the library and fills the function pointers,
 * and the destructor gives the handle back.
 */
#include "standalone/JackLibrary.h"

#include <dlfcn.h>
#include <type_traits>

JackLibrary::JackLibrary()
{
    handle = dlopen ("libjack.so.0", RTLD_LAZY | RTLD_LOCAL);

    if (handle == nullptr)
        return;

    const auto find = [this] (auto& function, const char* name)
    {
        function = reinterpret_cast<std::remove_reference_t<decltype (function)>> (dlsym (handle, name));
        return function != nullptr;
    };

    // The chain stops at the first name that is not found: the pointers after it stay null and
    // loaded stays false, so callers test isLoaded() before calling through any of them.
    loaded = find (clientOpen, "jack_client_open") && find (clientClose, "jack_client_close")
          && find (portRegister, "jack_port_register") && find (setProcessCallback, "jack_set_process_callback")
          && find (onShutdown, "jack_on_shutdown") && find (activate, "jack_activate")
          && find (getSampleRate, "jack_get_sample_rate") && find (portGetBuffer, "jack_port_get_buffer")
          && find (midiGetEventCount, "jack_midi_get_event_count") && find (midiEventGet, "jack_midi_event_get")
          && find (setErrorFunction, "jack_set_error_function") && find (setInfoFunction, "jack_set_info_function");
}

JackLibrary::~JackLibrary()
{
    if (handle != nullptr)
        dlclose (handle);
}

void JackLibrary::silenceMessages() const
{
    if (! loaded)
        return;

    // Empty handlers rather than null ones; the lambdas capture nothing, so they convert to plain
    // C function pointers.
    setErrorFunction ([] (const char*) {});
    setInfoFunction ([] (const char*) {});
}
