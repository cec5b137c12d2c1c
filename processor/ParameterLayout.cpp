/*
 * Builds the parameter table once and turns its rows into JUCE parameters. The row helpers bring
 * the four kinds of parameter into one ParameterRow form, with switches, integers and choice
 * indices stored as floats. createParameter undoes that by the row's kind and passes the values to
 * the matching makeParameter overload. Creation and lookup by identifier read the same static
 * table, so a range or default is changed in one place.
 */
#include "processor/ParameterLayout.h"

#include "dsp/SidechainCurveModel.h"
#include "processor/ParamIDs.h"
#include "processor/SwitchParameter.h"

namespace
{
// The four numbers of a range are start, end, step and skew. A step of 0 leaves the value
// continuous, and a skew below 1 gives the low end more of the control's travel. With 20 to 20000
// and skew 0.3, the middle of the control is 20 + 19980 * 0.5^(1 / 0.3), about 2000 Hz. An empty
// label later selects the overload that sets no label.
ParameterRow floatRow (const juce::String& id, const char* name, juce::NormalisableRange<float> range,
                       float defaultValue, const char* label = "")
{
    ParameterRow row { id, name, ParameterRow::Kind::floatValue };
    row.range = range;
    row.defaultValue = defaultValue;
    row.label = label;
    return row;
}

// The state is kept as 1 or 0 in the common float field. The range stays at its default because
// createParameter does not read it for a switch.
ParameterRow switchRow (const juce::String& id, const char* name, bool defaultValue)
{
    ParameterRow row { id, name, ParameterRow::Kind::switchValue };
    row.defaultValue = defaultValue ? 1.0f : 0.0f;
    return row;
}

// The bounds travel as floats and are cast back to int in createParameter. That is exact for whole
// numbers of this size: the -1, 1 and 0 of the Octave row come back unchanged.
ParameterRow integerRow (const juce::String& id, const char* name, int minimum, int maximum, int defaultValue)
{
    ParameterRow row { id, name, ParameterRow::Kind::integerValue };
    row.range = { (float) minimum, (float) maximum, 1.0f };
    row.defaultValue = (float) defaultValue;
    return row;
}

// The default counts from 0 in the order of items, so the 3 of the Delay Time row selects "1/8".
// Putting a new item in front of it would move the default to another division.
ParameterRow choiceRow (const juce::String& id, const char* name, juce::StringArray items, int defaultIndex)
{
    ParameterRow row { id, name, ParameterRow::Kind::choice };
    row.choices = std::move (items);
    row.defaultValue = (float) defaultIndex;
    return row;
}

// "Custom" selects the drawn curve; the other items follow the shape table, so names and order
// can never drift apart from it.
juce::StringArray sidechainShapeChoices()
{
    // "Custom" takes index 0, so every table entry sits one place later in the list: choice 1 is
    // sidechainShapePresets entry 0. The default of 0 in the Sidechain Shape row therefore means
    // the drawn curve.
    juce::StringArray items { "Custom" };
    for (const auto& shape : sidechainShapePresets)
        items.add (shape.name);
    return items;
}

std::vector<ParameterRow> buildInstrumentRows()
{
    // The elements of an initializer list are const, so each row is copied into the vector rather
    // than moved. This happens once, as instrumentParameterRows keeps the result.
    return {
        floatRow (ParamIDs::ampAttack, "Attack", { 0.0f, 2000.0f, 1.0f, 0.35f }, 1.0f, "ms"),
        floatRow (ParamIDs::ampDecay, "Decay", { 1.0f, 4000.0f, 1.0f, 0.35f }, 150.0f, "ms"),
        floatRow (ParamIDs::ampDecayCurve, "Decay Curve", { -1.0f, 1.0f, 0.0f, 1.0f }, -0.6f),
        floatRow (ParamIDs::ampSustain, "Sustain", { 0.0f, 1.0f, 0.0f, 1.0f }, 1.0f),
        floatRow (ParamIDs::ampRelease, "Release", { 1.0f, 4000.0f, 1.0f, 0.35f }, 120.0f, "ms"),
        floatRow (ParamIDs::outputGain, "Output", { 0.0f, 1.5f, 0.0f, 1.0f }, 0.9f),
        floatRow (ParamIDs::portamentoMs, "Glide", { 0.0f, 1000.0f, 1.0f, 0.35f }, 0.0f, "ms"),
        switchRow (ParamIDs::glideAlways, "Glide Always", false),
        switchRow (ParamIDs::legatoEnabled, "Legato", true),
        integerRow (ParamIDs::octaveShift, "Octave", -1, 1, 0),
        floatRow (ParamIDs::filterCutoff, "Cutoff", { 20.0f, 20000.0f, 1.0f, 0.3f }, 20000.0f, "Hz"),
        floatRow (ParamIDs::filterResonance, "Resonance", { 0.0f, 1.0f, 0.0f, 1.0f }, 0.0f),
        choiceRow (ParamIDs::delayDivision, "Delay Time", { "1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64" }, 3),
        switchRow (ParamIDs::delayPingPong, "Delay Ping-Pong", false),
        floatRow (ParamIDs::delayMix, "Delay Mix", { 0.0f, 1.0f, 0.0f, 1.0f }, 0.0f),
        switchRow (ParamIDs::reverbIsHall, "Reverb Type (Hall)", false),
        floatRow (ParamIDs::reverbMix, "Reverb Mix", { 0.0f, 1.0f, 0.0f, 1.0f }, 0.0f),
        floatRow (ParamIDs::sidechainAmount, "Sidechain Mix", { 0.0f, 1.0f, 0.0f, 1.0f }, 0.0f),
        choiceRow (ParamIDs::sidechainShape, "Sidechain Shape", sidechainShapeChoices(), 0),
        floatRow (ParamIDs::sidechainPosition, "Sidechain Position", { 0.0f, 1.0f, 0.0f, 1.0f }, 0.5f),
        switchRow (ParamIDs::sidechainMultibandOn, "Sidechain Multiband", false),
        floatRow (ParamIDs::sidechainMultibandFreq, "Sidechain Band Freq", { 20.0f, 5120.0f, 1.0f, 0.3f }, 200.0f, "Hz"),
        choiceRow (ParamIDs::distortionType, "Distortion Type", { "Tube", "Tape Sat", "Soft Clip", "Downsample" }, 0),
        floatRow (ParamIDs::distortionMix, "Distortion Mix", { 0.0f, 1.0f, 0.0f, 1.0f }, 0.0f),
        floatRow (ParamIDs::breakAmount, "Break", { 0.0f, 1.0f, 0.0f, 1.0f }, 0.0f),
        floatRow (ParamIDs::stereoWidth, "Width", { 0.0f, 2.0f, 0.0f, 1.0f }, 1.0f),
        switchRow (ParamIDs::distortionEnabled, "Distortion On", true),
        switchRow (ParamIDs::delayEnabled, "Delay On", true),
        switchRow (ParamIDs::reverbEnabled, "Reverb On", true),
        switchRow (ParamIDs::erosionEnabled, "Erosion On", true),
        choiceRow (ParamIDs::distortionFilterRouting, "Distortion Filter Routing", { "Off", "Pre", "Post" }, 0),
        choiceRow (ParamIDs::distortionFilterMode, "Distortion Filter Mode", { "LP", "BP", "HP" }, 0),
        floatRow (ParamIDs::distortionFilterFreq, "Distortion Filter Freq", { 20.0f, 20000.0f, 1.0f, 0.3f }, 800.0f, "Hz"),
        floatRow (ParamIDs::distortionFilterQ, "Distortion Filter Q", { 0.3f, 10.0f, 0.01f, 0.4f }, 0.7f),
        floatRow (ParamIDs::distortionDrive, "Distortion Drive", { 0.0f, 18.0f, 0.0f, 1.0f }, 0.0f, "dB"),
        floatRow (ParamIDs::delayLowCutHz, "Delay Low Cut", { 20.0f, 20000.0f, 1.0f, 0.3f }, 350.0f, "Hz"),
        floatRow (ParamIDs::delayHighCutHz, "Delay High Cut", { 20.0f, 20000.0f, 1.0f, 0.3f }, 20000.0f, "Hz"),
        floatRow (ParamIDs::delayFeedback, "Delay Feedback", { 0.0f, 0.9f, 0.0f, 1.0f }, 0.32f),
        floatRow (ParamIDs::reverbLowCutHz, "Reverb Low Cut", { 20.0f, 20000.0f, 1.0f, 0.3f }, 300.0f, "Hz"),
        floatRow (ParamIDs::reverbHighCutHz, "Reverb High Cut", { 20.0f, 20000.0f, 1.0f, 0.3f }, 20000.0f, "Hz"),
        floatRow (ParamIDs::reverbSize, "Reverb Size", { 0.0f, 1.0f, 0.0f, 1.0f }, 0.5f),
        floatRow (ParamIDs::reverbDamp, "Reverb Damp", { 0.0f, 1.0f, 0.0f, 1.0f }, 0.5f),
        floatRow (ParamIDs::reverbPreDelayMs, "Reverb Pre-Delay", { 0.0f, 200.0f, 0.1f, 0.5f }, 0.0f, "ms"),
        floatRow (ParamIDs::reverbWidth, "Reverb Width", { 0.0f, 2.0f, 0.0f, 1.0f }, 1.0f),
        floatRow (ParamIDs::erosionColor, "Erosion Color", { 0.0f, 1.0f, 0.0f, 1.0f }, 0.5f),
        floatRow (ParamIDs::erosionWidth, "Erosion Width", { 0.0f, 1.0f, 0.0f, 1.0f }, 1.0f),
        switchRow (ParamIDs::erosionEnvelopeFollow, "Erosion Envelope Follow", true),
        floatRow (ParamIDs::erosionAmount, "Erosion Amount", { 0.0f, 1.0f, 0.001f, 0.5f }, 0.0f),
        switchRow (ParamIDs::chorusEnabled, "Chorus On", false),
        floatRow (ParamIDs::chorusRate, "Chorus Rate", { 0.0f, 1.0f, 0.0f, 1.0f }, 0.3f),
        floatRow (ParamIDs::chorusDepth, "Chorus Depth", { 0.0f, 1.0f, 0.0f, 1.0f }, 0.5f),
        floatRow (ParamIDs::chorusMix, "Chorus Mix", { 0.0f, 1.0f, 0.0f, 1.0f }, 0.5f),
        switchRow (ParamIDs::phaserEnabled, "Phaser On", false),
        floatRow (ParamIDs::phaserRate, "Phaser Rate", { 0.0f, 1.0f, 0.0f, 1.0f }, 0.3f),
        floatRow (ParamIDs::phaserDepth, "Phaser Depth", { 0.0f, 1.0f, 0.0f, 1.0f }, 0.5f),
        floatRow (ParamIDs::phaserFeedback, "Phaser Feedback", { 0.0f, 1.0f, 0.0f, 1.0f }, 0.3f),
        floatRow (ParamIDs::phaserMix, "Phaser Mix", { 0.0f, 1.0f, 0.0f, 1.0f }, 0.5f),
    };
}
} // namespace

// The default is a plain value in the unit of the range, not a normalised one: 150 for Decay is
// 150 ms. The label is the unit text that goes with the value.
std::unique_ptr<juce::AudioParameterFloat> makeParameter (const juce::String& id, const juce::String& name,
                                                          juce::NormalisableRange<float> range, float defaultValue,
                                                          const juce::String& label)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 0 }, name, range, defaultValue,
                                                        juce::AudioParameterFloatAttributes().withLabel (label));
}

std::unique_ptr<juce::AudioParameterFloat> makeParameter (const juce::String& id, const juce::String& name,
                                                          juce::NormalisableRange<float> range, float defaultValue)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 0 }, name, range, defaultValue);
}

// Creates a SwitchParameter but returns it as its JUCE base class, so callers depend on
// AudioParameterBool alone.
std::unique_ptr<juce::AudioParameterBool> makeParameter (const juce::String& id, const juce::String& name,
                                                         bool defaultValue)
{
    return std::make_unique<SwitchParameter> (juce::ParameterID { id, 0 }, name, defaultValue);
}

std::unique_ptr<juce::AudioParameterInt> makeParameter (const juce::String& id, const juce::String& name,
                                                        int minimum, int maximum, int defaultValue)
{
    return std::make_unique<juce::AudioParameterInt> (juce::ParameterID { id, 0 }, name, minimum, maximum,
                                                      defaultValue);
}

// JUCE spreads the indices evenly over 0 to 1, so the number of items is part of what a normalised
// value means. With the seven delay times "1/8" is 3 / 6 = 0.5; with an eighth item it would be 3
// / 7, about 0.43.
std::unique_ptr<juce::AudioParameterChoice> makeParameter (const juce::String& id, const juce::String& name,
                                                           const juce::StringArray& items, int defaultIndex)
{
    return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 0 }, name, items, defaultIndex);
}

const std::vector<ParameterRow>& instrumentParameterRows()
{
    // Built on the first call and kept until the program ends. If several threads make that first
    // call together, one builds the table and the others wait for it.
    static const std::vector<ParameterRow> rows = buildInstrumentRows();
    return rows;
}

// Compares the identifiers one by one, case included, and stops at the first match. The pointer
// leads into the static table: it stays valid while the program runs and must not be deleted.
const ParameterRow* findParameterRow (const juce::String& id)
{
    for (const auto& row : instrumentParameterRows())
        if (row.id == id)
            return &row;
    return nullptr;
}

// Each call makes a new parameter that the caller owns, so one row can serve several processors.
// The row itself is only read.
std::unique_ptr<juce::RangedAudioParameter> createParameter (const ParameterRow& row)
{
    switch (row.kind)
    {
        case ParameterRow::Kind::floatValue:
            // Rows without a unit, such as Sustain, take the overload that leaves JUCE's default
            // attributes in place.
            if (row.label.isEmpty())
                return makeParameter (row.id, row.name, row.range, row.defaultValue);
            return makeParameter (row.id, row.name, row.range, row.defaultValue, row.label);
        case ParameterRow::Kind::switchValue:
            // The stored value is 0 or 1, so a threshold halfway between them recovers the switch
            // without comparing floats for equality.
            return makeParameter (row.id, row.name, row.defaultValue > 0.5f);
        case ParameterRow::Kind::integerValue:
            // The casts cut towards zero. That loses nothing for the whole numbers integerRow
            // stores, but a bound of -1.5 would become -1.
            return makeParameter (row.id, row.name, (int) row.range.start, (int) row.range.end, (int) row.defaultValue);
        case ParameterRow::Kind::choice:
            return makeParameter (row.id, row.name, row.choices, (int) row.defaultValue);
    }
    // Reached only with a kind outside the enumeration, as each named kind returns above. With no
    // default case in the switch, a compiler can warn when a new kind is not handled.
    return nullptr;
}
