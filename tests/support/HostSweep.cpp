/*
 * Drives a hosted plug-in with random block sizes, notes, test signals and parameter changes, and
 * keeps the first unhealthy output sample as the problem. runSweep calls HostSweep::processBlock,
 * which prepares a whole block, may cut it into segments, automates ahead of a segment and passes
 * each through processSegment to checkOutput. A sweep draws its choices from seeded generators, so
 * equal arguments repeat them. splitHostState and joinHostState take a wrapper's saved state apart
 * and rebuild it around another processor state; playDamagedStates relies on them to get damaged
 * data past the wrapper to the processor.
 */
#include "tests/support/HostSweep.h"

#include "processor/PlatformFolders.h"
#include "processor/PresetLibrary.h"
#include "tests/support/JuceAssertions.h"
#include "tests/support/StateVariants.h"
#include "tests/support/SyntheticZones.h"
#include "tests/support/ZoneFiles.h"

#include <cmath>
#include <limits>

namespace morva::test
{
namespace
{
constexpr double zoneRate = 44100.0;
constexpr double zoneSeconds = 0.4;

bool writeSineZone (const juce::File& file, int rootNote)
{
    // 44100 Hz for 0.4 s gives 17640 frames.
    const int numFrames = (int) (zoneRate * zoneSeconds);
    juce::AudioBuffer<float> zone (1, numFrames);
    const auto step = juce::MathConstants<double>::twoPi * noteFrequency (rootNote) / zoneRate;
    for (int i = 0; i < numFrames; ++i)
        zone.setSample (0, i, (float) (0.5 * std::sin (step * i)));
    return writeFlacFile (file, zone, zoneRate);
}

// A sample on its way out of the plug-in is fine when it is a normal number or zero.
bool isHealthy (float sample) noexcept
{
    // This turns down subnormal numbers as well as NaN and infinity: 1e-40f is FP_SUBNORMAL.
    const auto kind = std::fpclassify (sample);
    return kind == FP_NORMAL || kind == FP_ZERO;
}

const char* const componentStateTag = "IComponent";
const char* const wrapperTrailerMagic = "JUCEPrivateData";
const char* const lv2StateProperty = ":StateString> \"";

// An LV2 host's block as text, with the range of the processor's base64 text in it. A VST3 host's
// block is binary (JUCE's "VC2!" XML block) and gives nothing.
struct Lv2HostState
{
    juce::String text;
    juce::Range<int> processorText;
};

std::optional<Lv2HostState> readLv2HostState (const juce::MemoryBlock& hostState)
{
    // Binary blocks are sorted out first, before the data is treated as text.
    if (hostState.getSize() >= 4 && std::memcmp (hostState.getData(), "VC2!", 4) == 0)
        return std::nullopt;
    auto text = hostState.toString();
    const auto property = text.indexOf (lv2StateProperty);
    if (property < 0)
        return std::nullopt;
    // The range starts just behind the opening quote and ends before the next one. The marker has
    // 15 characters, so a match at 100 puts the start at 115. Base64 text holds no quotes, so the
    // first one found closes it.
    const auto start = property + (int) std::strlen (lv2StateProperty);
    const auto end = text.indexOfChar (start, '"');
    if (end < 0)
        return std::nullopt;
    return Lv2HostState { std::move (text), { start, end } };
}
} // namespace

// Writes a sine file for each zone the first numPresets presets name, and returns those presets'
// ids in the library's sorted order. The list is shorter when the library has fewer presets, and
// empty as soon as one file can't be written.
juce::StringArray installPresetZones (int numPresets)
{
    const auto folder = PlatformFolders::getPresetsFolderCandidates()[0];
    folder.createDirectory();

    PresetLibrary library;
    juce::StringArray ids;
    for (const auto* entry : library.getSortedEntries())
    {
        if (ids.size() == numPresets)
            break;
        // Each zone is paired with the MIDI note its sine sounds at, an octave (12 notes) apart. A
        // preset may leave zones unnamed; those are skipped below.
        const std::pair<const juce::String*, int> zones[] = {
            { &entry->c4File, 48 }, { &entry->mainFile, 60 }, { &entry->c6File, 72 }, { &entry->c7File, 84 }
        };
        for (const auto& [fileName, rootNote] : zones)
            if (fileName->isNotEmpty() && ! writeSineZone (folder.getChildFile (*fileName), rootNote))
                return {};
        ids.add (entry->id);
    }
    return ids;
}

// The buffer has room for the larger of the plug-in's input and output counts, since processing
// happens in place, and at least two channels. No block passed to processBlock may be longer than
// maxBlockSize.
HostSweep::HostSweep (juce::AudioPluginInstance& pluginToDrive, bool shouldSendNotes, int maxBlockSize, juce::int64 seed)
    : plugin (pluginToDrive),
      sendNotes (shouldSendNotes),
      random (seed),
      buffer (juce::jmax (2, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), maxBlockSize),
      parameters (plugin.getParameters()),
      bypass (plugin.getBypassParameter())
{
    // Room is reserved up front so that adding events during a sweep normally needs no new memory.
    hostMidi.ensureSize (64 * 1024);
    segmentMidi.ensureSize (64 * 1024);
    buffer.clear();
    if (plugin.getPluginDescription().pluginFormatName == "LV2" && plugin.getTotalNumInputChannels() == 0)
        lv2WrapperBufferCheck.emplace ("juce_LV2_Client.cpp:557",
                                       "JUCE's LV2 wrapper leaves the samples a longer block adds to its buffer uninitialised");
}

// Changes either everything except bypass (one call in 40) or one to four randomly drawn
// parameters, where the same one may be drawn twice. The plug-in must have at least one parameter
// for the draw to work.
void HostSweep::automate()
{
    if (random.nextInt (40) == 0)
    {
        for (auto* parameter : parameters)
            if (parameter != bypass)
                parameter->setValue (random.nextFloat());
        return;
    }

    for (int count = 1 + random.nextInt (4); --count >= 0;)
    {
        auto* parameter = parameters[random.nextInt (parameters.size())];
        const auto pick = random.nextFloat();
        // Bypass goes on for only a tenth of its draws, so that the plug-in mostly does its real
        // processing. Other parameters land on each end of their range a fifth of the time, as 0.3
        // gives 1.0, because a plain random float would hardly ever hit the ends.
        if (parameter == bypass)
            parameter->setValue (pick < 0.1f ? 1.0f : 0.0f);
        else
            parameter->setValue (pick < 0.2f ? 0.0f : pick < 0.4f ? 1.0f : random.nextFloat());
    }
}

// The chance of a burst grows with the block length: at 48000 Hz, 10 ms are 480 samples, so a
// block of 48 gets one about a tenth of the time and a block of 480 or more gets one every time.
void HostSweep::addNotes (int numSamples)
{
    const auto sampleRate = plugin.getSampleRate();
    // Roughly one burst of events every 10 ms, wherever the blocks fall.
    if (random.nextDouble() * 0.01 * sampleRate > numSamples)
        return;

    const int position = random.nextInt (numSamples);
    const int channel = 1 + random.nextInt (2);
    // Gives 24 to 96, so the top of a chord, 8 higher, is at most 104 and stays within MIDI's 127.
    const int note = 24 + random.nextInt (73);
    const auto velocity = (juce::uint8) (1 + random.nextInt (127));
    switch (random.nextInt (8))
    {
        case 0: // a chord, all at one sample
            for (int i = 0; i < 3; ++i)
                hostMidi.addEvent (juce::MidiMessage::noteOn (channel, note + 4 * i, velocity), position);
            // Only the chord's top note is remembered, so a later note-off from the cases below
            // leaves the lower two held.
            lastNote = note + 8;
            break;
        case 1: // a fast retrigger of one note
            hostMidi.addEvent (juce::MidiMessage::noteOn (channel, note, velocity), position);
            // The off and the second on share a position, and MidiBuffer keeps events of equal
            // position in the order they were added, so the off must be added first. The jmin
            // keeps both inside the block when the first on falls on its last sample.
            hostMidi.addEvent (juce::MidiMessage::noteOff (channel, note), juce::jmin (numSamples - 1, position + 1));
            hostMidi.addEvent (juce::MidiMessage::noteOn (channel, note, velocity), juce::jmin (numSamples - 1, position + 1));
            lastNote = note;
            break;
        case 2:
            // In MIDI a note-on with velocity 0 counts as a note-off.
            hostMidi.addEvent (juce::MidiMessage::noteOn (channel, lastNote, (juce::uint8) 0), position);
            break;
        case 3:
            // JUCE's VST3 hosting turns controllers (and pitch bend) into the parameter changes
            // the plug-in maps them to and drops the rest; its LV2 hosting passes them on.
            hostMidi.addEvent (juce::MidiMessage::controllerEvent (channel, random.nextBool() ? 120 : 123, 0), position);
            break;
        case 4:
            hostMidi.addEvent (juce::MidiMessage::noteOff (channel, lastNote), position);
            break;
        case 5:
            hostMidi.addEvent (juce::MidiMessage::pitchWheel (channel, random.nextInt (16384)), position);
            break;
        default:
            hostMidi.addEvent (juce::MidiMessage::noteOn (channel, note, velocity), position);
            lastNote = note;
            break;
    }
}

void HostSweep::fillInput (int numSamples)
{
    if (sendNotes)
    {
        // The buffer still holds the output of the previous block, which must not come back as
        // input.
        buffer.clear (0, numSamples);
        return;
    }

    // Noise, a sweeping sine, an impulse and silence, 150 ms each, in turn.
    const auto sampleRate = plugin.getSampleRate();
    // At 48000 Hz a section has 7200 samples and the four repeat every 28800. Position is counted
    // over the whole sweep, so sections run on across block borders.
    const auto sectionLength = (juce::int64) (0.15 * sampleRate);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = samplesDone + i;
        const auto section = (t / sectionLength) % 4;
        float value = 0.0f;
        if (section == 0)
            value = random.nextFloat() * 2.0f - 1.0f;
        else if (section == 1)
        {
            // Rises linearly from 30 Hz to 0.45 of the sample rate, below Nyquist: at 48000 Hz it
            // is 10815 Hz halfway through. The phase is summed up sample by sample, so the sine
            // has no jumps as the frequency moves or a block ends.
            const auto frequency = 30.0 + (0.45 * sampleRate - 30.0) * (double) (t % sectionLength) / (double) sectionLength;
            phase += juce::MathConstants<double>::twoPi * frequency / sampleRate;
            value = (float) (0.9 * std::sin (phase));
        }
        else if (section == 2)
            value = t % sectionLength == 0 ? 1.0f : 0.0f;
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            buffer.setSample (channel, i, value);
    }
}

// Notes and input are made for the whole block before it is cut, so events keep their place
// wherever the cuts fall.
void HostSweep::processBlock (int numSamples)
{
    hostMidi.clear();
    if (sendNotes)
        addNotes (numSamples);
    fillInput (numSamples);

    // Now and then the host cuts the block where automation changes.
    const int numSegments = numSamples > 2 && random.nextInt (3) == 0 ? 2 + random.nextInt (2) : 1;
    int cuts[3] = { 0, numSamples, numSamples };
    // The first cut lies in 1..numSamples - 1 and the second anywhere from there to numSamples -
    // 1. They may coincide: 256 samples cut at 100 and 100 give segments of 100, 0 and 156.
    if (numSegments >= 2)
        cuts[1] = 1 + random.nextInt (numSamples - 1);
    if (numSegments == 3)
        cuts[2] = cuts[1] + random.nextInt (numSamples - cuts[1]);

    const auto sampleRate = plugin.getSampleRate();
    for (int segment = 0; segment < numSegments; ++segment)
    {
        const int start = cuts[segment];
        const int end = segment + 1 < numSegments ? cuts[segment + 1] : numSamples;
        // A cut block automates at every segment, an uncut one about every 3 ms: at 48000 Hz that
        // is 144 samples, so a block of 72 does so half the time. An empty segment automates too,
        // which gives two rounds of changes at one position.
        if (automationEnabled && (numSegments > 1 || random.nextDouble() * 0.003 * sampleRate < numSamples))
            automate();
        if (end > start)
            processSegment (start, end - start);
    }
    // Moves on only after the last segment, because checkOutput adds the segment's start to it to
    // get a position.
    samplesDone += numSamples;
}

void HostSweep::processSegment (int start, int numSamples)
{
    // Refers to the sweep's own samples without copying, so the plug-in's output lands in buffer,
    // where checkOutput reads it.
    juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, numSamples);
    segmentMidi.clear();
    // Event times are shifted to count from the segment's start: an event at 130 in a segment from
    // 100 arrives at 30.
    segmentMidi.addEvents (hostMidi, start, numSamples, -start);
    plugin.processBlock (view, segmentMidi);
    ++numProcessCalls;
    checkOutput (start, numSamples);
}

void HostSweep::checkOutput (int start, int numSamples)
{
    for (int channel = 0; channel < plugin.getTotalNumOutputChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel, start);
        for (int i = 0; i < numSamples; ++i)
        {
            if (! isHealthy (samples[i]))
            {
                // Later problems don't replace the first, which is closest to the cause. The check
                // stops at the bad sample, so peak takes in healthy samples only.
                if (! firstProblem.has_value())
                    firstProblem = "sample " + juce::String (samples[i]) + " in channel " + juce::String (channel)
                                   + " at " + juce::String (samplesDone + start + i) + " ("
                                   + juce::String (plugin.getSampleRate()) + " Hz, block of "
                                   + juce::String (numSamples) + ")";
                return;
            }
            peak = juce::jmax (peak, std::abs (samples[i]));
        }
    }
}

// A blockSize of 0 asks for varying sizes: a tenth of the blocks have one sample, a tenth have
// maxBlockSize and the rest fall anywhere between. The last block isn't shortened, so one second
// at 48000 Hz in blocks of 256 plays 188 blocks, 48128 samples. Stops early at the first problem.
void runSweep (HostSweep& sweep, double sampleRate, int blockSize, int maxBlockSize, double seconds)
{
    juce::Random sizes ((juce::int64) sampleRate + blockSize);
    for (auto remaining = (juce::int64) (seconds * sampleRate); remaining > 0;)
    {
        int numSamples = blockSize;
        if (blockSize == 0)
        {
            const auto pick = sizes.nextInt (10);
            numSamples = pick == 0 ? 1 : pick == 1 ? maxBlockSize : 1 + sizes.nextInt (maxBlockSize);
        }
        sweep.processBlock (numSamples);
        remaining -= numSamples;
        if (sweep.getFirstProblem().has_value())
            return;
    }
}

// Gives nullopt when the block doesn't have the expected form. For an LV2 state wrapperTrailer
// stays empty, as only the quoted text is decoded.
std::optional<ComponentState> splitHostState (const juce::MemoryBlock& hostState)
{
    if (const auto lv2 = readLv2HostState (hostState))
    {
        ComponentState state;
        if (! state.processorState.fromBase64Encoding (lv2->text.substring (lv2->processorText.getStart(),
                                                                            lv2->processorText.getEnd())))
            return std::nullopt;
        return state;
    }

    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    const auto* component = xml != nullptr ? xml->getChildByName (componentStateTag) : nullptr;
    juce::MemoryBlock bytes;
    if (component == nullptr || ! bytes.fromBase64Encoding (component->getAllSubText()))
        return std::nullopt;

    // ... processor state | int64 0 | private data | int64 private size | "JUCEPrivateData"
    const auto magicLength = std::strlen (wrapperTrailerMagic);
    // The magic has 15 characters and the two int64 values take 16 bytes, so a trailer is at least
    // 31 bytes long. Checking the size first keeps the memcmp within the block.
    if (bytes.getSize() < magicLength + 16
        || std::memcmp (static_cast<const char*> (bytes.getData()) + bytes.getSize() - magicLength, wrapperTrailerMagic, magicLength) != 0)
        return std::nullopt;

    juce::uint64 privateSize = 0;
    std::memcpy (&privateSize, static_cast<const char*> (bytes.getData()) + bytes.getSize() - magicLength - 8, 8);
    // With 10 bytes of private data the trailer is 41 bytes, so a block of 241 holds 200 bytes of
    // processor state. The size comes from the data, and one too large would make the subtraction
    // below wrap around.
    const auto trailerSize = privateSize + magicLength + 16;
    if (trailerSize > bytes.getSize())
        return std::nullopt;

    const auto ownSize = bytes.getSize() - (size_t) trailerSize;
    ComponentState state;
    state.processorState.append (bytes.getData(), ownSize);
    state.wrapperTrailer.append (static_cast<const char*> (bytes.getData()) + ownSize, (size_t) trailerSize);
    return state;
}

// Puts processorState in place of the one in hostState and keeps everything else the wrapper
// wrote. The new state is not examined, so it may hold any bytes. Gives an empty block when a
// binary hostState can't be split.
juce::MemoryBlock joinHostState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& processorState)
{
    if (const auto lv2 = readLv2HostState (hostState))
    {
        const auto joined = lv2->text.replaceSection (lv2->processorText.getStart(), lv2->processorText.getLength(),
                                                      processorState.toBase64Encoding());
        return { joined.toRawUTF8(), joined.getNumBytesAsUTF8() };
    }

    // A successful split also shows that the component element exists, which is why it is used
    // below without a null check.
    const auto parts = splitHostState (hostState);
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (! parts.has_value() || xml == nullptr)
        return {};

    juce::MemoryBlock bytes (processorState);
    bytes.append (parts->wrapperTrailer.getData(), parts->wrapperTrailer.getSize());
    auto* component = xml->getChildByName (componentStateTag);
    // The old text has to go first, since getAllSubText would read old and new text joined
    // together.
    component->deleteAllTextElements();
    component->addTextElement (bytes.toBase64Encoding());

    juce::MemoryBlock joined;
    juce::AudioProcessor::copyXmlToBinary (*xml, joined);
    return joined;
}

void randomiseParameters (juce::AudioPluginInstance& plugin, juce::Random& random)
{
    for (auto* parameter : plugin.getParameters())
    {
        if (parameter == plugin.getBypassParameter())
            continue;
        const auto pick = random.nextFloat();
        parameter->setValue (pick < 0.2f ? 0.0f : pick < 0.4f ? 1.0f : random.nextFloat());
    }
}

juce::MemoryBlock saveHostState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return state;
}

std::optional<juce::String> playUnusualParameterValues (juce::AudioPluginInstance& plugin, bool sendNotes)
{
    constexpr int blockSize = 256;
    constexpr float unusual[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(), -1.0f, 2.0f };
    HostSweep sweep (plugin, sendNotes, blockSize, 11);
    // Random automation would overwrite the value under test, and a problem could no longer be put
    // down to one parameter.
    sweep.setAutomationEnabled (false);
    // A host must send values within 0..1; JUCE's VST3 wrapper limits them, but passes NaN on to
    // the parameter's range, which asserts all the way through JUCE's parameter code.
    const ScopedAllowedAssertion nanFromTheHost ("juce_NormalisableRange.h:253",
                                                 "JUCE's plug-in wrapper passes a host's NaN on to the parameter's range");
    for (auto* parameter : plugin.getParameters())
    {
        for (const auto value : unusual)
        {
            parameter->setValue (value);
            // Four blocks of 256 give each value 1024 samples to show its effect.
            for (int block = 0; block < 4; ++block)
                sweep.processBlock (blockSize);
            if (sweep.getFirstProblem().has_value())
                return parameter->getName (64) + " at " + juce::String (value) + ": " + *sweep.getFirstProblem();
        }
        // Resets the parameter so that the next one is tried without it. After a problem the
        // function has already returned, and the parameter keeps the unusual value.
        parameter->setValue (parameter->getDefaultValue());
    }
    return std::nullopt;
}

std::optional<juce::String> playDamagedStates (juce::AudioPluginInstance& plugin, bool sendNotes, int count, juce::int64 seed)
{
    constexpr int blockSize = 256;
    // Saved once, before any damage, so each variant goes into the same intact wrapper data. The
    // plug-in's state is not put back afterwards.
    const auto hostState = saveHostState (plugin);
    const auto parts = splitHostState (hostState);
    if (! parts.has_value())
        return juce::String ("the host state holds no state of the plug-in's own");

    HostSweep sweep (plugin, sendNotes, blockSize, seed);
    sweep.setAutomationEnabled (false);
    const auto variants = makeDamagedStates (parts->processorState, count, seed);
    for (size_t i = 0; i < variants.size(); ++i)
    {
        const auto damaged = joinHostState (hostState, variants[i]);
        plugin.setStateInformation (damaged.getData(), (int) damaged.getSize());
        for (int block = 0; block < 4; ++block)
            sweep.processBlock (blockSize);
        // The report shows the variant's text from byte 8 on, behind the four-character mark and
        // the length of an XML state block. For a shorter variant the jmax makes the length 0
        // instead of negative.
        if (sweep.getFirstProblem().has_value())
            return "variant " + juce::String ((int) i) + " of " + juce::String ((int) variants[i].getSize())
                   + " bytes: " + *sweep.getFirstProblem() + "\n"
                   + juce::String::fromUTF8 (static_cast<const char*> (variants[i].getData()) + 8,
                                             juce::jmax (0, (int) variants[i].getSize() - 8));
    }
    return std::nullopt;
}
} // namespace morva::test
