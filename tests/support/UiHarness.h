#pragma once

#include "tools/common/PngFile.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ZLVSubforgeAudioProcessor;

namespace morva::test
{
// Paints the component (and its children) into a new ARGB image of its own size with the software
// renderer; no display needed. `scale` multiplies the image size, for a look at fine detail.
juce::Image renderComponent (juce::Component& component, float scale = 1.0f);

// Writes the image as a PNG file (for looking at what a component draws); false when it cannot.
using ::writePng;

// The colour of one pixel; transparent black outside the image.
juce::Colour pixelAt (const juce::Image& image, int x, int y);

// True when every channel of the two colours differs by at most `tolerance` (0..255).
bool coloursMatch (juce::Colour actual, juce::Colour expected, int tolerance = 2);

// Synthesised mouse input at positions in `root`'s own coordinates (the design units of a scaled
// editor content). Each gesture goes, as a real mouse's would, to the deepest child under the
// first position that takes clicks, and calls that child's own mouse handlers with positions in
// its coordinates. No display is needed: the events come from the desktop's main mouse source but
// never pass through a window.
class MouseDriver
{
public:
    explicit MouseDriver (juce::Component& root);

    void down (juce::Point<float> position, juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier);
    void drag (juce::Point<float> position);
    void up (juce::Point<float> position);
    void move (juce::Point<float> position);
    void exit();

    // Down and up at one place.
    void click (juce::Point<float> position, juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier);
    // Down, drag through the steps towards `to` (at least one), up at `to`.
    void dragFromTo (juce::Point<float> from, juce::Point<float> to, int steps = 8);
    // Two clicks in quick succession, then the double-click handler, as JUCE delivers them.
    void doubleClick (juce::Point<float> position);
    void wheel (juce::Point<float> position, float deltaX, float deltaY);

    // The component that the current (or last) gesture went to.
    juce::Component* getTarget() const noexcept { return target.getComponent(); }

private:
    juce::Component* componentAt (juce::Point<float> position) const;
    juce::MouseEvent makeEvent (juce::Component& component, juce::Point<float> rootPosition,
                                juce::ModifierKeys modifiers, int clicks, bool dragged) const;

    juce::Component& root;
    juce::Component::SafePointer<juce::Component> target;
    juce::Point<float> downPosition;
    juce::Time downTime;
    juce::ModifierKeys buttons;
    int clickCount = 1;
    bool dragged = false;
};

// A bare X server has no window manager, and JUCE's window set-up asks for atoms that only a
// window manager provides: from here on, X errors no longer end the process. Code that makes
// windows of its own (a hosted LV2 editor does) calls this first.
void ignoreErrorsOfABareXServer();

// Puts a component on the desktop in a real window for the lifetime of the object, for the few
// JUCE components that ask the window whether a mouse position lies on them (the keyboard does).
// Needs a display: tests that use it go into a tests/*WindowTests.cpp file, which the test run
// starts under xvfb-run.
class ScopedDesktopWindow
{
public:
    explicit ScopedDesktopWindow (juce::Component& component);
    ~ScopedDesktopWindow();

    juce::ComponentPeer* getPeer() const { return component.getPeer(); }

private:
    juce::Component& component;
};

// Sets the process-wide theme flag for the lifetime of the object and puts the previous value back.
class ScopedDarkMode
{
public:
    explicit ScopedDarkMode (bool dark);
    ~ScopedDarkMode();

private:
    bool previous;
};

// A real instrument processor on short generated zone files of its first preset, installed into
// the test run's temporary presets folder and removed again afterwards.
class InstrumentFixture
{
public:
    InstrumentFixture();
    ~InstrumentFixture();

    ZLVSubforgeAudioProcessor& getProcessor() noexcept { return *processor; }

private:
    std::unique_ptr<ZLVSubforgeAudioProcessor> processor;
};
} // namespace morva::test
