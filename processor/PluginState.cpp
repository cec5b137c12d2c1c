/*
 * Writes the processor's state into the host's memory block and rebuilds the processor from one.
 * Saving turns the parameter tree into XML and hangs the preset id, UI settings, effect order and
 * ducking curve on its root as attributes. Restoring replaces the parameter tree, loads the preset
 * and reads the attributes back; a missing or malformed one falls back to a default or leaves the
 * current value alone. The order of a restore matters, since later steps overwrite or read what
 * earlier ones put in place.
 */
#include "processor/PluginProcessor.h"

#include "processor/DarkMode.h"
#include "processor/ParamIDs.h"
#include "processor/StateAttributes.h"

#include <cmath>

namespace
{
namespace Attr
{
const juce::Identifier presetId { "presetId" };
const juce::Identifier sampleLoop { "sampleLoop" };
const juce::Identifier uiTooltipsEnabled { "uiTooltipsEnabled" };
const juce::Identifier keepParamsOnPresetChange { "keepParamsOnPresetChange" };
// Older versions saved a sample file path instead of a preset id.
const juce::Identifier samplePath { "samplePath" };
} // namespace Attr

// Older versions had a "shapeAmount" parameter that became the filter cutoff (normalised).
const juce::String legacyCutoffParameterId { "shapeAmount" };
const juce::String parameterTag { "PARAM" };

// Takes the first matching child. No such child gives an empty optional, a child without a value
// counts as 0.5, and the number itself can still be NaN or out of range, which the caller has to
// settle.
std::optional<double> findLegacyCutoff (const juce::XmlElement& root)
{
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (parameterTag) && child->getStringAttribute ("id") == legacyCutoffParameterId)
            return child->hasAttribute ("value") ? StateAttributes::readNumber (child->getStringAttribute ("value"))
                                                 : 0.5;

    return std::nullopt;
}
} // namespace

void ZLVSubforgeAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto xml = apvts.copyState().createXml();
    if (xml == nullptr)
        return;

    const auto& rootZone = zoneSet.newest().zones[BasslineZoneSet::rootZoneIndex];
    // A preset that did not load on this machine stays the project's choice until another loads.
    if (unavailablePresetId.isNotEmpty())
        xml->setAttribute (Attr::presetId, unavailablePresetId);
    else if (rootZone.hasSamples() && currentPresetId.isNotEmpty())
        xml->setAttribute (Attr::presetId, currentPresetId);

    xml->setAttribute (Attr::sampleLoop, rootZone.isLooping() ? 1 : 0);
    xml->setAttribute (StateAttributes::Names::uiScale, (double) uiScale);
    xml->setAttribute (StateAttributes::Names::uiDarkMode, uiDarkMode ? 1 : 0);
    xml->setAttribute (Attr::uiTooltipsEnabled, uiTooltipsEnabled ? 1 : 0);
    xml->setAttribute (Attr::keepParamsOnPresetChange, keepParamsOnPresetChange ? 1 : 0);
    xml->setAttribute (StateAttributes::Names::sidechainPointsMode, sidechainPointsMode ? 1 : 0);
    xml->setAttribute (StateAttributes::Names::sidechainControlPoints, StateAttributes::formatControlPoints (sidechainControlPoints));

    xml->setAttribute (StateAttributes::Names::fxOrder, StateAttributes::formatFxOrder (StateAttributes::loadFxOrder (fxOrder)));
    xml->setAttribute (StateAttributes::Names::fxCardPresent, StateAttributes::formatCardFlags (fxCardPresent));

    // Points and curve are both saved: a restore sets each from its own attribute and never works
    // one out from the other.
    xml->setAttribute (StateAttributes::Names::sidechainCustomCurve,
                       StateAttributes::formatCustomCurve (StateAttributes::loadCustomCurve (sidechainDucker)));

    copyXmlToBinary (*xml, destData);
}

void ZLVSubforgeAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = StateAttributes::readStateXml (data, sizeInBytes);
    if (xml == nullptr)
        return;

    const auto legacyCutoff = findLegacyCutoff (*xml);

    if (xml->getTagName().equalsIgnoreCase (apvts.state.getType().toString()))
    {
        auto restored = StateAttributes::parameterTreeOf (*xml);
        // Has to come before replaceState, which passes the tree's values on to the parameters.
        StateAttributes::replaceNonFiniteParameterValues (restored, apvts);
        apvts.replaceState (restored);
    }

    // Applied after replaceState, which would otherwise put the tree's cutoff over it. The old
    // value is already on the 0..1 scale: 1.7 becomes 1.0, while NaN or infinity becomes the
    // parameter's default.
    if (legacyCutoff.has_value())
    {
        if (auto* cutoff = apvts.getParameter (ParamIDs::filterCutoff))
        {
            const auto normalised = std::isfinite (*legacyCutoff) ? (float) juce::jlimit (0.0, 1.0, *legacyCutoff)
                                                                   : cutoff->getDefaultValue();
            // setValue alone does not notify listeners; the message lets the tree's raw value and
            // the host follow.
            cutoff->setValue (normalised);
            cutoff->sendValueChangedMessageToListeners (normalised);
        }
    }

    // The preset comes first, because a successful load publishes a new zone set and the loop flag
    // must land on that one.
    restorePresetFromState (xml->getStringAttribute (Attr::presetId), xml->getStringAttribute (Attr::samplePath));
    zoneSet.newest().setLooping (xml->getBoolAttribute (Attr::sampleLoop, false));

    uiScale = StateAttributes::readUiScale (*xml, StateAttributes::Names::uiScale, StateAttributes::defaultUiScale);
    uiDarkMode = xml->getBoolAttribute (StateAttributes::Names::uiDarkMode, false);
    uiTooltipsEnabled = xml->getBoolAttribute (Attr::uiTooltipsEnabled, true);
    keepParamsOnPresetChange = xml->getBoolAttribute (Attr::keepParamsOnPresetChange, false);
    sidechainPointsMode = xml->getBoolAttribute (StateAttributes::Names::sidechainPointsMode, false);

    if (const auto points = StateAttributes::parseControlPoints (xml->getStringAttribute (StateAttributes::Names::sidechainControlPoints)))
        sidechainControlPoints = *points;

    StateAttributes::storeFxOrder (fxOrder, StateAttributes::parseFxOrder (xml->getStringAttribute (StateAttributes::Names::fxOrder))
                                                .value_or (StateAttributes::defaultFxOrder));

    // Without usable flags, an effect's card counts as present when its switch is on, so the
    // parameters must be restored by now.
    if (const auto flags = StateAttributes::parseCardFlags (xml->getStringAttribute (StateAttributes::Names::fxCardPresent)))
        fxCardPresent = *flags;
    else
        fxCardPresent = StateAttributes::cardFlagsFromSwitches (apvts);

    if (const auto curve = StateAttributes::parseCustomCurve (xml->getStringAttribute (StateAttributes::Names::sidechainCustomCurve)))
        sidechainDucker.setCurve (curve->data());

    darkModeEnabled.store (uiDarkMode, std::memory_order_relaxed);
}

// A preset id takes precedence over a sample path, and both loads pass false to keep the
// parameters just restored. When a load fails or neither names a preset, the zones already loaded
// stay in use.
void ZLVSubforgeAudioProcessor::restorePresetFromState (const juce::String& presetId, const juce::String& legacySamplePath)
{
    if (presetId.isNotEmpty())
    {
        // Remembered for the next save, so that opening and saving a project on a machine
        // without this preset does not lose it; currentPresetId keeps naming what sounds.
        unavailablePresetId = loadPreset (presetId, false) ? juce::String() : presetId;
        return;
    }

    // Without this, a save would write back an id remembered from an earlier restore.
    unavailablePresetId.clear();

    if (legacySamplePath.isEmpty())
        return;

    // Keeps what follows the last backslash: "D:\Bass\Sub.wav" gives "Sub.wav", and text without a
    // backslash stays whole. A name that several presets share finds none.
    const auto fileName = legacySamplePath.fromLastOccurrenceOf ("\\", false, false);
    if (const auto* entry = presetLibrary.findUniqueBySampleName (fileName))
        loadPreset (entry->id, false);
}
