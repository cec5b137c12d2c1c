// libFuzzer target for the favourites file: every input becomes the file a fresh store reads.
// The read must return with distinct, non-empty ids, and a toggle must write a file that the
// next store reads back as exactly that list with the toggled id added or removed.

#include "processor/FavoritesStore.h"
#include "tests/fuzz/ScratchUserFolders.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
[[noreturn]] void fail (const char* what, const juce::StringArray& ids)
{
    std::fprintf (stderr, "Favourites fault: %s (%s)\n", what, ids.joinIntoString ("|").toRawUTF8());
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    morva::fuzz::useScratchUserFolders ("morva-favorites-fuzz");
    if (! FavoritesStore::getFile().getParentDirectory().createDirectory())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (! FavoritesStore::getFile().replaceWithData (data, size))
        std::abort();

    FavoritesStore store;
    auto expected = store.getIds();
    for (int i = 0; i < expected.size(); ++i)
        if (expected[i].isEmpty() || expected.indexOf (expected[i]) != i)
            fail ("an empty or repeated id was read", expected);

    // A fixed id that an input can hold too, so both ways of a toggle are reached.
    const juce::String toggled ("ps_017e29f5");
    if (store.toggle (toggled))
        expected.add (toggled);
    else
        expected.removeString (toggled);

    const FavoritesStore reread;
    if (reread.getIds() != expected)
        fail ("the written file does not read back as the list", reread.getIds());
    return 0;
}
