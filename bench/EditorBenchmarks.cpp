// What the two editors cost the message thread at 150 % with the software renderer: a whole
// repaint of each page, the repaints that timers ask for (painted as a window paints a dirty
// region: everything that lies over it, the grain overlay included), one tick of each content's
// timer, and opening an editor.

#include "bench/BenchSupport.h"

#include "editor/PluginEditor.h"
#include "fx/FxEditor.h"
#include "tests/support/EditorPages.h"
#include "ui/EnvelopeDisplay.h"
#include "ui/LevelMeter.h"
#include "ui/SidechainEnvelopeDisplay.h"
#include "ui/SidechainPresetButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

// MORVA FX's content keeps its timer to itself; this is the door it leaves for tests.
struct MorvaFxEditorContentTestAccess
{
    static void tick (MorvaFxEditorContent& content) { content.timerCallback(); }
};

namespace morva::bench
{
namespace
{
// This pair of overloads lets timerTick be one template: the content type of the editor picks the
// call, directly or through the test door.
void tick (EditorContent& content) { content.timerCallback(); }
void tick (MorvaFxEditorContent& content) { MorvaFxEditorContentTestAccess::tick (content); }

constexpr float benchScale = 0.95625f;

// Each name is used twice, as the page to show and as the last part of the benchmark's name, so
// changing one also renames its result.
const juce::StringArray instrumentPages { "MAIN", "FX", "SIDECHAIN" };
const juce::StringArray fxPages { "FX", "SIDECHAIN" };

// An editor of its own processor at 150 %, on one page.
template <typename Processor, typename Editor>
struct OpenEditor
{
    explicit OpenEditor (const juce::String& page)
    {
        // Set before the editor is built, so that an editor reading the scale in its constructor
        // finds this one.
        processor.uiScale = benchScale;
        editor = std::make_unique<Editor> (processor);
        morva::test::showPage (*editor, page);
    }

    // Declared before the editor so that it is destroyed after it: the editor is built on a
    // reference to this processor.
    Processor processor;
    std::unique_ptr<Editor> editor;
};

using InstrumentEditor = OpenEditor<ZLVSubforgeAudioProcessor, ZLVSubforgeAudioProcessorEditor>;
using FxEditor = OpenEditor<ZLVMorvaFxAudioProcessor, ZLVMorvaFxAudioProcessorEditor>;

// Paints the editor, or the part of it over `region`, the way its window does.
void paintRegion (juce::Component& editor, juce::Image& target, juce::Rectangle<int> region)
{
    juce::Graphics g (target);
    // Painting starts from the editor itself, so whatever overlaps the region is drawn too, while
    // the clip spares the components that lie wholly outside it.
    g.reduceClipRegion (region);
    editor.paintEntireComponent (g, true);
}

template <typename Open>
void wholeRepaint (benchmark::State& state, const juce::String& page)
{
    // The editor and the image are made before the loop, so neither building nor allocating them
    // counts as painting.
    Open open (page);
    auto& editor = *open.editor;
    juce::Image window (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
    for (auto _ : state)
        paintRegion (editor, window, editor.getLocalBounds());
}

// The repaint a component's timer asks for: its own bounds in the window.
// (The first shape button is the "Custom" thumbnail.)
template <typename Open, typename Painted>
void timerRepaint (benchmark::State& state, const juce::String& page)
{
    Open open (page);
    auto& editor = *open.editor;
    auto* component = morva::test::findDescendant<Painted> (editor);
    if (component == nullptr)
    {
        // Leaves before the timed loop starts, so a component that was renamed or moved shows up
        // as an error in the results instead of as a very fast repaint.
        state.SkipWithError ("the editor has no such component");
        return;
    }
    // Rounds outwards to whole pixels, because scaling can put the edges between them: a span from
    // 10.4 to 20.2 becomes 10 to 21. Rounding to the nearest pixel could cut off a partly covered
    // edge.
    const auto region = editor.getLocalArea (component, component->getLocalBounds().toFloat()).getSmallestIntegerContainer();
    juce::Image window (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
    for (auto _ : state)
        paintRegion (editor, window, region);
}

template <typename Open>
void timerTick (benchmark::State& state, const juce::String& page)
{
    Open open (page);
    auto& content = open.editor->getContent();
    // Calls the callback directly instead of waiting for a timer to fire, so the figure holds the
    // work of a tick and none of the interval between ticks.
    for (auto _ : state)
        tick (content);
}

template <typename Processor, typename Editor>
void opening (benchmark::State& state)
{
    // One processor serves all iterations, which keeps its construction out of the time of opening
    // an editor.
    Processor processor;
    processor.uiScale = benchScale;
    for (auto _ : state)
    {
        auto editor = std::make_unique<Editor> (processor);
        benchmark::DoNotOptimize (editor.get());
        // Closing the editor is not part of opening it, so it is destroyed while the clock is
        // stopped. Left to the end of the scope, the destructor would run after timing resumes and
        // be counted.
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
} // namespace

void registerEditorBenchmarks()
{
    // The lambdas run long after this function has returned, so they hold the page by value. The
    // joined name lives until the end of the statement, which is enough because the library copies
    // it.
    for (const auto& page : instrumentPages)
        benchmark::RegisterBenchmark (("Editor/Instrument/WholeRepaint/" + page).toRawUTF8(),
                                      [page] (benchmark::State& s) { wholeRepaint<InstrumentEditor> (s, page); })
            ->Unit (benchmark::kMillisecond);
    for (const auto& page : fxPages)
        benchmark::RegisterBenchmark (("Editor/Fx/WholeRepaint/" + page).toRawUTF8(),
                                      [page] (benchmark::State& s) { wholeRepaint<FxEditor> (s, page); })
            ->Unit (benchmark::kMillisecond);

    // Each of these pairs a component type with the page to open for it. Both are fixed here, so a
    // component that moves to another page needs its page name changed as well.
    benchmark::RegisterBenchmark ("Editor/Instrument/TimerRepaint/EnvelopeDisplay", [] (benchmark::State& s)
                                  { timerRepaint<InstrumentEditor, zlv::EnvelopeDisplay> (s, "MAIN"); })
        ->Unit (benchmark::kMillisecond);
    benchmark::RegisterBenchmark ("Editor/Instrument/TimerRepaint/LevelMeter", [] (benchmark::State& s)
                                  { timerRepaint<InstrumentEditor, zlv::LevelMeter> (s, "MAIN"); })
        ->Unit (benchmark::kMillisecond);
    benchmark::RegisterBenchmark ("Editor/Instrument/TimerRepaint/DuckingDisplay", [] (benchmark::State& s)
                                  { timerRepaint<InstrumentEditor, zlv::SidechainEnvelopeDisplay> (s, "SIDECHAIN"); })
        ->Unit (benchmark::kMillisecond);
    benchmark::RegisterBenchmark ("Editor/Instrument/TimerRepaint/CustomThumbnail", [] (benchmark::State& s)
                                  { timerRepaint<InstrumentEditor, zlv::SidechainPresetButton> (s, "SIDECHAIN"); })
        ->Unit (benchmark::kMillisecond);
    benchmark::RegisterBenchmark ("Editor/Fx/TimerRepaint/DuckingDisplay", [] (benchmark::State& s)
                                  { timerRepaint<FxEditor, zlv::SidechainEnvelopeDisplay> (s, "SIDECHAIN"); })
        ->Unit (benchmark::kMillisecond);
    benchmark::RegisterBenchmark ("Editor/Fx/TimerRepaint/CustomThumbnail", [] (benchmark::State& s)
                                  { timerRepaint<FxEditor, zlv::SidechainPresetButton> (s, "SIDECHAIN"); })
        ->Unit (benchmark::kMillisecond);

    // Ticks are reported in microseconds while the paints around them use milliseconds, so convert
    // before setting one beside the other.
    benchmark::RegisterBenchmark ("Editor/Instrument/TimerTick", [] (benchmark::State& s)
                                  { timerTick<InstrumentEditor> (s, "MAIN"); })
        ->Unit (benchmark::kMicrosecond);
    benchmark::RegisterBenchmark ("Editor/Fx/TimerTick", [] (benchmark::State& s) { timerTick<FxEditor> (s, "FX"); })
        ->Unit (benchmark::kMicrosecond);

    // Takes the processor and editor types separately instead of an OpenEditor, which would build
    // the processor along with the editor and switch pages as well.
    benchmark::RegisterBenchmark ("Editor/Instrument/Open", [] (benchmark::State& s)
                                  { opening<ZLVSubforgeAudioProcessor, ZLVSubforgeAudioProcessorEditor> (s); })
        ->Unit (benchmark::kMillisecond);
    benchmark::RegisterBenchmark ("Editor/Fx/Open", [] (benchmark::State& s)
                                  { opening<ZLVMorvaFxAudioProcessor, ZLVMorvaFxAudioProcessorEditor> (s); })
        ->Unit (benchmark::kMillisecond);
}
} // namespace morva::bench
