#include <gtest/gtest.h>

#include "editor/PluginEditor.h"
#include "fx/FxEditor.h"
#include "processor/DarkMode.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/EditorPages.h"
#include "tests/support/UiHarness.h"
#include "ui/Palette.h"

#include <functional>

// The content's timer, ticked by hand: one call is one 33 ms tick.
struct MorvaFxEditorContentTestAccess
{
    static void tick (MorvaFxEditorContent& content) { content.timerCallback(); }
};

// Editors of several instances open at once (two projects, two tracks), each instance with a
// theme of its own.
namespace
{
using morva::test::coloursMatch;
using morva::test::pixelAt;

juce::Colour inkOf (bool dark) { return dark ? juce::Colour (0xffefe9dc) : juce::Colour (0xff211f1a); }
juce::Colour backgroundOf (bool dark) { return dark ? juce::Colour (0xff1d1c1b) : juce::Colour (0xffd3cfc6); }

juce::Button& settingsButton (juce::Component& panel, const juce::String& text)
{
    auto* button = morva::test::InstrumentEditorFixture::findButton (panel, text);
    if (button == nullptr)
        throw std::runtime_error (("no button " + text).toStdString());
    return *button;
}

// The content as it paints, without the grain over it.
juce::Image renderWithoutGrain (juce::Component& content)
{
    auto* grain = morva::test::findDescendant<zlv::GrainOverlay> (content);
    grain->setVisible (false);
    auto image = morva::test::renderComponent (content);
    grain->setVisible (true);
    return image;
}

// Pixels of the header word ("MORVA") in that colour.
int headerInkPixels (const juce::Image& image, juce::Colour ink)
{
    int count = 0;
    for (int y = 8; y < 140; ++y)
        for (int x = 43; x < 600; ++x)
            if (coloursMatch (pixelAt (image, x, y), ink))
                ++count;
    return count;
}

struct OpenEditor
{
    juce::String name;
    std::function<bool()> storedTheme;
    juce::Component& content;
    juce::Component& settingsPanel;
    std::function<void()> tick;
    juce::Point<int> plainBackground;   // a pixel of the bare window background
    juce::Colour backgroundThere (bool dark) const
    {
        // The instrument's background is a gradient, brighter at the top.
        return name.startsWith ("MORVA FX") ? backgroundOf (dark) : backgroundOf (dark).brighter (0.1f);
    }
};

void expectDrawnInItsOwnTheme (const OpenEditor& editor)
{
    const bool dark = editor.storedTheme();
    SCOPED_TRACE (editor.name + (dark ? " (dark)" : " (light)"));
    EXPECT_EQ (settingsButton (editor.settingsPanel, "DARK").getToggleState(), dark);
    EXPECT_EQ (settingsButton (editor.settingsPanel, "LIGHT").getToggleState(), ! dark);

    const auto image = renderWithoutGrain (editor.content);
    EXPECT_TRUE (coloursMatch (pixelAt (image, editor.plainBackground.x, editor.plainBackground.y),
                               editor.backgroundThere (dark), 4))
        << pixelAt (image, editor.plainBackground.x, editor.plainBackground.y).toDisplayString (true);
    EXPECT_GT (headerInkPixels (image, inkOf (dark)), 1000);
    EXPECT_LT (headerInkPixels (image, inkOf (! dark)), 100);   // a few edge pixels of the word may blend to it
    EXPECT_EQ (editor.content.getLookAndFeel().findColour (juce::Slider::textBoxTextColourId), inkOf (dark));
}

struct EditorThemes : public ::testing::Test
{
    ~EditorThemes() override { darkModeEnabled = false; }
};
} // namespace

TEST_F (EditorThemes, EachEditorDrawsItsOwnInstancesThemeWhateverTheOthersShow)
{
    morva::test::InstrumentFixture lightInstrument;
    ZLVSubforgeAudioProcessor darkInstrument;
    ZLVMorvaFxAudioProcessor lightEffect, darkEffect;
    darkInstrument.uiDarkMode = true;
    darkEffect.uiDarkMode = true;

    // Opened one after the other, each new one in the other theme than the one before it.
    ZLVSubforgeAudioProcessorEditor lightInstrumentEditor (lightInstrument.getProcessor());
    ZLVMorvaFxAudioProcessorEditor darkEffectEditor (darkEffect);
    ZLVSubforgeAudioProcessorEditor darkInstrumentEditor (darkInstrument);
    ZLVMorvaFxAudioProcessorEditor lightEffectEditor (lightEffect);

    auto instrument = [] (const char* name, ZLVSubforgeAudioProcessor& processor, ZLVSubforgeAudioProcessorEditor& editor)
    {
        auto& content = editor.getContent();
        return OpenEditor { name, [&processor] { return processor.uiDarkMode; }, content, content.settingsPanel,
                            [&content] { content.timerCallback(); }, { 300, 2 } };
    };
    auto effect = [] (const char* name, ZLVMorvaFxAudioProcessor& processor, ZLVMorvaFxAudioProcessorEditor& editor)
    {
        auto& content = editor.getContent();
        return OpenEditor { name, [&processor] { return processor.uiDarkMode; }, content, content.getSettingsPanel(),
                            [&content] { MorvaFxEditorContentTestAccess::tick (content); }, { 20, 300 } };
    };
    const OpenEditor editors[] = {
        instrument ("MORVA 1", lightInstrument.getProcessor(), lightInstrumentEditor),
        effect ("MORVA FX 1", darkEffect, darkEffectEditor),
        instrument ("MORVA 2", darkInstrument, darkInstrumentEditor),
        effect ("MORVA FX 2", lightEffect, lightEffectEditor),
    };

    for (const auto& editor : editors)
        editor.tick();
    for (const auto& editor : editors)
        expectDrawnInItsOwnTheme (editor);

    // A theme chosen in one editor changes that editor and its instance only.
    lightInstrumentEditor.setDarkMode (true);
    darkEffectEditor.setDarkMode (false);
    for (const auto& editor : editors)
        editor.tick();
    EXPECT_TRUE (lightInstrument.getProcessor().uiDarkMode);
    EXPECT_FALSE (darkEffect.uiDarkMode);
    EXPECT_TRUE (darkInstrument.uiDarkMode);
    EXPECT_FALSE (lightEffect.uiDarkMode);
    for (const auto& editor : editors)
        expectDrawnInItsOwnTheme (editor);
}
