// The LV2 bundles through JUCE's own LV2 hosting, held against the VST3 bundles of the same build:
// what a host sees of them, how they sound and what they save.

#include <gtest/gtest.h>

#include "fx/FxProcessor.h"
#include "processor/PluginProcessor.h"
#include "tests/support/BuiltBundles.h"
#include "tests/support/HostSweep.h"
#include "tests/support/TestSignals.h"

using namespace morva::test;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr float hundredDecibelsDown = 1.0e-5f;

// One plug-in in both formats.
struct BundlePair
{
    const char* what;
    PluginBundle vst3, lv2;
    bool isInstrument;
};

const BundlePair bothPlugins[] = {
    { "MORVA", instrumentVst3, instrumentLv2, true },
    { "MORVA FX", effectVst3, effectLv2, false },
};

// Both formats of one plug-in, side by side, at the rate and block size the tests play.
std::pair<std::unique_ptr<juce::AudioPluginInstance>, std::unique_ptr<juce::AudioPluginInstance>> loadBoth (const BundlePair& pair)
{
    return { loadPlugin (pair.vst3, rate, blockSize), loadPlugin (pair.lv2, rate, blockSize) };
}

// The names of the parameters the plug-in itself publishes, in its own order.
juce::StringArray ownParameterNames (bool isInstrument)
{
    const std::unique_ptr<juce::AudioProcessor> processor = isInstrument
        ? std::unique_ptr<juce::AudioProcessor> (std::make_unique<ZLVSubforgeAudioProcessor>())
        : std::make_unique<ZLVMorvaFxAudioProcessor>();
    juce::StringArray names;
    for (auto* parameter : processor->getParameters())
        names.add (parameter->getName (100));
    return names;
}

// A hosted parameter by its name; an LV2 host's own switch (its "enabled" port, which it also
// calls "Bypass") is passed over.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    const auto* hostsSwitch = plugin.getPluginDescription().pluginFormatName == "LV2" ? plugin.getBypassParameter() : nullptr;
    for (auto* parameter : plugin.getParameters())
        if (parameter != hostsSwitch && parameter->getName (100) == name)
            return parameter;
    return nullptr;
}

void loadProcessorState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& processorState)
{
    const auto hostState = joinHostState (saveHostState (plugin), processorState);
    plugin.setStateInformation (hostState.getData(), (int) hostState.getSize());
}

juce::MemoryBlock processorStateOf (juce::AudioPluginInstance& plugin)
{
    const auto parts = splitHostState (saveHostState (plugin));
    return parts.has_value() ? parts->processorState : juce::MemoryBlock();
}

// A host playing at 100 bpm from half a beat in. Like an LV2 host it can tell its position with
// the first block only; it moves on when the test says a block is done.
class Transport : public juce::AudioPlayHead
{
public:
    explicit Transport (bool everyBlock) : tellsEveryBlock (everyBlock) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! tellsEveryBlock && samplesDone > 0)
            return {};
        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (true);
        info.setTimeInSamples (samplesDone);
        info.setPpqPosition (0.5 + (double) samplesDone * bpm / (60.0 * rate));
        return info;
    }

    void blockDone (int numSamples) noexcept { samplesDone += numSamples; }

private:
    static constexpr double bpm = 100.0;
    const bool tellsEveryBlock;
    juce::int64 samplesDone = 0;
};

// Plays the input (for an effect) and the notes through the plug-in in host blocks.
juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                                 const juce::MidiBuffer& notes, Transport& transport)
{
    juce::AudioBuffer<float> output (2, input.getNumSamples()), block (2, blockSize);
    plugin.setPlayHead (&transport);
    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        const int length = juce::jmin (blockSize, input.getNumSamples() - start);
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 2, length);
        for (int channel = 0; channel < 2; ++channel)
            view.copyFrom (channel, 0, input, channel, start, length);
        juce::MidiBuffer midi;
        midi.addEvents (notes, start, length, -start);
        plugin.processBlock (view, midi);
        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, start, view, channel, 0, length);
        transport.blockDone (length);
    }
    plugin.setPlayHead (nullptr);
    return output;
}

float numberIn (const juce::String& text) { return text.retainCharacters ("+-.0123456789eE").getFloatValue(); }

class Lv2Host : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_FALSE (installPresetZones (1).isEmpty()); }
};
} // namespace

TEST_F (Lv2Host, BothBundlesLoadInOneProcessUnderTheirPublishedUris)
{
    auto instrument = loadPlugin (instrumentLv2);
    auto effect = loadPlugin (effectLv2);
    auto instrumentAsVst3 = loadPlugin (instrumentVst3);
    ASSERT_NE (instrument, nullptr);
    ASSERT_NE (effect, nullptr);
    ASSERT_NE (instrumentAsVst3, nullptr);

    const auto instrumentDescription = instrument->getPluginDescription();
    EXPECT_EQ (instrumentDescription.fileOrIdentifier, "https://zalvoro.example.com/plugins/morva");
    EXPECT_EQ (instrumentDescription.manufacturerName, "Zalvoro");
    EXPECT_TRUE (instrumentDescription.isInstrument);
    EXPECT_EQ (instrument->getName(), "MORVA");
    EXPECT_TRUE (instrument->acceptsMidi());
    EXPECT_EQ (instrument->getTotalNumInputChannels(), 0);
    EXPECT_EQ (instrument->getTotalNumOutputChannels(), 2);
    EXPECT_TRUE (instrument->hasEditor());

    EXPECT_EQ (effect->getPluginDescription().fileOrIdentifier, "https://zalvoro.example.com/plugins/morva-fx");
    EXPECT_FALSE (effect->getPluginDescription().isInstrument);
    EXPECT_EQ (effect->getName(), "MORVA FX");
    EXPECT_FALSE (effect->acceptsMidi());
    EXPECT_EQ (effect->getTotalNumInputChannels(), 2);
    EXPECT_EQ (effect->getTotalNumOutputChannels(), 2);
    EXPECT_TRUE (effect->hasEditor());

    // Each instance keeps its own parameters, whatever else the process has loaded.
    findParameter (*effect, "Delay Mix")->setValueNotifyingHost (0.75f);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (auto* plugin : { instrument.get(), effect.get(), instrumentAsVst3.get() })
    {
        buffer.clear();
        plugin->processBlock (buffer, midi);
    }
    EXPECT_FLOAT_EQ (findParameter (*effect, "Delay Mix")->getValue(), 0.75f);
    EXPECT_FLOAT_EQ (findParameter (*instrument, "Delay Mix")->getValue(), 0.0f);
    EXPECT_FLOAT_EQ (findParameter (*instrumentAsVst3, "Delay Mix")->getValue(), 0.0f);
}

// Every parameter the plug-in publishes, with the VST3's name, range, default and steps (each
// step's text for choices and switches); the LV2 host adds only its own switch.
TEST_F (Lv2Host, ParametersMatchTheVst3ByNameRangeDefaultAndSteps)
{
    for (const auto& pair : bothPlugins)
    {
        SCOPED_TRACE (pair.what);
        auto [vst3, lv2] = loadBoth (pair);
        ASSERT_TRUE (vst3 != nullptr && lv2 != nullptr);

        const auto names = ownParameterNames (pair.isInstrument);
        EXPECT_EQ (lv2->getParameters().size(), names.size() + 1);
        ASSERT_NE (lv2->getBypassParameter(), nullptr);
        EXPECT_TRUE (lv2->getBypassParameter()->isBoolean());

        for (const auto& name : names)
        {
            SCOPED_TRACE (name);
            auto* expected = findParameter (*vst3, name);
            auto* published = findParameter (*lv2, name);
            ASSERT_NE (expected, nullptr);
            ASSERT_NE (published, nullptr);
            ASSERT_EQ (published->isDiscrete(), expected->isDiscrete());
            ASSERT_EQ (published->getNumSteps(), expected->getNumSteps());

            if (expected->isDiscrete())
            {
                const auto last = (float) (expected->getNumSteps() - 1);
                for (int step = 0; step < expected->getNumSteps(); ++step)
                    EXPECT_EQ (published->getText ((float) step / last, 100), expected->getText ((float) step / last, 100));
                EXPECT_EQ (published->getText (published->getDefaultValue(), 100),
                           expected->getText (expected->getDefaultValue(), 100));
                continue;
            }

            const auto low = numberIn (expected->getText (0.0f, 100)), high = numberIn (expected->getText (1.0f, 100));
            const auto tolerance = 1.0e-4f * (high - low);
            EXPECT_NEAR (numberIn (published->getText (0.0f, 100)), low, tolerance);
            EXPECT_NEAR (numberIn (published->getText (1.0f, 100)), high, tolerance);
            EXPECT_NEAR (numberIn (published->getText (published->getDefaultValue(), 100)),
                         numberIn (expected->getText (expected->getDefaultValue(), 100)), tolerance);
        }
    }
}

// A host that offers a choice's items in a list sets the item's value: the plug-in gets that item.
TEST_F (Lv2Host, AnItemPickedByItsTextReachesThePlugInAsThatItem)
{
    auto lv2 = loadPlugin (effectLv2);
    ASSERT_NE (lv2, nullptr);
    struct Pick { const char* name; const char* item; const char* id; int index; };
    const Pick picks[] = {
        { "Sidechain Shape", "Classic", "sidechainShape", 1 },
        { "Delay Time", "1/16", "delayDivision", 4 },
        { "Distortion Type", "Downsample", "distortionType", 3 },
        { "Chorus On", "On", "chorusEnabled", 1 },
    };
    for (const auto& pick : picks)
    {
        auto* parameter = findParameter (*lv2, pick.name);
        ASSERT_NE (parameter, nullptr) << pick.name;
        parameter->setValueNotifyingHost (parameter->getValueForText (pick.item));
    }
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    buffer.clear();
    lv2->processBlock (buffer, midi);

    const auto state = processorStateOf (*lv2);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    for (const auto& pick : picks)
    {
        const auto* stored = xml->getChildByAttribute ("id", pick.id);
        ASSERT_NE (stored, nullptr) << pick.id;
        EXPECT_EQ (stored->getDoubleAttribute ("value"), pick.index) << pick.name;
    }
}

// The same state, the same notes or signal and the same transport (the LV2 host telling its
// position once, as LV2 hosts do while the transport runs on): the same audio as through the VST3.
TEST_F (Lv2Host, TheSameStateAndInputRenderTheSameAudioAsTheVst3)
{
    const auto length = (int) (2.5 * rate);
    juce::MidiBuffer notes;
    for (const auto& [note, start, end] : { std::tuple { 36, 0, 20000 }, std::tuple { 43, 15011, 33333 },
                                            std::tuple { 48, 40123, 41000 }, std::tuple { 31, 52017, 80000 } })
    {
        notes.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) (60 + note)), start);
        notes.addEvent (juce::MidiMessage::noteOff (1, note), end);
    }
    auto signal = noiseBuffer (2, length, 0.3f, 7);
    for (int i = 0; i < length; ++i)
        signal.addSample (1, i, 0.4f * std::sin (0.03f * (float) i));
    juce::AudioBuffer<float> silence (2, length);
    silence.clear();

    // Every effect audible, the delay and the ducker on the host's tempo.
    const std::pair<const char*, float> settings[] = {
        { "Delay Mix", 0.5f }, { "Delay Time", 4.0f / 6.0f }, { "Delay Ping-Pong", 1.0f },
        { "Distortion Mix", 0.6f }, { "Distortion Drive", 0.5f }, { "Reverb Mix", 0.3f },
        { "Chorus On", 1.0f }, { "Phaser On", 1.0f }, { "Erosion Amount", 0.4f },
        { "Sidechain Mix", 1.0f }, { "Sidechain Shape", 0.25f },
    };
    for (const auto& pair : bothPlugins)
    {
        SCOPED_TRACE (pair.what);
        auto [vst3, lv2] = loadBoth (pair);
        ASSERT_TRUE (vst3 != nullptr && lv2 != nullptr);
        for (const auto& [name, value] : settings)
            findParameter (*vst3, name)->setValueNotifyingHost (value);
        loadProcessorState (*lv2, processorStateOf (*vst3));

        const auto& input = pair.isInstrument ? silence : signal;
        Transport everyBlock (true), firstBlockOnly (false);
        const auto expected = render (*vst3, input, pair.isInstrument ? notes : juce::MidiBuffer(), everyBlock);
        const auto published = render (*lv2, input, pair.isInstrument ? notes : juce::MidiBuffer(), firstBlockOnly);

        EXPECT_GT (expected.getMagnitude (0, length), 0.05f);
        EXPECT_LT (largestDifference (published, expected), hundredDecibelsDown);
    }
}

// An LV2 host stores the processor's own block, the one a VST3 host stores inside its own: a
// block saved through either format restores in the other and saves again unchanged.
TEST_F (Lv2Host, StateCrossesBetweenTheFormatsByteForByte)
{
    for (const auto& pair : bothPlugins)
    {
        SCOPED_TRACE (pair.what);
        auto [vst3, lv2] = loadBoth (pair);
        ASSERT_TRUE (vst3 != nullptr && lv2 != nullptr);

        juce::Random random (11);
        randomiseParameters (*vst3, random);
        const auto fromVst3 = processorStateOf (*vst3);
        loadProcessorState (*lv2, fromVst3);
        EXPECT_EQ (processorStateOf (*lv2), fromVst3);

        // And back, through an LV2 host's save of its own.
        auto restoredLv2 = loadPlugin (pair.lv2);
        auto restoredVst3 = loadPlugin (pair.vst3);
        ASSERT_NE (restoredLv2, nullptr);
        ASSERT_NE (restoredVst3, nullptr);
        const auto lv2HostState = saveHostState (*lv2);
        restoredLv2->setStateInformation (lv2HostState.getData(), (int) lv2HostState.getSize());
        EXPECT_EQ (processorStateOf (*restoredLv2), fromVst3);
        loadProcessorState (*restoredVst3, processorStateOf (*restoredLv2));
        EXPECT_EQ (processorStateOf (*restoredVst3), fromVst3);
    }
}

// The one program JUCE offers an LV2 host as a preset leaves the sound as it is.
TEST_F (Lv2Host, TheProgramOfferedAsAPresetLeavesTheStateAsItIs)
{
    for (const auto& pair : bothPlugins)
    {
        SCOPED_TRACE (pair.what);
        auto lv2 = loadPlugin (pair.lv2);
        ASSERT_NE (lv2, nullptr);
        ASSERT_EQ (lv2->getNumPrograms(), 1);

        juce::Random random (12);
        randomiseParameters (*lv2, random);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        buffer.clear();
        lv2->processBlock (buffer, midi);
        const auto before = processorStateOf (*lv2);
        lv2->setCurrentProgram (0);
        EXPECT_EQ (processorStateOf (*lv2), before);
    }
}

// MORVA FX's own BYPASS (the editor's button) holds in an LV2 host and comes back with a state;
// the host's own switch passes the signal through as well, and leaves the plug-in's alone.
TEST_F (Lv2Host, TheEffectsOwnBypassHoldsBesideTheHostsSwitch)
{
    auto lv2 = loadPlugin (effectLv2);
    ASSERT_NE (lv2, nullptr);
    findParameter (*lv2, "Distortion Mix")->setValueNotifyingHost (1.0f);
    findParameter (*lv2, "Distortion Drive")->setValueNotifyingHost (1.0f);
    auto* ownBypass = findParameter (*lv2, "Bypass");
    auto* hostsSwitch = lv2->getBypassParameter();
    ASSERT_NE (ownBypass, nullptr);
    ASSERT_NE (ownBypass, hostsSwitch);

    const auto input = noiseBuffer (2, blockSize, 0.5f, 3);
    const auto play = [&] {
        juce::AudioBuffer<float> buffer (input);
        juce::MidiBuffer midi;
        lv2->processBlock (buffer, midi);
        return largestDifference (buffer, input);
    };
    EXPECT_GT (play(), 0.05f);

    ownBypass->setValueNotifyingHost (1.0f);
    for (int block = 0; block < 3; ++block)
        EXPECT_EQ (play(), 0.0f) << block;
    EXPECT_EQ (ownBypass->getValue(), 1.0f);

    auto restored = loadPlugin (effectLv2);
    ASSERT_NE (restored, nullptr);
    const auto state = saveHostState (*lv2);
    restored->setStateInformation (state.getData(), (int) state.getSize());
    juce::AudioBuffer<float> buffer (input);
    juce::MidiBuffer midi;
    restored->processBlock (buffer, midi);
    EXPECT_EQ (largestDifference (buffer, input), 0.0f);
    EXPECT_EQ (findParameter (*restored, "Bypass")->getValue(), 1.0f);

    ownBypass->setValueNotifyingHost (0.0f);
    hostsSwitch->setValueNotifyingHost (1.0f);
    EXPECT_EQ (play(), 0.0f);
    EXPECT_EQ (ownBypass->getValue(), 0.0f);
}

// An LV2 host hands the instrument the MIDI controllers a VST3 host keeps from it: all notes off
// releases a held note.
TEST_F (Lv2Host, AllNotesOffFromTheHostReleasesAHeldNote)
{
    const auto length = (int) (0.4 * rate);
    juce::AudioBuffer<float> silence (2, length);
    silence.clear();
    const auto play = [&] (bool allNotesOff) {
        auto lv2 = loadPlugin (instrumentLv2, rate, blockSize);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 48, 0.9f), 0);
        if (allNotesOff)
            midi.addEvent (juce::MidiMessage::allNotesOff (1), (int) (0.15 * rate));
        Transport transport (true);
        return lv2 != nullptr ? render (*lv2, silence, midi, transport) : juce::AudioBuffer<float>();
    };
    // Long after the release (120 ms), while the zone still plays.
    const int from = (int) (0.3 * rate), to = (int) (0.38 * rate);
    const auto held = play (false), released = play (true);
    ASSERT_EQ (held.getNumSamples(), length);
    ASSERT_EQ (released.getNumSamples(), length);
    EXPECT_GT (peakFrom (held, from, to - from), 0.05f);
    EXPECT_LT (peakFrom (released, from, to - from), 1.0e-3f);
}

// JUCE's LV2 wrapper deletes an instance on the host's thread while its own message thread runs
// the parameter tree's timer: instances that go at any moment of the timer's period go cleanly
// (the fault this catches shows as a use after free under AddressSanitizer, or as a crash).
TEST_F (Lv2Host, InstancesGoCleanlyWhileTheirMessageThreadRuns)
{
    juce::Random random (21);
    for (int round = 0; round < 16; ++round)
    {
        auto plugin = loadPlugin (round % 2 == 0 ? instrumentLv2 : effectLv2);
        ASSERT_NE (plugin, nullptr);
        juce::Thread::sleep (random.nextInt (60));
    }
}
