#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <optional>

namespace morva::test
{
// The standalone program's own user folders below a scratch folder, and the environment that
// points it at them: a program started with it reads and writes nothing of the user's.
class ProgramFolders
{
public:
    explicit ProgramFolders (const juce::File& root);

    juce::File home() const { return root.getChildFile ("home"); }
    juce::File data() const { return root.getChildFile ("data"); }
    juce::File config() const { return root.getChildFile ("config"); }

    // Where the program keeps its settings, and where older versions kept them.
    juce::File settingsFile() const { return config().getChildFile ("Zalvoro/MORVA/MORVA.settings"); }
    juce::File olderSettingsFile() const { return home().getChildFile (".config/MORVA.settings"); }

    // HOME and the XDG folders; no JACK server is started for the program.
    std::map<juce::String, juce::String> environment() const;

    // Renders the presets' zone files, seconds long, into the program's presets folder.
    bool renderPresets (const juce::StringArray& presetIds, double seconds, juce::String& problem) const;

private:
    juce::File root;
};

// The values of a settings file read the way the program reads it; nothing when it does not read.
std::optional<juce::StringPairArray> readSettings (const juce::File& settingsFile);

// The instrument's state in a settings file; null when it holds none that reads.
std::unique_ptr<juce::XmlElement> savedProcessorState (const juce::File& settingsFile);
} // namespace morva::test
