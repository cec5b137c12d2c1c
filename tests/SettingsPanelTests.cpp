/*
 * Drives a real SettingsPanel with simulated mouse clicks and checks its pixel layout, the values
 * it reports, which buttons are lit, which section shows, and its texts and links. The fixture
 * gives each test a new panel, records the callbacks in a counter and three vectors, and finds
 * child components by the text they show. A click goes from a button's text to its bounds, then as
 * a mouse event to the panel, and comes back through a callback into the record. The tests also
 * play the owner by calling the toggle setters and hiding the panel directly.
 */
#include <gtest/gtest.h>

#include "morva/ProductInfo.h"
#include "tests/support/UiHarness.h"
#include "ui/Palette.h"
#include "ui/SettingsPanel.h"
#include "ui/ZLVLookAndFeel.h"

#include <optional>

namespace
{
using zlv::SettingsPanel;

// The panel at the design size of the instrument's editor content, with every callback recorded.
class SettingsPanelTest : public ::testing::Test
{
protected:
    // Declared before the panel, so it is constructed first and destroyed last: the panel points
    // to it from SetUp until TearDown.
    zlv::ZLVLookAndFeel lookAndFeel;
    SettingsPanel panel;
    // Built from the panel, so it has to be declared after it. Positions are given in the panel's
    // own coordinates.
    morva::test::MouseDriver mouse { panel };

    // What the callbacks have reported since the test began or last cleared it. The vectors keep
    // the values in call order, so a doubled or missing call shows as a wrong length.
    int closes = 0;
    std::vector<float> scales;
    std::vector<bool> themes;
    std::vector<bool> tooltips;

    // A JUCE component starts hidden and without a size, so both are set before a test reads
    // bounds or clicks. No window is needed, because isVisible reads the component's own flag.
    void SetUp() override
    {
        panel.setLookAndFeel (&lookAndFeel);
        panel.onClose = [this] { ++closes; };
        panel.onScaleChanged = [this] (float scale) { scales.push_back (scale); };
        panel.onThemeChanged = [this] (bool dark) { themes.push_back (dark); };
        panel.onTooltipsChanged = [this] (bool enabled) { tooltips.push_back (enabled); };
        panel.setSize (1496, 1051);
        panel.setVisible (true);
    }

    // Detaches the panel while both objects still exist, so it no longer refers to the
    // look-and-feel when the members are destroyed.
    void TearDown() override { panel.setLookAndFeel (nullptr); }

    // Sum over the four callbacks, so a result of 0 shows that none of them has fired.
    int callbackCount() const { return closes + (int) (scales.size() + themes.size() + tooltips.size()); }

    // Returns the first direct child of this type that shows exactly this text. Hidden children
    // are found too, which lets tests inspect sections that are not open. Type and case are both
    // part of the key: "DISPLAY" is a button, "Display" a label.
    template <typename Type>
    Type& find (const juce::String& text)
    {
        for (auto* child : panel.getChildren())
        {
            if (auto* typed = dynamic_cast<Type*> (child))
            {
                // Buttons and labels have different getters for their text; if constexpr drops the
                // branch that would not compile for Type.
                if constexpr (std::is_base_of_v<juce::Button, Type>)
                {
                    if (typed->getButtonText() == text)
                        return *typed;
                }
                else if (typed->getText() == text)
                {
                    return *typed;
                }
            }
        }
        // ADD_FAILURE marks the test as failed but does not leave it, so a valid reference must
        // still be returned. The static object, one per Type, outlives the call and lets the
        // caller run on.
        ADD_FAILURE() << "no child shows " << text;
        static Type none;
        return none;
    }

    // Searches for TextButton, so a HyperlinkButton is not matched; the links are fetched through
    // find instead.
    juce::Button& button (const juce::String& text) { return find<juce::TextButton> (text); }
    juce::Label& label (const juce::String& text) { return find<juce::Label> (text); }

    // A child's bounds are relative to the panel, as are the driver's positions, so the centre
    // needs no conversion. For "75%" at { 469, 356, 179, 38 } the click lands on (558, 375).
    void click (const juce::String& text)
    {
        auto& target = button (text);
        mouse.click (target.getBounds().getCentre().toFloat());
    }

    // The lit buttons among these, in order.
    juce::StringArray lit (std::initializer_list<const char*> texts)
    {
        juce::StringArray result;
        for (const auto* text : texts)
            if (button (text).getToggleState())
                result.add (text);
        return result;
    }

    // Holds one entry while a scale is lit and is empty when none is; two entries would mean the
    // buttons do not exclude each other.
    juce::StringArray litScale() { return lit ({ "75%", "100%", "125%", "150%" }); }
};

// This text and the help text are both the key for finding their label and its expected content,
// so they must match the panel to the letter. The version is spelled out and has to change
// together with morva::product::version.
const juce::String versionText = "MORVA -- Bassline Instrument\nVersion 1.3.0\nFormats: VST3, Standalone\nZalvoro";
const juce::String helpText = "Pick a preset, play it from your MIDI keyboard or the\n"
                              "on-screen one, then shape it with the envelope, FX and\n"
                              "sidechain pages up top. Hover any control for its name.\n"
                              "\n"
                              "Need a hand? Reach out any time:";
const juce::String manualText = "Download the MORVA User Manual (PDF)";
} // namespace

// The box is centred: (1496 - 970) / 2 = 263 and (1051 - 655) / 2 = 198. Its content keeps 24
// pixels from the sides, from 263 + 24 = 287 on the left to 469 + 740 = 1209 on the right, where
// the box ends at 1233.
TEST_F (SettingsPanelTest, LaysOutTheBoxAtTheDesignSize)
{
    EXPECT_EQ (panel.getPanelBounds(), juce::Rectangle<int> (263, 198, 970, 655));

    struct Placement
    {
        const char* text;
        bool isButton;
        juce::Rectangle<int> bounds;
    };
    // Buttons in a row share the 740 pixels with gaps of 8: 4 * 179 + 3 * 8 = 740 and 2 * 366 + 8
    // = 740. The three section titles have equal bounds because one section shows at a time.
    const Placement placements[] = {
        { "X", true, { 1181, 226, 26, 26 } },
        { "DISPLAY", true, { 287, 266, 162, 40 } },
        { "VERSION", true, { 287, 328, 162, 40 } },
        { "HELP", true, { 287, 390, 162, 40 } },
        { "Display", false, { 469, 266, 740, 40 } },
        { "Version", false, { 469, 266, 740, 40 } },
        { "Help", false, { 469, 266, 740, 40 } },
        { "Scale", false, { 469, 320, 740, 30 } },
        { "75%", true, { 469, 356, 179, 38 } },
        { "100%", true, { 656, 356, 179, 38 } },
        { "125%", true, { 843, 356, 179, 38 } },
        { "150%", true, { 1030, 356, 179, 38 } },
        { "Appearance", false, { 469, 414, 740, 30 } },
        { "LIGHT", true, { 469, 450, 366, 38 } },
        { "DARK", true, { 843, 450, 366, 38 } },
        { "Tooltips", false, { 469, 508, 740, 30 } },
        { "ON", true, { 469, 544, 366, 38 } },
        { "OFF", true, { 843, 544, 366, 38 } },
    };
    for (const auto& p : placements)
    {
        // The casts give both arms of the conditional one type; a Button and a Label reference
        // have no common one by themselves.
        const juce::Component& child = p.isButton ? static_cast<juce::Component&> (button (p.text))
                                                  : static_cast<juce::Component&> (label (p.text));
        EXPECT_EQ (child.getBounds(), p.bounds) << p.text;
    }

    // These labels and links belong to sections that are closed here, so this also checks that
    // hidden sections are laid out. The version text ends at 320 + 509 = 829, 24 above the box's
    // lower edge at 853.
    EXPECT_EQ (label (versionText).getBounds(), juce::Rectangle<int> (469, 320, 740, 509));
    EXPECT_EQ (label (helpText).getBounds(), juce::Rectangle<int> (469, 320, 740, 200));
    const char* links[] = { morva::product::supportEmail, "zalvoro.example.com", "Download the MORVA User Manual (PDF)" };
    // A link is 34 high with 4 below it, hence steps of 38. The first starts 6 below the help
    // text, which ends at 320 + 200 = 520.
    const int linkTops[] = { 526, 564, 602 };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (find<juce::HyperlinkButton> (links[i]).getBounds(), juce::Rectangle<int> (469, linkTops[i], 740, 34)) << links[i];

    // The dimmed surround, the box and the column divider at x 459 from y 266 to 829.
    const auto image = morva::test::renderComponent (panel);
    EXPECT_EQ (image.getPixelAt (100, 100), juce::Colour (0x8c000000));
    // Two probes just inside the divider's ends and two just beyond them pin its length to within
    // a few pixels. The last probe, at y 700, is below the display rows, which end at 544 + 38 =
    // 582, so plain background is expected there.
    EXPECT_EQ (image.getPixelAt (459, 267), zlv::palette::divider);
    EXPECT_EQ (image.getPixelAt (459, 828), zlv::palette::divider);
    EXPECT_EQ (image.getPixelAt (459, 262), zlv::palette::panelBackground);
    EXPECT_EQ (image.getPixelAt (459, 832), zlv::palette::panelBackground);
    EXPECT_EQ (image.getPixelAt (700, 700), zlv::palette::panelBackground);
}

// Each side of the box is the smaller of its full size and the panel's size less 40, and the box
// is then centred. At 1010 x 900 the width just fits, and (900 - 655) / 2 = 122.5 becomes 122.
TEST_F (SettingsPanelTest, BoxKeepsTwentyPixelsOfDimmedSurround)
{
    const struct
    {
        int width, height;
        juce::Rectangle<int> box;
    } cases[] = {
        { 800, 600, { 20, 20, 760, 560 } },
        { 1010, 695, { 20, 20, 970, 655 } },
        { 1200, 695, { 115, 20, 970, 655 } },
        { 1010, 900, { 20, 122, 970, 655 } },
    };
    for (const auto& c : cases)
    {
        panel.setSize (c.width, c.height);
        EXPECT_EQ (panel.getPanelBounds(), c.box) << c.width << " x " << c.height;
    }

    // A size of nothing leaves the layout as it was.
    panel.setSize (0, 0);
    // Compares with the last size the loop applied, so a case added at the end of the table
    // changes which index belongs here.
    EXPECT_EQ (panel.getPanelBounds(), cases[3].box);
}

TEST_F (SettingsPanelTest, EachButtonReportsItsValueOnce)
{
    struct Case
    {
        const char* text;
        std::vector<float> scales;
        std::vector<bool> themes, tooltips;
        int closes;
    };
    const Case cases[] = {
        { "75%", { 0.478125f }, {}, {}, 0 },  { "100%", { 0.6375f }, {}, {}, 0 },
        { "125%", { 0.796875f }, {}, {}, 0 }, { "150%", { 0.95625f }, {}, {}, 0 },
        { "LIGHT", {}, { false }, {}, 0 },    { "DARK", {}, { true }, {}, 0 },
        { "ON", {}, {}, { true }, 0 },        { "OFF", {}, {}, { false }, 0 },
        { "X", {}, {}, {}, 1 },
    };
    for (const auto& c : cases)
    {
        // One panel serves the whole table, so values from earlier clicks must go first. Whole
        // vectors are compared, which also checks that the callbacks of the other groups stayed
        // silent.
        scales.clear();
        themes.clear();
        tooltips.clear();
        closes = 0;

        click (c.text);
        EXPECT_EQ (scales, c.scales) << c.text;
        EXPECT_EQ (themes, c.themes) << c.text;
        EXPECT_EQ (tooltips, c.tooltips) << c.text;
        EXPECT_EQ (closes, c.closes) << c.text;
        EXPECT_TRUE (panel.isVisible()) << "the owner hides the panel, not the panel itself";
    }
}

TEST_F (SettingsPanelTest, ClickLightsOnlyTheClickedButtonOfItsGroup)
{
    // The state of a new panel, before any setter or click: these three are lit by default.
    EXPECT_EQ (litScale(), juce::StringArray ("100%"));
    EXPECT_EQ (lit ({ "LIGHT", "DARK" }), juce::StringArray ("LIGHT"));
    EXPECT_EQ (lit ({ "ON", "OFF" }), juce::StringArray ("ON"));

    click ("125%");
    EXPECT_EQ (scales, std::vector<float> { 0.796875f });
    EXPECT_EQ (litScale(), juce::StringArray ("125%"));

    // The lit button reports again, and stays lit.
    click ("125%");
    EXPECT_EQ (scales, (std::vector<float> { 0.796875f, 0.796875f }));
    EXPECT_EQ (litScale(), juce::StringArray ("125%"));

    click ("DARK");
    click ("OFF");
    EXPECT_EQ (lit ({ "LIGHT", "DARK" }), juce::StringArray ("DARK"));
    EXPECT_EQ (lit ({ "ON", "OFF" }), juce::StringArray ("OFF"));
    EXPECT_EQ (litScale(), juce::StringArray ("125%")) << "groups are independent";

    // Without callbacks a click still lights its button.
    panel.onScaleChanged = nullptr;
    click ("75%");
    EXPECT_EQ (litScale(), juce::StringArray ("75%"));
}

TEST_F (SettingsPanelTest, TogglesSetByTheOwnerCallNothing)
{
    // A scale lights a button only if it matches that button's factor. 0.7 lies between two
    // factors and 1.0 is not the factor of "100%", so neither lights anything. As "125%" is lit
    // just before 0.7, the empty result also shows that a setter can clear the group.
    const struct
    {
        float scale;
        juce::StringArray lit;
    } scaleCases[] = {
        { 0.6375f, { "100%" } },  { 0.478125f, { "75%" } }, { 0.95625f, { "150%" } },
        { 0.796875f, { "125%" } }, { 0.7f, {} },             { 1.0f, {} },
    };
    for (const auto& c : scaleCases)
    {
        panel.setScaleToggles (c.scale);
        EXPECT_EQ (litScale(), c.lit) << c.scale;
    }

    // Each call here flips its pair, starting from LIGHT and ON, so a setter that did nothing
    // would be noticed.
    panel.setThemeToggles (true);
    EXPECT_EQ (lit ({ "LIGHT", "DARK" }), juce::StringArray ("DARK"));
    panel.setThemeToggles (false);
    EXPECT_EQ (lit ({ "LIGHT", "DARK" }), juce::StringArray ("LIGHT"));
    panel.setTooltipToggles (false);
    EXPECT_EQ (lit ({ "ON", "OFF" }), juce::StringArray ("OFF"));
    panel.setTooltipToggles (true);
    EXPECT_EQ (lit ({ "ON", "OFF" }), juce::StringArray ("ON"));

    EXPECT_EQ (callbackCount(), 0);

    // With no scale lit, a click reports that button's factor.
    panel.setScaleToggles (0.7f);
    click ("150%");
    EXPECT_EQ (scales, std::vector<float> { 0.95625f });
}

TEST_F (SettingsPanelTest, SectionsShowOnlyTheirControls)
{
    const juce::StringArray displayButtons { "75%", "100%", "125%", "150%", "LIGHT", "DARK", "ON", "OFF" };
    const juce::StringArray displayLabels { "Display", "Scale", "Appearance", "Tooltips" };
    // Encodes visibility as three groups: twelve display controls, then the version title and
    // text, then the help title, text and three links. A letter is a visible control and a dash a
    // hidden one, so one string comparison covers both what shows and what must not.
    const auto visibility = [&]
    {
        juce::String shown;
        for (const auto& text : displayButtons)
            shown << (button (text).isVisible() ? "D" : "-");
        for (const auto& text : displayLabels)
            shown << (label (text).isVisible() ? "D" : "-");
        shown << " " << (label ("Version").isVisible() ? "V" : "-") << (label (versionText).isVisible() ? "V" : "-");
        shown << " " << (label ("Help").isVisible() ? "H" : "-") << (label (helpText).isVisible() ? "H" : "-");
        for (const auto* link : { morva::product::supportEmail, "zalvoro.example.com", "Download the MORVA User Manual (PDF)" })
            shown << (find<juce::HyperlinkButton> (link).isVisible() ? "H" : "-");
        return shown;
    };
    // The close button and the section buttons belong to no section and have to stay visible
    // whichever is open.
    const auto columnVisible = [&]
    {
        return button ("X").isVisible() && button ("DISPLAY").isVisible() && button ("VERSION").isVisible()
            && button ("HELP").isVisible();
    };

    EXPECT_EQ (panel.getCurrentSection(), SettingsPanel::Section::display);
    EXPECT_EQ (visibility(), "DDDDDDDDDDDD -- -----");
    EXPECT_EQ (lit ({ "DISPLAY", "VERSION", "HELP" }), juce::StringArray ("DISPLAY"));

    click ("VERSION");
    EXPECT_EQ (visibility(), "------------ VV -----");
    EXPECT_EQ (lit ({ "DISPLAY", "VERSION", "HELP" }), juce::StringArray ("VERSION"));
    EXPECT_TRUE (columnVisible());

    click ("HELP");
    EXPECT_EQ (visibility(), "------------ -- HHHHH");
    EXPECT_EQ (panel.getCurrentSection(), SettingsPanel::Section::help);
    EXPECT_TRUE (columnVisible());

    // Hiding keeps the section: the panel reopens where it was left.
    panel.setVisible (false);
    panel.setVisible (true);
    EXPECT_EQ (visibility(), "------------ -- HHHHH");

    click ("DISPLAY");
    EXPECT_EQ (visibility(), "DDDDDDDDDDDD -- -----");
    // Neither changing section nor hiding the panel from outside counts as a close or a change of
    // setting.
    EXPECT_EQ (callbackCount(), 0);
}

TEST_F (SettingsPanelTest, TextsAndLinksCarryTheConfiguredAddresses)
{
    EXPECT_EQ (label (versionText).getText(), versionText) << "the version comes from the project";
    EXPECT_EQ (juce::String (morva::product::version), "1.3.0");

    struct Link
    {
        juce::String text, url, tooltip;
    };
    // The website link shows just the domain but opens the full URL, so its text is derived here
    // in the same way. The support link shows the bare address and adds the mailto scheme in its
    // target.
    const Link links[] = {
        { morva::product::supportEmail, juce::String ("mailto:") + morva::product::supportEmail, "Opens your email client" },
        { juce::URL (morva::product::websiteUrl).getDomain(), morva::product::websiteUrl, "Opens in your web browser" },
        { manualText, morva::product::manualUrl, "Downloads a PDF in your web browser" },
    };
    for (const auto& l : links)
    {
        auto& link = find<juce::HyperlinkButton> (l.text);
        // Passing true keeps query parameters in the string, so they take part in the comparison.
        EXPECT_EQ (link.getURL().toString (true), l.url) << l.text;
        EXPECT_EQ (link.getTooltip(), l.tooltip) << l.text;
        EXPECT_EQ (link.findColour (juce::HyperlinkButton::textColourId), zlv::palette::accent);
    }

    // The placeholders live under the reserved example.com domain.
    EXPECT_TRUE (juce::String (morva::product::supportEmail).endsWith ("example.com"));
    EXPECT_TRUE (juce::URL (morva::product::websiteUrl).getDomain().endsWith ("example.com"));
    EXPECT_TRUE (juce::URL (morva::product::manualUrl).getDomain().endsWith ("example.com"));

    const struct
    {
        const char* text;
        const char* tooltip;
    } tooltipsByButton[] = {
        { "X", "Close Settings" },
        { "DISPLAY", "Window scale, appearance, and tooltips" },
        { "VERSION", "Product, version, and build information" },
        { "HELP", "Support contact, website, and the user manual" },
        { "75%", "Resize the whole plugin window" },
        { "150%", "Resize the whole plugin window" },
        { "LIGHT", "Switch to the light theme" },
        { "DARK", "Switch to the dark theme" },
        { "ON", "Show a hint when you hover a control" },
        { "OFF", "Turn off hover hints" },
    };
    for (const auto& t : tooltipsByButton)
        EXPECT_EQ (button (t.text).getTooltip(), t.tooltip) << t.text;
}

// The panel sits at the editor's origin with the same size, so coordinates agree in both. (100,
// 100) is outside the box, which starts at (263, 198).
TEST_F (SettingsPanelTest, ClicksOnTheDimmedAreaStopAtThePanel)
{
    juce::Component editor;
    editor.setSize (1496, 1051);
    editor.setVisible (true);
    editor.addAndMakeVisible (panel);

    // The panel, not the editor below, takes a click outside the box, and does nothing with it.
    EXPECT_EQ (editor.getComponentAt (juce::Point<int> (100, 100)), &panel);
    morva::test::MouseDriver (editor).click ({ 100.0f, 100.0f });
    EXPECT_EQ (callbackCount(), 0);
    EXPECT_TRUE (panel.isVisible());
    // The panel is a fixture member and outlives the local editor, so it is taken out before the
    // editor goes away.
    editor.removeChildComponent (&panel);
}
