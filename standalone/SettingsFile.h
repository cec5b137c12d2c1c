#pragma once

#include <juce_core/juce_core.h>

// The standalone program's settings: its audio and MIDI setup, the instrument's state and the
// window's place. The file has the form JUCE's PropertiesFile gives it (a PROPERTIES document of
// VALUE elements, each holding its text in "val" or an XML value as its child), so a file that an
// older version wrote reads as it always did. Unlike PropertiesFile it reads the file through
// ExternalXml, and a file that does not read never stops the program: the program starts with
// defaults, and the file is moved aside as NAME.damaged (NAME.damaged-2, ... when that exists).
class SettingsFile : public juce::PropertySet
{
public:
    // Reads file, or olderFile when only that exists; the values of an older file count as
    // unsaved, so the first save writes them to the new place (the older file stays as it is).
    SettingsFile (const juce::File& file, const juce::File& olderFile);

    // One line for the user when the file that was read does not read as settings: what it is,
    // and where it went; empty otherwise.
    const juce::String& getReadProblem() const noexcept { return readProblem; }

    // Writes the values when they changed since the last save (or were read from the older
    // file): into a temporary file beside the target, flushed to the disk and renamed over it, so
    // a kill mid-save leaves the previous file whole. False when it could not be written, and the
    // values stay unsaved.
    bool saveIfNeeded();

    bool needsToBeSaved() const;
    const juce::File& getFile() const noexcept { return file; }

private:
    void propertyChanged() override;
    void read (const juce::File& source);
    void moveAside (const juce::File& damaged);

    juce::File file;
    bool needsWriting = false;
    juce::String readProblem;
};
