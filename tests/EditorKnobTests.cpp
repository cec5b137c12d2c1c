/*
 * Styles a knob against a live processor in the light and the dark theme, then checks its place in
 * the owner, its caption and text box, and its link to the parameter.
 */
#include <gtest/gtest.h>

#include "fx/FxProcessor.h"
#include "processor/DarkMode.h"
#include "processor/ParamIDs.h"
#include "ui/EditorKnob.h"

TEST (EditorKnob, BindsItsParameterAndResetsToTheDefaultOnADoubleClick)
{
    for (bool dark : { false, true })
    {
        // This has to be set before the knob is styled, because the caption colour expected below
        // depends on it. The flag outlives the loop, so the test ends by clearing it.
        darkModeEnabled = dark;
        ZLVMorvaFxAudioProcessor processor;
        juce::Component owner;
        zlv::ZLVSnapSlider knob;
        zlv::styleEditorKnob (owner, knob, processor.apvts, ParamIDs::sidechainAmount, "MIX");

        EXPECT_EQ (knob.getParentComponent(), &owner);
        EXPECT_EQ (knob.caption.getParentComponent(), &owner);
        EXPECT_EQ (knob.caption.getText(), "MIX");
        EXPECT_EQ (knob.caption.findColour (juce::Label::textColourId), dark ? juce::Colour (0xffefe9dc) : juce::Colour (0xff211f1a));
        EXPECT_FALSE (knob.getWantsKeyboardFocus());
        EXPECT_TRUE ((bool) knob.getProperties()["zlvKnobStyleV2"]);
        EXPECT_EQ (knob.getTextBoxWidth(), 112);
        EXPECT_EQ (knob.getTextBoxHeight(), 34);
        EXPECT_TRUE (knob.isTextBoxEditable());

        auto* parameter = processor.apvts.getParameter (ParamIDs::sidechainAmount);
        // Only the parameter is changed here, so the knob can reach the new value only through its
        // binding.
        parameter->setValueNotifyingHost (0.7f);
        EXPECT_NEAR (knob.getValue(), parameter->convertFrom0to1 (0.7f), 1e-6);
        EXPECT_EQ (knob.getTextFromValue (0.5), "0.50");
        EXPECT_TRUE (knob.isDoubleClickReturnEnabled());
        EXPECT_NEAR (knob.getDoubleClickReturnValue(), parameter->convertFrom0to1 (parameter->getDefaultValue()), 1e-6);
    }
    darkModeEnabled = false;
}
