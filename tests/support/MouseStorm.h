#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

namespace morva::test
{
// Seeded random mouse input over a component shown in a real window, through its window's own
// event handling (JUCE's mouse dispatch, hit tests, modal popups, double-click counting), as a
// user's hand would give it: presses, drags, releases, double clicks, wheel moves and hovering.
// Half of the positions fall anywhere in a window, half inside a control that shows there; the
// windows are the component's and any other window of the process that pops up (menus). The
// component's links lose their addresses, since a click on one would start a web browser. Needs a
// display (tests/*WindowTests.cpp).
class MouseStorm
{
public:
    MouseStorm (juce::Component& shownInWindow, juce::int64 seed);
    ~MouseStorm();

    // One gesture, ending with every button up.
    void step();

    // The last steps, newest last.
    juce::String describeRecentSteps() const;

    juce::Random& getRandom() noexcept { return random; }

private:
    juce::Component* pickWindow();
    juce::Point<float> pickPosition (juce::Component& window);
    void send (juce::Component& window, juce::Point<float> position, juce::ModifierKeys modifiers);
    void sendWheel (juce::Component& window, juce::Point<float> position, float deltaX, float deltaY);
    juce::int64 advanceClock (int minimumMs, int maximumMs);

    juce::Component& main;
    juce::Random random;
    juce::int64 clock;
    std::deque<juce::String> recentSteps;
};

// Plays blocks through a processor on a thread of its own while it lives, as a host's audio
// thread does: 256 frames at 48 kHz with a transport at 120 BPM, notes now and then for an
// instrument, a steady tone into an effect. The processor is prepared on construction.
class BlockPlayer : private juce::AudioPlayHead
{
public:
    BlockPlayer (juce::AudioProcessor& processor, bool playsNotes);
    ~BlockPlayer() override;

    juce::int64 getBlocksPlayed() const noexcept { return blocksPlayed.load(); }
    // True once a block came out with a sample that is not a finite number.
    bool hasPlayedNonFiniteSample() const noexcept { return nonFinite.load(); }

private:
    juce::Optional<PositionInfo> getPosition() const override;
    void run();

    juce::AudioProcessor& processor;
    const bool playsNotes;
    std::atomic<bool> running { true };
    std::atomic<juce::int64> blocksPlayed { 0 };
    std::atomic<bool> nonFinite { false };
    std::atomic<juce::int64> samplePosition { 0 };
    std::thread thread;
};

// Follows every parameter's change gestures as a host sees them.
class GestureTracker : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureTracker (juce::AudioProcessor& processor);
    ~GestureTracker() override;

    // Parameters with a gesture begun and not ended, or ended without being begun; empty when
    // every gesture is complete.
    juce::StringArray describeUnbalancedGestures() const;

    // How many gestures began, over all parameters.
    int getGesturesBegun() const noexcept { return gesturesBegun.load(); }

private:
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    juce::AudioProcessor& processor;
    std::vector<std::atomic<int>> openGestures;
    std::vector<std::atomic<int>> endsWithoutBegin;
    std::atomic<int> gesturesBegun { 0 };
};

// Every parameter's value is a finite number inside its range; one line per one that is not.
juce::StringArray describeParametersOutOfRange (juce::AudioProcessor& processor);
} // namespace morva::test
