/*
 * Runs a stereo buffer in place through the six effects, in the order held in fxOrder, and then
 * through the ducker. prepareToPlay gives the transport and the units their sample rate before
 * blocks arrive. processBlock then reads the tempo from the host, hands the current parameter
 * values to the units and, unless the bypass is on, processes the audio. The parameters live in
 * apvts, which the audio code reads through effectParameters and a cached pointer.
 */
#include "fx/FxProcessor.h"

#include "fx/FxEditor.h"
#include "fx/FxParameterLayout.h"
#include "processor/StateAttributes.h"

// apvts is declared ahead of effectParameters and masterBypass, so it is built first and both can
// look up parameters in it. The card flags go by FxType: distortion, delay, reverb and erosion
// start present, chorus and phaser absent.
ZLVMorvaFxAudioProcessor::ZLVMorvaFxAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "PARAMETERS", createParameterLayout()),
      fxCardPresent { true, true, true, true, false, false },
      sidechainControlPoints (makeDefaultSidechainPoints (128)),
      effectParameters (apvts),
      masterBypass (apvts.getRawParameterValue (FxParamIDs::masterBypass))
{
    for (size_t slot = 0; slot < fxOrder.size(); ++slot)
        fxOrder[slot].store (StateAttributes::defaultFxOrder[slot], std::memory_order_relaxed);
}

ZLVMorvaFxAudioProcessor::~ZLVMorvaFxAudioProcessor()
{
    // A destructor's body runs before the members are destroyed, so hold() is called while apvts,
    // the units and the reporter still exist.
    messageThreadHold.hold();
}

juce::AudioProcessorValueTreeState::ParameterLayout ZLVMorvaFxAudioProcessor::createParameterLayout()
{
    return createFxParameterLayout();
}

const juce::String ZLVMorvaFxAudioProcessor::getName() const { return "MORVA FX"; }

// Each unit counts a rate of 0 or less as 44100 Hz itself.
void ZLVMorvaFxAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    hostTransport.prepare (sampleRate);
    delayFx.prepare (sampleRate, maximumExpectedSamplesPerBlock);
    reverbFx.prepare (sampleRate, maximumExpectedSamplesPerBlock);
    distortionFx.prepare (sampleRate, maximumExpectedSamplesPerBlock);
    erosionFx.prepare (sampleRate, maximumExpectedSamplesPerBlock);
    chorusFx.prepare (sampleRate, maximumExpectedSamplesPerBlock);
    phaserFx.prepare (sampleRate, maximumExpectedSamplesPerBlock);
    sidechainDucker.prepare (sampleRate, maximumExpectedSamplesPerBlock);
    steppedValueReporter.startReporting();
}

void ZLVMorvaFxAudioProcessor::releaseResources() { steppedValueReporter.stopReporting(); }

EffectUnits ZLVMorvaFxAudioProcessor::effectUnits()
{
    // The list is positional and runs in FxType order, distortion 0 to phaser 5, not in the order
    // of the member declarations, where delayFx comes first.
    return { distortionFx, delayFx, reverbFx, erosionFx, chorusFx, phaserFx };
}

void ZLVMorvaFxAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    juce::ScopedNoDenormals noDenormals;
    midiMessages.clear();

    const auto tempo = hostTransport.next (getPlayHead(), buffer.getNumSamples());
    // Done ahead of the bypass check, so the six effects keep following their parameters while
    // bypassed.
    applyEffectParameters (effectParameters, effectUnits(), tempo);

    // Bypassed, nothing runs: delay lines, tails, fades and the beat counter stand still.
    if (masterBypass->load (std::memory_order_relaxed) > 0.5f)
        return;

    runEffectSlots (effectUnits(), fxOrder, buffer, nullptr, buffer.getNumSamples());
    // Coming after the last effect slot, the ducker also shapes the delay and reverb tails.
    applyDuckerParameters (effectParameters, sidechainDucker, tempo, 1.0f);
    sidechainDucker.process (buffer);
}

double ZLVMorvaFxAudioProcessor::getTailLengthSeconds() const { return 3.0; }
bool ZLVMorvaFxAudioProcessor::acceptsMidi() const { return false; }
bool ZLVMorvaFxAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* ZLVMorvaFxAudioProcessor::createEditor()
{
    return new ZLVMorvaFxAudioProcessorEditor (*this);
}

bool ZLVMorvaFxAudioProcessor::hasEditor() const { return true; }
int ZLVMorvaFxAudioProcessor::getNumPrograms() { return 1; }
int ZLVMorvaFxAudioProcessor::getCurrentProgram() { return 0; }
void ZLVMorvaFxAudioProcessor::setCurrentProgram (int) {}
const juce::String ZLVMorvaFxAudioProcessor::getProgramName (int) { return {}; }
void ZLVMorvaFxAudioProcessor::changeProgramName (int, const juce::String&) {}

// Both sides must be exactly stereo: mono in with stereo out is refused, for example.
bool ZLVMorvaFxAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
           && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

juce::AudioProcessorParameter* ZLVMorvaFxAudioProcessor::getBypassParameter() const
{
    // JUCE's LV2 wrapper sets the bypass parameter from its "enabled" port before every block: the
    // editor's BYPASS button, the host's automation and a restored state would all be undone.
    if (wrapperType == wrapperType_LV2)
        return nullptr;
    return apvts.getParameter (FxParamIDs::masterBypass);
}
