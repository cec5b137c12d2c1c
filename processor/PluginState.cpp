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
const juce::Identifier uiScale { "uiScale" };
const juce::Identifier uiDarkMode { "uiDarkMode" };
const juce::Identifier uiTooltipsEnabled { "uiTooltipsEnabled" };
const juce::Identifier keepParamsOnPresetChange { "keepParamsOnPresetChange" };
const juce::Identifier sidechainPointsMode { "sidechainPointsMode" };
const juce::Identifier sidechainControlPoints { "sidechainControlPoints" };
const juce::Identifier fxOrder { "fxOrder" };
const juce::Identifier fxCardPresent { "fxCardPresent" };
const juce::Identifier sidechainCustomCurve { "sidechainCustomCurve" };
// Older versions saved a sample file path instead of a preset id.
const juce::Identifier samplePath { "samplePath" };
} // namespace Attr

// Older versions had a "shapeAmount" parameter that became the filter cutoff (normalised).
const juce::String legacyCutoffParameterId { "shapeAmount" };
const juce::String parameterTag { "PARAM" };

std::optional<double> findLegacyCutoff (const juce::XmlElement& root)
{
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (parameterTag) && child->getStringAttribute ("id") == legacyCutoffParameterId)
            return child->getDoubleAttribute ("value", 0.5);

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
    xml->setAttribute (Attr::uiScale, (double) uiScale);
    xml->setAttribute (Attr::uiDarkMode, uiDarkMode ? 1 : 0);
    xml->setAttribute (Attr::uiTooltipsEnabled, uiTooltipsEnabled ? 1 : 0);
    xml->setAttribute (Attr::keepParamsOnPresetChange, keepParamsOnPresetChange ? 1 : 0);
    xml->setAttribute (Attr::sidechainPointsMode, sidechainPointsMode ? 1 : 0);
    xml->setAttribute (Attr::sidechainControlPoints, StateAttributes::formatControlPoints (sidechainControlPoints));

    StateAttributes::FxOrder order {};
    for (size_t slot = 0; slot < order.size(); ++slot)
        order[slot] = fxOrder[slot].load (std::memory_order_relaxed);
    xml->setAttribute (Attr::fxOrder, StateAttributes::formatFxOrder (order));
    xml->setAttribute (Attr::fxCardPresent, StateAttributes::formatCardFlags (fxCardPresent));

    StateAttributes::CustomCurve curve {};
    for (size_t i = 0; i < curve.size(); ++i)
        curve[i] = sidechainDucker.getCurveValue ((int) i);
    xml->setAttribute (Attr::sidechainCustomCurve, StateAttributes::formatCustomCurve (curve));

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
        auto restored = juce::ValueTree::fromXml (*xml);
        StateAttributes::replaceNonFiniteParameterValues (restored, apvts);
        apvts.replaceState (restored);
    }

    if (legacyCutoff.has_value())
    {
        if (auto* cutoff = apvts.getParameter (ParamIDs::filterCutoff))
        {
            const auto normalised = std::isfinite (*legacyCutoff) ? (float) juce::jlimit (0.0, 1.0, *legacyCutoff)
                                                                   : cutoff->getDefaultValue();
            cutoff->setValue (normalised);
            cutoff->sendValueChangedMessageToListeners (normalised);
        }
    }

    restorePresetFromState (xml->getStringAttribute (Attr::presetId), xml->getStringAttribute (Attr::samplePath));
    zoneSet.newest().setLooping (xml->getBoolAttribute (Attr::sampleLoop, false));

    uiScale = StateAttributes::readUiScale (*xml, Attr::uiScale, StateAttributes::defaultUiScale);
    uiDarkMode = xml->getBoolAttribute (Attr::uiDarkMode, false);
    uiTooltipsEnabled = xml->getBoolAttribute (Attr::uiTooltipsEnabled, true);
    keepParamsOnPresetChange = xml->getBoolAttribute (Attr::keepParamsOnPresetChange, false);
    sidechainPointsMode = xml->getBoolAttribute (Attr::sidechainPointsMode, false);

    if (const auto points = StateAttributes::parseControlPoints (xml->getStringAttribute (Attr::sidechainControlPoints)))
        sidechainControlPoints = *points;

    const auto order = StateAttributes::parseFxOrder (xml->getStringAttribute (Attr::fxOrder))
                           .value_or (StateAttributes::defaultFxOrder);
    for (size_t slot = 0; slot < order.size(); ++slot)
        fxOrder[slot].store (order[slot], std::memory_order_relaxed);

    if (const auto flags = StateAttributes::parseCardFlags (xml->getStringAttribute (Attr::fxCardPresent)))
    {
        fxCardPresent = *flags;
    }
    else
    {
        for (int type = 0; type < numFxTypes; ++type)
            fxCardPresent[(size_t) type] = apvts.getRawParameterValue (enabledParameterIdForFxType ((FxType) type))->load() > 0.5f;
    }

    if (const auto curve = StateAttributes::parseCustomCurve (xml->getStringAttribute (Attr::sidechainCustomCurve)))
        for (size_t i = 0; i < curve->size(); ++i)
            sidechainDucker.setCurveValue ((int) i, (*curve)[i]);

    darkModeEnabled.store (uiDarkMode, std::memory_order_relaxed);
}

void ZLVSubforgeAudioProcessor::restorePresetFromState (const juce::String& presetId, const juce::String& legacySamplePath)
{
    if (presetId.isNotEmpty())
    {
        // Remembered for the next save, so that opening and saving a project on a machine
        // without this preset does not lose it; currentPresetId keeps naming what sounds.
        unavailablePresetId = loadPreset (presetId, false) ? juce::String() : presetId;
        return;
    }

    unavailablePresetId.clear();

    if (legacySamplePath.isEmpty())
        return;

    const auto fileName = legacySamplePath.fromLastOccurrenceOf ("\\", false, false);
    if (const auto* entry = presetLibrary.findUniqueBySampleName (fileName))
        loadPreset (entry->id, false);
}
