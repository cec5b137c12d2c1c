/*
 * Turns the effect order, the card flags and a scroll offset into card positions, and turns a drag
 * back into a new effect order. The order and the flags are held by reference and read afresh when
 * needed, while the scroll and the drag in progress are kept here. A drag runs through startDrag,
 * moveDrag and endDrag: the moves change card positions and a proposed order, and the slots are
 * written at the end, through applyOrder.
 */
#include "ui/EffectList.h"

#include "processor/PluginProcessor.h"

#include <algorithm>

namespace zlv
{
EffectList::EffectList (EffectOrder& order, CardFlags& present, juce::AudioProcessorValueTreeState& tree,
                        juce::Component& stackComponent)
    : fxOrder (order), fxCardPresent (present), parameters (tree), stack (stackComponent)
{
}

void EffectList::setCards (const std::array<juce::Component*, numEffects>& cardsByEffect)
{
    cards = cardsByEffect;
}

int EffectList::getNumPresent() const noexcept
{
    return (int) std::count (fxCardPresent.begin(), fxCardPresent.end(), true);
}

int EffectList::getStackHeight() const noexcept
{
    // The last card has no gap below it: three cards take 160 x 3 - 10 = 470 units.
    const auto n = getNumPresent();
    return n > 0 ? cardPitch * n - (cardPitch - cardHeight) : 0;
}

std::vector<int> EffectList::getPresentInSlotOrder() const
{
    std::vector<int> present;
    for (const auto& slot : fxOrder)
        if (const auto effect = slot.load (std::memory_order_relaxed); isPresent (effect))
            present.push_back (effect);
    return present;
}

std::vector<int> EffectList::getAbsentEffects() const
{
    std::vector<int> absent;
    for (int effect = 0; effect < numEffects; ++effect)
        if (! fxCardPresent[(size_t) effect])
            absent.push_back (effect);
    return absent;
}

void EffectList::layout()
{
    if (isDragging())
        return;

    clampScroll();
    auto y = -scrollOffset;
    const auto width = stack.getWidth();
    // Marks the effects met in a slot. A flagged effect that sits in no slot stays unmarked, so
    // its card is hidden below.
    std::array<bool, numEffects> placed {};

    for (const auto& slot : fxOrder)
    {
        const auto effect = slot.load (std::memory_order_relaxed);
        if (! isPresent (effect))
            continue;

        placed[(size_t) effect] = true;
        if (auto* card = cards[(size_t) effect])
        {
            card->setBounds (0, y, width, cardHeight);
            card->setVisible (true);
        }
        // The slot is used up even when its card is null, so the later cards keep their places.
        y += cardPitch;
    }

    for (int effect = 0; effect < numEffects; ++effect)
        if (! placed[(size_t) effect] && cards[(size_t) effect] != nullptr)
            cards[(size_t) effect]->setVisible (false);
}

void EffectList::clampScroll()
{
    // Six cards (950 units) in a visible height of 600 can scroll by 350 at most; a stack that
    // fits is held at 0.
    if (scrollOffset < 0)
        scrollOffset = 0;
    else
        scrollOffset = std::min (scrollOffset, std::max (0, getStackHeight() - stack.getHeight()));
}

void EffectList::scrollByWheel (float deltaY)
{
    // A delta of 0.5 moves the stack by 30 units. During a drag layout does nothing, and the next
    // moveDrag picks up the new offset.
    scrollOffset -= juce::roundToInt (deltaY * wheelStepPerDelta);
    clampScroll();
    layout();
}

void EffectList::setEnabledParameter (int effect, float value)
{
    // One gesture of its own, so a host recording automation files the switch like a click.
    const auto& id = enabledParameterIdForFxType ((ZLVSubforgeAudioProcessor::FxType) effect);
    if (auto* parameter = parameters.getParameter (id))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (value);
        parameter->endChangeGesture();
    }
}

void EffectList::removeEffect (int effect)
{
    if (! isEffectNumber (effect))
        return;

    // The flag goes first, so a listener called by the parameter change already sees the effect as
    // absent.
    fxCardPresent[(size_t) effect] = false;
    setEnabledParameter (effect, 0.0f);
}

void EffectList::addEffect (int effect)
{
    if (! isEffectNumber (effect))
        return;

    fxCardPresent[(size_t) effect] = true;
    setEnabledParameter (effect, 1.0f);
}

int EffectList::getEffectOf (const juce::Component* card) const noexcept
{
    // Entries not yet set in cards are null too, so a search for null would match one of them.
    if (card == nullptr)
        return -1;

    const auto found = std::find (cards.begin(), cards.end(), card);
    return found == cards.end() ? -1 : (int) std::distance (cards.begin(), found);
}

void EffectList::startDrag (juce::Component* card)
{
    if (getEffectOf (card) < 0)
        return;

    draggedCard = card;
    dragStartOrder = getPresentInSlotOrder();
    // A release without a move then applies the starting order.
    dragOrder = dragStartOrder;
    // Over every other card while it moves, whichever it passes.
    card->toFront (false);
}

void EffectList::moveDrag (juce::Component* card, int newTop)
{
    if (card == nullptr || card != draggedCard || dragStartOrder.empty())
        return;

    const auto effect = getEffectOf (card);
    const auto lastIndex = (int) dragStartOrder.size() - 1;
    // The index changes when the card is half a pitch past a slot. Unscrolled, a top of 250 gives
    // 250 / 160 = 1.56, so index 2: dragging 0 in {0, 1, 2, 3} proposes {1, 2, 0, 3}.
    const auto target = juce::jlimit (0, lastIndex,
                                      juce::roundToInt ((float) (newTop + scrollOffset) / (float) cardPitch));

    auto order = dragStartOrder;
    if (const auto found = std::find (order.begin(), order.end(), effect); found != order.end())
        order.erase (found);
    order.insert (order.begin() + std::min (target, (int) order.size()), effect);
    dragOrder = order;

    // every entry takes a slot, the dragged card's included, which leaves a gap where it would land
    auto y = -scrollOffset;
    for (const auto entry : order)
    {
        if (auto* other = cards[(size_t) entry]; other != nullptr && other != card)
            other->setTopLeftPosition (0, y);
        y += cardPitch;
    }
    card->setTopLeftPosition (0, newTop);
}

void EffectList::endDrag (juce::Component* card)
{
    if (card == nullptr || card != draggedCard)
        return;

    if (! dragOrder.empty())
        applyOrder (dragOrder);

    // Cleared before layout, which returns early while a card is held. If applyOrder refused the
    // order, layout puts the cards back by the unchanged slots.
    draggedCard = nullptr;
    dragStartOrder.clear();
    dragOrder.clear();
    layout();
}

bool EffectList::applyOrder (const std::vector<int>& newOrder)
{
    std::array<int, numEffects> result {};
    size_t next = 0;
    for (size_t slot = 0; slot < (size_t) numEffects; ++slot)
    {
        // With effect 1 absent, slots {0, 1, 2, 3, 4, 5} and newOrder {2, 0, 3, 4, 5} give {2, 1,
        // 0, 3, 4, 5}.
        const auto current = fxOrder[slot].load (std::memory_order_relaxed);
        result[slot] = (isPresent (current) && next < newOrder.size()) ? newOrder[next++] : current;
    }

    std::array<bool, numEffects> seen {};
    for (const auto effect : result)
    {
        // Had effect 1 come back meanwhile, those five entries would fill the first five slots,
        // the last would keep its 5, and the second 5 is caught here before anything is stored.
        if (! isEffectNumber (effect) || seen[(size_t) effect])
            return false;
        seen[(size_t) effect] = true;
    }

    for (size_t slot = 0; slot < (size_t) numEffects; ++slot)
        fxOrder[slot].store (result[slot], std::memory_order_relaxed);
    return true;
}
} // namespace zlv
