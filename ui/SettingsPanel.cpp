/*
 * Builds the settings dialog, lays it out and turns clicks into callbacks. The constructor creates
 * the controls of all sections at once; afterwards a section click only stores currentSection and
 * lets showSection flip visibility, so no layout is needed then. A choice travels from its button
 * through a small lambda to one of the public callbacks, which forwardChoicesTo can point at an
 * owner's hooks. Values come back through the toggle setters, which are silent, so the two
 * directions cannot loop. resized computes panelBounds, and paint draws the box from it.
 */
#include "ui/SettingsPanel.h"

#include "morva/ProductInfo.h"
#include "ui/EditorToggle.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

namespace zlv
{
namespace
{
// JUCE applies a radio group among the children of one parent. All these buttons are children of
// the panel, so each group needs its own id, or lighting a theme would put out a scale.
constexpr int sectionRadioGroup = 501;
constexpr int scaleRadioGroup = 502;
constexpr int themeRadioGroup = 503;
constexpr int tooltipsRadioGroup = 504;

// Paired by index with scaleFactors and scaleButtons: the three must keep the same order and
// length.
const char* const scaleTexts[] = { "75%", "100%", "125%", "150%" };

juce::String makeVersionText()
{
    return juce::String ("MORVA -- Bassline Instrument\n")
         + "Version " + morva::product::version + "\n"
         + "Formats: VST3, Standalone\n"
         + "Zalvoro";
}

const char* const helpTextLines = "Pick a preset, play it from your MIDI keyboard or the\n"
                                  "on-screen one, then shape it with the envelope, FX and\n"
                                  "sidechain pages up top. Hover any control for its name.\n"
                                  "\n"
                                  "Need a hand? Reach out any time:";

// Takes the next piece of a row from its left; never more than what remains, never negative.
juce::Rectangle<int> takeLeft (juce::Rectangle<int>& row, int width)
{
    return row.removeFromLeft (juce::jmax (0, width));
}
} // namespace

SettingsPanel::SettingsPanel()
{
    addAndMakeVisible (closeButton);
    closeButton.setButtonText ("X");
    closeButton.setWantsKeyboardFocus (false);
    closeButton.setColour (juce::TextButton::buttonColourId, palette::transparent);
    closeButton.setColour (juce::TextButton::textColourOffId, palette::dimText);
    closeButton.onClick = [this]
    {
        // An empty std::function throws when called, hence the check. The panel does not hide
        // itself; closing is left to the callback.
        if (onClose)
            onClose();
    };
    closeButton.setTooltip ("Close Settings");

    addSectionButton (displaySectionButton, "DISPLAY", Section::display, "Window scale, appearance, and tooltips");
    addSectionButton (versionSectionButton, "VERSION", Section::version, "Product, version, and build information");
    addSectionButton (helpSectionButton, "HELP", Section::help, "Support contact, website, and the user manual");
    // Matches the initial value of currentSection, so the lit button and the controls shown by
    // showSection agree from the start.
    displaySectionButton.setToggleState (true, juce::dontSendNotification);

    addAndMakeVisible (displayHeading);
    applyHeadingLabelStyle (displayHeading, "Display");

    addAndMakeVisible (scaleLabel);
    applyBodyLabelStyle (scaleLabel, "Scale");
    for (size_t i = 0; i < scaleButtons.size(); ++i)
    {
        // Copied into the callback by value, because the loop index is gone by the time of a
        // click.
        const auto factor = scaleFactors[i];
        addChoiceButton (scaleButtons[i], scaleTexts[i], scaleRadioGroup, "Resize the whole plugin window", [this, factor]
        {
            if (onScaleChanged)
                onScaleChanged (factor);
        });
    }
    // Index 1 is defaultScale. This and the other initial toggles are placeholders until the owner
    // pushes the stored values.
    scaleButtons[1].setToggleState (true, juce::dontSendNotification);

    addAndMakeVisible (appearanceLabel);
    applyBodyLabelStyle (appearanceLabel, "Appearance");
    // Both theme buttons hold a copy of this lambda, so it may outlive the constructor. It reads
    // onThemeChanged at the click, which lets the owner assign the callback after construction.
    const auto reportTheme = [this] (bool dark)
    {
        if (onThemeChanged)
            onThemeChanged (dark);
    };
    addChoiceButton (lightButton, "LIGHT", themeRadioGroup, "Switch to the light theme", [reportTheme] { reportTheme (false); });
    addChoiceButton (darkButton, "DARK", themeRadioGroup, "Switch to the dark theme", [reportTheme] { reportTheme (true); });
    lightButton.setToggleState (true, juce::dontSendNotification);

    addAndMakeVisible (tooltipsLabel);
    applyBodyLabelStyle (tooltipsLabel, "Tooltips");
    const auto reportTooltips = [this] (bool enabled)
    {
        if (onTooltipsChanged)
            onTooltipsChanged (enabled);
    };
    addChoiceButton (tooltipsOnButton, "ON", tooltipsRadioGroup, "Show a hint when you hover a control", [reportTooltips] { reportTooltips (true); });
    addChoiceButton (tooltipsOffButton, "OFF", tooltipsRadioGroup, "Turn off hover hints", [reportTooltips] { reportTooltips (false); });
    tooltipsOnButton.setToggleState (true, juce::dontSendNotification);

    addAndMakeVisible (versionHeading);
    applyHeadingLabelStyle (versionHeading, "Version");
    addAndMakeVisible (versionText);
    applyBodyLabelStyle (versionText, makeVersionText());
    // Has to follow applyBodyLabelStyle, which sets the font to 25 and would replace this one.
    versionText.setFont (Fonts::regular (25.5f));

    addAndMakeVisible (helpHeading);
    applyHeadingLabelStyle (helpHeading, "Help");
    addAndMakeVisible (helpText);
    applyBodyLabelStyle (helpText, helpTextLines);

    const juce::URL website (morva::product::websiteUrl);
    addLink (supportEmailLink, morva::product::supportEmail,
             juce::URL (juce::String ("mailto:") + morva::product::supportEmail), "Opens your email client");
    // The link shows only the domain but opens the full address.
    addLink (websiteLink, website.getDomain(), website, "Opens in your web browser");
    addLink (manualLink, "Download the MORVA User Manual (PDF)", juce::URL (morva::product::manualUrl),
             "Downloads a PDF in your web browser");

    // Comes last, because addAndMakeVisible has just made the controls of all three sections
    // visible on top of each other; this hides those of VERSION and HELP.
    showSection();
}

SettingsPanel::~SettingsPanel() = default;

// Wires one button of the left column: switching it on selects its section. The section is
// captured by value, so the three buttons share this code.
void SettingsPanel::addSectionButton (juce::TextButton& button, const juce::String& text, Section section,
                                      const juce::String& tooltip)
{
    addAndMakeVisible (button);
    applySectionButtonStyle (button);
    button.setButtonText (text);
    whenSwitchedOn (button, [this, section]
    {
        // Stored first, since showSection compares each section with currentSection.
        currentSection = section;
        showSection();
    });
    button.setTooltip (tooltip);
}

// Sets up one button of a display choice. The button keeps report and runs it when switched on, so
// the button losing its light in the same group reports nothing.
void SettingsPanel::addChoiceButton (juce::TextButton& button, const juce::String& text, int radioGroup,
                                     const juce::String& tooltip, std::function<void()> report)
{
    addAndMakeVisible (button);
    applyChoiceButtonStyle (button, radioGroup);
    button.setButtonText (text);
    whenSwitchedOn (button, std::move (report));
    button.setTooltip (tooltip);
}

void SettingsPanel::addLink (juce::HyperlinkButton& link, const juce::String& text, const juce::URL& url,
                             const juce::String& tooltip)
{
    addAndMakeVisible (link);
    link.setButtonText (text);
    link.setURL (url);
    // With false, the font stays at 24 instead of being scaled to the height of the link.
    link.setFont (Fonts::regular (24.0f), false, juce::Justification::topLeft);
    link.setColour (juce::HyperlinkButton::textColourId, palette::accent);
    // After setURL, which puts the address itself into the tooltip.
    link.setTooltip (tooltip);
}

void SettingsPanel::applySectionButtonStyle (juce::TextButton& button)
{
    styleEditorToggle (button, palette::panelBackground);
    button.setRadioGroupId (sectionRadioGroup);
    // TextButton has no font setter, so the size travels as a named property of the component.
    button.getProperties().set ("zlvFontSize", 23.0);
}

void SettingsPanel::applyChoiceButtonStyle (juce::TextButton& button, int radioGroup)
{
    styleEditorToggle (button, palette::panelBackground);
    button.setRadioGroupId (radioGroup);
    button.getProperties().set ("zlvFontSize", 17.0);
}

void SettingsPanel::applyHeadingLabelStyle (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (Fonts::bold (30.0f));
    label.setColour (juce::Label::textColourId, palette::creamText);
    label.setJustificationType (juce::Justification::topLeft);
}

void SettingsPanel::applyBodyLabelStyle (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (Fonts::regular (25.0f));
    label.setColour (juce::Label::textColourId, palette::dimText);
    label.setJustificationType (juce::Justification::topLeft);
}

// Lists what belongs to a section, as pointers to members that the caller does not own. A new
// control must be added here as well as in the constructor, or it stays visible in all sections.
// The close button and the section buttons are left out on purpose: they stay visible throughout.
std::vector<juce::Component*> SettingsPanel::getControls (Section section)
{
    switch (section)
    {
        case Section::display:
            return { &displayHeading, &scaleLabel, &scaleButtons[0], &scaleButtons[1], &scaleButtons[2],
                     &scaleButtons[3], &appearanceLabel, &lightButton, &darkButton, &tooltipsLabel,
                     &tooltipsOnButton, &tooltipsOffButton };
        case Section::version:
            return { &versionHeading, &versionText };
        case Section::help:
            return { &helpHeading, &helpText, &supportEmailLink, &websiteLink, &manualLink };
    }

    // Reached only by a value outside the enum; the empty list makes the loop over it do nothing.
    return {};
}

// Visits all sections, not just the old and the new one, so the result depends on currentSection
// alone and repeated calls are harmless.
void SettingsPanel::showSection()
{
    for (const auto section : { Section::display, Section::version, Section::help })
        for (auto* control : getControls (section))
            control->setVisible (section == currentSection);
}

// The lambdas keep references to the caller's std::function objects, not copies. A lambda passed
// directly would become a temporary that dies when this call returns, so pass long-lived members.
// Callbacks assigned earlier to these three are replaced; onClose is left alone.
void SettingsPanel::forwardChoicesTo (const std::function<void (float)>& scaleHook,
                                      const std::function<void (bool)>& themeHook,
                                      const std::function<void (bool)>& tooltipsHook)
{
    onScaleChanged = [&scaleHook] (float factor)
    {
        if (scaleHook)
            scaleHook (factor);
    };
    onThemeChanged = [&themeHook] (bool dark)
    {
        if (themeHook)
            themeHook (dark);
    };
    onTooltipsChanged = [&tooltipsHook] (bool enabled)
    {
        if (tooltipsHook)
            tooltipsHook (enabled);
    };
}

void SettingsPanel::open()
{
    // Must precede toFront, because a component that is not showing cannot take the keyboard
    // focus.
    setVisible (true);
    toFront (true);
}

// Sets each button on its own instead of relying on the radio group, which would leave the old
// button lit when no factor matches. For example, 0.796875 lights scaleButtons[2], labelled 125%,
// and clears the other three.
void SettingsPanel::setScaleToggles (float scale)
{
    for (size_t i = 0; i < scaleButtons.size(); ++i)
        scaleButtons[i].setToggleState (juce::approximatelyEqual (scale, scaleFactors[i]), juce::dontSendNotification);
}

void SettingsPanel::setThemeToggles (bool dark)
{
    lightButton.setToggleState (! dark, juce::dontSendNotification);
    darkButton.setToggleState (dark, juce::dontSendNotification);
}

void SettingsPanel::setTooltipToggles (bool enabled)
{
    tooltipsOnButton.setToggleState (enabled, juce::dontSendNotification);
    tooltipsOffButton.setToggleState (! enabled, juce::dontSendNotification);
}

// The box's frame, padding and rows; the design size 1496 x 1051 gets the full 970 x 655 box.
namespace layout
{
constexpr int margin = 20;         // at least this much dimmed area around the box
// The design size leaves 1496 - 40 = 1456 by 1051 - 40 = 1011, more than the box needs; smaller
// windows shrink the box.
constexpr int boxWidth = 970, boxHeight = 655;
constexpr int padding = 24;
constexpr int headerHeight = 34, closeColumn = 30, closeSize = 26, headerGap = 10;
constexpr int columnWidth = 162, columnGap = 20, sectionButtonHeight = 40, sectionButtonGap = 22;
constexpr int headingHeight = 40, headingGap = 14;
// The three display rows take 3 x (30 + 6 + 38 + 20) = 282 units. In the full box 655 - 48 - 44 -
// 54 = 509 remain below the heading.
constexpr int captionHeight = 30, captionGap = 6, choiceRowHeight = 38, choiceRowGap = 20, choiceGap = 8;
constexpr int helpTextHeight = 200, helpTextGap = 6, linkHeight = 34, linkGap = 4;
// 24 padding + 162 column + half of the 20 gap = 196. Change it together with those three.
constexpr int dividerOffset = 196;  // from the box's left: the middle of the column gap
} // namespace layout

// Dims the whole component first, then draws the box and the divider over it. The child controls
// are painted afterwards, on top.
void SettingsPanel::paint (juce::Graphics& g)
{
    g.fillAll (palette::settingsDimLayer);

    const auto box = panelBounds.toFloat();
    g.setColour (palette::panelBackground);
    g.fillRoundedRectangle (box, 10.0f);
    g.setColour (palette::outline);
    g.drawRoundedRectangle (box, 10.0f, 1.2f);

    // panelBounds is empty before the first layout and can be negative in a tiny window, so there
    // may be no box to divide.
    if (panelBounds.getWidth() > 0 && panelBounds.getHeight() > 0)
    {
        // Repeats the vertical arithmetic of resized. In the full box the content is 607 high and
        // the line starts 44 below its top, so it is 563 long. In a box 60 high the content is 12,
        // jmin holds the start at 12, and the length is 0, not negative.
        const int contentHeight = juce::jmax (panelBounds.getHeight() - 2 * layout::padding, 0);
        const int top = panelBounds.getY() + layout::padding
                      + juce::jmin (contentHeight, layout::headerHeight + layout::headerGap);
        const int bottom = panelBounds.getY() + layout::padding + contentHeight;
        g.setColour (palette::divider);
        g.fillRect (panelBounds.getX() + layout::dividerOffset, top, 1, bottom - top);
    }
}

// Works by cutting slices off copies of rectangles. All sections are laid out whether visible or
// not, and they overlap on purpose, as one is shown at a time.
void SettingsPanel::resized()
{
    using namespace layout;

    if (getWidth() < 1 || getHeight() < 1)
        return;

    // Below 40 units of width or height this goes negative: a width of 30 gives -10.
    const int pw = juce::jmin (getWidth() - 2 * margin, boxWidth);
    const int ph = juce::jmin (getHeight() - 2 * margin, boxHeight);
    // At 1496 x 1051 the box lands at x = 263, y = 198.
    panelBounds = { (getWidth() - pw) / 2, (getHeight() - ph) / 2, pw, ph };

    auto content = panelBounds.reduced (padding);
    // Holds the size at zero or more, so in a tiny window the slices below come out empty.
    content.setSize (juce::jmax (pw - 2 * padding, 0), juce::jmax (ph - 2 * padding, 0));

    auto header = content.removeFromTop (headerHeight);
    closeButton.setBounds (header.removeFromRight (closeColumn).withSizeKeepingCentre (closeSize, closeSize));
    content.removeFromTop (headerGap);

    auto body = content;
    auto column = body.removeFromLeft (columnWidth);
    body.removeFromLeft (columnGap);
    auto right = body;

    displaySectionButton.setBounds (column.removeFromTop (sectionButtonHeight));
    column.removeFromTop (sectionButtonGap);
    versionSectionButton.setBounds (column.removeFromTop (sectionButtonHeight));
    column.removeFromTop (sectionButtonGap);
    helpSectionButton.setBounds (column.removeFromTop (sectionButtonHeight));

    // The three headings share one place.
    const auto heading = right.removeFromTop (headingHeight);
    displayHeading.setBounds (heading);
    versionHeading.setBounds (heading);
    helpHeading.setBounds (heading);
    right.removeFromTop (headingGap);

    const int rowWidth = right.getWidth();
    // The full box leaves 922 - 182 = 740 for a row, so each half is (740 - 8) / 2 = 366.
    const int firstHalf = juce::jmin (rowWidth, (rowWidth - choiceGap) / 2);

    auto display = right;
    scaleLabel.setBounds (display.removeFromTop (captionHeight));
    display.removeFromTop (captionGap);
    auto scaleRow = display.removeFromTop (choiceRowHeight);
    const int scaleWidth = (rowWidth - 3 * choiceGap) / 4;
    for (size_t i = 0; i < scaleButtons.size(); ++i)
    {
        // The last button takes what is left, which absorbs the rounding of the division: a row of
        // 740 gives 179 each, a row of 741 gives 179, 179, 179 and 180.
        const bool last = i + 1 == scaleButtons.size();
        scaleButtons[i].setBounds (last ? scaleRow : takeLeft (scaleRow, scaleWidth));
        takeLeft (scaleRow, choiceGap);
    }
    display.removeFromTop (choiceRowGap);

    // Captures display by reference, so each call moves it 94 units down and the order of the
    // calls is the order on screen.
    const auto placePair = [&] (juce::Label& caption, juce::TextButton& left, juce::TextButton& rightButton)
    {
        caption.setBounds (display.removeFromTop (captionHeight));
        display.removeFromTop (captionGap);
        auto row = display.removeFromTop (choiceRowHeight);
        left.setBounds (takeLeft (row, firstHalf));
        takeLeft (row, choiceGap);
        rightButton.setBounds (row);
        display.removeFromTop (choiceRowGap);
    };
    placePair (appearanceLabel, lightButton, darkButton);
    placePair (tooltipsLabel, tooltipsOnButton, tooltipsOffButton);

    versionText.setBounds (right);

    // A fresh copy of the area, since the display rows were cut from their own.
    auto help = right;
    helpText.setBounds (help.removeFromTop (helpTextHeight));
    help.removeFromTop (helpTextGap);
    supportEmailLink.setBounds (help.removeFromTop (linkHeight));
    help.removeFromTop (linkGap);
    websiteLink.setBounds (help.removeFromTop (linkHeight));
    help.removeFromTop (linkGap);
    manualLink.setBounds (help.removeFromTop (linkHeight));
}
} // namespace zlv
