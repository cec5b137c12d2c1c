#pragma once

#include "dsp/ChorusFx.h"
#include "dsp/DelayFx.h"
#include "dsp/DistortionFx.h"
#include "dsp/ErosionFx.h"
#include "dsp/PhaserFx.h"
#include "dsp/ReverbFx.h"
#include "dsp/SidechainDucker.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <optional>

// The six reorderable effects and the ducker as both processors feed and run them: the instrument
// between its voice and its width stage, MORVA FX on its input.

// The host's tempo for this block, and its position in quarter notes while it plays.
struct HostTempo
{
    double bpm = 120.0;
    std::optional<double> ppq;
};

// 120 bpm and no position without a play head or a position; a tempo or position that is not a
// finite number counts as absent.
HostTempo readHostTempo (juce::AudioPlayHead* playHead);
HostTempo readHostTempo (const juce::AudioPlayHead::PositionInfo& position);

// The raw values of every parameter the effect slots and the ducker read, looked up once.
// Parameters a processor does not have stay null ("erosionEnvelopeFollow" in MORVA FX).
struct EffectParameterValues
{
    explicit EffectParameterValues (juce::AudioProcessorValueTreeState& apvts);

    std::atomic<float> *erosionEnabled, *erosionColor, *erosionWidth, *erosionEnvelopeFollow, *erosionAmount;
    std::atomic<float> *distortionType, *distortionMix, *distortionEnabled, *distortionFilterRouting,
        *distortionFilterMode, *distortionFilterFreq, *distortionFilterQ, *distortionDrive;
    std::atomic<float> *delayDivision, *delayPingPong, *delayMix, *delayFeedback, *delayLowCutHz, *delayHighCutHz,
        *delayEnabled;
    std::atomic<float> *reverbIsHall, *reverbMix, *reverbLowCutHz, *reverbHighCutHz, *reverbSize, *reverbDamp,
        *reverbPreDelayMs, *reverbWidth, *reverbEnabled;
    std::atomic<float> *chorusEnabled, *chorusRate, *chorusDepth, *chorusMix;
    std::atomic<float> *phaserEnabled, *phaserRate, *phaserDepth, *phaserFeedback, *phaserMix;
    std::atomic<float> *sidechainAmount, *sidechainShape, *sidechainPosition, *sidechainMultibandOn,
        *sidechainMultibandFreq;
};

// The units a processor owns, in effect-number order.
struct EffectUnits
{
    DistortionFx& distortion;
    DelayFx& delay;
    ReverbFx& reverb;
    ErosionFx& erosion;
    ChorusFx& chorus;
    PhaserFx& phaser;
};

// Hands this block's parameter values to the six units, erosion first. Without a follow
// parameter the erosion follows the input's own level.
void applyEffectParameters (const EffectParameterValues& values, EffectUnits units, const HostTempo& tempo);

// Runs the unit of each slot in turn. An effect number outside 0..5, or one that already ran in
// this block (a reorder half written by the editor), leaves its slot empty, so no unit ever runs
// twice in one block. The erosion follows `envelope` when given.
void runEffectSlots (EffectUnits units, const std::array<std::atomic<int>, 6>& fxOrder,
                     juce::AudioBuffer<float>& buffer, const float* envelope, int numSamples);

// Sets the ducker for this block; the instrument scales the amount by (1 - break).
void applyDuckerParameters (const EffectParameterValues& values, SidechainDucker& ducker, const HostTempo& tempo,
                            float amountScale);
