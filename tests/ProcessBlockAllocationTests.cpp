#include <gtest/gtest.h>

#include "processor/ParamIDs.h"
#include "processor/PluginProcessor.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SyntheticZones.h"

#include <cstdlib>
#include <vector>

using morva::test::ScopedAllocationCounting;

// Guards the test below against a counter that sees nothing: malloc, operator new and JUCE's
// own compiled code all count, and so do their frees.
TEST (AllocationCounter, SeesMallocNewAndJuceAllocations)
{
    ScopedAllocationCounting counting;

    void* volatile fromMalloc = std::malloc (10);
    std::free (fromMalloc);
    EXPECT_EQ (counting.getNumAllocations(), 1);

    char* volatile fromNew = new char[10];
    delete[] fromNew;
    EXPECT_EQ (counting.getNumAllocations(), 2);

    {
        juce::MemoryBlock block (1000);
    }
    EXPECT_EQ (counting.getNumAllocations(), 3);
    EXPECT_EQ (counting.getNumFrees(), 3);
}

// Blocks of every size up to the prepared one, with note bursts, retriggers, legato moves across
// zones, controllers, more notes than the stack holds, the on-screen keyboard and a preset switch:
// nothing inside processBlock touches the heap.
TEST (ProcessBlockAllocation, ProcessBlockNeverAllocates)
{
    constexpr int preparedBlockSize = 512;
    ZLVSubforgeAudioProcessor processor;
    processor.zoneSet.publish (morva::test::makeSineZoneSet ({ 0, 1, 2, 3 }, { 44100.0, 48000.0, 22050.0, 96000.0 }));
    processor.prepareToPlay (48000.0, preparedBlockSize);

    const auto setParameter = [&] (const juce::String& id, float value)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };
    setParameter (ParamIDs::portamentoMs, 50.0f);

    juce::AudioBuffer<float> buffer (2, preparedBlockSize);
    juce::MidiBuffer events;
    juce::Random random (7);

    for (int block = 0; block < 400; ++block)
    {
        const int numSamples = block % 3 == 0 ? preparedBlockSize : 1 + random.nextInt (preparedBlockSize);
        buffer.setSize (2, numSamples, false, false, true);
        events.clear();

        // Now and then more notes than the stack holds, all at once.
        if (block % 50 == 7)
            for (int e = 0; e < 130; ++e)
                events.addEvent (juce::MidiMessage::noteOn (1 + e / 128, e % 128, (juce::uint8) 90), e % numSamples);

        for (int e = random.nextInt (6); --e >= 0;)
        {
            const int position = random.nextInt (numSamples);
            const int channel = 1 + random.nextInt (16);
            const int note = 36 + random.nextInt (60);
            switch (random.nextInt (8))
            {
                case 0: events.addEvent (juce::MidiMessage::noteOff (channel, note), position); break;
                case 1: events.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 0), position); break;
                case 2: events.addEvent (juce::MidiMessage::controllerEvent (channel, random.nextBool() ? 120 : 123, 0), position); break;
                case 3: events.addEvent (juce::MidiMessage::pitchWheel (channel, 9000), position); break;
                default: events.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) (1 + random.nextInt (127))), position); break;
            }
        }

        if (block % 40 == 5)
            processor.keyboardState.noteOn (1, 40 + block % 40, 0.7f);
        if (block % 40 == 25)
            processor.keyboardState.allNotesOff (1);
        if (block % 97 == 50)
        {
            setParameter (ParamIDs::legatoEnabled, random.nextBool() ? 1.0f : 0.0f);
            setParameter (ParamIDs::octaveShift, (float) (random.nextInt (3) - 1));
            setParameter (ParamIDs::glideAlways, random.nextBool() ? 1.0f : 0.0f);
        }
        if (block == 200)
            processor.zoneSet.publish (morva::test::makeSineZoneSet ({ 1, 2 }, { 44100.0, 32000.0 }));

        // A copy has no room to spare, like a host's buffer that nobody reserved.
        juce::MidiBuffer midi (events);
        ScopedAllocationCounting counting;
        processor.processBlock (buffer, midi);
        ASSERT_EQ (counting.getNumAllocations(), 0) << "block " << block << " of " << numSamples << " samples";
        ASSERT_EQ (counting.getNumFrees(), 0) << "block " << block;
    }

    EXPECT_GT (processor.outputLevelLeft.load(), 0.0f) << "the voice played";
}

// A host may pass long system-exclusive dumps (a patch librarian, a controller's own data) beside
// the notes: the voice ignores them, and they must not make the block allocate either.
TEST (ProcessBlockAllocation, LongSystemExclusiveEventsNeverAllocate)
{
    constexpr int blockSize = 256;
    ZLVSubforgeAudioProcessor processor;
    processor.zoneSet.publish (morva::test::makeSineZoneSet ({ 1 }, { 44100.0 }));
    processor.prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);

    for (const int dumpSize : { 16, 1000, 40000 })
    {
        std::vector<juce::uint8> dump ((size_t) dumpSize, 0x11);
        juce::MidiBuffer events;
        events.addEvent (juce::MidiMessage::createSysExMessage (dump.data(), dumpSize), 0);
        events.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);

        juce::MidiBuffer midi (events);
        ScopedAllocationCounting counting;
        processor.processBlock (buffer, midi);
        ASSERT_EQ (counting.getNumAllocations(), 0) << "a dump of " << dumpSize << " bytes";
        ASSERT_EQ (counting.getNumFrees(), 0) << "a dump of " << dumpSize << " bytes";

        EXPECT_GT (buffer.getMagnitude (0, 10, blockSize - 10), 0.0f) << "the note after the dump plays";
        EXPECT_EQ (midi.getNumEvents(), 2) << "the host's buffer is left as it came";
    }
}
