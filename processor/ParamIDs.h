/*
 * Gives the code one shared juce::String per parameter identifier, so the table of parameter rows
 * and a lookup by id spell it alike. The variables are inline, so each source file that includes
 * them refers to the same objects and not to copies of its own. They are built during static
 * initialisation, so a static initialiser that may run earlier must not read them. Ids are
 * compared case-sensitively, and a new one also needs a row in the table before findParameterRow
 * can return it.
 */
#pragma once

#include <juce_core/juce_core.h>

// The identifiers of every host parameter, in layout order. They name the "PARAM" children of a
// saved state and the keys hosts store automation under, so they never change.
namespace ParamIDs
{
inline const juce::String ampAttack { "ampAttack" };
inline const juce::String ampDecay { "ampDecay" };
inline const juce::String ampDecayCurve { "ampDecayCurve" };
inline const juce::String ampSustain { "ampSustain" };
inline const juce::String ampRelease { "ampRelease" };
inline const juce::String outputGain { "outputGain" };
inline const juce::String portamentoMs { "portamentoMs" };
inline const juce::String glideAlways { "glideAlways" };
inline const juce::String legatoEnabled { "legatoEnabled" };
// The table's only integer row: whole steps from -1 to 1, with 0 as the default.
inline const juce::String octaveShift { "octaveShift" };
inline const juce::String filterCutoff { "filterCutoff" };
inline const juce::String filterResonance { "filterResonance" };
// Holds an item index, not a time: the default 3 is "1/8", counted from "1/1" at 0.
inline const juce::String delayDivision { "delayDivision" };
inline const juce::String delayPingPong { "delayPingPong" };
inline const juce::String delayMix { "delayMix" };
// The type is a switch and not a choice, so this id has room for two types only.
inline const juce::String reverbIsHall { "reverbIsHall" };
inline const juce::String reverbMix { "reverbMix" };
inline const juce::String sidechainAmount { "sidechainAmount" };
// An item index as well: 0 is "Custom", and entry n of the shape table, counted from 0, is item n
// + 1.
inline const juce::String sidechainShape { "sidechainShape" };
inline const juce::String sidechainPosition { "sidechainPosition" };
inline const juce::String sidechainMultibandOn { "sidechainMultibandOn" };
inline const juce::String sidechainMultibandFreq { "sidechainMultibandFreq" };
inline const juce::String distortionType { "distortionType" };
inline const juce::String distortionMix { "distortionMix" };
inline const juce::String breakAmount { "breakAmount" };
inline const juce::String stereoWidth { "stereoWidth" };
// This switch and the next three default to on while their mix or amount defaults to 0. Chorus and
// phaser are the other way round: off, with a mix of 0.5.
inline const juce::String distortionEnabled { "distortionEnabled" };
inline const juce::String delayEnabled { "delayEnabled" };
inline const juce::String reverbEnabled { "reverbEnabled" };
inline const juce::String erosionEnabled { "erosionEnabled" };
inline const juce::String distortionFilterRouting { "distortionFilterRouting" };
inline const juce::String distortionFilterMode { "distortionFilterMode" };
inline const juce::String distortionFilterFreq { "distortionFilterFreq" };
inline const juce::String distortionFilterQ { "distortionFilterQ" };
inline const juce::String distortionDrive { "distortionDrive" };
inline const juce::String delayLowCutHz { "delayLowCutHz" };
inline const juce::String delayHighCutHz { "delayHighCutHz" };
inline const juce::String delayFeedback { "delayFeedback" };
inline const juce::String reverbLowCutHz { "reverbLowCutHz" };
inline const juce::String reverbHighCutHz { "reverbHighCutHz" };
inline const juce::String reverbSize { "reverbSize" };
inline const juce::String reverbDamp { "reverbDamp" };
inline const juce::String reverbPreDelayMs { "reverbPreDelayMs" };
inline const juce::String reverbWidth { "reverbWidth" };
inline const juce::String erosionColor { "erosionColor" };
inline const juce::String erosionWidth { "erosionWidth" };
inline const juce::String erosionEnvelopeFollow { "erosionEnvelopeFollow" };
inline const juce::String erosionAmount { "erosionAmount" };
inline const juce::String chorusEnabled { "chorusEnabled" };
inline const juce::String chorusRate { "chorusRate" };
inline const juce::String chorusDepth { "chorusDepth" };
inline const juce::String chorusMix { "chorusMix" };
inline const juce::String phaserEnabled { "phaserEnabled" };
inline const juce::String phaserRate { "phaserRate" };
inline const juce::String phaserDepth { "phaserDepth" };
inline const juce::String phaserFeedback { "phaserFeedback" };
inline const juce::String phaserMix { "phaserMix" };
} // namespace ParamIDs
