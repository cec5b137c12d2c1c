#include <gtest/gtest.h>

#include "editor/PluginEditor.h"
#include "fx/FxEditor.h"
#include "tests/support/UiHarness.h"

#include <cmath>
#include <functional>

// What a user types into the value boxes under the knobs and sliders of both editors: every box
// of every page and every effect card, shown or not.
namespace
{
struct ValueBox
{
    juce::Slider* slider = nullptr;
    juce::Label* text = nullptr;
    juce::RangedAudioParameter* parameter = nullptr;
};

// Remembers which parameter changed last, as a host hears it.
class LastChangedParameter : private juce::AudioProcessorParameter::Listener
{
public:
    explicit LastChangedParameter (juce::AudioProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    ~LastChangedParameter() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    juce::RangedAudioParameter* take()
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[last]);
        last = -1;
        return parameter;
    }

private:
    void parameterValueChanged (int index, float) override { last = index; }
    void parameterGestureChanged (int, bool) override {}

    juce::AudioProcessor& processor;
    int last = -1;
};

void collectSliders (juce::Component& root, std::vector<juce::Slider*>& sliders)
{
    for (auto* child : root.getChildren())
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
            sliders.push_back (slider);
        else
            collectSliders (*child, sliders);
    }
}

// Every slider with an editable value box below root, with the parameter it is bound to (found
// by moving the slider from one end to the other); its value is put back afterwards.
std::vector<ValueBox> valueBoxesOf (juce::Component& root, juce::AudioProcessor& processor)
{
    std::vector<juce::Slider*> sliders;
    collectSliders (root, sliders);

    std::vector<ValueBox> boxes;
    for (auto* slider : sliders)
    {
        if (slider->getTextBoxPosition() == juce::Slider::NoTextBox || ! slider->isTextBoxEditable())
            continue;
        ValueBox box { slider };
        for (auto* child : slider->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                box.text = label;

        LastChangedParameter changed (processor);
        const auto before = slider->getValue();
        slider->setValue (slider->getMaximum(), juce::sendNotificationSync);
        slider->setValue (slider->getMinimum(), juce::sendNotificationSync);
        box.parameter = changed.take();
        slider->setValue (before, juce::sendNotificationSync);
        boxes.push_back (box);
    }
    return boxes;
}

// As a user does: the text typed into the box and confirmed with Return.
void type (const ValueBox& box, const juce::String& text) { box.text->setText (text, juce::sendNotificationSync); }

juce::String shown (const ValueBox& box) { return box.text->getText(); }

juce::String describe (const ValueBox& box)
{
    return (box.parameter != nullptr ? box.parameter->getParameterID() : juce::String ("?")) + " showing \""
           + shown (box) + "\"";
}

bool everyParameterIsFinite (juce::AudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
        if (! std::isfinite (parameter->getValue()))
            return false;
    return true;
}

// Both editors open on their own processors; every box of each, with its processor.
struct BothEditors : public ::testing::Test
{
    morva::test::InstrumentFixture instrument;
    ZLVSubforgeAudioProcessorEditor instrumentEditor { instrument.getProcessor() };
    ZLVMorvaFxAudioProcessor effect;
    ZLVMorvaFxAudioProcessorEditor effectEditor { effect };

    struct Editor
    {
        const char* name;
        juce::AudioProcessor& processor;
        std::vector<ValueBox> boxes;
    };

    std::vector<Editor> editors()
    {
        return { { "MORVA", instrument.getProcessor(), valueBoxesOf (instrumentEditor, instrument.getProcessor()) },
                 { "MORVA FX", effect, valueBoxesOf (effectEditor, effect) } };
    }

    // Runs the check over every box of both editors, and makes sure the walk found them all: the
    // knobs of the pages and of the six effect cards.
    void forEveryBox (const std::function<void (juce::AudioProcessor&, const ValueBox&)>& check)
    {
        for (auto& editor : editors())
        {
            SCOPED_TRACE (editor.name);
            EXPECT_EQ (editor.boxes.size(), juce::String (editor.name) == "MORVA" ? 36u : 27u);
            for (const auto& box : editor.boxes)
            {
                ASSERT_NE (box.text, nullptr);
                ASSERT_NE (box.parameter, nullptr) << "a box bound to no parameter";
                SCOPED_TRACE (describe (box));
                check (editor.processor, box);
            }
        }
    }
};
} // namespace

TEST_F (BothEditors, ATextWithoutAFiniteNumberReadsAsZeroInEveryValueBox)
{
    const char* const withoutAFiniteNumber[] = { "nan", "-nan", "NaN Hz", "nan%", "inf", "-inf", "infinity", "inf k",
                                                 "1e999", "-1e999 ms", "abc", "" };
    forEveryBox ([&] (juce::AudioProcessor& processor, const ValueBox& box)
    {
        type (box, "0");
        const auto zero = box.slider->getValue();
        const auto elsewhere = juce::approximatelyEqual (zero, box.slider->getMaximum()) ? box.slider->getMinimum()
                                                                                          : box.slider->getMaximum();
        for (const auto* text : withoutAFiniteNumber)
        {
            box.slider->setValue (elsewhere, juce::sendNotificationSync);
            type (box, text);
            ASSERT_EQ (box.slider->getValue(), zero) << "typed \"" << text << "\"";
            ASSERT_TRUE (everyParameterIsFinite (processor)) << "typed \"" << text << "\"";
        }
    });
}

TEST_F (BothEditors, TypingBackTheTextABoxShowsRestoresItsValue)
{
    const double proportions[] = { 0.0, 0.07, 0.23, 0.5, 0.61, 0.84, 1.0 };
    forEveryBox ([&] (juce::AudioProcessor&, const ValueBox& box)
    {
        for (const auto proportion : proportions)
        {
            box.slider->setValue (box.slider->proportionOfLengthToValue (proportion), juce::sendNotificationSync);
            // Within the precision shown: the value typed back shows the same text.
            const auto text = shown (box);
            box.slider->setValue (proportion < 0.5 ? box.slider->getMaximum() : box.slider->getMinimum(),
                                  juce::sendNotificationSync);
            type (box, text);
            EXPECT_EQ (shown (box), text) << "at " << proportion;
        }
    });
}

TEST_F (BothEditors, EveryValueBoxUnderstandsTheUnitsItShows)
{
    // By the unit of the text a box shows: the texts a user may type, all meaning one value. The
    // decibel boxes are told by what they show afterwards, since MASTER holds a gain.
    struct Case
    {
        std::function<bool (const juce::String&)> shows;
        std::vector<const char*> typed;
        std::function<void (const ValueBox&, const char*)> expect;
    };
    const auto valueIs = [] (double expected)
    {
        return [expected] (const ValueBox& box, const char* text)
        { EXPECT_NEAR (box.parameter->convertFrom0to1 (box.parameter->getValue()), expected, 1.0e-3 * expected) << text; };
    };
    const Case cases[] = {
        { [] (const juce::String& s) { return s.endsWith ("Hz") || s.endsWith ("k"); },
          { "2.5k", "2.5 K", "2.5 kHz", "2.5KHZ", "2500 Hz", "2500hz", " 2500 " }, valueIs (2500.0) },
        { [] (const juce::String& s) { return s.endsWith ("ms") || s.endsWith (" s"); },
          { "150 ms", "150MS", "0.15 s", "0.15s", "0.15 sec", "0.15 secs", "0.15 seconds", "150" }, valueIs (150.0) },
        { [] (const juce::String& s) { return s.endsWith ("%"); }, { "45 %", "45%", "45" }, valueIs (0.45) },
        { [] (const juce::String& s) { return s.endsWith ("dB"); },
          { "3 dB", "3dB", "3 DB", "3" },
          [] (const ValueBox& box, const char* text) { EXPECT_TRUE (shown (box).startsWith ("3.0")) << text; } },
        { [] (const juce::String& s) { return s.containsOnly ("0123456789.-"); },
          { "0.7", "0.70", " .7 " }, valueIs (0.7) },
    };

    forEveryBox ([&] (juce::AudioProcessor&, const ValueBox& box)
    {
        const auto text = shown (box);
        const auto* found = std::find_if (std::begin (cases), std::end (cases), [&] (const Case& c) { return c.shows (text); });
        ASSERT_NE (found, std::end (cases)) << "a box showing a unit no case knows";
        for (const auto* typed : found->typed)
        {
            box.slider->setValue (box.slider->getMinimum(), juce::sendNotificationSync);
            type (box, typed);
            found->expect (box, typed);
        }
        box.slider->setValue (box.slider->getDoubleClickReturnValue(), juce::sendNotificationSync);
    });
}
