// The sanitizers' settings for an executable of a sanitizer build; the runtime asks for them
// before main.

extern "C"
{
// Every finding ends the process with a failure, but for the places the suppression files name.
__attribute__ ((visibility ("default"), used)) const char* __asan_default_options()
{
    return "abort_on_error=0:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1";
}

__attribute__ ((visibility ("default"), used)) const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1:suppressions=" MORVA_UNDEFINED_SUPPRESSIONS;
}

// Leaks that lie wholly inside system libraries, named one by one in the file.
__attribute__ ((visibility ("default"), used)) const char* __lsan_default_options()
{
    return "suppressions=" MORVA_LEAK_SUPPRESSIONS ":print_suppressions=0";
}
}
