/*
 * Checks the effect cards of both processors, the instrument and the effect, with one set of tests
 * run over two Face entries. A table gives the controls each card should have, controlsOf reads
 * the real ones back from the card's child components, and the two are compared by position. Tests
 * then act through the mouse or through the parameter and look at the other side, with snapshots
 * showing that nothing else changed and a recorder showing what a host hears. Layout, value texts,
 * tooltips, dragging, removal and painting are checked on the same cards.
 */
#include <gtest/gtest.h>

#include "fx/FxCardFx.h"
#include "fx/FxProcessor.h"
#include "processor/DarkMode.h"
#include "processor/ParamIDs.h"
#include "tests/support/UiHarness.h"
#include "ui/FxCard.h"
#include "ui/Palette.h"
#include "ui/ZLVLookAndFeel.h"

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

namespace
{
using morva::test::MouseDriver;

constexpr int cardWidth = 1400;
constexpr int cardHeight = 150;

// The controls of a card as a user meets them, left to right.
enum class Kind { dropDown, segments, toggle, knob };

// Serves both sides of the comparison: the expected list fills in parameterId and leaves parts
// empty, while the list read from a card has the components but no parameter.
struct Control
{
    Kind kind;
    juce::String caption;   // knob or toggle caption; the items or options joined by ","
    juce::String parameterId;
    std::vector<juce::Component*> parts {};   // the slider, the box, the toggle or the row's buttons
};

juce::String kindName (Kind kind)
{
    switch (kind)
    {
        case Kind::dropDown: return "drop-down";
        case Kind::segments: return "segments";
        case Kind::toggle:   return "toggle";
        case Kind::knob:     return "knob";
    }
    // Reached just for a value outside the enum. With no default case, a compiler can warn when a
    // new Kind is not handled above.
    return {};
}

// The order is part of the expectation: entries are paired by index with the controls read from
// the card. The type is the effect's number, 0 for distortion up to 5 for phaser.
std::vector<Control> expectedControls (int type, bool withFollowEnvelope)
{
    using namespace ParamIDs;
    switch (type)
    {
        case 0:
            return { { Kind::dropDown, "TUBE,TAPE SAT,SOFT CLIP,DOWNSAMPLE", distortionType },
                     { Kind::segments, "OFF,PRE,POST", distortionFilterRouting },
                     { Kind::segments, "LP,BP,HP", distortionFilterMode },
                     { Kind::knob, "FREQ", distortionFilterFreq },
                     { Kind::knob, "Q", distortionFilterQ },
                     { Kind::knob, "DRIVE", distortionDrive },
                     { Kind::knob, "MIX", distortionMix } };
        case 1:
            return { { Kind::dropDown, "1/1,1/2,1/4,1/8,1/16,1/32,1/64", delayDivision },
                     { Kind::segments, "NORMAL,PING-PONG", delayPingPong },
                     { Kind::knob, "LOW CUT", delayLowCutHz },
                     { Kind::knob, "HIGH CUT", delayHighCutHz },
                     { Kind::knob, "FEEDBACK", delayFeedback },
                     { Kind::knob, "MIX", delayMix } };
        case 2:
            return { { Kind::segments, "PLATE,HALL", reverbIsHall },
                     { Kind::knob, "LOW CUT", reverbLowCutHz },
                     { Kind::knob, "HIGH CUT", reverbHighCutHz },
                     { Kind::knob, "SIZE", reverbSize },
                     { Kind::knob, "DAMP", reverbDamp },
                     { Kind::knob, "PRE-DELAY", reverbPreDelayMs },
                     { Kind::knob, "WIDTH", reverbWidth },
                     { Kind::knob, "MIX", reverbMix } };
        case 3:
        {
            // The toggle exists on one face only and comes first, so the knobs after it sit one
            // index higher there than on the other face.
            std::vector<Control> controls;
            if (withFollowEnvelope)
                controls.push_back ({ Kind::toggle, "FOLLOW ENV", erosionEnvelopeFollow });
            controls.push_back ({ Kind::knob, "COLOR", erosionColor });
            controls.push_back ({ Kind::knob, "WIDTH", erosionWidth });
            controls.push_back ({ Kind::knob, "AMOUNT", erosionAmount });
            return controls;
        }
        case 4:
            return { { Kind::knob, "RATE", chorusRate },
                     { Kind::knob, "DEPTH", chorusDepth },
                     { Kind::knob, "MIX", chorusMix } };
        case 5:
            return { { Kind::knob, "RATE", phaserRate },
                     { Kind::knob, "DEPTH", phaserDepth },
                     { Kind::knob, "FEEDBACK", phaserFeedback },
                     { Kind::knob, "MIX", phaserMix } };
        default:
            return {};
    }
}

// Reads the controls back from the card's children, which it adds in the order of its layout:
// the power button and the title first, then a drop-down, radio rows of segments, the FOLLOW ENV
// caption with its toggle, and each knob's slider with its caption.
std::vector<Control> controlsOf (juce::Component& card)
{
    std::vector<Control> controls;
    const auto children = card.getChildren();
    // Starts at 2 to pass over the power button and the title, which every card has as its first
    // two children.
    for (int i = 2; i < children.size(); ++i)
    {
        auto* child = children[i];
        if (auto* box = dynamic_cast<juce::ComboBox*> (child))
        {
            juce::StringArray items;
            for (int k = 0; k < box->getNumItems(); ++k)
                items.add (box->getItemText (k));
            controls.push_back ({ Kind::dropDown, items.joinIntoString (","), {}, { box } });
        }
        else if (auto* slider = dynamic_cast<juce::Slider*> (child))
        {
            // Moving i on consumes the knob's caption, so the label branch below does not take it
            // for the caption of a toggle. Past the end, juce::Array gives a null pointer, which
            // turns into "?" here.
            auto* caption = dynamic_cast<juce::Label*> (children[++i]);
            controls.push_back ({ Kind::knob, caption != nullptr ? caption->getText() : "?", {}, { slider } });
        }
        else if (auto* label = dynamic_cast<juce::Label*> (child))
        {
            // A label met here does not belong to a knob, because the slider branch has already
            // taken those. It is the toggle's caption, and the next child is its button.
            controls.push_back ({ Kind::toggle, label->getText(), {}, { children[++i] } });
        }
        else if (auto* button = dynamic_cast<juce::TextButton*> (child))
        {
            // Two rows can follow each other directly, as OFF,PRE,POST and LP,BP,HP do on the
            // distortion card. The radio group tells where one ends and the next begins.
            const int group = button->getRadioGroupId();
            Control row { Kind::segments, {}, {}, {} };
            juce::StringArray options;
            // Runs on with the outer loop's index, so the buttons of the row are not visited a
            // second time.
            for (; i < children.size(); ++i)
            {
                auto* segment = dynamic_cast<juce::TextButton*> (children[i]);
                if (segment == nullptr || segment->getRadioGroupId() != group)
                    break;
                options.add (segment->getButtonText());
                row.parts.push_back (segment);
            }
            // The inner loop stops one past the row and the outer loop adds one more. Without this
            // step back, the control after the row would be skipped.
            --i;
            row.caption = options.joinIntoString (",");
            controls.push_back (row);
        }
    }
    return controls;
}

// Looks at direct children only and returns null when no button has the name.
juce::Button* findButtonNamed (juce::Component& card, const juce::String& name)
{
    for (auto* child : card.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getName() == name)
            return button;
    return nullptr;
}

// Holds normalised values from 0 to 1, keyed by identifier. Parameters that are not
// RangedAudioParameter are left out.
std::map<juce::String, float> snapshot (juce::AudioProcessorValueTreeState& tree)
{
    std::map<juce::String, float> values;
    for (auto* parameter : tree.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values[ranged->getParameterID()] = ranged->getValue();
    return values;
}

// The identifiers of the parameters whose values differ from the snapshot, joined by ",".
juce::String changedSince (const std::map<juce::String, float>& before, juce::AudioProcessorValueTreeState& tree)
{
    juce::StringArray changed;
    // The values are compared exactly, so even a tiny unwanted change is reported. at() relies on
    // both snapshots coming from the same tree and so having the same identifiers.
    for (const auto& [id, value] : snapshot (tree))
        if (before.at (id) != value)
            changed.add (id);
    return changed.joinIntoString (",");
}

// What a host hears of one parameter: gesture begins and ends, and the values in between.
class ParameterRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    // Listens from construction to destruction, so the parameter must outlive the recorder. A
    // recorder made just before an action holds the events of that action alone.
    explicit ParameterRecorder (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~ParameterRecorder() override { parameter.removeListener (this); }

    juce::StringArray events;

private:
    // Three decimals make the text predictable: a value of 0.5 is logged as "0.500".
    void parameterValueChanged (int, float value) override { events.add (juce::String (value, 3)); }
    void parameterGestureChanged (int, bool starting) override { events.add (starting ? "begin" : "end"); }

    juce::AudioProcessorParameter& parameter;
};

// The bounds of a part are relative to its own parent, so they are converted from there to the
// card, whose coordinates the mouse driver uses.
juce::Point<float> centreOf (juce::Component& part, juce::Component& card)
{
    return card.getLocalArea (part.getParentComponent(), part.getBounds()).getCentre().toFloat();
}

// Both editors' cards, each built from its own processor.
class BothFaces : public ::testing::Test
{
protected:
    // What differs between the two editors, so that a test body can be written once and run for
    // both.
    struct Face
    {
        const char* name;
        juce::AudioProcessorValueTreeState& tree;
        std::function<std::unique_ptr<zlv::EffectCard> (int type)> make;
        juce::String powerButtonName;
        // Also tells whether the erosion card has its FOLLOW ENV toggle, since both belong to the
        // same face.
        bool withTooltips;
    };

    // The dark mode flag is global and outlives a test, so each test starts by setting it to
    // light.
    void SetUp() override { darkModeEnabled = false; }

    // Gives the card the look, size and visibility that it would get from its owner, as nothing is
    // laid out or clickable at zero size.
    std::unique_ptr<zlv::EffectCard> place (std::unique_ptr<zlv::EffectCard> card)
    {
        card->setLookAndFeel (&lookAndFeel);
        card->setBounds (0, 0, cardWidth, cardHeight);
        card->setVisible (true);
        return card;
    }

    // The processors and the look-and-feel are members while the cards are locals of the tests, so
    // they outlive every card that refers to them. faces comes last because its entries bind
    // references to the trees of the two processors above it.
    ZLVSubforgeAudioProcessor instrument;
    ZLVMorvaFxAudioProcessor effect;
    zlv::ZLVLookAndFeel lookAndFeel;
    const std::vector<Face> faces {
        { "instrument", instrument.apvts,
          [this] (int type)
          { return place (std::make_unique<zlv::FxCard> ((ZLVSubforgeAudioProcessor::FxType) type, instrument)); },
          "FxCardPowerButton", true },
        { "effect", effect.apvts,
          [this] (int type)
          { return place (std::make_unique<zlv::FxCardFx> ((ZLVMorvaFxAudioProcessor::FxType) type, &effect)); },
          "FxCardFxPowerButton", false },
    };
};

// Takes the value in the parameter's own units and normalises it first, because
// setValueNotifyingHost expects 0 to 1. Plain 1.0 for the seven delay divisions becomes 1/6, for
// example.
void setPlain (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float plainValue)
{
    auto* parameter = tree.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

//==============================================================================
TEST_F (BothFaces, EveryCardBuildsItsControlsAndBindsEachToItsParameterBothWays)
{
    for (const auto& face : faces)
    {
        for (int type = 0; type < 6; ++type)
        {
            SCOPED_TRACE (juce::String (face.name) + " card " + zlv::EffectCard::getEffectName (type));
            auto card = face.make (type);
            const auto expected = expectedControls (type, face.withTooltips);
            auto built = controlsOf (*card);
            // Has to be fatal: the loop below indexes both lists with the same c.
            ASSERT_EQ (built.size(), expected.size());

            int previousRight = 0;
            for (size_t c = 0; c < built.size(); ++c)
            {
                auto& control = built[c];
                SCOPED_TRACE (kindName (expected[c].kind) + " " + expected[c].caption);
                EXPECT_EQ (control.kind, expected[c].kind);
                EXPECT_EQ (control.caption, expected[c].caption);
                // Laid out left to right in the order they were built.
                EXPECT_GE (control.parts.front()->getX(), previousRight);
                previousRight = control.parts.back()->getRight();

                auto* parameter = face.tree.getParameter (expected[c].parameterId);
                ASSERT_NE (parameter, nullptr);
                // Taken again for each control, so that the changes made through earlier controls
                // do not count against this one.
                const auto before = snapshot (face.tree);
                MouseDriver mouse (*card);
                switch (control.kind)
                {
                    case Kind::knob:
                    {
                        auto& slider = *dynamic_cast<juce::Slider*> (control.parts.front());
                        // A drag up turns the knob up, down turns it down.
                        const auto from = centreOf (slider, *card);
                        // Drags away from the nearer end of the range. A knob already at its
                        // maximum would not move on a drag up, and the test would see no change.
                        mouse.dragFromTo (from, from.translated (0.0f, parameter->getValue() < 0.5f ? -40.0f : 40.0f));
                        // Comparing the whole joined list also proves that no second parameter
                        // moved along with this one.
                        EXPECT_EQ (changedSince (before, face.tree), expected[c].parameterId);
                        EXPECT_NEAR (slider.getValue(), parameter->convertFrom0to1 (parameter->getValue()), 1.0e-3);
                        // A double click brings back the parameter's default.
                        EXPECT_NEAR (slider.getDoubleClickReturnValue(),
                                     parameter->convertFrom0to1 (parameter->getDefaultValue()), 1.0e-4);
                        // The other direction: the parameter is set as a host would set it, and
                        // the slider must follow without a refresh.
                        parameter->setValueNotifyingHost (0.25f);
                        EXPECT_NEAR (slider.getValue(), parameter->convertFrom0to1 (0.25f), 1.0e-3);
                        break;
                    }
                    case Kind::dropDown:
                    {
                        auto& box = *dynamic_cast<juce::ComboBox*> (control.parts.front());
                        // The synchronous notification makes the box pass its change on before the
                        // call returns, so the parameter can be checked on the next line. Item
                        // index 2 is plain value 2.
                        box.setSelectedItemIndex (2, juce::sendNotificationSync);
                        EXPECT_EQ (changedSince (before, face.tree), expected[c].parameterId);
                        EXPECT_EQ (parameter->convertFrom0to1 (parameter->getValue()), 2.0f);
                        setPlain (face.tree, expected[c].parameterId, 1.0f);
                        EXPECT_EQ (box.getSelectedItemIndex(), 1);
                        break;
                    }
                    case Kind::segments:
                    {
                        auto& last = *dynamic_cast<juce::Button*> (control.parts.back());
                        // The last segment stands for the top of the range, 1.0 normalised,
                        // however many segments the row has.
                        mouse.click (centreOf (last, *card));
                        EXPECT_EQ (changedSince (before, face.tree), expected[c].parameterId);
                        EXPECT_EQ (parameter->getValue(), 1.0f);
                        parameter->setValueNotifyingHost (0.0f);
                        // A row of segments does not follow its parameter by itself. It takes over
                        // the value at this refresh, unlike the knobs and the drop-down.
                        card->refreshPowerLook();
                        EXPECT_TRUE (dynamic_cast<juce::Button*> (control.parts.front())->getToggleState());
                        EXPECT_FALSE (last.getToggleState());
                        break;
                    }
                    case Kind::toggle:
                    {
                        auto& toggle = *dynamic_cast<juce::TextButton*> (control.parts.front());
                        // Fatal, because the click below is expected to switch the toggle off and
                        // would do the opposite from an off state.
                        ASSERT_TRUE (toggle.getToggleState());
                        EXPECT_EQ (toggle.getButtonText(), "ON");
                        mouse.click (centreOf (toggle, *card));
                        EXPECT_EQ (changedSince (before, face.tree), expected[c].parameterId);
                        EXPECT_EQ (parameter->getValue(), 0.0f);
                        EXPECT_EQ (toggle.getButtonText(), "OFF");
                        parameter->setValueNotifyingHost (1.0f);
                        card->refreshPowerLook();
                        EXPECT_TRUE (toggle.getToggleState());
                        EXPECT_EQ (toggle.getButtonText(), "ON");
                        break;
                    }
                }
            }

            // The power button switches the effect, and follows the host.
            auto* power = findButtonNamed (*card, face.powerButtonName);
            ASSERT_NE (power, nullptr);
            EXPECT_EQ (power->getButtonText(), face.powerButtonName);
            // Both faces use the instrument's enum here, so the effect's tree is looked up with
            // the same identifiers and the numbering of the types must agree.
            auto* enabled = face.tree.getParameter (
                enabledParameterIdForFxType ((ZLVSubforgeAudioProcessor::FxType) type));
            // Effects may start on or off, so the checks are made relative to the starting state.
            const bool wasOn = enabled->getValue() > 0.5f;
            EXPECT_EQ (power->getToggleState(), wasOn);
            MouseDriver (*card).click (centreOf (*power, *card));
            EXPECT_EQ (enabled->getValue() > 0.5f, ! wasOn);
            // Puts the old state back as a host would. The button must follow at once; no refresh
            // is called before the next check.
            enabled->setValueNotifyingHost (wasOn ? 1.0f : 0.0f);
            EXPECT_EQ (power->getToggleState(), wasOn);
        }
    }
}

TEST_F (BothFaces, OnlyTheInstrumentsCardsExplainThemselves)
{
    for (const auto& face : faces)
    {
        SCOPED_TRACE (face.name);
        juce::StringArray tips;
        for (int type = 0; type < 6; ++type)
        {
            auto card = face.make (type);
            // A std::function, because the lambda calls itself to walk down the component tree and
            // an auto variable cannot be used in its own initialiser.
            std::function<void (juce::Component&)> collect = [&] (juce::Component& component)
            {
                if (auto* client = dynamic_cast<juce::TooltipClient*> (&component))
                    if (client->getTooltip().isNotEmpty())
                        tips.add (client->getTooltip());
                for (auto* child : component.getChildren())
                    collect (*child);
            };
            collect (*card);
        }

        // The effect's cards must have no tooltip at all, so one stray text fails, and the message
        // lists what was found.
        if (! face.withTooltips)
        {
            EXPECT_TRUE (tips.isEmpty()) << tips.joinIntoString (" | ");
            continue;
        }
        // A sample from several cards and kinds of control, each compared as a whole text.
        for (const auto* tip : { "Turn DISTORTION on or off", "Turn DELAY on or off", "Turn PHASER on or off",
                                 "Distortion type", "Filter position in the signal chain: PRE", "Filter type: BP",
                                 "Delay time, synced to the host tempo", "Repeat pattern: PING-PONG",
                                 "Reverb type: HALL" })
            EXPECT_TRUE (tips.contains (tip)) << tip;
        // Joining the tips allows a search for the beginning of a long text, where contains on the
        // array would need the complete one.
        EXPECT_TRUE (tips.joinIntoString ("|").contains ("ENVELOPE FOLLOW: ON (default) shapes the noise"));
    }
}

TEST_F (BothFaces, ASegmentClickSendsItsStepOfTheRowAsOneGestureAndTheRowLightsAHostValue)
{
    struct Row
    {
        int type;
        size_t control;   // among the card's controls, left to right
        juce::String parameterId;
        std::vector<float> values;   // sent by the buttons, left to right
        juce::StringArray edges;
    };
    using namespace ParamIDs;
    // The buttons divide the range evenly: with three the middle one sends 1/2 = 0.5, with two
    // there are just the ends. The edges name the side on which a button closes the row.
    const std::vector<Row> rows {
        { 0, 1, distortionFilterRouting, { 0.0f, 0.5f, 1.0f }, { "left", "mid", "right" } },
        { 0, 2, distortionFilterMode, { 0.0f, 0.5f, 1.0f }, { "left", "mid", "right" } },
        { 1, 1, delayPingPong, { 0.0f, 1.0f }, { "left", "right" } },
        { 2, 0, reverbIsHall, { 0.0f, 1.0f }, { "left", "right" } },
    };

    std::vector<int> groups;
    for (const auto& face : faces)
    {
        for (const auto& row : rows)
        {
            SCOPED_TRACE (juce::String (face.name) + " " + row.parameterId);
            auto card = face.make (row.type);
            const auto buttons = controlsOf (*card)[row.control].parts;
            ASSERT_EQ (buttons.size(), row.values.size());
            const int group = dynamic_cast<juce::Button*> (buttons[0])->getRadioGroupId();
            EXPECT_GE (group, 19000);
            groups.push_back (group);

            auto* parameter = face.tree.getParameter (row.parameterId);
            // From the right end, so that every click changes the value.
            for (int k = (int) buttons.size() - 1; k >= 0; --k)
            {
                EXPECT_EQ (buttons[(size_t) k]->getProperties()["zlvSegEdge"].toString(), row.edges[k]);
                // Made anew for each button and gone at the end of the pass, so it hears one
                // click.
                ParameterRecorder recorder (*parameter);
                MouseDriver (*card).click (centreOf (*buttons[(size_t) k], *card));
                // One click must be one complete gesture with a single value inside, such as
                // "begin,0.500,end" for the middle of three. A host could otherwise record it as
                // several edits or miss its end.
                EXPECT_EQ (recorder.events.joinIntoString (","),
                           "begin," + juce::String (row.values[(size_t) k], 3) + ",end");
                EXPECT_TRUE (dynamic_cast<juce::Button*> (buttons[(size_t) k])->getToggleState());
            }

            // A value set by the host lights its button at the next refresh.
            const auto lastValue = row.values.back();
            // The loop ended on the left button, so the value is 0 here and setting the last value
            // is a real change.
            parameter->setValueNotifyingHost (lastValue);
            // Still unlit: the row learns of the host's value at the refresh that follows.
            EXPECT_FALSE (dynamic_cast<juce::Button*> (buttons.back())->getToggleState());
            card->refreshPowerLook();
            // Checks every button, because lighting the new one must also put out the old one.
            for (size_t k = 0; k < buttons.size(); ++k)
                EXPECT_EQ (dynamic_cast<juce::Button*> (buttons[k])->getToggleState(), k == buttons.size() - 1);
            parameter->setValueNotifyingHost (0.0f);
        }
    }
    // Every row of every card has a radio group of its own.
    std::sort (groups.begin(), groups.end());
    EXPECT_EQ (std::adjacent_find (groups.begin(), groups.end()), groups.end());
}

TEST_F (BothFaces, ACardIsDimmedWhileItsEffectIsOff)
{
    for (const auto& face : faces)
    {
        SCOPED_TRACE (face.name);
        // The card is drawn through a parent because a component's alpha is applied when its
        // parent paints it. The card is declared after the parent and is therefore destroyed
        // first.
        juce::Component parent;
        parent.setSize (cardWidth, cardHeight);
        auto card = face.make (ZLVSubforgeAudioProcessor::delay);
        parent.addAndMakeVisible (*card);
        const auto& enabledId = enabledParameterIdForFxType (ZLVSubforgeAudioProcessor::delay);

        // An empty spot of the body, right of the knobs' text boxes.
        const juce::Point<int> bodySpot { cardWidth - 20, cardHeight - 8 };
        // 0.42 * 255 = 107.1, rounded to 107, the 8-bit alpha expected in the picture.
        const juce::uint8 dimmed = (juce::uint8) juce::roundToInt (0.42f * 255.0f);

        setPlain (face.tree, enabledId, 0.0f);
        // Brings the card's look up to date with the parameter, which was changed from outside.
        card->refreshPowerLook();
        // The tolerance leaves room for alpha kept in 8 bits: 107 / 255 is about 0.4196, not
        // exactly 0.42.
        EXPECT_NEAR (card->getAlpha(), 0.42f, 0.003f);
        auto image = morva::test::renderComponent (parent);
        EXPECT_TRUE (morva::test::coloursMatch (morva::test::pixelAt (image, bodySpot.x, bodySpot.y),
                                                zlv::palette::cardBody.withAlpha (dimmed)));

        setPlain (face.tree, enabledId, 1.0f);
        card->refreshPowerLook();
        EXPECT_EQ (card->getAlpha(), 1.0f);
        image = morva::test::renderComponent (parent);
        EXPECT_TRUE (morva::test::coloursMatch (morva::test::pixelAt (image, bodySpot.x, bodySpot.y),
                                                zlv::palette::cardBody));
    }
}

TEST_F (BothFaces, TheCardIsLaidOutAtItsDesignPlaces)
{
    for (const auto& face : faces)
    {
        SCOPED_TRACE (face.name);
        auto distortion = face.make (ZLVSubforgeAudioProcessor::distortion);
        auto* power = findButtonNamed (*distortion, face.powerButtonName);
        EXPECT_EQ (power->getBounds(), juce::Rectangle<int> (16, 11, 28, 28));
        // Child 1 is the title, the second component the card adds.
        EXPECT_EQ (distortion->getChildComponent (1)->getBounds(), juce::Rectangle<int> (16, 44, 112, 26));
        const auto controls = controlsOf (*distortion);
        // Title column, gap, a 148 slot for the drop-down, gap, the rows 222 wide with gaps.
        EXPECT_EQ (controls[0].parts[0]->getBounds(), juce::Rectangle<int> (151, 59, 138, 32));
        // The slot ends at 294 and a gap of 16 puts the first row at 310, with three buttons of
        // 222 / 3 = 74. The second row starts at 310 + 222 + 16 = 548, and its third button at 548
        // + 148 = 696.
        EXPECT_EQ (controls[1].parts[0]->getBounds(), juce::Rectangle<int> (310, 58, 74, 34));
        EXPECT_EQ (controls[2].parts[2]->getBounds(), juce::Rectangle<int> (696, 58, 74, 34));
        // Four knob columns share what is left up to the glyph corner.
        const int knobsLeft = 786, knobsRight = cardWidth - 16 - 40;
        const auto& mix = *controls[6].parts[0];
        EXPECT_EQ (mix.getBounds().getY(), 33);
        EXPECT_EQ (mix.getHeight(), 107);
        EXPECT_EQ (mix.getWidth(), 68);
        // The columns use whole numbers: (1344 - 786) / 4 = 139, so the last one starts at 786 +
        // 417 = 1203. It also takes the remainder and is 141 wide, which puts the MIX knob at 1203
        // + 36 = 1239.
        const int lastColumn = knobsLeft + 3 * ((knobsRight - knobsLeft) / 4);
        EXPECT_EQ (mix.getX(), lastColumn + (knobsRight - lastColumn - 68) / 2);

        // The erosion's knobs take all the width after the title column, or what the toggle leaves.
        auto erosion = face.make (ZLVSubforgeAudioProcessor::erosion);
        const auto erosionControls = controlsOf (*erosion);
        const int firstKnob = face.withTooltips ? 1 : 0;
        // With the toggle the knobs start at 284, without it at 146. Three columns of 353 or 399
        // follow, and the first knob lands at 426 or 311.
        const int left = face.withTooltips ? 16 + 112 + 18 + 122 + 16 : 16 + 112 + 18;
        const int column = (knobsRight - left) / 3;
        EXPECT_EQ (erosionControls[(size_t) firstKnob].parts[0]->getX(), left + (column - 68) / 2);
        if (face.withTooltips)
            EXPECT_EQ (erosionControls[0].parts[0]->getBounds(), juce::Rectangle<int> (16 + 112 + 18 + 26, 69, 70, 30));
    }
}

TEST_F (BothFaces, KnobsShowTheirValuesInTheirOwnTerms)
{
    struct Case
    {
        int type;
        int knob;   // among the card's knobs, left to right
        double value;
        const char* text;
    };
    // The change to "k" is decided before rounding: 999.6 is still below 1000 and reads "1000Hz",
    // while 1000.0 reads "1.00k". Fractions shown as percent are multiplied by 100, so a width of
    // 2.0 is "200%", but the erosion's first knob shows its plain 0.50.
    const std::vector<Case> cases {
        { 0, 0, 350.0, "350Hz" },  { 0, 0, 999.4, "999Hz" },   { 0, 0, 999.6, "1000Hz" },
        { 0, 0, 1000.0, "1.00k" }, { 0, 0, 20000.0, "20.00k" }, { 0, 1, 0.7, "0.70" },
        { 0, 2, 6.0, "6.0dB" },    { 0, 3, 0.32, "32%" },       { 2, 4, 20.3, "20ms" },
        { 2, 5, 2.0, "200%" },     { 3, 0, 0.5, "0.50" },
    };
    for (const auto& face : faces)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (face.name) + " " + c.text);
            auto card = face.make (c.type);
            std::vector<juce::Slider*> knobs;
            // Counts knobs alone, so a case's index means the same knob on both faces, with or
            // without the erosion toggle in front.
            for (auto& control : controlsOf (*card))
                if (control.kind == Kind::knob)
                    knobs.push_back (dynamic_cast<juce::Slider*> (control.parts[0]));
            EXPECT_EQ (knobs[(size_t) c.knob]->getTextFromValue (c.value), c.text);
        }

        // Percent knobs read "45 %", "45%" and "45" alike; the others read through their parameter.
        auto chorus = face.make (ZLVSubforgeAudioProcessor::chorus);
        // The list of controls is a temporary, but the slider belongs to the card, so the
        // reference stays valid as long as chorus does.
        auto& rate = *dynamic_cast<juce::Slider*> (controlsOf (*chorus)[0].parts[0]);
        for (const auto* typed : { "45 %", "45%", " 45 " })
            EXPECT_NEAR (rate.getValueFromText (typed), 0.45, 1.0e-9) << typed;
        // Text without a number reads as 0 instead of keeping the earlier value.
        EXPECT_EQ (rate.getValueFromText ("fast"), 0.0);
        auto distortion = face.make (ZLVSubforgeAudioProcessor::distortion);
        // Index 3 counts all controls of the card: the drop-down and two segment rows come before
        // FREQ.
        auto& freq = *dynamic_cast<juce::Slider*> (controlsOf (*distortion)[3].parts[0]);
        EXPECT_NEAR (freq.getValueFromText ("2000"), 2000.0, 1.0);
    }
}

//==============================================================================
// Drags and the remove glyph, with each face's own callbacks.
struct GestureLog
{
    juce::StringArray events;
    std::vector<int> newTops;
};

// A template because each card class has callbacks that take a pointer to its own type. A callback
// that passes a different card is logged with a question mark, so the comparison of events fails.
template <typename Card>
void listen (Card& card, GestureLog& log)
{
    card.onDragStart = [&log, &card] (Card* c) { log.events.add (c == &card ? "start" : "start?"); };
    card.onDragMove = [&log] (Card*, int newTop)
    {
        log.events.add ("move");
        log.newTops.push_back (newTop);
    };
    card.onDragEnd = [&log] (Card*) { log.events.add ("end"); };
    card.onRemove = [&log, &card] (Card* c) { log.events.add (c == &card ? "remove" : "remove?"); };
}

template <typename Card>
void checkGestures (Card& card)
{
    juce::Component list;
    list.setBounds (0, 0, cardWidth, 1000);
    list.setVisible (true);
    list.addAndMakeVisible (card);
    card.setTopLeftPosition (0, 300);
    GestureLog log;
    listen (card, log);

    // A press on the title (which lets clicks through), 40 down: the top as at the press plus 40,
    // even when the owner has moved the card meanwhile.
    MouseDriver mouse (list);
    // The card's top is at 300 when pressed. Drags of 20 and 40 must report 320 and 340, although
    // the card has been moved to 150 in between; counting from its current top would give 170 for
    // the first one.
    mouse.down ({ 40.0f, 360.0f });
    card.setTopLeftPosition (0, 150);
    mouse.drag ({ 40.0f, 380.0f });
    mouse.drag ({ 40.0f, 400.0f });
    mouse.up ({ 40.0f, 400.0f });
    EXPECT_EQ (log.events.joinIntoString (","), "start,move,move,end");
    EXPECT_EQ (log.newTops, (std::vector<int> { 320, 340 }));

    // The remove glyph is 16 x 16 at (W - 26, 8); one pixel to its left is the header.
    card.setTopLeftPosition (0, 300);
    // The first two spots are opposite corners of the glyph, whose pixels run from W - 26 to W -
    // 11 and from 8 to 23. The other two lie one pixel outside it on the left and on the right,
    // where a click without movement is a drag that starts and ends.
    for (const auto& [x, y, expected] : { std::tuple { cardWidth - 26, 8, "remove" },
                                          std::tuple { cardWidth - 11, 23, "remove" },
                                          std::tuple { cardWidth - 27, 8, "start,end" },
                                          std::tuple { cardWidth - 10, 8, "start,end" } })
    {
        log = {};
        // The added quarter keeps the position clearly inside the chosen pixel instead of on its
        // edge.
        MouseDriver (list).click ({ (float) x + 0.25f, 300.0f + (float) y + 0.25f });
        EXPECT_EQ (log.events.joinIntoString (","), expected) << x << ", " << y;
    }

    // Without a parent no drag starts; the remove glyph still works.
    list.removeChildComponent (&card);
    // The card now stands alone, so it is shown and placed at the origin, and the driver works in
    // the card's own coordinates.
    card.setVisible (true);
    card.setTopLeftPosition (0, 0);
    log = {};
    // A press on the header adds nothing to the log here, since a drag needs a parent; the
    // expected text below holds just the removal.
    MouseDriver (card).click ({ 40.0f, 60.0f });
    MouseDriver (card).click ({ (float) cardWidth - 20.0f, 14.0f });
    EXPECT_EQ (log.events.joinIntoString (","), "remove");
}

TEST_F (BothFaces, AHeaderPressDragsTheCardAndTheGlyphOnlyRemovesIt)
{
    // Built directly rather than through make, which returns the common base type: the drag and
    // remove callbacks and the type field are reached through the concrete classes.
    zlv::FxCard instrumentCard (ZLVSubforgeAudioProcessor::reverb, instrument);
    instrumentCard.setBounds (0, 0, cardWidth, cardHeight);
    EXPECT_EQ (instrumentCard.type, ZLVSubforgeAudioProcessor::reverb);
    checkGestures (instrumentCard);

    zlv::FxCardFx effectCard (ZLVMorvaFxAudioProcessor::phaser, &effect);
    effectCard.setBounds (0, 0, cardWidth, cardHeight);
    EXPECT_EQ (effectCard.type, ZLVMorvaFxAudioProcessor::phaser);
    checkGestures (effectCard);
}

TEST_F (BothFaces, TheCardPaintsItsBodyGlyphsAndPowerSwitch)
{
    for (const bool dark : { false, true })
    {
        darkModeEnabled = dark;
        for (const auto& face : faces)
        {
            SCOPED_TRACE (juce::String (face.name) + (dark ? " dark" : " light"));
            // Made after the flag is set, so the card is built and painted under the theme being
            // tested.
            auto card = face.make (ZLVSubforgeAudioProcessor::chorus);
            setPlain (face.tree, ParamIDs::chorusEnabled, 1.0f);
            card->refreshPowerLook();
            const auto image = morva::test::renderComponent (*card);
            using morva::test::coloursMatch;
            using morva::test::pixelAt;
            // The body does not follow the theme.
            EXPECT_TRUE (coloursMatch (pixelAt (image, cardWidth - 20, cardHeight - 8), zlv::palette::cardBody));
            // A pixel on the remove cross's diagonal, and on the handle's middle line at y 16.
            EXPECT_TRUE (coloursMatch (pixelAt (image, cardWidth - 19, 15), zlv::palette::dimText, 12));
            EXPECT_TRUE (coloursMatch (pixelAt (image, cardWidth - 43, 16), zlv::palette::dimText, 40));
            // The power switch: the disc's middle, the symbol's stem above it in the accent.
            EXPECT_TRUE (coloursMatch (pixelAt (image, 30, 28), zlv::palette::panelBackground, 8));
            // Index 4 is the chorus, the same number as its effect type. The effect was switched
            // on above, so the symbol is in its accent.
            EXPECT_TRUE (coloursMatch (pixelAt (image, 30, 21), zlv::palette::effectAccents[4], 60));
            setPlain (face.tree, ParamIDs::chorusEnabled, 0.0f);
        }
    }
    // The flag is shared by the whole program, so it is set back for whatever runs after this
    // test.
    darkModeEnabled = false;
}
} // namespace
