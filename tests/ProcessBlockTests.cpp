/*
 * Feeds MIDI events to a prepared processor block by block and checks the audio, the envelope
 * values and the voice's state afterwards. A fixture publishes synthetic zones, sets an envelope
 * that is simple to predict, and prepares the processor before a test sends its first block. State
 * carries over between blocks, so a test's steps build on the ones before. Expected positions and
 * levels follow from the 48 kHz rate, at which one millisecond is 48 samples.
 */
#include <gtest/gtest.h>

#include "processor/ParamIDs.h"
#include "processor/PluginProcessor.h"
#include "tests/support/SyntheticZones.h"

#include <algorithm>
#include <vector>

using morva::test::centsBetween;
using morva::test::makeConstantZone;
using morva::test::measureFrequency;
using morva::test::noteFrequency;

namespace
{
constexpr double sampleRate = 48000.0;
// About 10.7 ms at this rate. Short fades and attacks fit into one block, while a release of 100
// ms spans several.
constexpr int blockSize = 512;

// A processor prepared at 48 kHz with test zones in place of a preset and a quick envelope.
struct ProcessorFixture
{
    // The default zones mix source rates of 44.1 and 48 kHz, so some of them must be resampled to
    // play at the right pitch.
    explicit ProcessorFixture (std::unique_ptr<BasslineZoneSet> zones = morva::test::makeSineZoneSet ({ 0, 1, 2, 3 },
                                                                                                       { 44100.0, 48000.0, 44100.0, 48000.0 }))
    {
        processor.zoneSet.publish (std::move (zones));
        // With no attack and full sustain the envelope is 1 from a note's first sample until its
        // release. A value below 1 therefore points to a restart or a release.
        setParameter (ParamIDs::ampAttack, 0.0f);
        setParameter (ParamIDs::ampDecay, 100.0f);
        setParameter (ParamIDs::ampSustain, 1.0f);
        setParameter (ParamIDs::ampRelease, 100.0f);
        setParameter (ParamIDs::outputGain, 1.0f);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    void setParameter (const juce::String& id, float value)
    {
        // Takes the value in the parameter's own unit, such as milliseconds, and converts it,
        // because the host-facing setter expects 0 to 1.
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Processes one block with the given events; returns its output.
    juce::AudioBuffer<float> process (const std::vector<std::pair<juce::MidiMessage, int>>& events = {},
                                      int numSamples = blockSize, int numChannels = 2)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        juce::MidiBuffer midi;
        // Positions are passed on unchanged, even negative ones or those past the block's end, so
        // tests can check how the processor deals with them.
        for (const auto& [message, position] : events)
            midi.addEvent (message, position);
        processor.processBlock (buffer, midi);
        return buffer;
    }

    // Points into the processor's own buffer, which the next block overwrites, so values must be
    // read before process() is called again.
    const float* envelope() const { return processor.voiceEnvelopeBuffer.data(); }

    ZLVSubforgeAudioProcessor processor;
};

juce::MidiMessage on (int note, int channel = 1, int velocity = 100)
{
    return juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity);
}

juce::MidiMessage off (int note, int channel = 1)
{
    return juce::MidiMessage::noteOff (channel, note);
}

// Looks at the first channel only and returns -1 when no sample rises above the small threshold.
int firstSoundingSample (const juce::AudioBuffer<float>& buffer)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (0, i)) > 1.0e-6f)
            return i;
    return -1;
}
} // namespace

TEST (ProcessBlock, HeldNoteStackGivesLegatoAndLastNotePriority)
{
    enum class Expect
    {
        newAttack,   // the envelope restarts from silence (after the 3 ms fade when a note sounded)
        legatoMove,  // the note changes without a new attack
        released     // the envelopes release
    };

    struct Step
    {
        juce::MidiMessage message;
        Expect expect;
        // The note the voice reports after the step. After a release it is still the last one
        // played, since the voice goes on sounding it while it fades.
        int note;
    };

    struct Sequence
    {
        const char* name;
        bool legato;
        std::vector<Step> steps;
    };

    // Each sequence follows the stack of held notes. In the fourth, 48 and 55 are held; releasing
    // 50 removes nothing, releasing 48 removes the lower one, and both leave 55 on top, so the
    // voice stays there. Only releasing 55 empties the stack. The fifth presses 52 on channel 16
    // and releases it on channel 1, so keys are matched by note number alone.
    const std::vector<Sequence> sequences = {
        { "legato on: hold C3, press E3, release E3, release C3", true,
          { { on (48), Expect::newAttack, 48 }, { on (52), Expect::legatoMove, 52 },
            { off (52), Expect::legatoMove, 48 }, { off (48), Expect::released, 48 } } },
        { "legato off: E3 retriggers, its release moves back to C3 as a legato note", false,
          { { on (48), Expect::newAttack, 48 }, { on (52), Expect::newAttack, 52 },
            { off (52), Expect::legatoMove, 48 }, { off (48), Expect::released, 48 } } },
        { "the same key twice: one note-off removes only the upper copy", true,
          { { on (48), Expect::newAttack, 48 }, { on (48), Expect::legatoMove, 48 },
            { off (48), Expect::legatoMove, 48 }, { off (48), Expect::released, 48 } } },
        { "a note-off for a key not held moves to the top note", true,
          { { on (48), Expect::newAttack, 48 }, { on (55), Expect::legatoMove, 55 },
            { off (50), Expect::legatoMove, 55 }, { off (48), Expect::legatoMove, 55 },
            { off (55), Expect::released, 55 } } },
        { "velocity 0 and channel 16 act like a note-off and channel 1", true,
          { { on (48, 16), Expect::newAttack, 48 }, { on (52, 16), Expect::legatoMove, 52 },
            { on (52, 1, 0), Expect::legatoMove, 48 }, { off (48, 16), Expect::released, 48 } } },
        { "after a release, a new note attacks again", true,
          { { on (48), Expect::newAttack, 48 }, { off (48), Expect::released, 48 },
            { on (52), Expect::newAttack, 52 } } },
    };

    for (const auto& sequence : sequences)
    {
        SCOPED_TRACE (sequence.name);
        ProcessorFixture fixture;
        fixture.setParameter (ParamIDs::legatoEnabled, sequence.legato ? 1.0f : 0.0f);
        // An attack of 2 ms, 96 samples, makes a restart visible as low envelope values. The
        // fixture's attack of zero would jump straight to 1.
        fixture.setParameter (ParamIDs::ampAttack, 2.0f);

        // Steps share one fixture, so notes held in one are still held in the next. The 30 empty
        // blocks after each step last 320 ms, longer than the 100 ms release, so no fade reaches
        // into the following step.
        for (size_t i = 0; i < sequence.steps.size(); ++i)
        {
            const auto& step = sequence.steps[i];
            SCOPED_TRACE ("step " + juce::String ((int) i));

            fixture.process ({ { step.message, 0 } });
            const auto* envelope = fixture.envelope();
            // The lowest envelope value tells the cases apart. A restart goes through silence
            // within this block, as 144 samples of fade and 96 of attack fit into 512. A legato
            // move never dips.
            const auto lowest = *std::min_element (envelope, envelope + blockSize);
            const auto& voice = fixture.processor.voice;

            EXPECT_EQ (voice.getCurrentNote(), step.note);
            switch (step.expect)
            {
                case Expect::newAttack:
                    EXPECT_LT (lowest, 0.05f);
                    // Low values could also come from a fading note, so the stage must show that
                    // the envelope is not releasing.
                    EXPECT_NE (voice.getAmpEnvelope().getStage(), AmpEnvelope::release);
                    break;
                case Expect::legatoMove:
                    EXPECT_GT (lowest, 0.99f);
                    break;
                case Expect::released:
                    EXPECT_EQ (voice.getAmpEnvelope().getStage(), AmpEnvelope::release);
                    break;
            }

            // Let everything settle before the next step.
            for (int block = 0; block < 30; ++block)
                fixture.process();
        }
    }
}

TEST (ProcessBlock, AllNotesOffControllersEmptyTheStackAndReleaseInsteadOfCutting)
{
    // MIDI defines 120 as all sound off and 123 as all notes off. Both are treated alike here: the
    // notes get their normal release.
    for (const int controller : { 120, 123 })
    {
        SCOPED_TRACE (controller);
        ProcessorFixture fixture;
        fixture.setParameter (ParamIDs::ampAttack, 2.0f);
        fixture.process ({ { on (48), 0 }, { on (52, 3), 10 } });
        fixture.process();

        // Sent on channel 5 although the notes came in on channels 1 and 3, so it clears the stack
        // whatever the channel.
        const auto out = fixture.process ({ { juce::MidiMessage::controllerEvent (5, controller, 0), 0 } });
        EXPECT_TRUE (fixture.processor.heldNotes.empty());
        EXPECT_EQ (fixture.processor.voice.getAmpEnvelope().getStage(), AmpEnvelope::release);
        // Measured at the block's end, some 10 ms into a release of 100 ms, where an immediate cut
        // would already be silent.
        EXPECT_GT (out.getMagnitude (0, blockSize - 64, 64), 0.1f) << "still sounding, fading with the release";

        // With the stack empty, the next note attacks afresh.
        fixture.process ({ { on (60), 0 } });
        // A note left on the stack would have made this a legato move, with no dip in the
        // envelope.
        EXPECT_LT (*std::min_element (fixture.envelope(), fixture.envelope() + blockSize), 0.05f);
    }
}

TEST (ProcessBlock, EventsSplitTheBlockAtTheirSamplePosition)
{
    struct Case
    {
        int eventPosition;
        int expectedFirstSound; // -1: nothing in this block
    };
    // A position before the block acts at its first sample, so -20 gives 0. 511 is the last sample
    // of the block, and 700 lies beyond it.
    const Case cases[] = { { 100, 100 }, { 0, 0 }, { -20, 0 }, { 511, 511 }, { 700, -1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.eventPosition);
        auto zones = std::make_unique<BasslineZoneSet>();
        // A constant level is audible from its very first sample, whereas a sine may start at zero
        // and blur the position being tested.
        zones->zones[1] = makeConstantZone (60, sampleRate, 96000, true);
        ProcessorFixture fixture (std::move (zones));

        const auto out = fixture.process ({ { on (60), c.eventPosition } });
        EXPECT_EQ (firstSoundingSample (out), c.expectedFirstSound);
        // The sample before the event must still be silent. At position 0 there is none in this
        // block to check.
        if (c.expectedFirstSound > 0)
            EXPECT_EQ (fixture.envelope()[c.expectedFirstSound - 1], 0.0f);
        if (c.expectedFirstSound >= 0)
            EXPECT_FLOAT_EQ (fixture.envelope()[c.expectedFirstSound], 1.0f);

        // An event past the end acts at the end: the note plays from the next block.
        EXPECT_EQ (fixture.processor.heldNotes.size(), 1u);
    }
}

TEST (ProcessBlock, NoteOffAtSample100EndsTheSoundThere)
{
    ProcessorFixture fixture;
    // Releasing at sample 100 over 48 samples reaches zero by 148, so 149 must be exactly 0.
    // Sample 99 is the last one at full level.
    fixture.setParameter (ParamIDs::ampRelease, 1.0f); // 48 samples
    fixture.process ({ { on (60), 0 } });
    fixture.process ({ { off (60), 100 } });
    EXPECT_FLOAT_EQ (fixture.envelope()[99], 1.0f);
    EXPECT_LT (fixture.envelope()[100], 1.0f);
    EXPECT_EQ (fixture.envelope()[149], 0.0f);
    EXPECT_TRUE (fixture.processor.voice.getAmpEnvelope().isIdle());
}

TEST (ProcessBlock, ParametersReachTheVoice)
{
    ProcessorFixture fixture;
    // Set after the processor was prepared, so the values have to be picked up by the blocks that
    // follow.
    fixture.setParameter (ParamIDs::octaveShift, 1.0f);
    fixture.setParameter (ParamIDs::outputGain, 0.5f);

    // Note 57 raised by one octave sounds as 69, the pitch expected below.
    fixture.process ({ { on (57, 1, 127), 0 } });
    // Eight blocks are joined, about 85 ms or 37 periods at 440 Hz, to give the frequency
    // measurement enough to work on. The block with the note's start is left out.
    juce::AudioBuffer<float> out (2, 8 * blockSize);
    for (int block = 0; block < 8; ++block)
        out.copyFrom (0, block * blockSize, fixture.process(), 0, 0, blockSize);

    EXPECT_NEAR (centsBetween (measureFrequency (out.getReadPointer (0), out.getNumSamples(), sampleRate),
                               noteFrequency (69)), 0.0, 3.0);
    EXPECT_NEAR (out.getMagnitude (0, 0, out.getNumSamples()), 0.25f, 0.02f) << "sine of 0.5 at half level";
}

TEST (ProcessBlock, OnScreenKeyboardNotesPlayWithoutTouchingTheHostBuffer)
{
    ProcessorFixture fixture;
    fixture.processor.keyboardState.noteOn (1, 60, 0.8f);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // An unrelated controller event in the host's buffer: it must neither be lost nor be joined by
    // the keyboard's note.
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 3);
    fixture.processor.processBlock (buffer, midi);

    EXPECT_EQ (midi.getNumEvents(), 1) << "the host's buffer keeps exactly its own events";
    EXPECT_EQ (fixture.processor.voice.getCurrentNote(), 60);
    EXPECT_GT (buffer.getMagnitude (0, 0, blockSize), 0.1f);
    // Processing a block must not release the key on screen; it stays down until noteOff() is
    // called.
    EXPECT_TRUE (fixture.processor.keyboardState.isNoteOn (1, 60));

    fixture.processor.keyboardState.noteOff (1, 60, 0.0f);
    fixture.process();
    EXPECT_EQ (fixture.processor.voice.getAmpEnvelope().getStage(), AmpEnvelope::release);
}

TEST (ProcessBlock, HeldNoteStackKeepsTheNewest128Notes)
{
    ProcessorFixture fixture;
    std::vector<std::pair<juce::MidiMessage, int>> events;
    // The first 128 events cover notes 0 to 127 on channel 1, and the last two repeat notes 0 and
    // 1 on channel 2. Positions rise by one sample, which fixes the order in which they arrive.
    for (int i = 0; i < 130; ++i)
        events.push_back ({ on (i % 128, 1 + i / 128), i });
    fixture.process (events);

    const auto& held = fixture.processor.heldNotes;
    ASSERT_EQ (held.size(), 128u);
    // Notes 0 and 1 from channel 1 were dropped from the bottom, leaving 2 as the oldest. The
    // repeated 0 and 1 sit on top, and the voice plays the newest.
    EXPECT_EQ (held.front().noteNumber, 2) << "the two oldest gave way";
    EXPECT_EQ (held.back().noteNumber, 1);
    EXPECT_EQ (fixture.processor.voice.getCurrentNote(), 1);
}

TEST (ProcessBlock, MetersHoldPeaksAndDecayByATenthPerBlock)
{
    ProcessorFixture fixture;
    // Written directly to give the decay a known start. Silent blocks then multiply by 0.9: 1
    // becomes 0.9 and then 0.81, while 0.5 becomes 0.45.
    fixture.processor.outputLevelLeft = 1.0f;
    fixture.processor.outputLevelRight = 0.5f;
    fixture.process();
    EXPECT_FLOAT_EQ (fixture.processor.outputLevelLeft.load(), 0.9f);
    EXPECT_FLOAT_EQ (fixture.processor.outputLevelRight.load(), 0.45f);
    fixture.process();
    EXPECT_FLOAT_EQ (fixture.processor.outputLevelLeft.load(), 0.81f);

    // A mono buffer shows its level on both meters.
    fixture.processor.outputLevelLeft = 0.0f;
    // Cleared so that the reading is the new block's peak and not an older, higher value still
    // decaying.
    fixture.processor.outputLevelRight = 0.0f;
    const auto out = fixture.process ({ { on (60), 0 } }, blockSize, 1);
    const auto peak = out.getMagnitude (0, 0, blockSize);
    EXPECT_GT (peak, 0.1f);
    EXPECT_FLOAT_EQ (fixture.processor.outputLevelLeft.load(), peak);
    EXPECT_FLOAT_EQ (fixture.processor.outputLevelRight.load(), peak);
}

TEST (ProcessBlock, BlockLongerThanPreparedPlaysWithoutAnEnvelope)
{
    ProcessorFixture fixture;
    // An envelope stays between 0 and 1, so 7 can only remain if the buffer was not written.
    std::fill (fixture.processor.voiceEnvelopeBuffer.begin(), fixture.processor.voiceEnvelopeBuffer.end(), 7.0f);
    // Four times the prepared length, more than the envelope buffer was prepared for. The note
    // must still be heard.
    const auto out = fixture.process ({ { on (60), 0 } }, 4 * blockSize);
    EXPECT_GT (out.getMagnitude (0, 0, 4 * blockSize), 0.1f);
    EXPECT_EQ (fixture.processor.voiceEnvelopeBuffer[0], 7.0f) << "left alone";
}

TEST (ProcessBlock, PresetSwitchDuringANoteKeepsItSounding)
{
    ProcessorFixture fixture;
    fixture.process ({ { on (86), 0 } });
    // Makes sure that the note starts in the C7 zone, as otherwise the switch below would not
    // force a change of zone.
    ASSERT_EQ (fixture.processor.voice.getCurrentZone(), &fixture.processor.zoneSet.newest().zones[3]);

    // The new preset has no C7 zone: the note moves to its C6 zone from the next block on.
    fixture.processor.zoneSet.publish (morva::test::makeSineZoneSet ({ 1, 2 }, { 44100.0, 32000.0 }));
    // Collected from the first block after the switch, so the pitch is measured across the change
    // itself. The replacement zone has another source rate, 32 kHz, and the note must still sound
    // at the pitch of 86.
    juce::AudioBuffer<float> out (2, 8 * blockSize);
    for (int block = 0; block < 8; ++block)
        out.copyFrom (0, block * blockSize, fixture.process(), 0, 0, blockSize);

    EXPECT_EQ (fixture.processor.voice.getCurrentZone(), &fixture.processor.zoneSet.newest().zones[2]);
    EXPECT_NEAR (centsBetween (measureFrequency (out.getReadPointer (0), out.getNumSamples(), sampleRate),
                               noteFrequency (86)), 0.0, 3.0);
}
