#include "processor/FavoritesStore.h"

#include "processor/ExternalXml.h"
#include "processor/PlatformFolders.h"
#include "processor/ScopedFileLock.h"

namespace
{
const char* const rootTag = "MORVA_FAVORITES";
const char* const favoriteTag = "Favorite";
const char* const idAttribute = "id";

// JUCE gives up on the whole path when another process creates one of its parent folders at the
// same moment (mkdir answers "exists"); each further try gets at least one level further.
void createFolder (const juce::File& folder)
{
    for (int attempt = 0; attempt < 32 && ! folder.isDirectory(); ++attempt)
        folder.createDirectory();
}

// A copy of a favourites file that did not read, beside it under a name that says so and when:
// "favorites.xml.damaged-20240131-154502" (with "-2" and on where that name is taken). False
// when no copy could be made.
bool keepDamagedFile (const juce::File& file)
{
    const auto stem = file.getFileName() + ".damaged-" + juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
    auto copy = file.getSiblingFile (stem);
    for (int n = 2; copy.exists(); ++n)
        copy = file.getSiblingFile (stem + "-" + juce::String (n));
    return file.copyFileTo (copy);
}

// Adds the id or removes it; true when it is a favourite afterwards.
bool toggleIn (juce::StringArray& list, const juce::String& id)
{
    const bool nowFavorite = ! list.contains (id);
    if (nowFavorite)
        list.add (id);
    else
        list.removeString (id);
    return nowFavorite;
}
} // namespace

FavoritesStore::FavoritesStore() { reload(); }

void FavoritesStore::reload()
{
    // With no folder there is no file to read, and the lock file must not be created.
    if (! getFile().getParentDirectory().isDirectory())
    {
        ids.clear();
        return;
    }

    const ScopedFileLock lock (getLockFile());

    if (lock.isLocked())
        ids = load();
}

bool FavoritesStore::toggle (const juce::String& id)
{
    if (id.isEmpty())
        return false;

    const auto folder = getFile().getParentDirectory();
    createFolder (folder);

    // Without its folder there is no file to share and no lock to take: the change then lasts in
    // this store until its next reload.
    if (! folder.isDirectory())
        return toggleIn (ids, id);

    const ScopedFileLock lock (getLockFile());

    if (! lock.isLocked())
        return isFavorite (id);

    bool damaged = false;
    auto list = load (&damaged);
    const bool nowFavorite = toggleIn (list, id);
    // The user's earlier favourites may still be in a file that does not read: it is kept before
    // anything is written over it, and left alone when it cannot be.
    if (! damaged || keepDamagedFile (getFile()))
        save (list);
    ids = list;
    return nowFavorite;
}

juce::File FavoritesStore::getFile() { return PlatformFolders::getFavoritesFile(); }

juce::File FavoritesStore::getLockFile() { return getFile().getSiblingFile ("favorites.lock"); }

juce::StringArray FavoritesStore::load (bool* damaged)
{
    juce::StringArray list;
    const auto file = getFile();

    if (! file.existsAsFile())
        return list;

    const auto root = ExternalXml::parseFile (file);

    if (root == nullptr)
    {
        if (damaged != nullptr)
            *damaged = true;
        return list;
    }

    for (const auto* child : root->getChildIterator())
    {
        // Tag names match ignoring case, as files written by hand may differ.
        if (! child->getTagName().equalsIgnoreCase (favoriteTag))
            continue;

        const auto id = child->getStringAttribute (idAttribute);

        if (id.isNotEmpty() && ! list.contains (id))
            list.add (id);
    }

    return list;
}

void FavoritesStore::save (const juce::StringArray& list)
{
    juce::XmlElement root (rootTag);

    for (const auto& id : list)
        root.createNewChildElement (favoriteTag)->setAttribute (idAttribute, id);

    const auto file = getFile();
    createFolder (file.getParentDirectory());
    root.writeTo (file, {});
}
