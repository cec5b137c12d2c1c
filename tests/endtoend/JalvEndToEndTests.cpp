// The LV2 bundles in a real LV2 host that is not JUCE: Debian's jalv runs each plug-in as a client
// of a JACK server of the test's own, and the test's JACK client plays into it and records it.

#include "processor/PlatformFolders.h"
#include "processor/PresetLibrary.h"
#include "tests/endtoend/ChildProgram.h"
#include "tests/endtoend/JackServer.h"
#include "tests/endtoend/JackTestClient.h"
#include "tests/endtoend/PlayedNote.h"
#include "tests/support/BuiltBundles.h"
#include "tests/support/HostSweep.h"
#include "tests/support/JuceAssertions.h"
#include "tests/support/SampleGenerator.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using namespace morva::test;

constexpr double serverRate = JackServer::sampleRate;

// What jalv needs beyond the test's own environment. In a sanitizer build the plug-ins call into
// the sanitizers' runtime, which jalv was not built with: it gets the runtime libraries this
// executable runs with, loaded first, the suppressions of the plug-ins' undefined behaviour (jalv
// hands its event buffers 4 bytes off the 8-byte alignment LV2 asks for, which JUCE's LV2 code
// then reads as aligned), and leaves the leaks of jalv and its libraries unreported.
std::map<juce::String, juce::String> sanitizerEnvironment()
{
   #if defined(__SANITIZE_ADDRESS__)
    // The process's map of loaded files (its size reads as 0, so it is read line by line).
    // AddressSanitizer's runtime must come first.
    juce::String addressRuntime, undefinedRuntime;
    std::ifstream maps ("/proc/self/maps");
    for (std::string line; std::getline (maps, line);)
    {
        const auto path = juce::String (line).fromFirstOccurrenceOf ("/", true, false);
        const auto name = juce::File (path).getFileName();
        if (name.startsWith ("libasan.so"))
            addressRuntime = path;
        else if (name.startsWith ("libubsan.so"))
            undefinedRuntime = path;
    }
    return { { "LD_PRELOAD", (addressRuntime + " " + undefinedRuntime).trim() },
             { "ASAN_OPTIONS", "detect_leaks=0" },
             { "UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1:suppressions=" MORVA_UNDEFINED_SUPPRESSIONS } };
   #else
    return {};
   #endif
}

// jalv on the test's server with both bundles on its search path and the test's user folders. Its
// prompt reads commands from a pipe the test holds open: closed, jalv quits as a user's end of
// input makes it quit.
class Jalv
{
public:
    Jalv (const juce::File& root, const juce::String& serverName) : folder (root), server (serverName) {}

    ~Jalv()
    {
        if (commands >= 0)
            ::close (commands);
    }

    // Starts jalv with these arguments (a plug-in's URI, or -l and a state file).
    bool start (const juce::StringArray& arguments)
    {
        const auto pipe = folder.getChildFile ("jalv-commands");
        if (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600) != 0)
            return false;
        commands = ::open (pipe.getFullPathName().toRawUTF8(), O_RDWR | O_CLOEXEC);
        juce::StringArray command { "sh", "-c", "exec \"$0\" \"$@\" < " + pipe.getFullPathName().quoted(), MORVA_JALV,
                                    "-x", "-n", "morva-lv2" };
        command.addArray (arguments);
        auto environment = sanitizerEnvironment();
        environment.insert ({
            { "LV2_PATH", juce::File (instrumentLv2.folder).getParentDirectory().getFullPathName() + ":"
                              + juce::File (effectLv2.folder).getParentDirectory().getFullPathName() },
            { "HOME", folder.getChildFile ("home").getFullPathName() },
            { "XDG_DATA_HOME", folder.getChildFile ("data").getFullPathName() },
            { "XDG_CONFIG_HOME", folder.getChildFile ("config").getFullPathName() },
            { "XDG_DATA_DIRS", folder.getChildFile ("system-data").getFullPathName() },
            { "JACK_DEFAULT_SERVER", server },
            { "JACK_NO_START_SERVER", "1" },
        });
        return commands >= 0 && process.start (command, environment, getLog());
    }

    // Ends jalv's input and waits for it to quit: its wait status, or nothing while it still runs.
    // The plug-in's JUCE assertions in jalv fail the test as the test's own do.
    std::optional<int> quit()
    {
        ::close (commands);
        commands = -1;
        const auto status = process.waitForExit (10000);
        for (const auto& line : juce::StringArray::fromLines (getLog().loadFileAsString()))
            if (isJuceAssertion (line))
                reportChildAssertion (line);
        return status;
    }

    bool isRunning() { return process.isRunning(); }
    juce::File getLog() const { return folder.getChildFile ("jalv.log"); }

private:
    juce::File folder;
    juce::String server;
    int commands = -1;
    ChildProgram process;
};

// jalv's ports once it has made them: those of other clients than the test's, not the hardware's.
struct JalvPorts
{
    juce::StringArray midiInputs, audioInputs, audioOutputs;
};

JalvPorts waitForPorts (JackTestClient& jack, Jalv& jalv, int midiInputs, int audioInputs)
{
    JalvPorts ports;
    waitUntil (15000, [&] {
        ports.midiInputs = jack.findOtherPorts (JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, false);
        ports.audioInputs = jack.findOtherPorts (JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, false);
        ports.audioOutputs = jack.findOtherPorts (JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, false);
        return (ports.midiInputs.size() >= midiInputs && ports.audioInputs.size() >= audioInputs
                && ports.audioOutputs.size() >= 2)
            || ! jalv.isRunning();
    });
    return ports;
}

bool connectAll (JackTestClient& jack, const juce::StringArray& sources, const juce::StringArray& destinations)
{
    return waitUntil (5000, [&] {
        for (int i = 0; i < sources.size(); ++i)
            if (! jack.connect (sources[i], destinations[i]))
                return false;
        return true;
    });
}

// A state file as LV2 hosts save them for jalv -l: the plug-in's own state block as its property.
bool writeStateFile (const juce::File& file, const char* uri, const juce::MemoryBlock& processorState)
{
    const juce::String uriText (uri);
    return file.replaceWithText ("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                 "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                                 "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n"
                                 "<>\n"
                                 "\ta pset:Preset ;\n"
                                 "\tlv2:appliesTo <" + uriText + "> ;\n"
                                 "\tstate:state [\n"
                                 "\t\t<" + uriText + ":StateString> \"" + processorState.toBase64Encoding() + "\"\n"
                                 "\t] .\n");
}

class JalvEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const auto problem = server.start(); problem.isNotEmpty())
            GTEST_SKIP() << "No JACK server can run on this machine, so jalv cannot run here. " << problem;
        jack = std::make_unique<JackTestClient> (server.getName());
        ASSERT_TRUE (jack->isOpen());
        ASSERT_EQ (jack->getSampleRate(), serverRate);
    }

    ScopedTemporaryFolder scratch;
    const juce::File& root = scratch.getFolder();
    JackServer server { root.getChildFile ("jackd.log") };
    std::unique_ptr<JackTestClient> jack;
    Jalv jalv { root, server.getName() };
};
} // namespace

TEST_F (JalvEndToEnd, TheInstrumentPlaysAJackMidiNoteAtItsPitchUntilItsNoteOff)
{
    // The preset the instrument loads at start (the first in name order), rendered short.
    {
        const ScopedEnvironmentVariable dataHome ("XDG_DATA_HOME", root.getChildFile ("data").getFullPathName());
        const auto presets = PlatformFolders::getPresetsFolderCandidates().getFirst();
        ASSERT_TRUE (presets.createDirectory());
        const auto run = runSampleGenerator ({ "--out", presets.getFullPathName(), "--preset",
                                               PresetLibrary().getSortedEntries().front()->id, "--seconds", "1.5" });
        ASSERT_EQ (run.exitCode, 0) << run.output;
    }

    ASSERT_TRUE (jalv.start ({ instrumentLv2Uri }));
    const auto ports = waitForPorts (*jack, jalv, 1, 0);
    ASSERT_TRUE (jalv.isRunning()) << jalv.getLog().loadFileAsString();
    ASSERT_EQ (ports.midiInputs.size(), 1) << jalv.getLog().loadFileAsString();
    ASSERT_EQ (ports.audioOutputs.size(), 2) << jalv.getLog().loadFileAsString();
    ASSERT_TRUE (connectAll (*jack, { jack->getMidiOutputName(), ports.audioOutputs[0], ports.audioOutputs[1] },
                             { ports.midiInputs[0], jack->getAudioInputNames()[0], jack->getAudioInputNames()[1] }));

    EXPECT_TRUE (aPlayedNoteSoundsAtItsPitchUntilItsNoteOff (*jack));

    const auto status = jalv.quit();
    ASSERT_TRUE (status.has_value()) << "jalv still ran 10 s after its input ended";
    EXPECT_TRUE (WIFEXITED (*status) && WEXITSTATUS (*status) == 0)
        << describeWaitStatus (*status) << "\n" << jalv.getLog().loadFileAsString();
}

// MORVA FX in jalv from a state the VST3 plug-in saved: a signal played through it comes back as
// the VST3 renders it.
TEST_F (JalvEndToEnd, TheEffectWithAStateSavedByTheVst3SoundsAsTheVst3)
{
    auto vst3 = loadPlugin (effectVst3, serverRate, JackServer::periodFrames);
    ASSERT_NE (vst3, nullptr);
    // Effects that stand still without input: their state is the same however long jalv ran first.
    const std::pair<const char*, float> settings[] = {
        { "Distortion Mix", 0.7f }, { "Distortion Drive", 0.6f }, { "Distortion Type", 1.0f / 3.0f },
        { "Delay Mix", 0.5f }, { "Delay Feedback", 0.6f }, { "Reverb Mix", 0.3f }, { "Reverb Type (Hall)", 1.0f },
    };
    for (const auto& [name, value] : settings)
        for (auto* parameter : vst3->getParameters())
            if (parameter->getName (100) == name)
                parameter->setValueNotifyingHost (value);
    const auto stateFile = root.getChildFile ("state.ttl");
    ASSERT_TRUE (writeStateFile (stateFile, effectLv2Uri, splitHostState (saveHostState (*vst3))->processorState));

    ASSERT_TRUE (jalv.start ({ "-l", stateFile.getFullPathName() }));
    const auto ports = waitForPorts (*jack, jalv, 0, 2);
    ASSERT_TRUE (jalv.isRunning()) << jalv.getLog().loadFileAsString();
    ASSERT_EQ (ports.audioInputs.size(), 2) << jalv.getLog().loadFileAsString();
    ASSERT_EQ (ports.audioOutputs.size(), 2) << jalv.getLog().loadFileAsString();
    const auto outputs = jack->getAudioOutputNames(), inputs = jack->getAudioInputNames();
    ASSERT_TRUE (connectAll (*jack, { outputs[0], outputs[1], ports.audioOutputs[0], ports.audioOutputs[1] },
                             { ports.audioInputs[0], ports.audioInputs[1], inputs[0], inputs[1] }));
    // Long enough for every parameter to settle on the restored state.
    juce::Thread::sleep (500);

    auto signal = noiseBuffer (2, (int) (0.6 * serverRate), 0.3f, 5);
    for (int i = 0; i < signal.getNumSamples(); ++i)
        signal.addSample (1, i, 0.4f * std::sin (0.02f * (float) i));
    const int length = (int) (1.5 * serverRate);
    ASSERT_TRUE (jack->playSignalAndRecord (signal, length, 10000));
    const auto& recording = jack->getRecording();

    // The VST3 after as long a silence, then the signal in blocks of the server's period.
    juce::AudioBuffer<float> expected (2, length), block (2, JackServer::periodFrames);
    juce::MidiBuffer midi;
    for (int silent = 0; silent < (int) serverRate; silent += block.getNumSamples())
    {
        block.clear();
        vst3->processBlock (block, midi);
    }
    for (int start = 0; start < length; start += block.getNumSamples())
    {
        block.clear();
        for (int channel = 0; channel < 2; ++channel)
            if (start < signal.getNumSamples())
                block.copyFrom (channel, 0, signal, channel, start, juce::jmin (block.getNumSamples(), signal.getNumSamples() - start));
        vst3->processBlock (block, midi);
        for (int channel = 0; channel < 2; ++channel)
            expected.copyFrom (channel, start, block, channel, 0, juce::jmin (block.getNumSamples(), length - start));
    }

    // The recording comes back a whole number of periods late (the server hands a client's output
    // to the next client in its cycle order), so it is compared at that offset.
    const int delay = firstSampleAbove (recording, 1.0e-3f) - firstSampleAbove (expected, 1.0e-3f);
    ASSERT_GE (firstSampleAbove (recording, 1.0e-3f), 0) << "nothing came back";
    ASSERT_TRUE (delay >= 0 && delay % JackServer::periodFrames == 0) << delay;
    juce::AudioBuffer<float> aligned (2, length - delay), reference (2, length - delay);
    for (int channel = 0; channel < 2; ++channel)
    {
        aligned.copyFrom (channel, 0, recording, channel, delay, length - delay);
        reference.copyFrom (channel, 0, expected, channel, 0, length - delay);
    }
    EXPECT_GT (peakFrom (reference, 0, reference.getNumSamples()), 0.1f);
    EXPECT_LT (largestDifference (aligned, reference), 1.0e-5f);

    const auto status = jalv.quit();
    ASSERT_TRUE (status.has_value()) << "jalv still ran 10 s after its input ended";
    EXPECT_TRUE (WIFEXITED (*status) && WEXITSTATUS (*status) == 0)
        << describeWaitStatus (*status) << "\n" << jalv.getLog().loadFileAsString();
}
