// morva-pictures: renders every page of both editors, in both themes, at 100 % and 150 %, into PNG
// files, from the real editors on a real processor with a short sample set; also two instances
// side by side in two themes, and an effect card in the middle of a drag.
//   morva-pictures --out FOLDER [--docs FOLDER]
// --docs also writes the README's two pictures (the instrument's MAIN page and MORVA FX's FX page)
// into that folder.

#include "editor/PluginEditor.h"
#include "fx/FxEditor.h"
#include "processor/PlatformFolders.h"
#include "processor/PresetLibrary.h"
#include "tests/support/EditorPages.h"
#include "tests/support/TestFolders.h"
#include "tools/common/PngFile.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
constexpr float scale100 = 0.6375f, scale150 = 0.95625f;

// The README's pictures: light theme at 100 %.
const juce::String docsTheme { "light" };
constexpr float docsScale = scale100;

// Renders the editor's pages at both scales in both themes: <prefix>-<page>-<theme>-<percent>.png.
template <typename Editor>
bool renderPages (Editor& editor, const juce::String& prefix, const juce::StringArray& pages, const juce::File& out,
                  const juce::File& docs, const juce::String& docsPage)
{
    bool ok = true;
    for (const bool dark : { false, true })
    {
        editor.setDarkMode (dark);
        for (const float scale : { scale100, scale150 })
        {
            editor.setUiScale (scale);
            for (const auto& page : pages)
            {
                if (! morva::test::showPage (editor, page))
                {
                    std::cerr << "morva-pictures: " << prefix << " has no " << page << " tab\n";
                    ok = false;
                    continue;
                }
                const auto theme = juce::String (dark ? "dark" : "light");
                const auto picture = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
                const auto name = prefix + "-" + page.toLowerCase() + "-" + theme + "-"
                                + juce::String (juce::roundToInt (scale / scale100 * 100.0f)) + ".png";
                ok = writePng (picture, out.getChildFile (name)) && ok;
                if (docs != juce::File() && page == docsPage && theme == docsTheme && scale == docsScale)
                    ok = writePng (picture, docs.getChildFile (prefix + "-" + page.toLowerCase() + ".png")) && ok;
            }
        }
    }
    return ok;
}

// Two instances open at once in two themes, as two projects may be: the instrument (light, opened
// first) beside MORVA FX (dark), at 100 %.
bool renderTwoInstances (const juce::File& out)
{
    ZLVSubforgeAudioProcessor instrument;
    ZLVMorvaFxAudioProcessor effect;
    effect.uiDarkMode = true;
    ZLVSubforgeAudioProcessorEditor left (instrument);
    ZLVMorvaFxAudioProcessorEditor right (effect);
    const auto leftPicture = left.createComponentSnapshot (left.getLocalBounds(), true, 1.0f);
    const auto rightPicture = right.createComponentSnapshot (right.getLocalBounds(), true, 1.0f);
    juce::Image both (juce::Image::ARGB, leftPicture.getWidth() + rightPicture.getWidth(),
                      juce::jmax (leftPicture.getHeight(), rightPicture.getHeight()), true);
    {
        juce::Graphics g (both);
        g.drawImageAt (leftPicture, 0, 0);
        g.drawImageAt (rightPicture, leftPicture.getWidth(), 0);
    }
    return writePng (both, out.getChildFile ("two-instances-light-dark-100.png"));
}

// MORVA FX's FX page while the distortion card is dragged half a card down, over the delay card.
bool renderCardMidDrag (const juce::File& out)
{
    ZLVMorvaFxAudioProcessor processor;
    ZLVMorvaFxAudioProcessorEditor editor (processor);
    std::function<zlv::FxCardFx* (juce::Component&)> findDistortion = [&] (juce::Component& parent) -> zlv::FxCardFx*
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* card = dynamic_cast<zlv::FxCardFx*> (child); card != nullptr && card->type == ZLVMorvaFxAudioProcessor::distortion)
                return card;
            if (auto* found = findDistortion (*child))
                return found;
        }
        return nullptr;
    };
    auto* card = findDistortion (editor);
    if (card == nullptr)
        return false;
    card->onDragStart (card);
    card->onDragMove (card, card->getY() + 80);
    const auto picture = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    card->onDragEnd (card);
    return writePng (picture, out.getChildFile ("fx-fx-card-mid-drag-light-100.png"));
}

// The first preset in name order, which the instrument loads when it starts, rendered short.
bool installStartUpPreset()
{
    const PresetLibrary library;
    const auto presets = PlatformFolders::getPresetsFolderCandidates().getFirst();
    if (library.getSortedEntries().empty() || ! presets.createDirectory())
        return false;
    juce::ChildProcess generator;
    if (! generator.start (juce::StringArray { MORVA_SAMPLEGEN_EXE, "--out", presets.getFullPathName(), "--preset",
                                               library.getSortedEntries().front()->id, "--seconds", "1.0" }))
        return false;
    const auto output = generator.readAllProcessOutput();
    if (! generator.waitForProcessToFinish (120000) || generator.getExitCode() != 0)
    {
        std::cerr << output;
        return false;
    }
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    juce::File out, docs;
    const auto here = juce::File::getCurrentWorkingDirectory();
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg == "--out" && i + 1 < argc)
            out = here.getChildFile (argv[++i]);
        else if (arg == "--docs" && i + 1 < argc)
            docs = here.getChildFile (argv[++i]);
        else
            out = juce::File();
    }
    if (out == juce::File())
    {
        std::cerr << "usage: morva-pictures --out FOLDER [--docs FOLDER]\n";
        return 2;
    }

    // The editors read and write the user's folders (presets, favourites): a temporary root here.
    morva::test::pointUserFoldersAtTemporaryRoot();
    if (! installStartUpPreset())
    {
        std::cerr << "morva-pictures: the sample set could not be rendered\n";
        return 1;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    if (! out.createDirectory() || (docs != juce::File() && ! docs.createDirectory()))
    {
        std::cerr << "morva-pictures: cannot write into " << out.getFullPathName() << "\n";
        return 1;
    }

    bool ok = true;
    {
        ZLVSubforgeAudioProcessor processor;
        ZLVSubforgeAudioProcessorEditor editor (processor);
        ok = renderPages (editor, "instrument", { "MAIN", "FX", "SIDECHAIN" }, out, docs, "MAIN") && ok;
    }
    {
        ZLVMorvaFxAudioProcessor processor;
        ZLVMorvaFxAudioProcessorEditor editor (processor);
        ok = renderPages (editor, "fx", { "FX", "SIDECHAIN" }, out, docs, "FX") && ok;
    }
    ok = renderTwoInstances (out) && ok;
    ok = renderCardMidDrag (out) && ok;

    std::cout << "morva-pictures: " << (ok ? "wrote" : "could not write all of") << " the pictures in "
              << out.getFullPathName() << "\n";
    return ok ? 0 : 1;
}
