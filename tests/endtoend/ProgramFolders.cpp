/*
 * Sets up the scratch folders a program runs in and reads back what it saved there. The
 * environment and the preset rendering both use the same data folder, so presets rendered before a
 * start are where the program looks. savedProcessorState builds on readSettings: it takes one
 * value from the settings and unpacks the XML text inside it.
 */
#include "tests/endtoend/ProgramFolders.h"

#include "processor/ExternalXml.h"
#include "processor/PlatformFolders.h"
#include "tests/support/SampleGenerator.h"
#include "tests/support/TestFolders.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace morva::test
{
ProgramFolders::ProgramFolders (const juce::File& rootFolder)
    : root (rootFolder)
{
}

std::map<juce::String, juce::String> ProgramFolders::environment() const
{
    return {
        { "HOME", home().getFullPathName() },
        { "XDG_DATA_HOME", data().getFullPathName() },
        { "XDG_CONFIG_HOME", config().getFullPathName() },
        { "XDG_DATA_DIRS", root.getChildFile ("system-data").getFullPathName() },
        { "JACK_NO_START_SERVER", "1" },
    };
}

bool ProgramFolders::renderPresets (const juce::StringArray& presetIds, double seconds, juce::String& problem) const
{
    // The presets folder is looked up in this process, not in the program, so XDG_DATA_HOME has to
    // name the scratch data folder before the next line asks for it.
    const ScopedEnvironmentVariable dataHome ("XDG_DATA_HOME", data().getFullPathName());
    const auto presets = PlatformFolders::getPresetsFolderCandidates().getFirst();
    if (! presets.createDirectory())
    {
        problem = "cannot make " + presets.getFullPathName();
        return false;
    }

    juce::StringArray arguments { "--out", presets.getFullPathName(), "--seconds", juce::String (seconds) };
    for (const auto& id : presetIds)
        arguments.addArray ({ "--preset", id });

    const auto run = runSampleGenerator (arguments);
    problem = run.output;
    return run.exitCode == 0;
}

std::optional<juce::StringPairArray> readSettings (const juce::File& settingsFile)
{
    const auto document = ExternalXml::parseFile (settingsFile);
    if (document == nullptr || document->getTagName() != "PROPERTIES")
        return std::nullopt;

    juce::StringPairArray values;
    for (auto* value : document->getChildWithTagNameIterator ("VALUE"))
    {
        // A value is either a nested element, as audioSetup is, or plain text in "val"; an element
        // becomes one line of XML text, so callers get strings in both cases.
        const auto* xml = value->getFirstChildElement();
        values.set (value->getStringAttribute ("name"),
                    xml != nullptr ? xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                   : value->getStringAttribute ("val"));
    }
    return values;
}

std::unique_ptr<juce::XmlElement> savedProcessorState (const juce::File& settingsFile)
{
    const auto values = readSettings (settingsFile);
    juce::MemoryBlock data;
    // The first 8 bytes are the header, so a block of 8 or fewer holds no text; this check also
    // keeps the reads below inside the block.
    if (! values.has_value() || ! data.fromBase64Encoding ((*values)["filterState"]) || data.getSize() <= 8)
        return {};

    // A state block: "VC2!", the text's length, the text.
    const auto* bytes = static_cast<const char*> (data.getData());
    // Bytes 4 to 7 hold the length. It comes from the file, so it is checked against what follows
    // the header: a block of 20 bytes allows at most 12.
    const auto length = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (std::memcmp (bytes, "VC2!", 4) != 0 || length > data.getSize() - 8)
        return {};
    return ExternalXml::parse (bytes + 8, length);
}
} // namespace morva::test
