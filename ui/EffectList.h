#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <vector>

namespace zlv
{
// The rules of an editor's effect list: the stack of effect cards in the processor's effect
// order, its scrolling, drag-to-reorder, and what adding and removing an effect do to the
// effect order, the card flags and the effects' on/off parameters. Both editors own one and
// wire their cards' callbacks to it; the cards are plain components here.
//
// Effect numbers are the processors' FxType values (0 distortion ... 5 phaser). An effect-order
// slot holding anything else is skipped by the layout and the drag and is never written.
// Message thread only; every effect-order slot is read and written as its own relaxed atomic,
// since the audio thread reads them once per block.
class EffectList
{
public:
    static constexpr int numEffects = 6;
    static constexpr int cardHeight = 150;
    static constexpr int cardPitch = 160;          // 10 units between cards
    static constexpr float wheelStepPerDelta = 60.0f;

    using EffectOrder = std::array<std::atomic<int>, numEffects>;
    using CardFlags = std::array<bool, numEffects>;

    // stack: the component the cards are children of; its width is the cards' width and its
    // height the visible part of the stack.
    EffectList (EffectOrder& fxOrder, CardFlags& fxCardPresent,
                juce::AudioProcessorValueTreeState& parameters, juce::Component& stack);

    // The cards, indexed by effect number; they must outlive this object's use of them.
    void setCards (const std::array<juce::Component*, numEffects>& cardsByEffect);

    static bool isEffectNumber (int value) noexcept { return value >= 0 && value < numEffects; }

    int getNumPresent() const noexcept;
    // 160 n - 10 for n present effects, 0 for none.
    int getStackHeight() const noexcept;
    // Present effects in slot order, and absent ones in effect-number order (the add popup's list).
    std::vector<int> getPresentInSlotOrder() const;
    std::vector<int> getAbsentEffects() const;

    // Places the present cards at the pitch from the top, minus the scroll, and hides the
    // others. Does nothing while a card is dragged: the drag places the cards then.
    void layout();

    int getScrollOffset() const noexcept { return scrollOffset; }
    // Keeps the scroll inside 0 .. max (0, stack height - visible height).
    void clampScroll();
    // A positive delta (wheel up) scrolls towards the top; then the stack is laid out.
    void scrollByWheel (float deltaY);

    // The card flag and the on/off parameter (told to the host inside a gesture); the slot is
    // kept, so an effect added again comes back where it was. The caller lays the stack out
    // afterwards.
    void removeEffect (int effect);
    void addEffect (int effect);
    // The effect number of a card, or -1 for a component that is none of the cards.
    int getEffectOf (const juce::Component* card) const noexcept;

    bool isDragging() const noexcept { return draggedCard != nullptr; }
    juce::Component* getDraggedCard() const noexcept { return draggedCard; }
    const std::vector<int>& getDragStartOrder() const noexcept { return dragStartOrder; }
    const std::vector<int>& getDragOrder() const noexcept { return dragOrder; }

    // The card is drawn over the others from here on.
    void startDrag (juce::Component* card);
    // newTop: the card's proposed top in the stack's coordinates. The proposed order is always
    // derived from the order at the start of the drag, never from the previous move.
    void moveDrag (juce::Component* card, int newTop);
    // Applies the proposed order, ends the drag and lays the stack out.
    void endDrag (juce::Component* card);

    // Hands a card's three drag callbacks to the three above; what a removal does stays the owner's.
    template <typename Card>
    void takeDragsOf (Card& card)
    {
        card.onDragStart = [this] (Card* c) { startDrag (c); };
        card.onDragMove = [this] (Card* c, int newTop) { moveDrag (c, newTop); };
        card.onDragEnd = [this] (Card* c) { endDrag (c); };
    }

    // Puts the present effects into the slots that hold present effects, in newOrder's order;
    // slots of absent effects keep theirs. Writes only when the result is an order of all six
    // effects (false otherwise, changing nothing): the flags may have changed since newOrder was
    // taken, for example by a state restore during a drag.
    bool applyOrder (const std::vector<int>& newOrder);

private:
    bool isPresent (int effect) const noexcept { return isEffectNumber (effect) && fxCardPresent[(size_t) effect]; }
    void setEnabledParameter (int effect, float value);

    EffectOrder& fxOrder;
    CardFlags& fxCardPresent;
    juce::AudioProcessorValueTreeState& parameters;
    juce::Component& stack;
    std::array<juce::Component*, numEffects> cards {};

    int scrollOffset = 0;
    juce::Component* draggedCard = nullptr;
    std::vector<int> dragStartOrder;
    std::vector<int> dragOrder;

    JUCE_DECLARE_NON_COPYABLE (EffectList)
};
} // namespace zlv
