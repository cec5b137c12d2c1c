// Both editors in a real window under thousands of seeded random mouse events on every page (the
// browser, the popups and the settings panel opened and closed by the storm itself), while
// another thread plays blocks and saved states are restored now and then on the message thread,
// as hosts do. Afterwards, and at quiet points between events, the processor's state must still
// be one the sound engine can play and a project can save.
//
// A failure prints the seed and the last steps; MORVA_STORM_SEED=<seed> replays that storm and
// MORVA_STORM_STEPS=<n> makes it longer or shorter.

#include "fx/FxProcessor.h"
#include "processor/PlatformFolders.h"
#include "processor/PluginProcessor.h"
#include "processor/PresetLibrary.h"
#include "processor/StateAttributes.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/MouseStorm.h"
#include "tests/support/UiHarness.h"
#include "tests/support/ZoneFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace
{
using namespace morva::test;

juce::int64 stormSeed (juce::int64 fallback)
{
    const auto text = juce::SystemStats::getEnvironmentVariable ("MORVA_STORM_SEED", {});
    return text.isNotEmpty() ? text.getLargeIntValue() : fallback;
}

int stormSteps()
{
    const auto text = juce::SystemStats::getEnvironmentVariable ("MORVA_STORM_STEPS", {});
    return text.isNotEmpty() ? juce::jmax (1, text.getIntValue()) : 2000;
}

// What both processors keep beside their parameters and the editors write: the effect order, the
// control points and the drawn curve.
template <typename Processor>
juce::StringArray describeStateFaults (Processor& processor)
{
    auto faults = describeParametersOutOfRange (processor);

    std::array<int, 6> order {};
    for (size_t slot = 0; slot < order.size(); ++slot)
        order[slot] = processor.fxOrder[slot].load();
    auto sorted = order;
    std::sort (sorted.begin(), sorted.end());
    if (sorted != std::array<int, 6> { 0, 1, 2, 3, 4, 5 })
    {
        juce::StringArray text;
        for (const int type : order)
            text.add (juce::String (type));
        faults.add ("fxOrder " + text.joinIntoString (",") + " is not a permutation of 0..5");
    }

    const auto& points = processor.sidechainControlPoints;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto& p = points[i];
        const bool inside = std::isfinite (p.x) && std::isfinite (p.y) && p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f
                         && p.y <= 1.0f;
        if (! inside)
            faults.add ("control point " + juce::String ((int) i) + " (" + juce::String (p.x) + ", "
                        + juce::String (p.y) + ") outside 0..1");
        if (i > 0 && ! (points[i - 1].x <= p.x))
            faults.add ("control point " + juce::String ((int) i) + " at x " + juce::String (p.x)
                        + " lies left of the one before it (" + juce::String (points[i - 1].x) + ")");
    }

    for (int i = 0; i < 128; ++i)
    {
        const float value = processor.sidechainDucker.getCurveValue (i);
        if (! std::isfinite (value) || value < 0.0f || value > 1.0f)
        {
            faults.add ("drawn curve value " + juce::String (i) + " is " + juce::String (value));
            break;
        }
    }
    return faults;
}

// A state of this processor with the display and curve settings moved away from their defaults,
// so that restoring it changes the theme, the scale, the points mode and the effect stack.
juce::MemoryBlock variedState (juce::AudioProcessor& processor, bool dark, float scale, const juce::String& order,
                               const juce::String& cards)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    if (xml == nullptr)
        return state;
    xml->setAttribute (StateAttributes::Names::uiDarkMode, dark ? 1 : 0);
    xml->setAttribute (StateAttributes::Names::uiScale, scale);
    xml->setAttribute (StateAttributes::Names::sidechainPointsMode, dark ? 1 : 0);
    xml->setAttribute (StateAttributes::Names::fxOrder, order);
    xml->setAttribute (StateAttributes::Names::fxCardPresent, cards);
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}

// The favourites as the instrument keeps them in memory and in its file. A click toggles one
// favourite, so one step can remove at most one id, and a state restore none; at the end the
// file must hold exactly what the editor shows.
class FavouritesWatch
{
public:
    explicit FavouritesWatch (FavoritesStore& s) : store (s), last (s.getIds()) {}

    juce::String afterStep (bool stepWasRestore)
    {
        const auto now = store.getIds();
        juce::StringArray removed;
        for (const auto& id : last)
            if (! now.contains (id))
                removed.add (id);
        last = now;
        if (removed.size() > (stepWasRestore ? 0 : 1))
            return "favourites " + removed.joinIntoString (", ") + " were lost in one step";
        return {};
    }

    juce::String compareWithFile() const
    {
        const auto file = FavoritesStore::getFile();
        const auto xml = juce::XmlDocument::parse (file);
        if (xml == nullptr || ! xml->hasTagName ("MORVA_FAVORITES"))
            return "the favourites file is no longer a favourites list:\n" + file.loadFileAsString();

        std::set<juce::String> inFile, inMemory;
        for (auto* child : xml->getChildWithTagNameIterator ("Favorite"))
            inFile.insert (child->getStringAttribute ("id"));
        for (const auto& id : store.getIds())
            inMemory.insert (id);
        if (inFile != inMemory)
            return "the favourites file holds " + juce::String ((int) inFile.size()) + " ids, the editor shows "
                 + juce::String ((int) inMemory.size()) + ":\n" + file.loadFileAsString();
        return {};
    }

private:
    FavoritesStore& store;
    juce::StringArray last;
};

struct StormSubject
{
    juce::AudioProcessor& processor;
    std::vector<juce::MemoryBlock> states;
    bool playsNotes = false;
    std::function<juce::StringArray()> describeFaults;
    // Run after every step with whether it was a state restore; empty when all is well.
    std::function<juce::String (bool wasRestore)> afterStep = [] (bool) { return juce::String(); };
    std::function<juce::String()> atEnd = [] { return juce::String(); };
};

void runStorm (StormSubject subject, juce::int64 seed)
{
    const int steps = stormSteps();
    SCOPED_TRACE ("storm seed " + juce::String (seed).toStdString() + " (replay with MORVA_STORM_SEED="
                  + juce::String (seed).toStdString() + ")");

    GestureTracker gestures (subject.processor);
    BlockPlayer player (subject.processor, subject.playsNotes);
    std::unique_ptr<juce::AudioProcessorEditor> editor (subject.processor.createEditor());
    ASSERT_NE (editor, nullptr);
    auto window = std::make_unique<ScopedDesktopWindow> (*editor);
    ASSERT_NE (editor->getPeer(), nullptr);
    runMessageLoopFor (50);

    MouseStorm storm (*editor, seed);
    auto& random = storm.getRandom();

    const auto fail = [&] (int step, const juce::String& what)
    {
        ADD_FAILURE() << "after step " << step << " of " << steps << ": " << what << "\nlast steps:\n"
                      << storm.describeRecentSteps();
    };

    const auto quietPointFaults = [&]
    {
        auto faults = subject.describeFaults();
        faults.addArray (gestures.describeUnbalancedGestures());
        if (player.hasPlayedNonFiniteSample())
            faults.add ("a block came out with a sample that is not a finite number");
        return faults.joinIntoString ("\n");
    };

    for (int step = 1; step <= steps; ++step)
    {
        bool restored = false;
        if (random.nextInt (40) == 0)
        {
            const auto& state = subject.states[(size_t) random.nextInt ((int) subject.states.size())];
            subject.processor.setStateInformation (state.getData(), (int) state.getSize());
            restored = true;
        }
        else
        {
            storm.step();
        }

        if (random.nextInt (60) == 0 && subject.states.size() < 12)
        {
            juce::MemoryBlock saved;
            subject.processor.getStateInformation (saved);
            subject.states.push_back (saved);
        }

        // Timers (the content's 33 ms tick among them), asynchronous updates and repaints.
        runMessageLoopFor (step % 12 == 0 ? 40 : 0);

        if (const auto faults = quietPointFaults(); faults.isNotEmpty())
            return fail (step, faults);
        if (const auto fault = subject.afterStep (restored); fault.isNotEmpty())
            return fail (step, fault);
    }

    // Whatever popped up last closes, as it would when the user clicks elsewhere.
    juce::PopupMenu::dismissAllActiveMenus();
    runMessageLoopFor (100);
    EXPECT_GT (player.getBlocksPlayed(), 0);
    if (steps >= 500)
        EXPECT_GT (gestures.getGesturesBegun(), 0) << "the storm never reached the controls; last steps:\n"
                                                   << storm.describeRecentSteps();
    if (const auto faults = quietPointFaults(); faults.isNotEmpty())
        fail (steps, faults);
    if (const auto fault = subject.atEnd(); fault.isNotEmpty())
        fail (steps, fault);

    window.reset();
    editor.reset();
    EXPECT_TRUE (gestures.describeUnbalancedGestures().isEmpty())
        << "closing the editor left gestures open:\n" << gestures.describeUnbalancedGestures().joinIntoString ("\n");
}

// Short constant zone files for the first presets in name order, so the browser and the preset
// arrows load real presets; the rest of the library has no files and fails to load quietly.
void installPresets (int count)
{
    const PresetLibrary library;
    const auto folder = PlatformFolders::getPresetsFolderCandidates().getFirst();
    folder.createDirectory();
    const auto& sorted = library.getSortedEntries();
    for (int i = 0; i < count && i < (int) sorted.size(); ++i)
        for (const auto& file : { sorted[(size_t) i]->c4File, sorted[(size_t) i]->mainFile, sorted[(size_t) i]->c6File,
                                  sorted[(size_t) i]->c7File })
            if (file.isNotEmpty())
                writeFlacZone (folder.getChildFile (file), 2, 4410, 44100.0, 0.25f);
}
} // namespace

TEST (MouseStormWindow, InstrumentEditorKeepsAPlayableStateAndItsFavourites)
{
    InstrumentFixture fixture;
    installPresets (3);
    auto& processor = fixture.getProcessor();

    // A few favourites to lose, among them presets without files.
    const PresetLibrary library;
    const auto& sorted = library.getSortedEntries();
    for (const int i : { 0, 2, 5, 9 })
        processor.favorites.toggle (sorted[(size_t) i]->id);

    juce::MemoryBlock fresh;
    processor.getStateInformation (fresh);
    const auto damaged = juce::File (MORVA_TEST_CORPUS_DIR).getChildFile ("state/damaged-attributes.state");
    juce::MemoryBlock damagedState;
    damaged.loadFileAsData (damagedState);

    FavouritesWatch favourites (processor.favorites);
    StormSubject subject { processor,
                           { fresh, variedState (processor, true, 0.796875f, "5,4,3,2,1,0", "1,1,1,1,1,1"),
                             variedState (processor, false, 0.478125f, "0,1,2,3,4,5", "0,0,0,0,0,0"), damagedState },
                           true,
                           [&] { return describeStateFaults (processor); } };
    int stepsSinceFileCheck = 0;
    subject.afterStep = [&] (bool wasRestore)
    {
        if (auto fault = favourites.afterStep (wasRestore); fault.isNotEmpty())
            return fault;
        return ++stepsSinceFileCheck % 100 == 0 ? favourites.compareWithFile() : juce::String();
    };
    subject.atEnd = [&] { return favourites.compareWithFile(); };

    runStorm (std::move (subject), stormSeed (0x5eed0001));
}

TEST (MouseStormWindow, FxEditorKeepsAPlayableState)
{
    ZLVMorvaFxAudioProcessor processor;

    juce::MemoryBlock fresh;
    processor.getStateInformation (fresh);
    StormSubject subject { processor,
                           { fresh, variedState (processor, true, 0.95625f, "5,4,3,2,1,0", "1,1,1,1,1,1"),
                             variedState (processor, false, 0.478125f, "0,1,2,3,4,5", "0,0,0,0,0,0") },
                           false,
                           [&] { return describeStateFaults (processor); } };

    runStorm (std::move (subject), stormSeed (0x5eed0002));
}
