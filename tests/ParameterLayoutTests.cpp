/*
 * Checks the parameters the instrument and effect processors publish, working on processor objects
 * built in the test, with no host or editor. One table states the instrument's whole list, and the
 * first test walks it index by index beside the live parameters, using a class lookup to tell
 * their kinds apart. The other tests cover what the table leaves out: normalised defaults, choice
 * texts, the switch belonging to each effect type, and how switches of both processors round the
 * values they are sent. Each test builds its own processors, so no parameter value carries over
 * from one test to another.
 */
#include <gtest/gtest.h>

#include "fx/FxProcessor.h"
#include "processor/ParamIDs.h"
#include "processor/ParameterLayout.h"
#include "processor/PluginProcessor.h"

namespace
{
// One row per parameter. A row's position in the table is part of what is tested, so a new,
// removed or moved parameter needs the same change here.
struct ExpectedRow
{
    const char* id;
    const char* name;
    const char* kind; // Float, Bool, Int, Choice
    // In plain units, not normalised ones. An interval of 0 means no steps, and a skew of 1 is
    // linear. A skew below 1 gives the low end more of the travel: for 20 to 20000 with skew 0.3,
    // the normalised 0.5 lands near 2002, as 0.5 to the power 1/0.3 is about 0.099.
    float start, end, interval, skew;
    float defaultValue; // plain value, 0/1 for switches, index for choices
    const char* label;
};

// The host's view of the instrument, row by row.
const ExpectedRow expectedRows[] = {
    { "ampAttack", "Attack", "Float", 0, 2000, 1, 0.35f, 1, "ms" },
    { "ampDecay", "Decay", "Float", 1, 4000, 1, 0.35f, 150, "ms" },
    { "ampDecayCurve", "Decay Curve", "Float", -1, 1, 0, 1, -0.6f, "" },
    { "ampSustain", "Sustain", "Float", 0, 1, 0, 1, 1, "" },
    { "ampRelease", "Release", "Float", 1, 4000, 1, 0.35f, 120, "ms" },
    { "outputGain", "Output", "Float", 0, 1.5f, 0, 1, 0.9f, "" },
    { "portamentoMs", "Glide", "Float", 0, 1000, 1, 0.35f, 0, "ms" },
    { "glideAlways", "Glide Always", "Bool", 0, 1, 1, 1, 0, "" },
    { "legatoEnabled", "Legato", "Bool", 0, 1, 1, 1, 1, "" },
    { "octaveShift", "Octave", "Int", -1, 1, 1, 1, 0, "" },
    { "filterCutoff", "Cutoff", "Float", 20, 20000, 1, 0.3f, 20000, "Hz" },
    { "filterResonance", "Resonance", "Float", 0, 1, 0, 1, 0, "" },
    { "delayDivision", "Delay Time", "Choice", 0, 6, 1, 1, 3, "" },
    { "delayPingPong", "Delay Ping-Pong", "Bool", 0, 1, 1, 1, 0, "" },
    { "delayMix", "Delay Mix", "Float", 0, 1, 0, 1, 0, "" },
    { "reverbIsHall", "Reverb Type (Hall)", "Bool", 0, 1, 1, 1, 0, "" },
    { "reverbMix", "Reverb Mix", "Float", 0, 1, 0, 1, 0, "" },
    { "sidechainAmount", "Sidechain Mix", "Float", 0, 1, 0, 1, 0, "" },
    { "sidechainShape", "Sidechain Shape", "Choice", 0, 8, 1, 1, 0, "" },
    { "sidechainPosition", "Sidechain Position", "Float", 0, 1, 0, 1, 0.5f, "" },
    { "sidechainMultibandOn", "Sidechain Multiband", "Bool", 0, 1, 1, 1, 0, "" },
    { "sidechainMultibandFreq", "Sidechain Band Freq", "Float", 20, 5120, 1, 0.3f, 200, "Hz" },
    { "distortionType", "Distortion Type", "Choice", 0, 3, 1, 1, 0, "" },
    { "distortionMix", "Distortion Mix", "Float", 0, 1, 0, 1, 0, "" },
    { "breakAmount", "Break", "Float", 0, 1, 0, 1, 0, "" },
    { "stereoWidth", "Width", "Float", 0, 2, 0, 1, 1, "" },
    { "distortionEnabled", "Distortion On", "Bool", 0, 1, 1, 1, 1, "" },
    { "delayEnabled", "Delay On", "Bool", 0, 1, 1, 1, 1, "" },
    { "reverbEnabled", "Reverb On", "Bool", 0, 1, 1, 1, 1, "" },
    { "erosionEnabled", "Erosion On", "Bool", 0, 1, 1, 1, 1, "" },
    { "distortionFilterRouting", "Distortion Filter Routing", "Choice", 0, 2, 1, 1, 0, "" },
    { "distortionFilterMode", "Distortion Filter Mode", "Choice", 0, 2, 1, 1, 0, "" },
    { "distortionFilterFreq", "Distortion Filter Freq", "Float", 20, 20000, 1, 0.3f, 800, "Hz" },
    { "distortionFilterQ", "Distortion Filter Q", "Float", 0.3f, 10, 0.01f, 0.4f, 0.7f, "" },
    { "distortionDrive", "Distortion Drive", "Float", 0, 18, 0, 1, 0, "dB" },
    { "delayLowCutHz", "Delay Low Cut", "Float", 20, 20000, 1, 0.3f, 350, "Hz" },
    { "delayHighCutHz", "Delay High Cut", "Float", 20, 20000, 1, 0.3f, 20000, "Hz" },
    { "delayFeedback", "Delay Feedback", "Float", 0, 0.9f, 0, 1, 0.32f, "" },
    { "reverbLowCutHz", "Reverb Low Cut", "Float", 20, 20000, 1, 0.3f, 300, "Hz" },
    { "reverbHighCutHz", "Reverb High Cut", "Float", 20, 20000, 1, 0.3f, 20000, "Hz" },
    { "reverbSize", "Reverb Size", "Float", 0, 1, 0, 1, 0.5f, "" },
    { "reverbDamp", "Reverb Damp", "Float", 0, 1, 0, 1, 0.5f, "" },
    { "reverbPreDelayMs", "Reverb Pre-Delay", "Float", 0, 200, 0.1f, 0.5f, 0, "ms" },
    { "reverbWidth", "Reverb Width", "Float", 0, 2, 0, 1, 1, "" },
    { "erosionColor", "Erosion Color", "Float", 0, 1, 0, 1, 0.5f, "" },
    { "erosionWidth", "Erosion Width", "Float", 0, 1, 0, 1, 1, "" },
    { "erosionEnvelopeFollow", "Erosion Envelope Follow", "Bool", 0, 1, 1, 1, 1, "" },
    { "erosionAmount", "Erosion Amount", "Float", 0, 1, 0.001f, 0.5f, 0, "" },
    { "chorusEnabled", "Chorus On", "Bool", 0, 1, 1, 1, 0, "" },
    { "chorusRate", "Chorus Rate", "Float", 0, 1, 0, 1, 0.3f, "" },
    { "chorusDepth", "Chorus Depth", "Float", 0, 1, 0, 1, 0.5f, "" },
    { "chorusMix", "Chorus Mix", "Float", 0, 1, 0, 1, 0.5f, "" },
    { "phaserEnabled", "Phaser On", "Bool", 0, 1, 1, 1, 0, "" },
    { "phaserRate", "Phaser Rate", "Float", 0, 1, 0, 1, 0.3f, "" },
    { "phaserDepth", "Phaser Depth", "Float", 0, 1, 0, 1, 0.5f, "" },
    { "phaserFeedback", "Phaser Feedback", "Float", 0, 1, 0, 1, 0.3f, "" },
    { "phaserMix", "Phaser Mix", "Float", 0, 1, 0, 1, 0.5f, "" },
};

// Tries the JUCE parameter classes in turn, so a subclass of one of them reports the kind of its
// base. The words must match the table's kind column; "?" matches no row, so a parameter of some
// other class fails the comparison.
const char* kindOf (juce::AudioProcessorParameter* parameter)
{
    if (dynamic_cast<juce::AudioParameterFloat*> (parameter) != nullptr) return "Float";
    if (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr) return "Bool";
    if (dynamic_cast<juce::AudioParameterInt*> (parameter) != nullptr) return "Int";
    if (dynamic_cast<juce::AudioParameterChoice*> (parameter) != nullptr) return "Choice";
    return "?";
}
} // namespace

TEST (ParameterLayout, PublishesEveryRowInHostOrderWithItsRangeDefaultAndLabel)
{
    ZLVSubforgeAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // Has to stop the test rather than just record a failure, because the loop below indexes the
    // table with the parameter count and would read past its end if there were more parameters
    // than rows.
    ASSERT_EQ (parameters.size(), (int) std::size (expectedRows));

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& expected = expectedRows[i];
        SCOPED_TRACE (expected.id);
        // ID, range and conversion to plain values belong to the ranged class, not to the base
        // class the processor's list hands out.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), expected.id);
        EXPECT_EQ (ranged->getVersionHint(), 0);
        EXPECT_EQ (ranged->getName (100), expected.name);
        // Compares the characters; a plain equality check on two C strings would compare their
        // addresses.
        EXPECT_STREQ (kindOf (ranged), expected.kind);
        EXPECT_EQ (ranged->getLabel(), expected.label);
        // These three host flags are the same for the whole list, so they have no column in the
        // table.
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_FALSE (ranged->isMetaParameter());
        EXPECT_EQ (ranged->getCategory(), juce::AudioProcessorParameter::genericParameter);

        const auto& range = ranged->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, expected.start);
        EXPECT_FLOAT_EQ (range.end, expected.end);
        // Interval and skew are compared for floats only; the 1 and 1 in the Bool, Int and Choice
        // rows are fillers that no check reads.
        if (std::string (expected.kind) == "Float")
        {
            EXPECT_FLOAT_EQ (range.interval, expected.interval);
            EXPECT_FLOAT_EQ (range.skew, expected.skew);
        }
        // Defaults are held normalised and are converted back before comparing. The decay curve's
        // -0.6 on -1 to 1 is held as 0.2, and -1 + 0.2 * 2 gives -0.6 again.
        EXPECT_FLOAT_EQ (ranged->convertFrom0to1 (ranged->getDefaultValue()), expected.defaultValue);
        // A newly built processor must also start on its defaults, not merely declare them.
        EXPECT_FLOAT_EQ (ranged->convertFrom0to1 (ranged->getValue()), expected.defaultValue);
    }
}

TEST (ParameterLayout, NormalisedDefaultsAtTheEndsAndMiddles)
{
    ZLVSubforgeAudioProcessor processor;
    auto defaultOf = [&] (const juce::String& id) { return processor.apvts.getParameter (id)->getDefaultValue(); };
    // The default of 20000 is the end of the range, so it normalises to 1 whatever the skew.
    EXPECT_FLOAT_EQ (defaultOf (ParamIDs::filterCutoff), 1.0f);
    // Index 3 of 0 to 6 is 3 / 6; the octave below is (0 + 1) / 2 on its range of -1 to 1.
    EXPECT_FLOAT_EQ (defaultOf (ParamIDs::delayDivision), 0.5f);
    EXPECT_FLOAT_EQ (defaultOf (ParamIDs::octaveShift), 0.5f);
}

TEST (ParameterLayout, ChoiceListsFollowTheirTables)
{
    ZLVSubforgeAudioProcessor processor;
    // The cast result is used unchecked, so this takes only IDs of existing choice parameters.
    auto choicesOf = [&] (const juce::String& id)
    { return dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter (id))->choices; };

    // Order counts as much as wording, since a choice's value is an index into its list: nine
    // shapes for indices 0 to 8, and delay index 3, the default, is "1/8".
    EXPECT_EQ (choicesOf (ParamIDs::sidechainShape),
               juce::StringArray ({ "Custom", "Classic", "Punchy", "Pluck", "Gate", "Deep", "Ramp", "Double", "Reverse" }));
    EXPECT_EQ (choicesOf (ParamIDs::delayDivision),
               juce::StringArray ({ "1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64" }));
    EXPECT_EQ (choicesOf (ParamIDs::distortionType), juce::StringArray ({ "Tube", "Tape Sat", "Soft Clip", "Downsample" }));
    EXPECT_EQ (choicesOf (ParamIDs::distortionFilterRouting), juce::StringArray ({ "Off", "Pre", "Post" }));
    EXPECT_EQ (choicesOf (ParamIDs::distortionFilterMode), juce::StringArray ({ "LP", "BP", "HP" }));
}

TEST (ParameterLayout, EnabledParameterForEachEffectAndOutOfRangeValues)
{
    using P = ZLVSubforgeAudioProcessor;
    // The last two types, 6 and -1, lie just outside 0 to 5 and must fall back to the distortion
    // switch.
    const std::pair<int, const char*> cases[] = {
        { 0, "distortionEnabled" }, { 1, "delayEnabled" }, { 2, "reverbEnabled" }, { 3, "erosionEnabled" },
        { 4, "chorusEnabled" },     { 5, "phaserEnabled" }, { 6, "distortionEnabled" }, { -1, "distortionEnabled" },
    };
    for (const auto& [type, id] : cases)
        EXPECT_EQ (enabledParameterIdForFxType ((P::FxType) type), id) << type;
}

// What the processors read of a switch: on from one half up, and the parameter itself reads
// exactly the state it is in, whatever value a host gave it.
TEST (ParameterLayout, EverySwitchOfBothPlugInsIsOnFromOneHalfUpAndReadsExactlyZeroOrOne)
{
    ZLVSubforgeAudioProcessor instrument;
    ZLVMorvaFxAudioProcessor effect;
    // 0.4999 and 0.5 sit on either side of the threshold. The NaN comes after 1.0 on purpose of
    // order: the switch is on by then, so reading 0 shows that NaN turns it off rather than
    // leaving it as it was.
    const std::pair<float, float> cases[] = {
        { 0.0f, 0.0f }, { 0.2f, 0.0f }, { 0.4999f, 0.0f }, { 0.5f, 1.0f }, { 0.784f, 1.0f }, { 1.0f, 1.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };
    int switches = 0;
    for (auto* apvts : { &instrument.apvts, &effect.apvts })
    {
        for (auto* parameter : apvts->processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            if (! ranged->isBoolean())
                continue;
            ++switches;
            for (const auto& [hostValue, state] : cases)
            {
                // The notifying call is needed: the parameter tree refreshes its raw value as a
                // listener, before this returns, so both reads below see the new state.
                ranged->setValueNotifyingHost (hostValue);
                EXPECT_EQ (ranged->getValue(), state) << ranged->getParameterID() << " set to " << hostValue;
                EXPECT_EQ (apvts->getRawParameterValue (ranged->getParameterID())->load(), state)
                    << ranged->getParameterID() << " set to " << hostValue;
                EXPECT_EQ (ranged->getCurrentValueAsText(), state > 0.5f ? "On" : "Off");
            }
        }
    }
    // Keeps the loop from passing by finding too few switches. The 12 are the Bool rows of the
    // table above, the 10 those of the effect; a new switch in either changes its number.
    EXPECT_EQ (switches, 12 + 10);
}
