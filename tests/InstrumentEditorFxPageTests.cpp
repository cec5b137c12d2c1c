/*
 * Checks that the effect page's card stack and the processor's stored effect order stay in step.
 * Most tests drive the page by mouse through the fixture, then read both the card tops and the
 * order held in the processor. The order lists effect numbers by slot: 3 is erosion, 0 distortion,
 * 1 delay and 2 reverb, and it starts as 3, 0, 1, 2, 4, 5. Cards stand 160 units apart, so a
 * card's top tells its place in the stack. The last test calls the page's callbacks itself and
 * compares rendered audio.
 */
#include <gtest/gtest.h>

#include "processor/ParamIDs.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/SyntheticZones.h"

#include <vector>

namespace
{
using FxType = ZLVSubforgeAudioProcessor::FxType;
using Order = std::vector<int>;

struct InstrumentFxPage : morva::test::InstrumentEditorFixture
{
    InstrumentFxPage()
    {
        // The editor has to be open before its tab can be clicked.
        openEditor();
        clickOn (getContent().fxTab);
    }

    Order order()
    {
        Order result;
        // Slots are loaded one at a time, so the result is one consistent order only while nothing
        // else writes them.
        for (const auto& slot : getProcessor().fxOrder)
            result.push_back (slot.load());
        return result;
    }

    // Indexed by effect number, not by slot, so an effect keeps its card after a reorder.
    zlv::FxCard& card (int effect) { return *getContent().fxCards[(size_t) effect]; }

    // A point of a card (in its own coordinates) in the content's design units.
    juce::Point<float> onCard (int effect, float x, float y)
    {
        // Uses the card's position at this moment: once the card has moved, the point must be
        // asked for again.
        return getContent().getLocalPoint (&card (effect), juce::Point<float> (x, y));
    }

    float enabled (int effect)
    {
        // getValue() is normalised, so a switch reads as 0 or 1.
        return getProcessor().apvts.getParameter (enabledParameterIdForFxType ((FxType) effect))->getValue();
    }
};

TEST_F (InstrumentFxPage, TheWheelScrollsTheStackWithinItsRange)
{
    // between the first two cards, where only the list itself takes the wheel
    const juce::Point<float> gap (700.0f, 306.0f + 155.0f);
    struct Case
    {
        float delta;
        int erosionTop;
    };
    // Each step starts where the last one ended, so their order matters: -0.5 scrolls by 30, -0.01
    // still moves one unit, -5 stops at the end of the range, 105, and 5 returns to the top.
    const Case steps[] = { { -0.5f, -30 }, { -0.01f, -31 }, { -5.0f, -105 }, { 5.0f, 0 } };
    for (const auto& step : steps)
    {
        mouse().wheel (gap, 0.0f, step.delta);
        EXPECT_EQ (card (FxType::erosion).getY(), step.erosionTop) << step.delta;
    }
}

TEST_F (InstrumentFxPage, DraggingACardByItsBodyReordersTheChain)
{
    // the distortion card (second) pressed in its left column and moved up one pitch
    const auto press = onCard (FxType::distortion, 20.0f, 130.0f);
    mouse().dragFromTo (press, press.translated (0.0f, -160.0f));
    EXPECT_EQ (order(), (Order { 0, 3, 1, 2, 4, 5 }));
    EXPECT_EQ (card (FxType::distortion).getY(), 0);
    EXPECT_EQ (card (FxType::erosion).getY(), 160);

    // far below the last card: last
    const auto again = onCard (FxType::distortion, 20.0f, 130.0f);
    mouse().dragFromTo (again, again.translated (0.0f, 2000.0f));
    // Last means the last visible card: slot 3, with its top at 3 * 160 = 480. Effects 4 and 5
    // show no card here and keep their slots behind it.
    EXPECT_EQ (order(), (Order { 3, 1, 2, 0, 4, 5 }));
    EXPECT_EQ (card (FxType::distortion).getY(), 480);
}

TEST_F (InstrumentFxPage, RemovingAndAddingAnEffectBringsItsCardBackToItsSlot)
{
    auto& c = getContent();
    const auto removeGlyph = onCard (FxType::reverb, (float) card (FxType::reverb).getWidth() - 18.0f, 16.0f);
    mouse().click (removeGlyph);
    EXPECT_FALSE (getProcessor().fxCardPresent[FxType::reverb]);
    EXPECT_EQ (enabled (FxType::reverb), 0.0f);
    EXPECT_FALSE (card (FxType::reverb).isVisible());

    clickOn (c.addEffectButton);
    ASSERT_TRUE (c.addEffectPopup.isVisible());
    c.addEffectPopup.onChoose (FxType::reverb);
    EXPECT_TRUE (getProcessor().fxCardPresent[FxType::reverb]);
    EXPECT_EQ (enabled (FxType::reverb), 1.0f);
    EXPECT_TRUE (card (FxType::reverb).isVisible());
    EXPECT_EQ (card (FxType::reverb).getY(), card (FxType::delay).getY() + 160) << "right after the delay, where it was";
    // The order is the starting one: removal only hides and disables the effect, so its slot is
    // still there when it returns.
    EXPECT_EQ (order(), (Order { 3, 0, 1, 2, 4, 5 }));
}

TEST_F (InstrumentFxPage, TheTimerFollowsCardsChangedElsewhereButLeavesADragAlone)
{
    auto& p = getProcessor();
    // Set straight on the processor, without the page's own controls; the tick is what lets the
    // page pick it up. The phaser becomes the fifth card, at 4 * 160 = 640.
    p.fxCardPresent[FxType::phaser] = true;   // a state restore
    tick();
    EXPECT_TRUE (card (FxType::phaser).isVisible());
    EXPECT_EQ (card (FxType::phaser).getY(), 640);

    const auto press = onCard (FxType::delay, 20.0f, 130.0f);
    mouse().down (press);
    mouse().drag (press.translated (0.0f, -100.0f));
    const auto draggedTop = card (FxType::delay).getY();
    // The button is still down, so a layout that put the card back in its slot here would pull it
    // from under the mouse.
    tick();
    EXPECT_EQ (card (FxType::delay).getY(), draggedTop);
    mouse().up (press.translated (0.0f, -100.0f));
}

// The order the list writes is the order the instrument plays: a drag that puts the delay before
// the distortion sounds exactly like that order set directly, and unlike the order before.
TEST (InstrumentFxPageSound, TheDraggedOrderReachesTheSound)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 480;
    const auto makeProcessor = []
    {
        auto processor = std::make_unique<ZLVSubforgeAudioProcessor>();
        processor->zoneSet.publish (morva::test::makeSineZoneSet ({ BasslineZoneSet::rootZoneIndex }, { sampleRate }, 2.0));
        processor->prepareToPlay (sampleRate, blockSize);
        for (const auto& [id, value] : { std::pair { ParamIDs::distortionMix, 1.0f }, { ParamIDs::distortionDrive, 18.0f },
                                         { ParamIDs::delayMix, 1.0f }, { ParamIDs::delayDivision, 6.0f },
                                         { ParamIDs::delayHighCutHz, 270.0f } })
        {
            auto* parameter = processor->apvts.getParameter (id);
            // The table holds values in the parameters' own units, such as 270 for the high cut,
            // while the setter takes 0 to 1.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }
        return processor;
    };
    const auto render = [] (ZLVSubforgeAudioProcessor& processor)
    {
        std::vector<float> left;
        juce::AudioBuffer<float> buffer (2, blockSize);
        // 40 blocks of 480 samples are 19200 samples, or 0.4 s, under one held note.
        for (int block = 0; block < 40; ++block)
        {
            juce::MidiBuffer midi;
            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
            processor.processBlock (buffer, midi);
            left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }
        return left;
    };

    auto dragged = makeProcessor();
    {
        // The editor content is gone before rendering, so only what it wrote to the processor can
        // affect the sound.
        EditorContent content (*dragged);
        content.fxTab.setToggleState (true, juce::dontSendNotification);
        content.fxTab.onClick();
        auto* delay = content.fxCards[FxType::delay].get();
        delay->onDragStart (delay);
        delay->onDragMove (delay, 150);
        delay->onDragEnd (delay);
    }
    ASSERT_EQ (dragged->fxOrder[1].load(), (int) FxType::delay);
    ASSERT_EQ (dragged->fxOrder[2].load(), (int) FxType::distortion);

    auto direct = makeProcessor();
    // Slots 4 and 5 keep their defaults, which makes the whole order 3, 1, 0, 2, 4, 5, the same as
    // after the drag.
    for (const auto [slot, effect] : { std::pair { 0, 3 }, { 1, 1 }, { 2, 0 }, { 3, 2 } })
        direct->fxOrder[(size_t) slot].store (effect);
    auto before = makeProcessor();

    const auto draggedSound = render (*dragged);
    EXPECT_EQ (draggedSound, render (*direct));
    // Guards the comparison above, which would also pass if the order had no effect on the sound.
    EXPECT_NE (draggedSound, render (*before));
}
} // namespace
