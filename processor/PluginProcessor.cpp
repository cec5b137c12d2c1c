/*
 * Sets up the instrument and answers the host's general questions about it. The constructor builds
 * the parameters from the row table, fills in the default effect order, cards and sidechain curve,
 * and then loads the start-up preset. prepareToPlay readies the voice, effects, zone set and
 * buffers for a sample rate and block size and starts the stepped-value reporting, which
 * releaseResources stops. Editors come from a factory function shared by all instances.
 */
#include "processor/PluginProcessor.h"

#include "processor/ParamIDs.h"
#include "processor/ParameterLayout.h"
#include "processor/StateAttributes.h"

namespace
{
constexpr std::array<bool, ZLVSubforgeAudioProcessor::numFxTypes> defaultCardPresent { true, true, true, true, false, false };
// Room for about 2000 short MIDI events per block (each takes a time stamp, a size and its bytes).
constexpr size_t mergedMidiCapacityBytes = 32768;
} // namespace

ZLVSubforgeAudioProcessor::ZLVSubforgeAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "PARAMETERS", createParameterLayout()),
      fxCardPresent (defaultCardPresent)
{
    for (size_t slot = 0; slot < fxOrder.size(); ++slot)
        fxOrder[slot].store (StateAttributes::defaultFxOrder[slot], std::memory_order_relaxed);

    formatManager.registerBasicFormats();
    sidechainControlPoints = makeDefaultSidechainPoints (128);
    // Comes last, so that whatever the preset sets is not overwritten by the defaults above.
    loadStartUpPreset();
}

ZLVSubforgeAudioProcessor::~ZLVSubforgeAudioProcessor()
{
    // A destructor's body runs before the members are destroyed, so the hold is in place before
    // apvts and its timer go.
    messageThreadHold.hold();
}

juce::AudioProcessorValueTreeState::ParameterLayout ZLVSubforgeAudioProcessor::createParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;
    for (const auto& row : instrumentParameterRows())
        parameters.push_back (createParameter (row));
    // The layout moves the parameters out of the vector and takes over their ownership.
    return { parameters.begin(), parameters.end() };
}

const juce::String ZLVSubforgeAudioProcessor::getName() const { return "MORVA"; }

void ZLVSubforgeAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    voice.prepare (sampleRate, maximumExpectedSamplesPerBlock);
    prepareEffectChain (sampleRate, maximumExpectedSamplesPerBlock);
    // A set still waiting for the audio thread is taken over here; the voice moves to the zone
    // nearest its note in the live set.
    adoptPendingZoneSet();
    voice.setZoneSet (&zoneSet.audioSet());
    mergedMidi.ensureSize (mergedMidiCapacityBytes);
    // A block size of 512 gives 576 floats; a host that passes 0 still gets 65.
    voiceEnvelopeBuffer.assign ((size_t) (juce::jmax (1, maximumExpectedSamplesPerBlock) + 64), 0.0f);
    heldNotes.clear();
    // Memory for maxHeldNotes notes is taken here, so adding up to that many later does not
    // allocate.
    heldNotes.reserve (maxHeldNotes);
    keyboardState.reset();
    steppedValueReporter.startReporting();
}

void ZLVSubforgeAudioProcessor::releaseResources() { steppedValueReporter.stopReporting(); }

double ZLVSubforgeAudioProcessor::getTailLengthSeconds() const { return 3.0; }
bool ZLVSubforgeAudioProcessor::acceptsMidi() const { return true; }
bool ZLVSubforgeAudioProcessor::producesMidi() const { return false; }

namespace
{
// While this is null, hasEditor answers false and createEditor returns null, so the two agree.
ZLVSubforgeAudioProcessor::EditorFactory editorFactory = nullptr;
}

void ZLVSubforgeAudioProcessor::setEditorFactory (EditorFactory factory) noexcept { editorFactory = factory; }

juce::AudioProcessorEditor* ZLVSubforgeAudioProcessor::createEditor()
{
    return editorFactory != nullptr ? editorFactory (*this) : nullptr;
}

bool ZLVSubforgeAudioProcessor::hasEditor() const { return editorFactory != nullptr; }
int ZLVSubforgeAudioProcessor::getNumPrograms() { return 1; }
int ZLVSubforgeAudioProcessor::getCurrentProgram() { return 0; }
void ZLVSubforgeAudioProcessor::setCurrentProgram (int) {}
const juce::String ZLVSubforgeAudioProcessor::getProgramName (int) { return {}; }
void ZLVSubforgeAudioProcessor::changeProgramName (int, const juce::String&) {}

bool ZLVSubforgeAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void ZLVSubforgeAudioProcessor::resetAllParametersToDefaults()
{
    for (auto* parameter : getParameters())
    {
        // The default is already normalised to 0 to 1, as setValue expects. setValue alone does
        // not notify listeners, so the message has to follow it.
        const auto value = parameter->getDefaultValue();
        parameter->setValue (value);
        parameter->sendValueChangedMessageToListeners (value);
    }
}

// Distortion shares the default branch, so a value outside the named types also gives the
// distortion switch.
const juce::String& enabledParameterIdForFxType (ZLVSubforgeAudioProcessor::FxType type)
{
    switch (type)
    {
        case ZLVSubforgeAudioProcessor::delay:   return ParamIDs::delayEnabled;
        case ZLVSubforgeAudioProcessor::reverb:  return ParamIDs::reverbEnabled;
        case ZLVSubforgeAudioProcessor::erosion: return ParamIDs::erosionEnabled;
        case ZLVSubforgeAudioProcessor::chorus:  return ParamIDs::chorusEnabled;
        case ZLVSubforgeAudioProcessor::phaser:  return ParamIDs::phaserEnabled;
        case ZLVSubforgeAudioProcessor::distortion:
        default:                                 return ParamIDs::distortionEnabled;
    }
}
