// libFuzzer target for the instrument's state restore: every input is handed to
// setStateInformation of a fresh processor, which must return, neither crash nor leave a fault
// behind, and save a state that reads back.

#include "tests/fuzz/RestoredStateChecks.h"
#include "tests/fuzz/ScratchUserFolders.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    morva::fuzz::useScratchUserFolders ("morva-state-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t) INT_MAX)
        return 0;

    // A fresh processor per input, so any finding replays from its input alone.
    ZLVSubforgeAudioProcessor processor;
    processor.setStateInformation (data, (int) size);

    const auto fault = morva::test::findRestoredStateFault (processor);
    if (fault.isNotEmpty())
    {
        std::fprintf (stderr, "Restored state fault: %s\n", fault.toRawUTF8());
        std::abort();
    }
    return 0;
}
