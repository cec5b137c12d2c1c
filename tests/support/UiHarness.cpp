/*
 * Lets tests draw JUCE components into images, drive them with made-up mouse input and run them on
 * a real processor. MouseDriver calls a component's handlers directly, so listeners added to that
 * component hear nothing. Its target, press position, buttons and click count carry over between
 * calls, which is why a gesture has to run down, drag, up. The fixture relies on the user folders
 * having been redirected first, because it writes presets there and deletes their vendor folder at
 * the end.
 */
#include "tests/support/UiHarness.h"

#include "processor/DarkMode.h"
#include "processor/PlatformFolders.h"
#include "processor/PluginProcessor.h"
#include "processor/PresetLibrary.h"
#include "tests/support/ZoneFiles.h"

#include <X11/Xlib.h>

namespace morva::test
{
juce::Image renderComponent (juce::Component& component, float scale)
{
    // A component of zero size still gives a 1 x 1 image; 100 x 40 at scale 1.5 gives 150 x 60.
    const auto width = juce::jmax (1, juce::roundToInt ((float) component.getWidth() * scale));
    const auto height = juce::jmax (1, juce::roundToInt ((float) component.getHeight() * scale));
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        // The inner scope ends the drawing context before the image is returned.
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        component.paintEntireComponent (g, true);
    }
    return image;
}

juce::Colour pixelAt (const juce::Image& image, int x, int y)
{
    if (! image.getBounds().contains (x, y))
        return juce::Colours::transparentBlack;
    return image.getPixelAt (x, y);
}

bool coloursMatch (juce::Colour actual, juce::Colour expected, int tolerance)
{
    // Alpha counts like the colour channels. At tolerance 2, 128 matches 130 but not 131.
    return std::abs ((int) actual.getAlpha() - (int) expected.getAlpha()) <= tolerance
           && std::abs ((int) actual.getRed() - (int) expected.getRed()) <= tolerance
           && std::abs ((int) actual.getGreen() - (int) expected.getGreen()) <= tolerance
           && std::abs ((int) actual.getBlue() - (int) expected.getBlue()) <= tolerance;
}

MouseDriver::MouseDriver (juce::Component& rootComponent) : root (rootComponent) {}

juce::Component* MouseDriver::componentAt (juce::Point<float> position) const
{
    // A position outside the root finds nothing; the root then takes the event itself.
    auto* found = root.getComponentAt (position);
    return found != nullptr ? found : &root;
}

juce::MouseEvent MouseDriver::makeEvent (juce::Component& component, juce::Point<float> rootPosition,
                                         juce::ModifierKeys modifiers, int clicks, bool wasDragged) const
{
    // Positions are kept in root coordinates and converted for each event, so a component that
    // moves during a drag gets both relative to where it lies now.
    const auto local = component.getLocalPoint (&root, rootPosition);
    const auto localDown = component.getLocalPoint (&root, downPosition);
    return { juce::Desktop::getInstance().getMainMouseSource(), local, modifiers,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &component, &component, juce::Time::getCurrentTime(),
             localDown, downTime, clicks, wasDragged };
}

void MouseDriver::down (juce::Point<float> position, juce::ModifierKeys modifiers)
{
    // The target chosen here stays until the release, so drags that leave the component still
    // reach it. The pointer turns null if a handler deletes the component, hence the check before
    // each handler call.
    target = componentAt (position);
    downPosition = position;
    downTime = juce::Time::getCurrentTime();
    buttons = modifiers;
    dragged = false;
    if (target != nullptr)
        target->mouseDown (makeEvent (*target, position, buttons, clickCount, false));
}

void MouseDriver::drag (juce::Point<float> position)
{
    // Stays true once the pointer has left the press position, even if it comes back.
    dragged = dragged || position != downPosition;
    if (target != nullptr)
        target->mouseDrag (makeEvent (*target, position, buttons, clickCount, dragged));
}

void MouseDriver::up (juce::Point<float> position)
{
    // The event of a release still carries the button that was released, as JUCE's own do.
    if (target != nullptr)
        target->mouseUp (makeEvent (*target, position, buttons, clickCount, dragged));
    buttons = {};
}

void MouseDriver::move (juce::Point<float> position)
{
    auto* under = componentAt (position);
    if (under != target.getComponent())
    {
        // This must run before target changes, as mouseExit goes to the old component.
        exit();
        target = under;
        if (target != nullptr)
            target->mouseEnter (makeEvent (*target, position, {}, 1, false));
    }
    if (target != nullptr)
        target->mouseMove (makeEvent (*target, position, {}, 1, false));
    // Between gestures this holds the last pointer position, which exit reports.
    downPosition = position;
}

void MouseDriver::exit()
{
    if (target != nullptr)
        target->mouseExit (makeEvent (*target, downPosition, {}, 1, false));
    target = nullptr;
}

void MouseDriver::click (juce::Point<float> position, juce::ModifierKeys modifiers)
{
    down (position, modifiers);
    up (position);
}

void MouseDriver::dragFromTo (juce::Point<float> from, juce::Point<float> to, int steps)
{
    down (from);
    steps = juce::jmax (1, steps);
    // From x = 0 to x = 80 in 8 steps, the drags land on 10, 20 and so on up to 80, where the
    // release follows.
    for (int i = 1; i <= steps; ++i)
        drag (from + (to - from) * ((float) i / (float) steps));
    up (to);
}

void MouseDriver::doubleClick (juce::Point<float> position)
{
    clickCount = 1;
    click (position);
    clickCount = 2;
    down (position);
    up (position);
    // The release has cleared buttons, so the left button is passed explicitly.
    if (target != nullptr)
        target->mouseDoubleClick (makeEvent (*target, position, juce::ModifierKeys::leftButtonModifier, 2, false));
    clickCount = 1;
}

void MouseDriver::wheel (juce::Point<float> position, float deltaX, float deltaY)
{
    // Changes the target without sending mouseEnter or mouseExit.
    target = componentAt (position);
    juce::MouseWheelDetails details;
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    if (target != nullptr)
        target->mouseWheelMove (makeEvent (*target, position, {}, 1, false), details);
}

void ignoreErrorsOfABareXServer()
{
    // Xlib's default handler ends the process on a protocol error. This replacement applies to the
    // whole process and stays installed.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
}

ScopedDesktopWindow::ScopedDesktopWindow (juce::Component& windowContent) : component (windowContent)
{
    // Comes before addToDesktop, which creates the window and can raise the errors.
    ignoreErrorsOfABareXServer();
    component.addToDesktop (0);
    component.setVisible (true);
}

ScopedDesktopWindow::~ScopedDesktopWindow() { component.removeFromDesktop(); }

// The exchange stores the new flag and yields the old one in a single step; nested objects unwind
// in reverse order.
ScopedDarkMode::ScopedDarkMode (bool dark) : previous (darkModeEnabled.exchange (dark)) {}

ScopedDarkMode::~ScopedDarkMode() { darkModeEnabled = previous; }

namespace
{
juce::File presetsFolder() { return PlatformFolders::getPresetsFolderCandidates().getFirst(); }

// The vendor folder that holds the presets folder; removing it leaves no trace of the fixture.
juce::File vendorFolder() { return presetsFolder().getParentDirectory().getParentDirectory(); }

// Writes short constant zone files for the preset that comes first in name order, which the
// processor loads at construction.
void installFirstPreset()
{
    const PresetLibrary library;
    const auto& sorted = library.getSortedEntries();
    if (sorted.empty())
        return;
    const auto& entry = *sorted.front();
    presetsFolder().createDirectory();
    // An empty name is skipped. Each file holds 4410 stereo frames at 44100 Hz, which is 0.1 s.
    for (const auto& file : { entry.c4File, entry.mainFile, entry.c6File, entry.c7File })
        if (file.isNotEmpty())
            writeFlacZone (presetsFolder().getChildFile (file), 2, 4410, 44100.0, 0.25f);
}
} // namespace

InstrumentFixture::InstrumentFixture()
{
    // The files must exist before the processor is constructed, since it loads them then.
    installFirstPreset();
    processor = std::make_unique<ZLVSubforgeAudioProcessor>();
}

InstrumentFixture::~InstrumentFixture()
{
    // Destroyed explicitly, because the member would otherwise outlive this body and still exist
    // while its preset files are deleted.
    processor.reset();
    vendorFolder().deleteRecursively();
}
} // namespace morva::test
