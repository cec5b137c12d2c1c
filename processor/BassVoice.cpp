/*
 * Renders one monophonic sample-playing voice. A note sets the read step `increment`, and each
 * frame render reads the current zone, mixes in a crossfade target if there is one, filters,
 * applies the gains and then advances the positions. Notes take one of three ways: an immediate
 * start when nothing sounds, a fade-out with the note kept pending, or a legato move that only
 * retargets pitch, velocity and zone. Steps are measured relative to a zone, so each zone change
 * goes through switchToZone, which rescales `increment` to keep the pitch. prepare must come
 * before the rate-dependent setters, as it resets the shelf.
 */
#include "processor/BassVoice.h"

namespace
{
constexpr double retriggerFadeSeconds = 0.003;
constexpr double zoneCrossfadeSeconds = 0.012;
constexpr double velocityRampSeconds = 0.006;
constexpr float highShelfOmegaTimesRate = 43982.297f; // 2 pi x 7000 Hz
constexpr float minCutoffHz = 20.0f;
constexpr float maxCutoffHz = 20000.0f;

int stepsFor (double seconds, double rate)
{
    return (int) std::floor (seconds * rate);
}
} // namespace

//==============================================================================
void BassVoice::RateRamp::reset (int numSteps) noexcept
{
    // The full ramp length is kept here because scaleBy needs it to rebuild a ramp partway
    // through.
    rampSteps = juce::jmax (0, numSteps);
    juce::SmoothedValue<double>::reset (numSteps);
}

void BassVoice::RateRamp::scaleBy (double factor) noexcept
{
    const auto remaining = this->countdown;
    const auto current = getCurrentValue() * factor;
    const auto target = getTargetValue() * factor;

    // No ramp is running, or its length is unknown here, so the scaled value is set directly.
    if (remaining <= 0 || remaining > rampSteps)
    {
        setCurrentAndTargetValue (current);
        setTargetValue (target);
        return;
    }

    // Restart a full-length ramp from the point it would have started at, then skip to where the
    // old one stood: the same pitch now, the same slope and the same end time.
    const auto virtualStart = target - (target - current) * (double) rampSteps / (double) remaining;
    // For example, a ramp from 1 to 2 over 100 steps with 25 left stands at 1.75. Scaled by 2,
    // that is 3.5 on the way to 4, so the virtual start is 4 - 0.5 x 100 / 25 = 2, and skipping 75
    // steps lands on 3.5 again.
    setCurrentAndTargetValue (virtualStart);
    setTargetValue (target);
    skip (rampSteps - remaining);
}

//==============================================================================
BassVoice::BassVoice()
{
    velocityGain.reset (stepsFor (velocityRampSeconds, sampleRate));
    crossfadeTargetIncrement.reset (stepsFor (zoneCrossfadeSeconds, sampleRate));
    filter.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    // A host that renders before preparing must not find the filter without its channel states.
    filter.prepare ({ sampleRate, 512, 2 });
}

void BassVoice::prepare (double newSampleRate, int blockSize)
{
    // These three are read before anything is overwritten: the new read step is worked out from
    // the old rate, the old target and whether a note was sounding.
    const auto previousRate = sampleRate;
    const bool noteSounding = ! ampEnvelope.isIdle() || fadeState != noFade;
    const auto previousTarget = increment.getTargetValue();

    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    filter.prepare ({ sampleRate, (juce::uint32) juce::jmax (1, blockSize), 2 });
    filter.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    filter.reset();

    ampEnvelope.prepare (sampleRate);
    ampEnvelope.setParameters (ampEnvelopeSettings.attackSeconds, ampEnvelopeSettings.decaySeconds,
                               ampEnvelopeSettings.sustain, ampEnvelopeSettings.releaseSeconds,
                               ampEnvelopeSettings.curve);

    // A note that goes on sounding keeps its pitch: the read step follows the new output rate.
    const auto rate = noteSounding && previousTarget > 0.0 ? previousTarget * previousRate / sampleRate : 1.0;
    // The step starts at its target, so a glide in progress ends here. Going from 44100 to 88200
    // Hz halves it.
    increment.reset (glideSteps());
    increment.setCurrentAndTargetValue (rate);

    velocityGain.reset (stepsFor (velocityRampSeconds, sampleRate));
    velocityGain.setCurrentAndTargetValue (1.0f);

    position = 0.0;
    // Leaving the fade state also discards a note waiting for its fade-out.
    fadeState = noFade;
    fadeGain = 1.0f;
    // With no active note, the next one starts at its own pitch even with glide-always on.
    noteActive = false;
    // At 44100 Hz the fade spans about 132 samples. The lower bound of one sample keeps the step
    // from exceeding 1.
    fadeStep = 1.0f / (float) juce::jmax (1.0, retriggerFadeSeconds * sampleRate);
    crossfadeStep = 1.0f / (float) juce::jmax (1.0, zoneCrossfadeSeconds * sampleRate);

    crossfadeTargetIncrement.reset (stepsFor (zoneCrossfadeSeconds, sampleRate));
    crossfadeTargetIncrement.setCurrentAndTargetValue (1.0);
    crossfadeTowardTarget = true;
    dropCrossfade();

    shelfState = {};
    // The coefficients hold for one rate only, so the shelf goes flat. Storing 0 dB makes the next
    // setHighShelfGain above 0 compute them afresh; until that call the shelf passes sound
    // unchanged.
    shelfGainDb = 0.0f;
    shelfB0 = 1.0f;
    shelfB1 = shelfB2 = shelfA1 = shelfA2 = 0.0f;
}

int BassVoice::glideSteps() const noexcept
{
    return stepsFor ((double) glideTimeMs / 1000.0, sampleRate);
}

double BassVoice::zonePitchScale (const SampleZone* zone) noexcept
{
    // This is the part of getPitchRatio that depends on the zone alone, so the quotient of two
    // scales converts a read step between zones. At equal rates, moving from root 60 to root 48
    // doubles the step. Without a zone the scale is 0, which switchToZone takes as nothing to
    // convert from.
    return zone == nullptr ? 0.0 : zone->sampleRate * std::pow (2.0, -zone->rootNote / 12.0);
}

double BassVoice::getPitchRatio (int noteNumber, const SampleZone* zone) const noexcept
{
    if (zone == nullptr)
        return 1.0;

    // Note 60 in a zone with root 48 recorded at 44100 Hz, played at 48000 Hz without octave
    // shift, gives 2 x 0.91875 = 1.8375.
    return std::pow (2.0, (octaveSemitones + noteNumber - zone->rootNote) / 12.0) * zone->sampleRate / sampleRate;
}

void BassVoice::switchToZone (const SampleZone* newZone) noexcept
{
    // The read step is relative to the zone being read: carry it (and a glide in progress) over
    // to the new zone so that the heard pitch does not move.
    const auto newScale = zonePitchScale (newZone);

    // The old zone is only compared with null, never read, because its set may be gone; its scale
    // was stored when it was entered. The read position is left to the callers.
    if (currentZone != nullptr && newZone != nullptr && currentZoneScale > 0.0)
    {
        increment.scaleBy (newScale / currentZoneScale);
    }
    else if (newZone != nullptr)
    {
        increment.setCurrentAndTargetValue (getPitchRatio (note, newZone));
    }

    currentZone = newZone;
    currentZoneScale = newScale;
}

void BassVoice::dropCrossfade() noexcept
{
    crossfading = false;
    crossfadeTarget = nullptr;
    crossfadeMix = 0.0f;
}

void BassVoice::setZoneSet (const BasslineZoneSet* newZoneSet)
{
    // A crossfade target points into the previous set, so it has to be dropped along with it.
    zoneSet = newZoneSet;
    switchToZone (zoneSet != nullptr ? findNearestZone (*zoneSet, note) : nullptr);
    dropCrossfade();
}

//==============================================================================
void BassVoice::setAmpEnvelope (float attackMs, float decayMs, float sustain, float releaseMs, float curve)
{
    // The settings are kept in seconds because prepare applies them again.
    ampEnvelopeSettings = { attackMs / 1000.0f, decayMs / 1000.0f, juce::jlimit (0.0f, 1.0f, sustain),
                            releaseMs / 1000.0f, juce::jlimit (-1.0f, 1.0f, curve) };
    ampEnvelope.setParameters (ampEnvelopeSettings.attackSeconds, ampEnvelopeSettings.decaySeconds,
                               ampEnvelopeSettings.sustain, ampEnvelopeSettings.releaseSeconds,
                               ampEnvelopeSettings.curve);
}

void BassVoice::setLevel (float newLevel)
{
    level = juce::jlimit (0.0f, 1.5f, newLevel);
}

void BassVoice::setFilter (float cutoff, float resonance)
{
    // Both values are only stored here; render hands them to the filter once at the start of each
    // call. A resonance of 0.5 becomes 5.35.
    cutoffHz = juce::jlimit (minCutoffHz, maxCutoffHz, cutoff);
    resonanceQ = 0.7f + 9.3f * juce::jlimit (0.0f, 1.0f, resonance);
}

void BassVoice::setGlideTime (float ms)
{
    ms = juce::jmax (ms, 0.0f);
    // Resetting the ramp snaps it to its target, so repeating an unchanged time must not get that
    // far or it would cut every glide short.
    if (juce::approximatelyEqual (ms, glideTimeMs))
        return;

    glideTimeMs = ms;
    increment.reset (glideSteps());
}

void BassVoice::setOctave (int octave)
{
    // An unchanged octave returns early, since the jump below would end a glide in progress.
    const auto semitones = juce::jlimit (-1, 1, octave) * 12;
    if (semitones == octaveSemitones)
        return;

    octaveSemitones = semitones;

    // For a silent voice the stored shift is enough: startNote takes it in through getPitchRatio.
    if (noteActive && ! ampEnvelope.isIdle())
    {
        increment.setCurrentAndTargetValue (getPitchRatio (note, currentZone));

        // The zone being faded in moves to the new octave too, or it would sound an octave off
        // against the current zone until the crossfade completes.
        if (crossfading)
            crossfadeTargetIncrement.setCurrentAndTargetValue (getPitchRatio (note, crossfadeTarget));
    }
}

void BassVoice::setHighShelfGain (float dB)
{
    dB = juce::jmax (dB, 0.0f);
    if (juce::approximatelyEqual (dB, shelfGainDb))
        return;

    shelfGainDb = dB;

    // `a` is the square root of the shelf's linear gain: 12 dB gives about 2, and the highest
    // frequencies are raised by a x a, about 4. At 0 dB it is 1 and the numerator equals the
    // denominator, so the signal passes unchanged.
    const float a = std::pow (10.0f, dB / 40.0f);
    const float w = highShelfOmegaTimesRate / (float) sampleRate;
    const float cs = std::cos (w);
    const float sn = std::sin (w);
    const float beta = sn * 0.5f * 1.4142135f * 2.0f * std::sqrt (a);
    const float a0 = (a + 1.0f) - (a - 1.0f) * cs + beta;

    // Dividing by a0 here spares processShelf a division per sample.
    shelfB0 = a * ((a + 1.0f) + (a - 1.0f) * cs + beta) / a0;
    shelfB1 = -2.0f * a * ((a - 1.0f) + (a + 1.0f) * cs) / a0;
    shelfB2 = a * ((a + 1.0f) + (a - 1.0f) * cs - beta) / a0;
    shelfA1 = 2.0f * ((a - 1.0f) - (a + 1.0f) * cs) / a0;
    shelfA2 = ((a + 1.0f) - (a - 1.0f) * cs - beta) / a0;
}

//==============================================================================
bool BassVoice::hasRunOut() const noexcept
{
    // A zone of 1000 samples has run out from position 999 on. During a crossfade the answer is
    // no, since the target zone still supplies sound.
    return currentZone != nullptr && currentZone->hasSamples() && ! crossfading && ! currentZone->isLooping()
           && (juce::int64) position >= (juce::int64) currentZone->getNumSamples() - 1;
}

bool BassVoice::isSounding() const noexcept
{
    // A note past the end of its sample counts as silent although its envelope may still run, so
    // the next note starts without a fade-out.
    return fadeState != noFade || (! ampEnvelope.isIdle() && ! hasRunOut());
}

void BassVoice::startNote (int noteNumber, float velocity)
{
    // The velocity can jump because the voice is silent at this point: nothing sounded, or the
    // fade-out has just reached 0.
    velocityGain.setCurrentAndTargetValue (velocity);

    // Glide-always slides from the previous note's pitch, which must be measured in the new zone.
    if (zoneSet != nullptr)
        switchToZone (findNearestZone (*zoneSet, noteNumber));

    // Set after the zone switch on purpose: if there was no zone before, switchToZone pitches the
    // step from the old note, which is where a glide has to begin.
    note = noteNumber;
    position = 0.0;
    dropCrossfade();

    const auto ratio = getPitchRatio (note, currentZone);
    if (glideAlways && noteActive)
        increment.setTargetValue (ratio);
    else
        increment.setCurrentAndTargetValue (ratio);

    ampEnvelope.noteOn();
    noteActive = true;
}

void BassVoice::noteOn (int noteNumber, float velocity, bool legato)
{
    // Even a legato note only replaces the pending one here, because the old note is already on
    // its way out.
    if (fadeState == fadingOut)
    {
        // The last note of a burst wins.
        pendingNote = noteNumber;
        pendingVelocity = velocity;
        return;
    }

    if (! isSounding())
    {
        startNote (noteNumber, velocity);
        // A fade cut off by allNotesOff can leave the gain below 1, so it is restored for the new
        // note.
        fadeGain = 1.0f;
        fadeState = noFade;
        return;
    }

    if (! legato)
    {
        pendingNote = noteNumber;
        pendingVelocity = velocity;
        // The fade-out begins at the present gain, so interrupting a fade-in causes no jump.
        fadeState = fadingOut;
        return;
    }

    note = noteNumber;
    // The glide is set in the zone being played, even if a crossfade to another follows;
    // switchToZone converts it when that crossfade completes.
    increment.setTargetValue (getPitchRatio (note, currentZone));
    velocityGain.setTargetValue (velocity);

    if (zoneSet == nullptr)
        return;

    const auto* zone = findNearestZone (*zoneSet, note);

    if (zone == currentZone)
    {
        // A crossfade under way turns back instead of being cut: from a mix of 0.4 it needs about
        // 4.8 ms to return to the current zone. Without a crossfade the flag has no effect.
        crossfadeTowardTarget = false;
        return;
    }

    if (crossfading && zone == crossfadeTarget)
    {
        // Returning to the zone already being faded in keeps its read position and mix and only
        // moves its pitch.
        crossfadeTowardTarget = true;
        crossfadeTargetIncrement.setTargetValue (getPitchRatio (note, zone));
        return;
    }

    // The new zone starts from its first sample; the mix goes on from where it stands.
    crossfadeTarget = zone;
    crossfadeTargetPosition = 0.0;
    crossfadeTargetIncrement.setCurrentAndTargetValue (getPitchRatio (note, zone));
    crossfading = true;
    crossfadeTowardTarget = true;
}

void BassVoice::allNotesOff()
{
    // Otherwise render would start the pending note when the fade-out ended. The fade gain stays
    // where it stood, so the release goes on without a jump in level.
    fadeState = noFade;
    ampEnvelope.noteOff();
}

//==============================================================================
void BassVoice::wrapIntoLoop (const SampleZone& zone, double& readPosition) noexcept
{
    // loopEnd is exclusive: with a loop from 1000 to 5000, position 5000.5 becomes 1000.5. The
    // remainder also covers a step longer than the loop, and the length check keeps the divisor
    // above 0.
    if (zone.isLooping() && zone.loopEnd > zone.loopStart && readPosition >= (double) zone.loopEnd)
        readPosition = zone.loopStart + std::fmod (readPosition - zone.loopEnd, (double) (zone.loopEnd - zone.loopStart));
}

float BassVoice::processShelf (int channel, float x) noexcept
{
    auto& s = shelfState[(size_t) channel];
    const float y = shelfB0 * x + shelfB1 * s.x1 + shelfB2 * s.x2 - shelfA1 * s.y1 - shelfA2 * s.y2;
    // The older value must be moved before the newer one overwrites it.
    s.x2 = s.x1;
    s.x1 = x;
    s.y2 = s.y1;
    s.y1 = y;
    return y;
}

void BassVoice::advanceCrossfade (double targetIncrement) noexcept
{
    // Requires a crossfade target, so render calls this only while crossfading. It runs after the
    // frame is mixed, so the new mix applies from the next frame.
    crossfadeTargetPosition += targetIncrement;
    wrapIntoLoop (*crossfadeTarget, crossfadeTargetPosition);

    crossfadeMix += crossfadeTowardTarget ? crossfadeStep : -crossfadeStep;

    if (crossfadeMix >= 1.0f)
    {
        // The target takes over at its own read position, and the step is rescaled to it.
        // dropCrossfade comes last because it clears the target pointer.
        position = crossfadeTargetPosition;
        switchToZone (crossfadeTarget);
        dropCrossfade();
    }
    else if (crossfadeMix <= 0.0f)
    {
        dropCrossfade();
    }
}

void BassVoice::render (juce::AudioBuffer<float>& buffer, int startSample, int numSamples, float* envelopeOut)
{
    // Nothing advances here, neither envelope nor fades, so a pending note keeps waiting.
    // envelopeOut is left unwritten, as it is for the rest of the block once the voice falls idle
    // below.
    if (currentZone == nullptr || ! currentZone->hasSamples())
        return;

    const int numChannels = buffer.getNumChannels();
    auto* left = numChannels > 0 ? buffer.getWritePointer (0) : nullptr;
    auto* right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;

    // Cutoffs at or above Nyquist would make the filter unstable at low output rates.
    filter.setCutoffFrequency (juce::jmin (cutoffHz, juce::jmax (40.0f, (float) (sampleRate * 0.5) - 100.0f)));
    filter.setResonance (resonanceQ);

    for (int i = 0; i < numSamples; ++i)
    {
        if (ampEnvelope.isIdle() && fadeState == noFade)
            return;

        const int index = startSample + i;

        if (fadeState == fadingOut)
        {
            fadeGain -= fadeStep;
            if (fadeGain <= 0.0f)
            {
                fadeGain = 0.0f;
                // The swap happens at gain 0, so neither the end of the old note nor the start of
                // the new one clicks.
                startNote (pendingNote, pendingVelocity);
                fadeState = fadingIn;
            }
        }
        else if (fadeState == fadingIn)
        {
            fadeGain += fadeStep;
            if (fadeGain >= 1.0f)
            {
                fadeGain = 1.0f;
                fadeState = noFade;
            }
        }

        // Checked after the fade step, so a pending note still starts when the old sample has
        // ended. The envelope keeps running to reach idle and to feed envelopeOut, while glide and
        // velocity ramps stand still.
        if (hasRunOut())
        {
            const auto envelope = ampEnvelope.getNextSample();
            if (envelopeOut != nullptr)
                envelopeOut[index] = envelope;
            continue;
        }

        const auto inc = increment.getNextValue();
        const auto envelope = ampEnvelope.getNextSample();
        if (envelopeOut != nullptr)
            envelopeOut[index] = envelope;

        auto sampleL = currentZone->getInterpolatedSample (0, position);
        auto sampleR = currentZone->getInterpolatedSample (1, position);

        double targetInc = 0.0;
        if (crossfading)
        {
            targetInc = crossfadeTargetIncrement.getNextValue();
            const auto targetL = crossfadeTarget->getInterpolatedSample (0, crossfadeTargetPosition);
            const auto targetR = crossfadeTarget->getInterpolatedSample (1, crossfadeTargetPosition);
            const auto m = crossfadeMix;
            // With a mix of 0.25 the current zone contributes three quarters. Mixing before the
            // filter lets both zones share one filter and shelf state.
            sampleL = (1.0f - m) * sampleL + m * targetL;
            sampleR = (1.0f - m) * sampleR + m * targetR;
        }

        // Both channels are processed even for a mono buffer, which then receives only the left
        // one.
        sampleL = processShelf (0, filter.processSample (0, sampleL));
        sampleR = processShelf (1, filter.processSample (1, sampleR));

        const auto gain = velocityGain.getNextValue() * envelope * level * fadeGain;
        if (left != nullptr)
            left[index] += gain * sampleL;
        if (right != nullptr)
            right[index] += gain * sampleR;

        // Advancing after the read makes position 0 the first sample heard.
        position += inc;
        wrapIntoLoop (*currentZone, position);

        if (crossfading)
            advanceCrossfade (targetInc);
    }
}
