#pragma once

#include "dsp/SidechainCurveModel.h"
#include "processor/EffectSlots.h"
#include "processor/HostTransport.h"
#include "processor/MessageThreadHold.h"
#include "processor/SteppedValueReporter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// MORVA FX's audio processor: the instrument's six reorderable effects and its tempo-synced
// ducker applied in place to a stereo input, with a master bypass.
class ZLVMorvaFxAudioProcessor : public juce::AudioProcessor
{
public:
    enum FxType : int
    {
        distortion = 0,
        delay = 1,
        reverb = 2,
        erosion = 3,
        chorus = 4,
        phaser = 5
    };
    static constexpr int numFxTypes = 6;

    ZLVMorvaFxAudioProcessor();
    ~ZLVMorvaFxAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    // A VST3 host sees "masterBypass" as the plug-in's one bypass. An LV2 host has a switch of its
    // own (JUCE's wrapper publishes its "enabled" port), so there "masterBypass" is an ordinary
    // parameter and the host's switch passes the audio through unprocessed.
    juce::AudioProcessorParameter* getBypassParameter() const override;


private:
    // The first member, so that it goes last.
    MessageThreadHold messageThreadHold;

public:
    juce::AudioProcessorValueTreeState apvts;
    std::array<std::atomic<int>, numFxTypes> fxOrder;
    std::array<bool, numFxTypes> fxCardPresent;
    DelayFx delayFx;
    ReverbFx reverbFx;
    DistortionFx distortionFx;
    ErosionFx erosionFx;
    ChorusFx chorusFx;
    PhaserFx phaserFx;
    SidechainDucker sidechainDucker;
    float uiScale = 0.6375f;
    bool uiDarkMode = false;
    // Lives while the plug-in is loaded, so a reopened editor keeps it; not part of the saved state.
    bool uiTooltipsEnabled = true;
    bool sidechainPointsMode = false;
    std::array<CurvePoint, numSidechainControlPoints> sidechainControlPoints;

private:
    EffectUnits effectUnits();

    EffectParameterValues effectParameters;
    HostTransport hostTransport;
    std::atomic<float>* masterBypass = nullptr;
    // After the parameters: tells the host what a switch or a choice holds when it sent a value
    // between two settings.
    SteppedValueReporter steppedValueReporter { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLVMorvaFxAudioProcessor)
};
