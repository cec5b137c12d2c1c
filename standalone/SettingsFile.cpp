#include "standalone/SettingsFile.h"

#include "processor/ExternalXml.h"

namespace
{
// The names JUCE's PropertiesFile writes.
const juce::String fileTag { "PROPERTIES" };
const juce::String valueTag { "VALUE" };
const juce::String nameAttribute { "name" };
const juce::String valueAttribute { "val" };

// The text an XML value is kept as in memory, as JUCE's PropertySet keeps one.
juce::String valueText (const juce::XmlElement& value)
{
    return value.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

// The first free name of NAME.damaged, NAME.damaged-2, ...
juce::File placeAside (const juce::File& damaged)
{
    const auto base = damaged.getFileName() + ".damaged";
    auto aside = damaged.getSiblingFile (base);

    for (int n = 2; aside.exists() || aside.isSymbolicLink(); ++n)
        aside = damaged.getSiblingFile (base + "-" + juce::String (n));

    return aside;
}
} // namespace

SettingsFile::SettingsFile (const juce::File& f, const juce::File& olderFile)
    : file (f)
{
    if (file.exists() || ! olderFile.existsAsFile())
    {
        read (file);
        return;
    }

    read (olderFile);
    needsWriting = getAllProperties().size() > 0;
}

void SettingsFile::read (const juce::File& source)
{
    if (! source.exists())
        return;

    // A folder, an unreadable or empty file, a text ExternalXml refuses or another document.
    const auto document = source.isDirectory() ? nullptr : ExternalXml::parseFile (source);
    if (document == nullptr || ! document->getTagName().equalsIgnoreCase (fileTag))
    {
        moveAside (source);
        return;
    }

    // Tag names compared as PropertiesFile compares them, ignoring case.
    for (auto* value : document->getChildIterator())
    {
        const auto name = value->getStringAttribute (nameAttribute);
        if (! value->getTagName().equalsIgnoreCase (valueTag) || name.isEmpty())
            continue;

        const auto* xml = value->getFirstChildElement();
        getAllProperties().set (name, xml != nullptr ? valueText (*xml) : value->getStringAttribute (valueAttribute));
    }
}

void SettingsFile::moveAside (const juce::File& damaged)
{
    const auto aside = placeAside (damaged);
    readProblem = "the settings file " + damaged.getFullPathName() + " does not read; starting with default settings, ";
    readProblem += damaged.moveFileTo (aside) ? "the file is kept as " + aside.getFullPathName()
                                              : juce::String ("and the file could not be moved aside");
}

bool SettingsFile::saveIfNeeded()
{
    const juce::ScopedLock scopedLock (getLock());

    if (! needsWriting)
        return true;

    juce::XmlElement document (fileTag);
    const auto& values = getAllProperties();

    for (int i = 0; i < values.size(); ++i)
    {
        auto* value = document.createNewChildElement (valueTag);
        value->setAttribute (nameAttribute, values.getAllKeys()[i]);

        // A value that is an XML text is kept as an element, as PropertiesFile keeps it.
        const auto text = values.getAllValues()[i].toStdString();
        if (auto xml = ExternalXml::parse (text.data(), text.size()))
            value->addChildElement (xml.release());
        else
            value->setAttribute (valueAttribute, values.getAllValues()[i]);
    }

    // XmlElement::writeTo writes a temporary file, flushes it to the disk and renames it.
    if (file.isDirectory() || ! file.getParentDirectory().createDirectory() || ! document.writeTo (file, {}))
        return false;

    needsWriting = false;
    return true;
}

bool SettingsFile::needsToBeSaved() const
{
    const juce::ScopedLock scopedLock (getLock());
    return needsWriting;
}

void SettingsFile::propertyChanged()
{
    needsWriting = true;
}
