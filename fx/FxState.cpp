/*
 * Saves and restores a session as one XML element: the parameter tree, with the editor settings,
 * effect order, card flags and ducking curve as extra attributes on its root. On restore the
 * attributes are read one by one, so a missing one does not stop the rest.
 */
#include "fx/FxProcessor.h"

#include "processor/StateAttributes.h"

#include <cmath>

namespace Names = StateAttributes::Names;

void ZLVMorvaFxAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto xml = apvts.copyState().createXml();
    if (xml == nullptr)
        return;

    xml->setAttribute (Names::uiScale, (double) uiScale);
    xml->setAttribute (Names::uiDarkMode, uiDarkMode ? 1 : 0);
    xml->setAttribute (Names::fxOrder, StateAttributes::formatFxOrder (StateAttributes::loadFxOrder (fxOrder)));
    xml->setAttribute (Names::fxCardPresent, StateAttributes::formatCardFlags (fxCardPresent));
    xml->setAttribute (Names::sidechainPointsMode, sidechainPointsMode ? 1 : 0);
    xml->setAttribute (Names::sidechainControlPoints, StateAttributes::formatControlPoints (sidechainControlPoints));
    xml->setAttribute (Names::sidechainCustomCurve,
                       StateAttributes::formatCustomCurve (StateAttributes::loadCustomCurve (sidechainDucker)));
    copyXmlToBinary (*xml, destData);
}

void ZLVMorvaFxAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = StateAttributes::readStateXml (data, sizeInBytes);
    if (xml == nullptr)
        return;

    // Only the exact tag: unlike the instrument's restore, the case must match.
    if (xml->getTagName() == apvts.state.getType().toString())
    {
        // Comes before the card flags, whose fallback reads apvts and so needs the restored
        // values. With another tag the parameters stay as they are, but the attributes below still
        // apply.
        auto state = StateAttributes::parameterTreeOf (*xml);
        StateAttributes::replaceNonFiniteParameterValues (state, apvts);
        apvts.replaceState (state);
    }

    // Unlike the instrument, a missing or unusable scale or theme keeps what the editor shows now.
    if (xml->hasAttribute (Names::uiScale))
    {
        // A saved 0, -1 or non-finite number leaves uiScale unchanged.
        const auto saved = StateAttributes::readNumber (xml->getStringAttribute (Names::uiScale));
        if (std::isfinite (saved) && saved > 0.0)
            uiScale = StateAttributes::readUiScale (*xml, Names::uiScale, uiScale);
    }
    uiDarkMode = xml->getBoolAttribute (Names::uiDarkMode, uiDarkMode);

    // A missing or unreadable order goes back to the default rather than keeping the order in use.
    StateAttributes::storeFxOrder (fxOrder, StateAttributes::parseFxOrder (xml->getStringAttribute (Names::fxOrder))
                                                .value_or (StateAttributes::defaultFxOrder));

    if (const auto flags = StateAttributes::parseCardFlags (xml->getStringAttribute (Names::fxCardPresent)))
        fxCardPresent = *flags;
    else
        fxCardPresent = StateAttributes::cardFlagsFromSwitches (apvts);

    sidechainPointsMode = xml->getBoolAttribute (Names::sidechainPointsMode, false);

    // Without usable points the current ones stay, and so does the ducker's curve below; only the
    // points mode falls back to a fixed value, false.
    if (const auto points = StateAttributes::parseControlPoints (xml->getStringAttribute (Names::sidechainControlPoints)))
        sidechainControlPoints = *points;

    if (const auto curve = StateAttributes::parseCustomCurve (xml->getStringAttribute (Names::sidechainCustomCurve)))
        sidechainDucker.setCurve (curve->data());
}
