#include "processor/PluginProcessor.h"

#include "processor/ParamIDs.h"
#include "processor/ParameterReading.h"

namespace
{
constexpr float meterDecayPerBlock = 0.9f;
constexpr int allSoundOffController = 120;
constexpr int allNotesOffController = 123;

void holdPeak (std::atomic<float>& heldLevel, float peak)
{
    const auto held = heldLevel.load (std::memory_order_relaxed);
    heldLevel.exchange (juce::jmax (held * meterDecayPerBlock, peak), std::memory_order_relaxed);
}
} // namespace

void ZLVSubforgeAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();

    if (auto* newSet = adoptPendingZoneSet())
        voice.setZoneSet (newSet);

    updateVoiceParameters();

    const int numSamples = buffer.getNumSamples();

    // A block longer than prepared goes without an envelope rather than growing the buffer here.
    float* envelope = nullptr;
    if ((size_t) numSamples <= voiceEnvelopeBuffer.size())
    {
        envelope = voiceEnvelopeBuffer.data();
        std::fill_n (envelope, numSamples, 0.0f);
    }

    // Every host channel message, also those placed before the block's start (they count at
    // sample 0). System messages are left out: neither the voice nor the keyboard state uses
    // them, and a long system-exclusive dump would outgrow the reserve here and make the keyboard
    // state build a MidiMessage on the heap.
    mergedMidi.clear();
    for (const auto metadata : midi)
        if (metadata.numBytes <= 3 && metadata.data[0] < 0xf0)
            mergedMidi.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);
    keyboardState.processNextMidiBuffer (mergedMidi, 0, numSamples, true);

    int renderPosition = 0;
    for (const auto metadata : mergedMidi)
    {
        const auto eventPosition = juce::jlimit (0, numSamples, metadata.samplePosition);
        if (eventPosition > renderPosition)
        {
            voice.render (buffer, renderPosition, eventPosition - renderPosition, envelope);
            renderPosition = eventPosition;
        }

        // The channel is ignored: every channel plays the one voice.
        if (metadata.numBytes < 3)
            continue;

        const auto kind = metadata.data[0] & 0xf0;
        const int dataByte1 = metadata.data[1];
        const int dataByte2 = metadata.data[2];

        if (kind == 0x90 && dataByte2 != 0)
            startHeldNote (dataByte1, (float) dataByte2 * (1.0f / 127.0f));
        else if (kind == 0x80 || kind == 0x90)
            releaseHeldNote (dataByte1);
        else if (kind == 0xb0 && (dataByte1 == allNotesOffController || dataByte1 == allSoundOffController))
        {
            // Both release with the release time instead of cutting the sound.
            heldNotes.clear();
            voice.allNotesOff();
        }
    }

    if (renderPosition < numSamples)
        voice.render (buffer, renderPosition, numSamples - renderPosition, envelope);

    runEffectChain (buffer, numSamples, envelope);

    const auto numChannels = buffer.getNumChannels();
    const auto peakLeft = numChannels > 0 ? buffer.getMagnitude (0, 0, numSamples) : 0.0f;
    const auto peakRight = numChannels > 1 ? buffer.getMagnitude (1, 0, numSamples) : peakLeft;
    holdPeak (outputLevelLeft, peakLeft);
    holdPeak (outputLevelRight, peakRight);
}

ZLVSubforgeAudioProcessor::VoiceParameterValues::VoiceParameterValues (juce::AudioProcessorValueTreeState& apvts)
    : ampAttack (apvts.getRawParameterValue (ParamIDs::ampAttack)),
      ampDecay (apvts.getRawParameterValue (ParamIDs::ampDecay)),
      ampDecayCurve (apvts.getRawParameterValue (ParamIDs::ampDecayCurve)),
      ampSustain (apvts.getRawParameterValue (ParamIDs::ampSustain)),
      ampRelease (apvts.getRawParameterValue (ParamIDs::ampRelease)),
      outputGain (apvts.getRawParameterValue (ParamIDs::outputGain)),
      portamentoMs (apvts.getRawParameterValue (ParamIDs::portamentoMs)),
      glideAlways (apvts.getRawParameterValue (ParamIDs::glideAlways)),
      legatoEnabled (apvts.getRawParameterValue (ParamIDs::legatoEnabled)),
      octaveShift (apvts.getRawParameterValue (ParamIDs::octaveShift)),
      filterCutoff (apvts.getRawParameterValue (ParamIDs::filterCutoff)),
      filterResonance (apvts.getRawParameterValue (ParamIDs::filterResonance)),
      cutoffRange (apvts.getParameterRange (ParamIDs::filterCutoff))
{
}

void ZLVSubforgeAudioProcessor::updateVoiceParameters()
{
    const auto raw = [] (const std::atomic<float>* value) { return readParameterValue (value); };
    const auto& p = voiceParameters;

    const auto cutoff = raw (p.filterCutoff);
    const auto normalisedCutoff = p.cutoffRange.convertTo0to1 (cutoff);

    voice.setAmpEnvelope (raw (p.ampAttack), raw (p.ampDecay), juce::jlimit (0.0f, 1.0f, raw (p.ampSustain)),
                          raw (p.ampRelease), juce::jlimit (-1.0f, 1.0f, raw (p.ampDecayCurve)));
    voice.setLevel (juce::jlimit (0.0f, 1.5f, raw (p.outputGain)));
    voice.setGlideTime (juce::jmax (raw (p.portamentoMs), 0.0f));
    voice.setGlideAlways (raw (p.glideAlways) > 0.5f);
    voice.setOctave (juce::jlimit (-1, 1, juce::roundToInt (raw (p.octaveShift))));
    voice.setFilter (cutoff, raw (p.filterResonance));
    voice.setHighShelfGain (juce::jmax (4.0f * normalisedCutoff, 0.0f));
}

void ZLVSubforgeAudioProcessor::startHeldNote (int note, float velocity)
{
    const bool legato = voiceParameters.legatoEnabled->load (std::memory_order_relaxed) > 0.5f && ! heldNotes.empty();

    // The stack never grows past its reserve on the audio thread: the oldest note gives way.
    if ((int) heldNotes.size() >= maxHeldNotes)
        heldNotes.erase (heldNotes.begin());

    heldNotes.push_back ({ note, velocity });
    voice.noteOn (note, velocity, legato);
}

void ZLVSubforgeAudioProcessor::releaseHeldNote (int note)
{
    const auto found = std::find_if (heldNotes.rbegin(), heldNotes.rend(),
                                     [note] (const HeldNote& held) { return held.noteNumber == note; });
    if (found != heldNotes.rend())
        heldNotes.erase (std::next (found).base());

    if (heldNotes.empty())
    {
        voice.allNotesOff();
        return;
    }

    // Back to the note now on top, without a new attack, whatever the legato switch says.
    const auto& top = heldNotes.back();
    voice.noteOn (top.noteNumber, top.velocity, true);
}
