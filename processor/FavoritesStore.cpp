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

    auto list = load();
    const bool nowFavorite = toggleIn (list, id);
    save (list);
    ids = list;
    return nowFavorite;
}

juce::File FavoritesStore::getFile() { return PlatformFolders::getFavoritesFile(); }

juce::File FavoritesStore::getLockFile() { return getFile().getSiblingFile ("favorites.lock"); }

juce::StringArray FavoritesStore::load()
{
    juce::StringArray list;
    const auto file = getFile();

    if (! file.existsAsFile())
        return list;

    const auto root = ExternalXml::parseFile (file);

    if (root == nullptr)
        return list;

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
