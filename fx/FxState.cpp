#include "fx/FxProcessor.h"

#include "processor/PluginProcessor.h"
#include "processor/StateAttributes.h"

#include <cmath>

namespace
{
const juce::Identifier uiScaleAttribute { "uiScale" };
} // namespace

void ZLVMorvaFxAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto xml = apvts.copyState().createXml();
    if (xml == nullptr)
        return;

    StateAttributes::FxOrder order {};
    for (size_t slot = 0; slot < order.size(); ++slot)
        order[slot] = fxOrder[slot].load (std::memory_order_relaxed);

    StateAttributes::CustomCurve curve {};
    for (int i = 0; i < SidechainDucker::curveSize; ++i)
        curve[(size_t) i] = sidechainDucker.getCurveValue (i);

    xml->setAttribute (uiScaleAttribute, (double) uiScale);
    xml->setAttribute ("uiDarkMode", uiDarkMode ? 1 : 0);
    xml->setAttribute ("fxOrder", StateAttributes::formatFxOrder (order));
    xml->setAttribute ("fxCardPresent", StateAttributes::formatCardFlags (fxCardPresent));
    xml->setAttribute ("sidechainPointsMode", sidechainPointsMode ? 1 : 0);
    xml->setAttribute ("sidechainControlPoints", StateAttributes::formatControlPoints (sidechainControlPoints));
    xml->setAttribute ("sidechainCustomCurve", StateAttributes::formatCustomCurve (curve));
    copyXmlToBinary (*xml, destData);
}

void ZLVMorvaFxAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = StateAttributes::readStateXml (data, sizeInBytes);
    if (xml == nullptr)
        return;

    if (xml->hasTagName (apvts.state.getType()))
    {
        auto state = juce::ValueTree::fromXml (*xml);
        StateAttributes::replaceNonFiniteParameterValues (state, apvts);
        apvts.replaceState (state);
    }

    // Unlike the instrument, a missing or unusable scale or theme keeps what the editor shows now.
    if (xml->hasAttribute (uiScaleAttribute))
    {
        const auto saved = xml->getDoubleAttribute (uiScaleAttribute);
        if (std::isfinite (saved) && saved > 0.0)
            uiScale = StateAttributes::readUiScale (*xml, uiScaleAttribute, uiScale);
    }
    uiDarkMode = xml->getBoolAttribute ("uiDarkMode", uiDarkMode);

    const auto order = StateAttributes::parseFxOrder (xml->getStringAttribute ("fxOrder"))
                           .value_or (StateAttributes::defaultFxOrder);
    for (size_t slot = 0; slot < order.size(); ++slot)
        fxOrder[slot].store (order[slot], std::memory_order_relaxed);

    StateAttributes::CardFlags flagsFromSwitches {};
    for (int type = 0; type < numFxTypes; ++type)
        flagsFromSwitches[(size_t) type] =
            apvts.getRawParameterValue (enabledParameterIdForFxType ((ZLVSubforgeAudioProcessor::FxType) type))->load()
            > 0.5f;
    fxCardPresent = StateAttributes::parseCardFlags (xml->getStringAttribute ("fxCardPresent"))
                        .value_or (flagsFromSwitches);

    sidechainPointsMode = xml->getBoolAttribute ("sidechainPointsMode", false);

    if (const auto points = StateAttributes::parseControlPoints (xml->getStringAttribute ("sidechainControlPoints")))
        sidechainControlPoints = *points;

    if (const auto curve = StateAttributes::parseCustomCurve (xml->getStringAttribute ("sidechainCustomCurve")))
        sidechainDucker.setCurve (curve->data());
}
