/*
 * Throws random but repeatable mouse input at a shown editor while audio runs, and watches for
 * what such input can break. Each step of the storm picks a window and a position, sends one whole
 * gesture through the window's peer and records it as text. The block player runs the processor on
 * its own thread meanwhile and notes output that is not finite. The gesture tracker counts
 * parameter gestures as they begin and end, and the last function checks that values stayed in
 * range.
 */
#include "tests/support/MouseStorm.h"

#include <cmath>
#include <typeinfo>

namespace morva::test
{
namespace
{
constexpr int recentStepsKept = 12;

// Every link under `root`.
void collectLinks (juce::Component& root, std::vector<juce::HyperlinkButton*>& found)
{
    for (auto* child : root.getChildren())
    {
        if (auto* link = dynamic_cast<juce::HyperlinkButton*> (child))
            found.push_back (link);
        // The search goes on below a link as well, and hidden links are found too, since
        // visibility is not asked for.
        collectLinks (*child, found);
    }
}

// The showing components under `root` that take clicks, deepest ones included.
void collectClickable (juce::Component& root, std::vector<juce::Component*>& found)
{
    for (auto* child : root.getChildren())
    {
        // A hidden or empty component cannot be hit, and neither can what lies inside it, so the
        // whole branch is dropped.
        if (! child->isShowing() || child->getWidth() <= 0 || child->getHeight() <= 0)
            continue;
        // As JUCE's hit test goes: the children of a component that takes clicks take them too,
        // those of one that lets clicks through only when it allows its children theirs.
        bool clicksSelf = false, clicksChildren = false;
        child->getInterceptsMouseClicks (clicksSelf, clicksChildren);
        // A parent is listed as well as its children, so both can be chosen as a target.
        if (clicksSelf)
            found.push_back (child);
        if (clicksSelf || clicksChildren)
            collectClickable (*child, found);
    }
}

juce::String describe (juce::Component& window, juce::Point<float> p)
{
    const auto* under = window.getComponentAt (p.roundToInt());
    juce::String text = "(" + juce::String (p.x, 1) + ", " + juce::String (p.y, 1) + ")";
    // A component without a name is described by its C++ type. The window itself is not named, so
    // a bare position means that nothing inside it was hit.
    if (under != nullptr && under != &window)
        text << " on " << (under->getName().isNotEmpty() ? under->getName() : juce::String (typeid (*under).name()));
    return text;
}
} // namespace

// The clock starts at the real time but then moves only by random steps, so event spacing does not
// depend on how fast the test runs. Links are cleared once, here, so they must already be in the
// component tree.
MouseStorm::MouseStorm (juce::Component& shownInWindow, juce::int64 seed)
    : main (shownInWindow), random (seed), clock (juce::Time::currentTimeMillis())
{
    // A click on a link would start a web browser: without an address it opens nothing.
    std::vector<juce::HyperlinkButton*> links;
    collectLinks (main, links);
    for (auto* link : links)
        link->setURL ({});
}

MouseStorm::~MouseStorm() = default;

juce::int64 MouseStorm::advanceClock (int minimumMs, int maximumMs)
{
    // Both ends are included: 15 and 120 give 15 plus 0 to 105. A positive minimum keeps event
    // times strictly rising.
    clock += minimumMs + random.nextInt (maximumMs - minimumMs + 1);
    return clock;
}

juce::Component* MouseStorm::pickWindow()
{
    std::vector<juce::Component*> others;
    auto& desktop = juce::Desktop::getInstance();
    // Only windows that can receive an event count: without a peer nothing could be sent, and an
    // empty one has no position to pick.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != &main && c->isShowing() && c->getPeer() != nullptr
                                                && ! c->getBounds().isEmpty())
            others.push_back (c);

    // An open popup gets four steps in ten, so menus are used and not just dismissed. With none
    // open the main window is always taken.
    if (! others.empty() && random.nextInt (10) < 4)
        return others[(size_t) random.nextInt ((int) others.size())];
    return &main;
}

juce::Point<float> MouseStorm::pickPosition (juce::Component& window)
{
    std::vector<juce::Component*> clickable;
    // The list is collected anew each time, because an earlier step may have changed what is
    // showing.
    collectClickable (window, clickable);

    // Half of the picks fall anywhere in the window, empty areas included. The other half aim
    // inside one control, so that small controls are hit as readily as large ones.
    if (clickable.empty() || random.nextBool())
        return { random.nextFloat() * (float) window.getWidth(), random.nextFloat() * (float) window.getHeight() };

    auto* control = clickable[(size_t) random.nextInt ((int) clickable.size())];
    const juce::Point<float> inside (random.nextFloat() * (float) control->getWidth(),
                                     random.nextFloat() * (float) control->getHeight());
    // The point is turned into window coordinates: (10, 5) in an untransformed control placed at
    // (100, 50) becomes (110, 55).
    return window.getLocalPoint (control, inside);
}

void MouseStorm::send (juce::Component& window, juce::Point<float> position, juce::ModifierKeys modifiers)
{
    if (auto* peer = window.getPeer())
    {
        // JUCE code can ask for the current modifiers instead of the event's own, so both must
        // agree. There is no separate press or release call: JUCE sees a press when a button
        // appears in the modifiers and a release when it disappears.
        juce::ModifierKeys::currentModifiers = modifiers;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, modifiers,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                advanceClock (15, 120));
    }
}

void MouseStorm::sendWheel (juce::Component& window, juce::Point<float> position, float deltaX, float deltaY)
{
    if (auto* peer = window.getPeer())
    {
        juce::MouseWheelDetails wheel;
        wheel.deltaX = deltaX;
        wheel.deltaY = deltaY;
        wheel.isReversed = false;
        wheel.isSmooth = random.nextBool();
        wheel.isInertial = false;
        // Wheel events are sent with no button or key held.
        juce::ModifierKeys::currentModifiers = {};
        peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, position, advanceClock (15, 120), wheel);
    }
}

void MouseStorm::step()
{
    // A window may close under the pointer (a menu that a click dismisses): each event looks it
    // up again.
    juce::Component::SafePointer<juce::Component> window (pickWindow());
    const auto start = pickPosition (*window);
    // The target is described before anything is sent, because the gesture itself may close or
    // move it.
    const auto where = describe (*window, start);
    const auto windowName = window.getComponent() == &main ? juce::String ("window") : juce::String ("popup");

    // The right button, shift and ctrl are each drawn on their own with a chance of one in 20, so
    // they can also combine.
    auto button = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    if (random.nextInt (20) == 0)
        button = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    auto held = button;
    if (random.nextInt (20) == 0)
        held = held.withFlags (juce::ModifierKeys::shiftModifier);
    if (random.nextInt (20) == 0)
        held = held.withFlags (juce::ModifierKeys::ctrlModifier);

    juce::String text;
    // Only the button is taken away; shift or ctrl stays down through the release.
    const auto released = held.withoutMouseButtons();
    // Of 100 values, 35 click, 25 drag, 15 double-click, 15 turn the wheel and 10 hover.
    const int kind = random.nextInt (100);

    // The first event moves the pointer there with no button down, so the control is entered
    // before it is pressed. The pointer to the window turns null when an event deletes it, hence
    // the test before each send.
    const auto pressAndRelease = [&] (juce::Point<float> p)
    {
        if (window != nullptr) send (*window, p, released);
        if (window != nullptr) send (*window, p, held);
        if (window != nullptr) send (*window, p, released);
    };

    if (kind < 35)
    {
        text << "click at " << where;
        pressAndRelease (start);
    }
    else if (kind < 60)
    {
        const int moves = 1 + random.nextInt (8);
        text << "drag (" << moves << " moves) from " << where;
        auto p = start;
        send (*window, p, released);
        send (*window, p, held);
        // A drag ends early when its window is gone, and no release is sent to it then.
        for (int i = 0; i < moves && window != nullptr; ++i)
        {
            // One move in four jumps anywhere in the window. The others shift by up to 60 pixels
            // each way and may leave the window, as a real drag can.
            if (random.nextInt (4) == 0)
                p = { random.nextFloat() * (float) window->getWidth(), random.nextFloat() * (float) window->getHeight() };
            else
                p += { (random.nextFloat() - 0.5f) * 120.0f, (random.nextFloat() - 0.5f) * 120.0f };
            send (*window, p, held);
        }
        if (window != nullptr)
            send (*window, p, released);
        text << " to (" << juce::String (p.x, 1) << ", " << juce::String (p.y, 1) << ")";
    }
    else if (kind < 75)
    {
        text << "double click at " << where;
        // The two presses lie three clock steps apart, 45 to 360 ms, which is within JUCE's
        // default double-click time of 400 ms.
        pressAndRelease (start);
        pressAndRelease (start);
    }
    else if (kind < 90)
    {
        // The vertical turn lies between -1 and 1; one wheel step in five also moves sideways, by
        // up to half as much.
        const float deltaY = (random.nextFloat() - 0.5f) * 2.0f;
        const float deltaX = random.nextInt (5) == 0 ? (random.nextFloat() - 0.5f) : 0.0f;
        text << "wheel " << juce::String (deltaY, 2) << " at " << where;
        // The pointer is moved there first, so the wheel acts on the component under it.
        send (*window, start, {});
        if (window != nullptr)
            sendWheel (*window, start, deltaX, deltaY);
    }
    else
    {
        text << "hover at " << where;
        send (*window, start, {});
    }

    text = windowName + " " + text;
    if (button.isRightButtonDown())
        text << " (right button)";
    recentSteps.push_back (text);
    // Only the latest 12 steps are kept, so a long storm ends with a short report.
    if ((int) recentSteps.size() > recentStepsKept)
        recentSteps.pop_front();
    // The modifiers are global state and would otherwise still show a held key to code that runs
    // after the step.
    juce::ModifierKeys::currentModifiers = {};
}

juce::String MouseStorm::describeRecentSteps() const
{
    // The oldest step comes first, so the text reads in the order things happened.
    juce::String text;
    for (const auto& s : recentSteps)
        text << "  " << s << "\n";
    return text;
}

BlockPlayer::BlockPlayer (juce::AudioProcessor& p, bool notes) : processor (p), playsNotes (notes)
{
    // The play head and the preparation must be in place before the thread starts, because its
    // first block uses both at once.
    processor.setPlayHead (this);
    processor.prepareToPlay (48000.0, 256);
    thread = std::thread ([this] { run(); });
}

BlockPlayer::~BlockPlayer()
{
    // The thread has to be joined before resources are released, or a block could still be running
    // on them. The play head is cleared last, since it points to this object.
    running = false;
    thread.join();
    processor.releaseResources();
    processor.setPlayHead (nullptr);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> BlockPlayer::getPosition() const
{
    PositionInfo info;
    // The processor may ask for this from the playing thread or another one, so the position is
    // read once and both times follow from that one value.
    const auto samples = samplePosition.load();
    info.setTimeInSamples (samples);
    info.setTimeInSeconds ((double) samples / 48000.0);
    info.setBpm (120.0);
    // At 120 beats per minute there are two quarter notes a second: 24000 samples are 0.5 s and
    // give position 1.0.
    info.setPpqPosition ((double) samples / 48000.0 * 2.0);
    info.setIsPlaying (true);
    return info;
}

void BlockPlayer::run()
{
    // One buffer carries input and output, so it is sized for whichever has more channels, with
    // two as the minimum.
    const int channels = juce::jmax (2, juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()));
    juce::AudioBuffer<float> buffer (channels, 256);
    juce::MidiBuffer midi;
    juce::int64 block = 0;
    double phase = 0.0;

    while (running)
    {
        buffer.clear();
        midi.clear();
        if (playsNotes)
        {
            // Every 40 blocks a note starts, and 25 blocks later all notes are released, leaving
            // 15 blocks for the tail. The pitch climbs by one each time, 36 at block 0 and 37 at
            // block 40, and returns to 36 after 59.
            if (block % 40 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + (int) (block / 40 % 24), 0.8f), 0);
            else if (block % 40 == 25)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
        }
        else
        {
            // An effect gets a 55 Hz sine at half scale. The phase lives outside the block loop,
            // so the wave runs on without a click between blocks.
            for (int i = 0; i < buffer.getNumSamples(); ++i, phase += 2.0 * juce::MathConstants<double>::pi * 55.0 / 48000.0)
                for (int c = 0; c < buffer.getNumChannels(); ++c)
                    buffer.setSample (c, i, 0.5f * (float) std::sin (phase));
        }

        processor.processBlock (buffer, midi);

        // Here only NaN and infinity count as bad. The flag is never cleared in this loop, so one
        // bad sample marks the whole run.
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    nonFinite = true;

        // The position moves on after the block, so during processing the play head reports the
        // block's first sample.
        samplePosition += buffer.getNumSamples();
        ++block;
        ++blocksPlayed;
        // About real time, so the message thread is not starved of the processor's locks.
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
}

// Both lists get one counter per parameter and are never resized, so the parameter index a
// callback brings can be used directly.
GestureTracker::GestureTracker (juce::AudioProcessor& p)
    : processor (p), openGestures ((size_t) p.getParameters().size()), endsWithoutBegin ((size_t) p.getParameters().size())
{
    for (auto* parameter : processor.getParameters())
        parameter->addListener (this);
}

GestureTracker::~GestureTracker()
{
    // The listeners must be removed while the processor still exists, so it has to outlive the
    // tracker.
    for (auto* parameter : processor.getParameters())
        parameter->removeListener (this);
}

void GestureTracker::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    if (parameterIndex < 0 || parameterIndex >= (int) openGestures.size())
        return;
    // An end with nothing open is counted apart and does not take the counter below zero, so it
    // cannot hide a later begin that is never ended. Begin, begin, end leaves 1 open.
    auto& open = openGestures[(size_t) parameterIndex];
    if (gestureIsStarting)
    {
        ++open;
        ++gesturesBegun;
    }
    else if (open.load() > 0)
        --open;
    else
        ++endsWithoutBegin[(size_t) parameterIndex];
}

// Ask for this once the mouse is released: a gesture still in progress is listed as not ended. An
// empty list means that begins and ends matched.
juce::StringArray GestureTracker::describeUnbalancedGestures() const
{
    juce::StringArray lines;
    const auto& parameters = processor.getParameters();
    for (size_t i = 0; i < openGestures.size(); ++i)
    {
        const auto name = parameters[(int) i]->getName (64);
        if (openGestures[i].load() != 0)
            lines.add (name + ": " + juce::String (openGestures[i].load()) + " gesture(s) begun and not ended");
        if (endsWithoutBegin[i].load() != 0)
            lines.add (name + ": " + juce::String (endsWithoutBegin[i].load()) + " gesture end(s) without a begin");
    }
    return lines;
}

juce::StringArray describeParametersOutOfRange (juce::AudioProcessor& processor)
{
    juce::StringArray lines;
    for (auto* parameter : processor.getParameters())
    {
        const float normalised = parameter->getValue();
        // NaN needs its own test, because both comparisons are false for it. A bad normalised
        // value is reported once and not converted.
        if (! std::isfinite (normalised) || normalised < 0.0f || normalised > 1.0f)
        {
            lines.add (parameter->getName (64) + ": normalised value " + juce::String (normalised));
            continue;
        }
        // Parameters without a range of their own get only the check above.
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            const auto& range = ranged->getNormalisableRange();
            const float value = ranged->convertFrom0to1 (normalised);
            // The slack allows for rounding in the conversion: a range of 20 to 20000 accepts
            // about 2 beyond either end.
            const float slack = 1.0e-4f * (range.end - range.start);
            if (! std::isfinite (value) || value < range.start - slack || value > range.end + slack)
                lines.add (parameter->getName (64) + ": value " + juce::String (value) + " outside "
                           + juce::String (range.start) + ".." + juce::String (range.end));
        }
    }
    return lines;
}
} // namespace morva::test
