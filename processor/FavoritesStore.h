#pragma once

#include <juce_core/juce_core.h>

// The user's favourite presets (preset ids), kept in step with one favourites file that every
// running instance shares. Each reload and toggle holds the per-user favourites lock for its
// whole file access, so no instance's change is lost. Message thread only.
class FavoritesStore
{
public:
    // Reads the file; creates nothing.
    FavoritesStore();

    // Replaces the list with the file's. Leaves the list alone when the lock cannot be had.
    void reload();

    // Adds the id to the file's current list, or removes it, and writes the list back; true when
    // the id is a favourite afterwards. An empty id is never a favourite and changes nothing. A
    // file that is there but does not read is first copied beside itself as
    // "favorites.xml.damaged-<date>-<time>"; when that copy fails, it is not written over and the
    // change lasts in this store only.
    bool toggle (const juce::String& id);

    // From memory only: may lag behind other instances until the next reload or toggle.
    bool isFavorite (const juce::String& id) const { return ids.contains (id); }

    // The favourite ids in file order, without duplicates or empty ids.
    const juce::StringArray& getIds() const noexcept { return ids; }

    // The favourites file; neither created nor checked here.
    static juce::File getFile();

    // The file whose lock guards every access to the favourites file. It lies beside that file
    // but is never the file itself, which each write replaces by renaming a temporary file.
    static juce::File getLockFile();

private:
    // Both only with the lock held. damaged, when given, is set when the file is there but does
    // not read (the list is then empty).
    static juce::StringArray load (bool* damaged = nullptr);
    static void save (const juce::StringArray& list);

    juce::StringArray ids;

    JUCE_DECLARE_NON_COPYABLE (FavoritesStore)
};
