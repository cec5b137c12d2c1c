#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include "dsp/BreakFilter.h"
#include "dsp/ChorusFx.h"
#include "dsp/DelayFx.h"
#include "dsp/DistortionFx.h"
#include "dsp/ErosionFx.h"
#include "dsp/PhaserFx.h"
#include "dsp/ReverbFx.h"
#include "dsp/SidechainCurveModel.h"
#include "dsp/SidechainDucker.h"
#include "dsp/StereoWidthFx.h"
#include "processor/BassVoice.h"
#include "processor/EffectSlots.h"
#include "processor/FavoritesStore.h"
#include "processor/HostTransport.h"
#include "processor/MessageThreadHold.h"
#include "processor/PresetLibrary.h"
#include "processor/SteppedValueReporter.h"
#include "processor/ZoneSetHandOver.h"

#include <array>
#include <atomic>
#include <vector>

// The instrument's audio processor: owns the parameter tree, the loaded preset's zones, the mono
// voice, the effect units, the preset table, the favourites and the UI state the host saves.
class ZLVSubforgeAudioProcessor : public juce::AudioProcessor
{
public:
    // The six effects; effect order lists, card flags and on/off parameters are indexed by it.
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

    struct HeldNote
    {
        int noteNumber = 0;
        float velocity = 0.0f;
    };
    // The held-note stack's bound: a further note-on drops the oldest entry.
    static constexpr int maxHeldNotes = 128;

    ZLVSubforgeAudioProcessor();
    ~ZLVSubforgeAudioProcessor() override;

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

    // How the editor is made: the plug-in's entry installs the editor's (editor/EditorFactory.h),
    // so the processor's own code never depends on the editor's. Without one there is no editor
    // (MORVA FX carries this processor's code, not its editor). Set before any processor exists.
    using EditorFactory = juce::AudioProcessorEditor* (*) (ZLVSubforgeAudioProcessor&);
    static void setEditorFactory (EditorFactory factory) noexcept;

    // Every parameter back to its default, telling the host, without a change gesture.
    void resetAllParametersToDefaults();

    // Finds the preset by id, decodes its zones into a new set and hands that to the voice; when
    // asked, every parameter returns to its default. False, changing nothing, for an unknown id or
    // a root zone that does not decode. Message thread.
    bool loadPreset (const juce::String& presetId, bool resetParameters);

    // Audio thread, first thing in processBlock (and in prepareToPlay):
    //     if (auto* newSet = adoptPendingZoneSet()) voice.setZoneSet (newSet);
    // Returns the zone set published since the last call, or nullptr when nothing new waits.
    const BasslineZoneSet* adoptPendingZoneSet() noexcept { return zoneSet.adoptPending(); }

private:
    // The first member, so that it goes last.
    MessageThreadHold messageThreadHold;

public:
    juce::AudioProcessorValueTreeState apvts;
    std::array<std::atomic<int>, numFxTypes> fxOrder;
    std::array<bool, numFxTypes> fxCardPresent;
    ZoneSetHandOver zoneSet;   // the loaded preset's zones; newest() is the message thread's view
    BassVoice voice;
    DelayFx delayFx;
    ReverbFx reverbFx;
    SidechainDucker sidechainDucker;   // its custom curve is the audible ducking curve
    DistortionFx distortionFx;
    BreakFilter breakFilter;
    StereoWidthFx stereoWidthFx;
    ErosionFx erosionFx;
    ChorusFx chorusFx;
    PhaserFx phaserFx;
    std::vector<float> voiceEnvelopeBuffer;
    PresetLibrary presetLibrary;
    FavoritesStore favorites;
    juce::AudioFormatManager formatManager;
    juce::MidiKeyboardState keyboardState;
    juce::String currentPresetId;
    float uiScale = 0.6375f;
    bool uiDarkMode = false;
    bool uiTooltipsEnabled = true;
    bool keepParamsOnPresetChange = false;
    bool sidechainPointsMode = false;
    std::array<CurvePoint, numSidechainControlPoints> sidechainControlPoints;
    std::atomic<float> outputLevelLeft { 0.0f };
    std::atomic<float> outputLevelRight { 0.0f };
    std::vector<HeldNote> heldNotes;

private:
    // The last step of construction: the first preset in name order, parameters untouched
    // (PresetLoading.cpp).
    void loadStartUpPreset();

    // Block processing (ProcessBlock.cpp): the voice follows the parameters once per block, and
    // the held-note stack gives monophonic legato with last-note priority.
    void updateVoiceParameters();
    void startHeldNote (int note, float velocity);
    void releaseHeldNote (int note);

    // The raw values the voice reads, looked up once like the chain's.
    struct VoiceParameterValues
    {
        explicit VoiceParameterValues (juce::AudioProcessorValueTreeState&);
        std::atomic<float> *ampAttack, *ampDecay, *ampDecayCurve, *ampSustain, *ampRelease, *outputGain,
            *portamentoMs, *glideAlways, *legatoEnabled, *octaveShift, *filterCutoff, *filterResonance;
        // The cutoff knob's range: the high shelf follows where the knob stands.
        juce::NormalisableRange<float> cutoffRange;
    };

    // The host's channel messages merged with the on-screen keyboard's notes; reserved in
    // prepareToPlay so the merge never allocates on the audio thread (the host's own buffer is not
    // ours to grow).
    juce::MidiBuffer mergedMidi;

    // The effect chain (EffectChain.cpp): block processing runs it between the voice and the
    // meters; envelope is the voice's amplitude envelope for the erosion unit, or null.
    void prepareEffectChain (double sampleRate, int maximumBlockSize);
    void runEffectChain (juce::AudioBuffer<float>& buffer, int numSamples, const float* envelope);
    EffectUnits effectUnits() noexcept;

    // The raw values the chain reads every block, looked up once: the tree's string map is not
    // walked on the audio thread.
    struct StageParameterValues
    {
        explicit StageParameterValues (juce::AudioProcessorValueTreeState&);
        std::atomic<float>* stereoWidth;
        std::atomic<float>* breakAmount;
    };
    EffectParameterValues effectParameters { apvts };
    StageParameterValues stageParameters { apvts };
    HostTransport hostTransport;
    VoiceParameterValues voiceParameters { apvts };
    // After the parameters: tells the host what a switch or a choice holds when it sent a value
    // between two settings.
    SteppedValueReporter steppedValueReporter { *this };

    // State restore (PluginState.cpp): the saved preset, or an old state's sample path.
    void restorePresetFromState (const juce::String& presetId, const juce::String& legacySamplePath);

    // A saved preset id that did not load here (presets missing, an id this build lacks). The
    // next save writes it back until a preset loads, so a project does not lose its choice.
    juce::String unavailablePresetId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLVSubforgeAudioProcessor)
};

// The on/off parameter of an effect; anything outside the six effects names the distortion's.
const juce::String& enabledParameterIdForFxType (ZLVSubforgeAudioProcessor::FxType type);
