/*
 * Builds the effect's parameters from one fixed list of identifiers. The list sets their order,
 * and each identifier after the bypass is looked up among the instrument's rows and made from the
 * row found there.
 */
#include "fx/FxParameterLayout.h"

#include "processor/ParamIDs.h"
#include "processor/ParameterLayout.h"

const juce::StringArray& fxParameterIds()
{
    using namespace ParamIDs;
    // Built at the first call and shared by later ones. Moving an entry moves the parameter in the
    // host's order.
    static const juce::StringArray ids {
        FxParamIDs::masterBypass,
        sidechainAmount, sidechainShape, sidechainPosition, sidechainMultibandOn, sidechainMultibandFreq,
        distortionType, distortionMix, distortionEnabled, distortionFilterRouting, distortionFilterMode,
        distortionFilterFreq, distortionFilterQ, distortionDrive,
        delayDivision, delayPingPong, delayMix, delayEnabled, delayLowCutHz, delayHighCutHz, delayFeedback,
        reverbIsHall, reverbMix, reverbEnabled, reverbLowCutHz, reverbHighCutHz, reverbSize, reverbDamp,
        reverbPreDelayMs, reverbWidth,
        erosionColor, erosionWidth, erosionAmount, erosionEnabled,
        chorusEnabled, chorusRate, chorusDepth, chorusMix,
        phaserEnabled, phaserRate, phaserDepth, phaserFeedback, phaserMix,
    };
    return ids;
}

juce::AudioProcessorValueTreeState::ParameterLayout createFxParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;
    // The bypass has no instrument row, so it is made by hand. The loop meets its identifier
    // again, finds no row and skips it.
    parameters.push_back (makeParameter (FxParamIDs::masterBypass, "Bypass", false));
    for (const auto& id : fxParameterIds())
        if (const auto* row = findParameterRow (id))
            parameters.push_back (createParameter (*row));
    return { parameters.begin(), parameters.end() };
}
