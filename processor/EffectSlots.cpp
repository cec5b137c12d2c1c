/*
 * Turns raw parameter values and the host's tempo into settings for six effects and a ducker, and
 * runs the effects in a user-chosen order. EffectParameterValues looks the parameter pointers up
 * once; applyEffectParameters and applyDuckerParameters then read them and push the values into
 * the units through their setters. In the instrument's chain, one HostTempo is taken per block,
 * the effect settings are applied, runEffectSlots processes the buffer in place, and the ducker is
 * set after that. Settings must be applied before the matching process call if they are to count
 * for the same block.
 */
#include "processor/EffectSlots.h"

#include "processor/ParamIDs.h"
#include "processor/ParameterReading.h"

namespace
{
float read (const std::atomic<float>* value) { return readParameterValue (value); }
// Switches are stored as floats, so 0.5 itself reads as off and anything above it as on.
bool isOn (const std::atomic<float>* value) { return read (value) > 0.5f; }
float readClamped (const std::atomic<float>* value, float low, float high) { return juce::jlimit (low, high, read (value)); }
// A choice is truncated to its index and held within its list (clamped first: a float far outside
// an int's range has no defined conversion).
int readChoice (const std::atomic<float>* value, int last)
{
    // With last = 3, a value of 2.9 gives 2, 7.0 is held to 3 and -4.0 to 0. The cast drops the
    // fraction and does not round.
    return (int) juce::jlimit (0.0f, (float) last, read (value));
}
} // namespace

HostTempo readHostTempo (juce::AudioPlayHead* playHead)
{
    if (playHead == nullptr)
        return {};
    // The position is optional as well as the play head, so both absences end in the defaults of
    // HostTempo.
    const auto position = playHead->getPosition();
    return position.hasValue() ? readHostTempo (*position) : HostTempo {};
}

HostTempo readHostTempo (const juce::AudioPlayHead::PositionInfo& position)
{
    HostTempo tempo;
    // Only finiteness is tested, so a finite tempo of 0 or below replaces the 120 default and
    // reaches the callers as it is.
    if (const auto bpm = position.getBpm(); bpm.hasValue() && std::isfinite (*bpm))
        tempo.bpm = *bpm;
    // While the transport is stopped ppq stays empty even if the host reports a position, so users
    // of HostTempo must handle a tempo without a position.
    if (position.getIsPlaying())
        if (const auto ppq = position.getPpqPosition(); ppq.hasValue() && std::isfinite (*ppq))
            tempo.ppq = *ppq;
    return tempo;
}

// The lookup by ID yields null for an ID the tree does not hold, so the parameters must already be
// in the tree when this runs. The pointers refer to values the tree owns; this object must not be
// used after the tree is gone.
EffectParameterValues::EffectParameterValues (juce::AudioProcessorValueTreeState& apvts)
    : erosionEnabled (apvts.getRawParameterValue (ParamIDs::erosionEnabled)),
      erosionColor (apvts.getRawParameterValue (ParamIDs::erosionColor)),
      erosionWidth (apvts.getRawParameterValue (ParamIDs::erosionWidth)),
      erosionEnvelopeFollow (apvts.getRawParameterValue (ParamIDs::erosionEnvelopeFollow)),
      erosionAmount (apvts.getRawParameterValue (ParamIDs::erosionAmount)),
      distortionType (apvts.getRawParameterValue (ParamIDs::distortionType)),
      distortionMix (apvts.getRawParameterValue (ParamIDs::distortionMix)),
      distortionEnabled (apvts.getRawParameterValue (ParamIDs::distortionEnabled)),
      distortionFilterRouting (apvts.getRawParameterValue (ParamIDs::distortionFilterRouting)),
      distortionFilterMode (apvts.getRawParameterValue (ParamIDs::distortionFilterMode)),
      distortionFilterFreq (apvts.getRawParameterValue (ParamIDs::distortionFilterFreq)),
      distortionFilterQ (apvts.getRawParameterValue (ParamIDs::distortionFilterQ)),
      distortionDrive (apvts.getRawParameterValue (ParamIDs::distortionDrive)),
      delayDivision (apvts.getRawParameterValue (ParamIDs::delayDivision)),
      delayPingPong (apvts.getRawParameterValue (ParamIDs::delayPingPong)),
      delayMix (apvts.getRawParameterValue (ParamIDs::delayMix)),
      delayFeedback (apvts.getRawParameterValue (ParamIDs::delayFeedback)),
      delayLowCutHz (apvts.getRawParameterValue (ParamIDs::delayLowCutHz)),
      delayHighCutHz (apvts.getRawParameterValue (ParamIDs::delayHighCutHz)),
      delayEnabled (apvts.getRawParameterValue (ParamIDs::delayEnabled)),
      reverbIsHall (apvts.getRawParameterValue (ParamIDs::reverbIsHall)),
      reverbMix (apvts.getRawParameterValue (ParamIDs::reverbMix)),
      reverbLowCutHz (apvts.getRawParameterValue (ParamIDs::reverbLowCutHz)),
      reverbHighCutHz (apvts.getRawParameterValue (ParamIDs::reverbHighCutHz)),
      reverbSize (apvts.getRawParameterValue (ParamIDs::reverbSize)),
      reverbDamp (apvts.getRawParameterValue (ParamIDs::reverbDamp)),
      reverbPreDelayMs (apvts.getRawParameterValue (ParamIDs::reverbPreDelayMs)),
      reverbWidth (apvts.getRawParameterValue (ParamIDs::reverbWidth)),
      reverbEnabled (apvts.getRawParameterValue (ParamIDs::reverbEnabled)),
      chorusEnabled (apvts.getRawParameterValue (ParamIDs::chorusEnabled)),
      chorusRate (apvts.getRawParameterValue (ParamIDs::chorusRate)),
      chorusDepth (apvts.getRawParameterValue (ParamIDs::chorusDepth)),
      chorusMix (apvts.getRawParameterValue (ParamIDs::chorusMix)),
      phaserEnabled (apvts.getRawParameterValue (ParamIDs::phaserEnabled)),
      phaserRate (apvts.getRawParameterValue (ParamIDs::phaserRate)),
      phaserDepth (apvts.getRawParameterValue (ParamIDs::phaserDepth)),
      phaserFeedback (apvts.getRawParameterValue (ParamIDs::phaserFeedback)),
      phaserMix (apvts.getRawParameterValue (ParamIDs::phaserMix)),
      sidechainAmount (apvts.getRawParameterValue (ParamIDs::sidechainAmount)),
      sidechainShape (apvts.getRawParameterValue (ParamIDs::sidechainShape)),
      sidechainPosition (apvts.getRawParameterValue (ParamIDs::sidechainPosition)),
      sidechainMultibandOn (apvts.getRawParameterValue (ParamIDs::sidechainMultibandOn)),
      sidechainMultibandFreq (apvts.getRawParameterValue (ParamIDs::sidechainMultibandFreq))
{
}

// EffectUnits is passed by value but holds references, so the setters act on the processor's own
// units.
void applyEffectParameters (const EffectParameterValues& values, EffectUnits units, const HostTempo& tempo)
{
    auto& erosion = units.erosion;
    erosion.setEnabled (isOn (values.erosionEnabled));
    erosion.setColor (readClamped (values.erosionColor, 0.0f, 1.0f));
    erosion.setWidth (readClamped (values.erosionWidth, 0.0f, 1.0f));
    // The null test comes first: a missing parameter means "follow", and isOn is not called for
    // it.
    erosion.setFollowEnvelope (values.erosionEnvelopeFollow == nullptr || isOn (values.erosionEnvelopeFollow));
    erosion.setAmount (readClamped (values.erosionAmount, 0.0f, 1.0f));

    auto& distortion = units.distortion;
    distortion.setType (readChoice (values.distortionType, 3));
    distortion.setMix (readClamped (values.distortionMix, 0.0f, 1.0f));
    distortion.setEnabled (isOn (values.distortionEnabled));
    distortion.setRouting (readChoice (values.distortionFilterRouting, 2));
    distortion.setFilterMode (readChoice (values.distortionFilterMode, 2));
    // Passed on without a clamp here, unlike the Q and drive below; the same goes for the cut
    // frequencies of the delay and reverb.
    distortion.setFilterFrequency (read (values.distortionFilterFreq));
    distortion.setQ (readClamped (values.distortionFilterQ, 0.3f, 10.0f));
    distortion.setDrive (readClamped (values.distortionDrive, 0.0f, 18.0f));

    auto& delay = units.delay;
    // The list's last index comes from DelayFx, so adding a division there widens this range too.
    // The tempo is the host's own value, without the 120 bpm fallback the ducker gets for very low
    // tempos.
    delay.setTime (tempo.bpm, readChoice (values.delayDivision, DelayFx::numDivisions - 1));
    delay.setPingPong (isOn (values.delayPingPong));
    delay.setMix (readClamped (values.delayMix, 0.0f, 1.0f));
    // The ceiling is 0.9 and not 1.0, which keeps the feedback setting below unity.
    delay.setFeedback (readClamped (values.delayFeedback, 0.0f, 0.9f));
    delay.setCuts (read (values.delayLowCutHz), read (values.delayHighCutHz));
    delay.setEnabled (isOn (values.delayEnabled));

    auto& reverb = units.reverb;
    reverb.setHall (isOn (values.reverbIsHall));
    reverb.setMix (readClamped (values.reverbMix, 0.0f, 1.0f));
    reverb.setCuts (read (values.reverbLowCutHz), read (values.reverbHighCutHz));
    reverb.setSize (readClamped (values.reverbSize, 0.0f, 1.0f));
    reverb.setDamping (readClamped (values.reverbDamp, 0.0f, 1.0f));
    reverb.setPreDelay (readClamped (values.reverbPreDelayMs, 0.0f, 200.0f));
    reverb.setWidth (readClamped (values.reverbWidth, 0.0f, 2.0f));
    reverb.setEnabled (isOn (values.reverbEnabled));

    auto& chorus = units.chorus;
    chorus.setEnabled (isOn (values.chorusEnabled));
    chorus.setRate (readClamped (values.chorusRate, 0.0f, 1.0f));
    chorus.setDepth (readClamped (values.chorusDepth, 0.0f, 1.0f));
    chorus.setMix (readClamped (values.chorusMix, 0.0f, 1.0f));

    auto& phaser = units.phaser;
    phaser.setEnabled (isOn (values.phaserEnabled));
    phaser.setRate (readClamped (values.phaserRate, 0.0f, 1.0f));
    phaser.setDepth (readClamped (values.phaserDepth, 0.0f, 1.0f));
    phaser.setFeedback (readClamped (values.phaserFeedback, 0.0f, 1.0f));
    phaser.setMix (readClamped (values.phaserMix, 0.0f, 1.0f));
}

void runEffectSlots (EffectUnits units, const std::array<std::atomic<int>, 6>& fxOrder,
                     juce::AudioBuffer<float>& buffer, const float* envelope, int numSamples)
{
    // Indexed by effect number, not by slot, and fresh for each call.
    std::array<bool, 6> ran {};
    for (const auto& slot : fxOrder)
    {
        // Each slot is loaded separately, so a reorder can be seen half done. If slots 0 and 1
        // hold 0 and 1 and are being swapped, this loop may read 1 and 1: the delay runs once, the
        // second slot is skipped and the distortion sits out this block.
        const auto effect = slot.load (std::memory_order_relaxed);
        // The range tests must stay ahead of the lookup in ran, which they keep within bounds.
        if (effect < 0 || effect >= (int) ran.size() || ran[(size_t) effect])
            continue;
        ran[(size_t) effect] = true;

        switch (effect)
        {
            // These numbers are the values stored in fxOrder and follow the member order of
            // EffectUnits; a new effect needs a case here and a larger ran array.
            case 0: units.distortion.process (buffer); break;
            case 1: units.delay.process (buffer); break;
            case 2: units.reverb.process (buffer); break;
            case 3: units.erosion.process (buffer, envelope, numSamples); break;
            case 4: units.chorus.process (buffer); break;
            case 5: units.phaser.process (buffer); break;
            default: break;
        }
    }
}

// The shape test starts above -1 because the cast truncates towards zero: -0.4 still selects shape
// 0, while -1.0 leaves the shape alone.
void applyDuckerParameters (const EffectParameterValues& values, SidechainDucker& ducker, const HostTempo& tempo,
                            float amountScale)
{
    // A tempo of 1 bpm or less is replaced by 120; the position is handed over even when it is
    // empty.
    ducker.setTempo (tempo.bpm > 1.0 ? tempo.bpm : 120.0, tempo.ppq);
    // A shape outside the list keeps the current one.
    if (const auto shape = read (values.sidechainShape); shape > -1.0f && shape < (float) SidechainDucker::numShapes)
        ducker.setShape ((int) shape);
    ducker.setPosition (readClamped (values.sidechainPosition, 0.0f, 1.0f));
    ducker.setBandSplit (isOn (values.sidechainMultibandOn));
    ducker.setBandFrequency (readClamped (values.sidechainMultibandFreq, 20.0f, 5120.0f));
    // The scale is applied before the clamp: an amount of 0.8 with a break of 0.25 arrives with a
    // scale of 0.75 and sets 0.6.
    ducker.setAmount (juce::jlimit (0.0f, 1.0f, read (values.sidechainAmount) * amountScale));
}
