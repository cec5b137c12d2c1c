/*
 * Checks how the card list ties layout, scrolling and dragging to the processor's effect order.
 * The tests write slots or flags on a live processor, call layout() and read back card bounds, or
 * drive the list and read back slots and parameters. Slots hold effect numbers: 3 erosion, 0
 * distortion, 1 delay, 2 reverb, 4 chorus, 5 phaser. A drag runs as startDrag, moveDrag and
 * endDrag on one card, and the slots are written at its end.
 */
#include <gtest/gtest.h>

#include "processor/ParamIDs.h"
#include "processor/PluginProcessor.h"
#include "tests/support/ParameterGestureLog.h"
#include "ui/EffectList.h"

#include <array>
#include <vector>

namespace
{
using FxType = ZLVSubforgeAudioProcessor::FxType;
using Order = std::vector<int>;

// The effect list of a new instrument (default chain: erosion, distortion, delay, reverb) on a
// 1379 x 525 stack of six plain cards.
struct EffectListFixture : ::testing::Test
{
    EffectListFixture()
    {
        // The size has to be there before the first layout, since card width and scroll range come
        // from it.
        stack.setSize (1379, 525);
        std::array<juce::Component*, 6> pointers {};
        for (size_t i = 0; i < cards.size(); ++i)
        {
            stack.addAndMakeVisible (cards[i]);
            pointers[i] = &cards[i];
        }
        list.setCards (pointers);
        list.layout();
    }

    Order order() const
    {
        Order result;
        for (const auto& slot : processor.fxOrder)
            result.push_back (slot.load());
        return result;
    }

    void setOrder (const Order& slots)
    {
        for (size_t i = 0; i < slots.size(); ++i)
            processor.fxOrder[i].store (slots[i]);
    }

    float enabledValue (int effect)
    {
        return processor.apvts.getParameter (enabledParameterIdForFxType ((FxType) effect))->getValue();
    }

    juce::Component& card (int effect) { return cards[(size_t) effect]; }

    // Tops are card positions in the stack, one per pointer move; an empty list is a press and
    // release without a move.
    void drag (int effect, std::initializer_list<int> tops)
    {
        list.startDrag (&card (effect));
        for (const auto top : tops)
            list.moveDrag (&card (effect), top);
        list.endDrag (&card (effect));
    }

    // The list is given parts of the processor and the stack, so it is declared after them:
    // members are destroyed in reverse and the list goes first.
    ZLVSubforgeAudioProcessor processor;
    juce::Component stack;
    std::array<juce::Component, 6> cards;
    zlv::EffectList list { processor.fxOrder, processor.fxCardPresent, processor.apvts, stack };
};

TEST_F (EffectListFixture, LaysThePresentCardsOutInSlotOrderAndHidesTheOthers)
{
    // A card is 150 high with a gap of 10, so slot n starts at n * 160 and four cards end at 3 *
    // 160 + 150 = 630.
    EXPECT_EQ (card (FxType::erosion).getBounds(), juce::Rectangle<int> (0, 0, 1379, 150));
    EXPECT_EQ (card (FxType::distortion).getY(), 160);
    EXPECT_EQ (card (FxType::delay).getY(), 320);
    EXPECT_EQ (card (FxType::reverb).getY(), 480);
    EXPECT_FALSE (card (FxType::chorus).isVisible());
    EXPECT_FALSE (card (FxType::phaser).isVisible());
    EXPECT_EQ (list.getStackHeight(), 630);
    EXPECT_EQ (list.getAbsentEffects(), (Order { FxType::chorus, FxType::phaser }));
}

TEST_F (EffectListFixture, WheelScrollsWithinTheStackAndStopsAtItsEnds)
{
    struct Case
    {
        float delta;
        int offsetAfter;
    };
    // from the top: four cards (630 high) in 525 give a range of 0 to 105
    const Case steps[] = { { -0.5f, 30 }, { -0.01f, 31 }, { -10.0f, 105 }, { 0.5f, 75 }, { 10.0f, 0 }, { 0.0f, 0 } };
    // The offset carries over from step to step. A delta of 1 is worth 60 pixels: -0.5 gives 30,
    // -0.01 (0.6 pixels) still moves on to 31, and 0.5 goes back from 105 to 75.
    for (const auto& step : steps)
    {
        list.scrollByWheel (step.delta);
        EXPECT_EQ (list.getScrollOffset(), step.offsetAfter) << "delta " << step.delta;
        EXPECT_EQ (card (FxType::erosion).getY(), -step.offsetAfter);
    }

    // Scrolled to the end first, so that the removal has to pull the offset back: three cards need
    // 470 pixels of the 525.
    list.scrollByWheel (-10.0f);
    list.removeEffect (FxType::reverb);
    list.layout();
    EXPECT_EQ (list.getScrollOffset(), 0) << "three cards fit: the offset is always 0";
    list.scrollByWheel (-1.0f);
    EXPECT_EQ (list.getScrollOffset(), 0);
}

TEST_F (EffectListFixture, DropPositionsGiveTheOrderDerivedFromTheStartOfTheDrag)
{
    struct Case
    {
        int effect;
        std::initializer_list<int> tops;
        Order expected;
    };
    // The target slot is the card's top divided by 160, rounded and held within the present cards.
    // A tie goes to the even slot: 80 / 160 = 0.5 gives 0, 240 / 160 = 1.5 gives 2. In the row
    // with three moves, 170 gives 1.06, the distortion's own slot 1.
    const Case cases[] = {
        { FxType::distortion, { 0 }, { 0, 3, 1, 2, 4, 5 } },                  // second to the top
        { FxType::erosion, { 5000 }, { 0, 1, 2, 3, 4, 5 } },                   // far below: last
        { FxType::reverb, { -900 }, { 2, 3, 0, 1, 4, 5 } },                    // above the first: first
        { FxType::delay, { 80 }, { 1, 3, 0, 2, 4, 5 } },                       // half-way 0/1 goes to 0
        { FxType::erosion, { 240 }, { 0, 1, 3, 2, 4, 5 } },                    // half-way 1/2 goes to 2
        { FxType::distortion, { 480, 300, 170 }, { 3, 0, 1, 2, 4, 5 } },       // only the last move counts
        { FxType::delay, {}, { 3, 0, 1, 2, 4, 5 } },                           // no move: unchanged
    };
    for (const auto& c : cases)
    {
        // Earlier rows have rewritten the shared slots, so the default order is put back before
        // each drag.
        setOrder ({ 3, 0, 1, 2, 4, 5 });
        list.layout();
        drag (c.effect, c.tops);
        EXPECT_EQ (order(), c.expected) << "dragging effect " << c.effect;
        EXPECT_FALSE (list.isDragging());
    }
}

TEST_F (EffectListFixture, ADraggedCardFollowsThePointerWhileTheOthersLeaveItsSlotFree)
{
    list.startDrag (&card (FxType::reverb));
    // 170 is nearest to slot 1 at 160, so distortion and delay move down to 320 and 480. The
    // processor's slots change at endDrag, which also snaps the card to 160.
    list.moveDrag (&card (FxType::reverb), 170);
    EXPECT_EQ (list.getDragOrder(), (Order { 3, 2, 0, 1 }));
    EXPECT_EQ (card (FxType::reverb).getY(), 170);
    EXPECT_EQ (card (FxType::erosion).getY(), 0);
    EXPECT_EQ (card (FxType::distortion).getY(), 320);
    EXPECT_EQ (card (FxType::delay).getY(), 480);

    // the timer's layout leaves the drag alone; another card's calls are ignored
    list.layout();
    list.moveDrag (&card (FxType::delay), 0);
    list.endDrag (&card (FxType::delay));
    EXPECT_EQ (card (FxType::reverb).getY(), 170);
    EXPECT_TRUE (list.isDragging());
    EXPECT_EQ (order(), (Order { 3, 0, 1, 2, 4, 5 }));

    list.endDrag (&card (FxType::reverb));
    EXPECT_EQ (order(), (Order { 3, 2, 0, 1, 4, 5 }));
    EXPECT_EQ (card (FxType::reverb).getY(), 160);
    EXPECT_TRUE (list.getDragStartOrder().empty());
}

TEST_F (EffectListFixture, TheDraggedCardIsDrawnAboveEveryOtherCard)
{
    // distortion is the stack's first child, drawn first: the drag lifts it over the rest
    list.startDrag (&card (FxType::distortion));
    EXPECT_EQ (stack.getIndexOfChildComponent (&card (FxType::distortion)), stack.getNumChildComponents() - 1);
    list.moveDrag (&card (FxType::distortion), 400);
    EXPECT_EQ (stack.getIndexOfChildComponent (&card (FxType::distortion)), stack.getNumChildComponents() - 1);
    list.endDrag (&card (FxType::distortion));
    EXPECT_EQ (order(), (Order { 3, 1, 0, 2, 4, 5 }));
}

TEST_F (EffectListFixture, TheDragTargetCountsTheScroll)
{
    list.scrollByWheel (-10.0f);   // offset 105
    list.startDrag (&card (FxType::erosion));
    // The top is in stack coordinates; with the offset of 105 it is 400 in the list, 2.5 slots,
    // which goes to the even slot 2.
    list.moveDrag (&card (FxType::erosion), 400 - 105);
    list.endDrag (&card (FxType::erosion));
    EXPECT_EQ (order(), (Order { 0, 1, 3, 2, 4, 5 }));
}

TEST_F (EffectListFixture, RemovedEffectsKeepTheirSlotAndComeBackThere)
{
    // Removal clears the flag and switches the parameter off but leaves the slot alone, which is
    // what lets the reverb return behind the delay.
    list.removeEffect (FxType::reverb);
    list.layout();
    EXPECT_FALSE (processor.fxCardPresent[FxType::reverb]);
    EXPECT_EQ (enabledValue (FxType::reverb), 0.0f);
    EXPECT_FALSE (card (FxType::reverb).isVisible());
    EXPECT_EQ (order(), (Order { 3, 0, 1, 2, 4, 5 }));

    list.addEffect (FxType::reverb);
    list.addEffect (FxType::chorus);
    list.layout();
    EXPECT_EQ (enabledValue (FxType::reverb), 1.0f);
    EXPECT_EQ (enabledValue (FxType::chorus), 1.0f);
    EXPECT_EQ (card (FxType::reverb).getY(), card (FxType::delay).getY() + 160) << "right after the delay";
    EXPECT_EQ (card (FxType::chorus).getY(), 640);
    EXPECT_EQ (list.getAbsentEffects(), (Order { FxType::phaser }));

    // Numbers outside 0..5 are ignored, which leaves the four default cards plus chorus.
    list.addEffect (7);
    list.removeEffect (-1);
    EXPECT_EQ (list.getNumPresent(), 5);
}

TEST_F (EffectListFixture, AddingOrRemovingAnEffectSwitchesItsParameterInsideOneGesture)
{
    auto* reverb = processor.apvts.getParameter (ParamIDs::reverbEnabled);
    auto* chorus = processor.apvts.getParameter (ParamIDs::chorusEnabled);
    morva::test::ParameterGestureLog log ({ reverb, chorus });
    list.removeEffect (FxType::reverb);
    list.addEffect (FxType::chorus);
    list.addEffect (FxType::reverb);
    EXPECT_EQ (log.gestureBegins(), (std::vector<juce::String> { "reverbEnabled", "chorusEnabled", "reverbEnabled" }));
    EXPECT_EQ (log.gestureEnds(), log.gestureBegins());
    EXPECT_EQ (log.valueChanges(), 3);
    EXPECT_TRUE (log.everyChangeInsideAGesture());
}

TEST_F (EffectListFixture, AnOrderIsWrittenOnlyWhenItIsAnOrderOfAllSixEffects)
{
    // chorus absent: its slot (4) keeps it, the present effects are permuted around it
    EXPECT_TRUE (list.applyOrder ({ 0, 1, 2, 3 }));
    EXPECT_EQ (order(), (Order { 0, 1, 2, 3, 4, 5 }));

    // 9 is no effect, so the whole order is refused and slot 2 keeps the reverb.
    EXPECT_FALSE (list.applyOrder ({ 0, 1, 9, 3 }));
    EXPECT_EQ (order(), (Order { 0, 1, 2, 3, 4, 5 }));

    // the flags changed since the order was taken (a restore made chorus present in the first
    // slot): the taken order would repeat the reverb
    setOrder ({ 4, 3, 0, 1, 2, 5 });
    processor.fxCardPresent[FxType::chorus] = true;
    // Filling the slots of the five effects now present with these four would give 0, 3, 1, 2, 2,
    // 5: reverb twice and chorus gone.
    EXPECT_FALSE (list.applyOrder ({ 0, 3, 1, 2 }));
    EXPECT_EQ (order(), (Order { 4, 3, 0, 1, 2, 5 }));
}

TEST_F (EffectListFixture, SlotsOutsideTheSixEffectsAreSkipped)
{
    setOrder ({ 3, 17, 0, -2, 1, 2 });
    list.layout();
    EXPECT_EQ (list.getPresentInSlotOrder(), (Order { 3, 0, 1, 2 }));
    EXPECT_EQ (card (FxType::distortion).getY(), 160);
    EXPECT_EQ (card (FxType::reverb).getY(), 480);

    // Chorus and phaser have no slot here, so no reordering of the shown cards can cover the six
    // effects; the drag is dropped and the card returns to 480.
    drag (FxType::reverb, { 0 });
    EXPECT_EQ (order(), (Order { 3, 17, 0, -2, 1, 2 })) << "no order of the six effects: nothing written";
    EXPECT_EQ (card (FxType::reverb).getY(), 480);
}
} // namespace
