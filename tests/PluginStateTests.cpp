/*
 * Saves a processor's state to a memory block, passes that block on intact or altered, restores it
 * into another processor and checks what arrives. The helpers convert between processor, block and
 * XML, so a test can damage one attribute and still hand over a block with a valid header. The
 * fixture writes the presets' sound files before a test body builds its first processor, because a
 * new processor starts without a preset when it finds no files. The tests also share the global
 * darkModeEnabled flag, which a restore can switch on, so tests that restore a dark state set it
 * back to false.
 */
#include <gtest/gtest.h>

#include "processor/DarkMode.h"
#include "processor/ParamIDs.h"
#include "processor/PlatformFolders.h"
#include "processor/PluginProcessor.h"
#include "processor/StateAttributes.h"
#include "tests/fuzz/RestoredStateChecks.h"
#include "tests/support/ZoneFiles.h"

#include <cmath>
#include <functional>

namespace
{
const juce::String firstPresetId = "ps_edb789b1";   // first in name order: the start-up preset
const juce::String otherPresetId = "ps_5aab4e85";

juce::MemoryBlock saveState (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Gives null when the block has no readable header or its text does not parse, which is why
// several tests assert the result before using it.
std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

// The inverse of xmlOf. It writes a new header around the edited tree, so a test of a damaged
// attribute does not fail on the header instead.
juce::MemoryBlock blockOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

void restore (juce::AudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// Reads the value in the parameter's own unit, for example hertz for the cutoff, whereas
// getValue() on a parameter gives the normalised 0 .. 1 value.
float plainValue (ZLVSubforgeAudioProcessor& processor, const juce::String& id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}

// Copies the atomic slots one by one into a plain array that can be compared as a whole.
std::array<int, 6> orderOf (const ZLVSubforgeAudioProcessor& processor)
{
    std::array<int, 6> order {};
    for (size_t slot = 0; slot < order.size(); ++slot)
        order[slot] = processor.fxOrder[slot].load();
    return order;
}

StateAttributes::CustomCurve curveOf (const ZLVSubforgeAudioProcessor& processor)
{
    StateAttributes::CustomCurve curve {};
    for (size_t i = 0; i < curve.size(); ++i)
        curve[i] = processor.sidechainDucker.getCurveValue ((int) i);
    return curve;
}

// Every parameter moved off its default: normalised values spread over 0.05 .. 0.95, switches
// flipped.
void moveParametersOffDefaults (juce::AudioProcessor& processor)
{
    const auto& parameters = processor.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = parameters[i];
        // The step of 7 modulo 19 gives neighbouring parameters different values, so a value
        // restored to the wrong parameter shows up. Parameter 0 gets 0.05, parameter 1 gets 0.05 +
        // 0.9 * 7 / 18 = 0.4 and parameter 8 gets 0.95. The pattern repeats after 19 parameters.
        const auto value = parameter->isBoolean() ? 1.0f - parameter->getDefaultValue()
                                                  : 0.05f + 0.9f * (float) ((i * 7) % 19) / 18.0f;
        parameter->setValueNotifyingHost (value);
    }
}

// The UI state, order, cards, points and curve, each away from its default.
void moveUiStateOffDefaults (ZLVSubforgeAudioProcessor& processor)
{
    processor.uiScale = 0.95625f;
    processor.uiDarkMode = true;
    processor.uiTooltipsEnabled = false;
    processor.keepParamsOnPresetChange = true;
    processor.sidechainPointsMode = true;
    // Moves only the heights, from 0.02 for the first point to 0.72 for the eighth. The x
    // positions stay as they are, because a restore refuses a list whose x values decrease or do
    // not start at 0.
    for (size_t i = 0; i < processor.sidechainControlPoints.size(); ++i)
        processor.sidechainControlPoints[i].y = 0.1f * (float) i + 0.02f;
    const int order[] = { 5, 4, 3, 2, 1, 0 };
    for (size_t slot = 0; slot < 6; ++slot)
        processor.fxOrder[slot].store (order[slot]);
    processor.fxCardPresent = { false, true, false, true, true, false };
    // As 37 and 128 share no factor, the 128 entries take 128 different values between 0 and 1. A
    // shifted or swapped entry therefore cannot pass unnoticed.
    for (int i = 0; i < SidechainDucker::curveSize; ++i)
        processor.sidechainDucker.setCurveValue (i, (float) ((i * 37) % 128) / 127.0f);
}

// Installs small zone files for two presets into the folder the processor reads (below the test
// run's temporary XDG_DATA_HOME) and removes them afterwards.
class PluginStateTest : public ::testing::Test
{
protected:
    // Both presets have to be on disk before the test body runs, since a processor looks for its
    // start-up preset while it is being constructed.
    PluginStateTest()
    {
        installPreset (firstPresetId);
        installPreset (otherPresetId);
    }

    // Deletes the folder two levels above the presets folder with everything in it, so the data
    // home has to be the run's temporary one whenever these tests run.
    ~PluginStateTest() override { presetsFolder().getParentDirectory().getParentDirectory().deleteRecursively(); }

    // Takes the first candidate, the one below the data home, whether or not it exists yet.
    // installPreset can therefore use it to create the folder.
    static juce::File presetsFolder() { return PlatformFolders::getPresetsFolderCandidates().getFirst(); }

    // A failed assertion leaves only this helper, so the constructor still goes on to the next
    // preset. The assertions also require the function to return void.
    static void installPreset (const juce::String& id)
    {
        const PresetLibrary library;
        const auto* entry = library.findById (id);
        ASSERT_NE (entry, nullptr);
        ASSERT_TRUE (presetsFolder().createDirectory());
        // An entry may leave some of its four file names empty, and those are passed over.
        for (const auto& file : { entry->c4File, entry->mainFile, entry->c6File, entry->c7File })
            if (file.isNotEmpty())
                ASSERT_TRUE (morva::test::writeFlacZone (presetsFolder().getChildFile (file), 1, 512, 44100.0, 0.25f));
    }
};
} // namespace

TEST_F (PluginStateTest, SaveThenRestoreOnAFreshInstanceReproducesEverything)
{
    ZLVSubforgeAudioProcessor saved;
    ASSERT_TRUE (saved.loadPreset (otherPresetId, false));
    // Looping is switched on after the preset is loaded, so that it applies to the zones of the
    // preset being saved.
    saved.zoneSet.newest().setLooping (true);
    moveParametersOffDefaults (saved);
    moveUiStateOffDefaults (saved);
    const auto block = saveState (saved);

    const auto xml = xmlOf (block);
    ASSERT_NE (xml, nullptr);
    const auto points = juce::StringArray::fromTokens (xml->getStringAttribute ("sidechainControlPoints"), ",", "");
    // Eight points are written as x,y pairs, which makes sixteen numbers. Index 0 is the x of the
    // first point and index 14 the x of the eighth.
    ASSERT_EQ (points.size(), 16);
    EXPECT_EQ (points[0], "0.00000");
    EXPECT_EQ (points[14], "0.99219");
    const auto curveTexts = juce::StringArray::fromTokens (xml->getStringAttribute ("sidechainCustomCurve"), ",", "");
    ASSERT_EQ (curveTexts.size(), 128);
    // Entry 1 of the curve was set to (1 * 37) % 128 = 37 over 127, and the text carries four
    // decimals: 0.2913.
    EXPECT_EQ (curveTexts[1], juce::String ((float) 37 / 127.0f, 4));
    EXPECT_EQ (xml->getStringAttribute ("fxOrder"), "5,4,3,2,1,0");
    EXPECT_EQ (xml->getStringAttribute ("fxCardPresent"), "0,1,0,1,1,0");
    EXPECT_EQ (xml->getStringAttribute ("presetId"), otherPresetId);
    EXPECT_EQ (xml->getStringAttribute ("sampleLoop"), "1");

    // Cleared first, so that the flag being true later can only come from the restore.
    darkModeEnabled = false;
    ZLVSubforgeAudioProcessor restored;
    // The new instance starts on the other preset, which makes the change of id below a real
    // result of the restore.
    ASSERT_EQ (restored.currentPresetId, firstPresetId);
    restore (restored, block);

    for (int i = 0; i < saved.getParameters().size(); ++i)
        EXPECT_EQ (restored.getParameters()[i]->getValue(), saved.getParameters()[i]->getValue())
            << saved.getParameters()[i]->getName (100);
    EXPECT_EQ (restored.currentPresetId, otherPresetId);
    // Zones without samples are expected not to loop, so the flag is compared with hasSamples()
    // and not simply with true.
    for (const auto& zone : restored.zoneSet.newest().zones)
        EXPECT_EQ (zone.isLooping(), zone.hasSamples());
    EXPECT_EQ (restored.uiScale, 0.95625f);
    EXPECT_TRUE (restored.uiDarkMode);
    EXPECT_TRUE (darkModeEnabled.load());
    EXPECT_FALSE (restored.uiTooltipsEnabled);
    EXPECT_TRUE (restored.keepParamsOnPresetChange);
    EXPECT_TRUE (restored.sidechainPointsMode);
    for (size_t i = 0; i < 8; ++i)
    {
        // The text holds five decimals, so rounding may move a coordinate by up to half of the
        // last one, 0.000005. The curve below has four decimals and gets 0.00005.
        EXPECT_NEAR (restored.sidechainControlPoints[i].x, saved.sidechainControlPoints[i].x, 0.000005f) << i;
        EXPECT_NEAR (restored.sidechainControlPoints[i].y, saved.sidechainControlPoints[i].y, 0.000005f) << i;
    }
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ (orderOf (restored), (std::array<int, 6> { 5, 4, 3, 2, 1, 0 }));
    EXPECT_EQ (restored.fxCardPresent, saved.fxCardPresent);
    const auto savedCurve = curveOf (saved);
    const auto restoredCurve = curveOf (restored);
    for (size_t i = 0; i < savedCurve.size(); ++i)
        EXPECT_NEAR (restoredCurve[i], savedCurve[i], 0.00005f) << i;

    // What a restore gives, a save writes back unchanged.
    EXPECT_EQ (xmlOf (saveState (restored))->toString(), xml->toString());
    darkModeEnabled = false;
}

// Each row damages one attribute of a good save and checks the fallback for that attribute. There
// are two kinds of fallback: order, cards, flags and scale take a computed or default value, while
// the points and the curve keep what the target already held.
TEST_F (PluginStateTest, EachDamagedAttributeFallsBackOnItsOwn)
{
    using Xml = juce::XmlElement;
    using Processor = ZLVSubforgeAudioProcessor;
    const std::array<int, 6> defaultOrder { 3, 0, 1, 2, 4, 5 };
    // The returned function holds its own copies of the name and the value, because it runs long
    // after this call has ended.
    const auto setAttribute = [] (const char* name, const juce::String& value) { return [=] (Xml& xml) { xml.setAttribute (name, value); }; };
    const auto removeAttribute = [] (const char* name) { return [=] (Xml& xml) { xml.removeAttribute (name); }; };
    const auto orderIs = [] (std::array<int, 6> expected) { return [=] (Processor& p) { EXPECT_EQ (orderOf (p), expected); }; };
    const auto scaleIs = [] (float expected) { return [=] (Processor& p) { EXPECT_EQ (p.uiScale, expected); }; };
    // The processor restored into holds its own points and curve; an invalid list keeps them.
    const auto pointsUnchanged = [] (Processor& p) { EXPECT_FLOAT_EQ (p.sidechainControlPoints[3].y, 0.77f); };
    const auto curveUnchanged = [] (Processor& p) { EXPECT_FLOAT_EQ (p.sidechainDucker.getCurveValue (5), 0.33f); };
    // The saved block has every effect switched off but its card list names four effects.
    const auto cardsFromSwitches = [] (Processor& p) {
        EXPECT_EQ (p.fxCardPresent, (std::array<bool, 6> { false, false, false, false, false, false }));
    };
    // Pairs every x with the same height, so that eight x values make the sixteen numbers of a
    // full list and only the x values can make it invalid.
    const auto pointList = [] (std::initializer_list<const char*> xs) {
        juce::StringArray tokens;
        for (auto* x : xs)
            tokens.addArray ({ juce::String (x), "0.50000" });
        return tokens.joinIntoString (",");
    };
    // Puts the special text at index 7 and 0.5 everywhere else, so one bad entry sits among good
    // ones.
    const auto curveList = [] (int count, const char* special) {
        juce::StringArray tokens;
        for (int i = 0; i < count; ++i)
            tokens.add (i == 7 ? juce::String (special) : "0.5000");
        return tokens.joinIntoString (",");
    };
    // The fourth x, 0.5, lies below the third, 0.6.
    const auto decreasingPoints = pointList ({ "0", "0.1", "0.6", "0.5", "0.7", "0.8", "0.9", "0.99219" });
    const auto shiftedPoints = pointList ({ "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.99219" });
    // Cutting at the last comma removes the eighth point's height and leaves an x without its
    // partner.
    const auto fifteenNumbers = pointList ({ "0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.99219" }).upToLastOccurrenceOf (",", false, false);
    // 1e-1 equals 0.1 and would be in order here, so only the notation can be the reason for
    // refusing the list.
    const auto exponentPoints = pointList ({ "0", "1e-1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.99219" });
    const auto shortCurve = curveList (127, "0.5000");
    const auto wordInCurve = curveList (128, "abc");
    // Unlike a word, a number above 1 does not cost the whole curve: entry 7 is expected to be
    // limited to 1 while entry 8 keeps its 0.5.
    const auto loudCurve = curveList (128, "1.5");

    struct Case
    {
        const char* what;
        std::function<void (Xml&)> damage;
        std::function<void (Processor&)> check;
    };
    // An order counts only when it names each of the effects 0 to 5 exactly once in plain digits,
    // so even "-0" is refused, yet an empty slot beside valid ones reads as 0. A scale that is a
    // finite positive number is limited to the range 0.478125 .. 0.95625: 0.01 becomes 0.478125
    // and 1e300 becomes 0.95625. Text, negative, infinite or unreadable scales give 0.6375. The
    // last two rows check that the limits themselves, written as doubles, come back as exactly the
    // same floats.
    const Case cases[] = {
        { "order with a repeat", setAttribute ("fxOrder", "0,1,2,3,4,4"), orderIs (defaultOrder) },
        { "order of five", setAttribute ("fxOrder", "0,1,2,3,4"), orderIs (defaultOrder) },
        { "order past the last effect", setAttribute ("fxOrder", "0,1,2,3,4,6"), orderIs (defaultOrder) },
        { "order with a sign", setAttribute ("fxOrder", "-0,1,2,3,4,5"), orderIs (defaultOrder) },
        { "order of huge numbers", setAttribute ("fxOrder", "99999999999999999999,1,2,3,4,5"), orderIs (defaultOrder) },
        { "empty order", setAttribute ("fxOrder", ""), orderIs (defaultOrder) },
        { "no order", removeAttribute ("fxOrder"), orderIs (defaultOrder) },
        { "empty first slot reads 0", setAttribute ("fxOrder", ",1,2,3,4,5"), orderIs ({ 0, 1, 2, 3, 4, 5 }) },
        { "card list with a word", setAttribute ("fxCardPresent", "1,1,1,1,1,x"), cardsFromSwitches },
        { "card list of five", setAttribute ("fxCardPresent", "1,1,1,1,1"), cardsFromSwitches },
        { "card list with spaces", setAttribute ("fxCardPresent", "1, 1,1,1,1,1"), cardsFromSwitches },
        { "no card list", removeAttribute ("fxCardPresent"), cardsFromSwitches },
        { "points with a decreasing x", setAttribute ("sidechainControlPoints", decreasingPoints), pointsUnchanged },
        { "points starting at 0.1", setAttribute ("sidechainControlPoints", shiftedPoints), pointsUnchanged },
        { "fifteen point numbers", setAttribute ("sidechainControlPoints", fifteenNumbers), pointsUnchanged },
        { "point in exponent notation", setAttribute ("sidechainControlPoints", exponentPoints), pointsUnchanged },
        { "no points", removeAttribute ("sidechainControlPoints"), pointsUnchanged },
        { "curve of 127 values", setAttribute ("sidechainCustomCurve", shortCurve), curveUnchanged },
        { "curve holding a word", setAttribute ("sidechainCustomCurve", wordInCurve), curveUnchanged },
        { "no curve", removeAttribute ("sidechainCustomCurve"), curveUnchanged },
        { "curve value above 1", setAttribute ("sidechainCustomCurve", loudCurve),
          [] (Processor& p) { EXPECT_EQ (p.sidechainDucker.getCurveValue (7), 1.0f); EXPECT_EQ (p.sidechainDucker.getCurveValue (8), 0.5f); } },
        { "no tooltip flag", removeAttribute ("uiTooltipsEnabled"), [] (Processor& p) { EXPECT_TRUE (p.uiTooltipsEnabled); } },
        { "no dark flag", removeAttribute ("uiDarkMode"), [] (Processor& p) { EXPECT_FALSE (p.uiDarkMode); } },
        { "no scale", removeAttribute ("uiScale"), scaleIs (0.6375f) },
        { "scale not a number", setAttribute ("uiScale", "nan"), scaleIs (0.6375f) },
        { "infinite scale", setAttribute ("uiScale", "inf"), scaleIs (0.6375f) },
        { "negative scale", setAttribute ("uiScale", "-1"), scaleIs (0.6375f) },
        { "scale of text", setAttribute ("uiScale", "large"), scaleIs (0.6375f) },
        { "huge scale", setAttribute ("uiScale", "1e300"), scaleIs (0.95625f) },
        { "scale with an exponent too long to read", setAttribute ("uiScale", "1e+0099999999999"), scaleIs (0.6375f) },
        { "tiny scale", setAttribute ("uiScale", "0.01"), scaleIs (0.478125f) },
        // The sizes as saved: each float widened to double.
        { "150 % as saved", setAttribute ("uiScale", juce::String ((double) 0.95625f)), scaleIs (0.95625f) },
        { "75 % as saved", setAttribute ("uiScale", juce::String ((double) 0.478125f)), scaleIs (0.478125f) },
    };

    // The saved block: every effect switched off, four cards listed, dark theme, tooltips off.
    ZLVSubforgeAudioProcessor source;
    // With every switch off, a card list derived from the switches is all false, which cannot be
    // confused with the four cards in the saved list.
    for (int type = 0; type < 6; ++type)
        source.apvts.getParameter (enabledParameterIdForFxType ((ZLVSubforgeAudioProcessor::FxType) type))->setValueNotifyingHost (0.0f);
    // The theme, tooltips and scale are saved with values other than their expected fallbacks, so
    // a row passes only if the fallback was really taken.
    source.uiDarkMode = true;
    source.uiTooltipsEnabled = false;
    source.uiScale = 0.796875f;
    const auto savedXml = xmlOf (saveState (source));
    ASSERT_NE (savedXml, nullptr);

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.what);
        ZLVSubforgeAudioProcessor target;
        // Marker values that the saved block does not contain. Finding them after the restore
        // proves that an invalid list left the target's own points or curve alone.
        target.sidechainControlPoints[3].y = 0.77f;
        target.sidechainDucker.setCurveValue (5, 0.33f);
        // Swaps the first and last effect of the default order, giving 5,0,1,2,4,3. An invalid
        // order then has to bring the default back and cannot pass by changing nothing.
        target.fxOrder[0].store (5);
        target.fxOrder[5].store (3);

        // Works on a copy, so the damage of one row does not reach the next.
        auto damaged = std::make_unique<juce::XmlElement> (*savedXml);
        testCase.damage (*damaged);
        restore (target, blockOf (*damaged));
        testCase.check (target);
    }
    darkModeEnabled = false;
}

TEST_F (PluginStateTest, UnreadableBlocksChangeNothingAtAll)
{
    ZLVSubforgeAudioProcessor source;
    moveParametersOffDefaults (source);
    moveUiStateOffDefaults (source);
    const auto good = saveState (source);

    // A block begins with a four-byte magic and a four-byte length. This overwrites both in a copy
    // of a good save and leaves the text after them intact, so the header alone decides the
    // outcome.
    const auto withHeader = [&good] (juce::uint32 magic, juce::int32 length) {
        juce::MemoryBlock block (good);
        block.copyFrom (&magic, 0, 4);
        block.copyFrom (&length, 4, 4);
        return block;
    };
    // The header is well formed here: the magic is followed by the length 0x10, which is the 16
    // characters of "<PARAMETERS oops". Only the XML itself is broken. The row below leaves out
    // the array's closing null, so the block has 4 + 4 + 16 = 24 bytes.
    const char notXml[] = "VC2!\x10\0\0\0<PARAMETERS oops";
    struct Case { const char* what; juce::MemoryBlock block; };
    const Case cases[] = {
        { "eight bytes", juce::MemoryBlock (good.getData(), 8) },
        { "empty", juce::MemoryBlock() },
        { "another magic", withHeader (0x21324357, (juce::int32) good.getSize() - 8) },
        { "length 0", withHeader (0x21324356, 0) },
        { "negative length", withHeader (0x21324356, -5) },
        { "text that does not parse", juce::MemoryBlock (notXml, sizeof (notXml) - 1) },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.what);
        ZLVSubforgeAudioProcessor target;
        // Moves the target away from its defaults, since a restore that wrongly reset it would
        // otherwise look the same as one that did nothing.
        target.uiScale = 0.796875f;
        target.uiTooltipsEnabled = false;
        target.fxCardPresent = { false, false, false, false, false, true };
        const auto before = saveState (target);
        restore (target, testCase.block);
        // Compares the two saves byte for byte, which covers everything a save writes.
        EXPECT_EQ (saveState (target), before);
    }
    ZLVSubforgeAudioProcessor target;
    const auto before = saveState (target);
    // A null pointer together with a size of 100: the size alone must not lead to a read.
    target.setStateInformation (nullptr, 100);
    EXPECT_EQ (saveState (target), before);
}

// The root tag is matched without regard to case, and a foreign tag blocks the parameters while
// the attributes on the root are still read.
TEST_F (PluginStateTest, RootTagDecidesOnTheParametersOnly)
{
    ZLVSubforgeAudioProcessor source;
    source.apvts.getParameter (ParamIDs::delayMix)->setValueNotifyingHost (0.75f);
    source.uiScale = 0.478125f;
    auto xml = xmlOf (saveState (source));

    xml->setTagName ("parameters");
    ZLVSubforgeAudioProcessor lowerCase;
    restore (lowerCase, blockOf (*xml));
    EXPECT_FLOAT_EQ (plainValue (lowerCase, ParamIDs::delayMix), 0.75f);

    xml->setTagName ("SOMETHING_ELSE");
    ZLVSubforgeAudioProcessor otherTag;
    restore (otherTag, blockOf (*xml));
    // The saved 0.75 was not taken over, yet the scale from the same block was.
    EXPECT_FLOAT_EQ (plainValue (otherTag, ParamIDs::delayMix), 0.0f);
    EXPECT_EQ (otherTag.uiScale, 0.478125f);
}

// The source is moved off its defaults first, so a damaged parameter that ends on its default got
// there through the fallback.
TEST_F (PluginStateTest, ParameterValuesThatAreNotFiniteTakeTheirDefaults)
{
    ZLVSubforgeAudioProcessor source;
    moveParametersOffDefaults (source);
    auto xml = xmlOf (saveState (source));
    // 1e300 is finite as a double but too large for a float, so it belongs with the infinite
    // values.
    const std::pair<const char*, const char*> damaged[] = {
        { "filterCutoff", "nan" }, { "delayFeedback", "inf" }, { "reverbMix", "-inf" }, { "chorusRate", "1e300" },
        // an exponent too long for JUCE's number reading, which overflows on it
        { "reverbSize", "1e-99999999999" },
    };
    // Parameters are children of the root with an id and a value attribute. Only the value text is
    // replaced, so the id still leads to the right parameter.
    for (auto* child : xml->getChildIterator())
        for (const auto& [id, text] : damaged)
            if (child->getStringAttribute ("id") == id)
                child->setAttribute ("value", text);

    ZLVSubforgeAudioProcessor target;
    restore (target, blockOf (*xml));
    for (const auto& [id, text] : damaged)
    {
        auto* parameter = target.apvts.getParameter (id);
        EXPECT_EQ (parameter->getValue(), parameter->getDefaultValue()) << id << " = " << text;
    }
    // Goes through the whole parameter list, so a bad value that ended up in some other parameter
    // would be found too.
    for (auto* parameter : target.getParameters())
        EXPECT_TRUE (std::isfinite (parameter->getValue()));
    // The intact values around them are restored as saved.
    EXPECT_EQ (target.apvts.getParameter (ParamIDs::filterResonance)->getValue(),
               source.apvts.getParameter (ParamIDs::filterResonance)->getValue());
}

// An old block carries a "shapeAmount" entry that is turned into a cutoff frequency. The saved
// state also holds a cutoff, set to 0.9 so that it differs from the expected results, and the old
// entry has to win over it.
TEST_F (PluginStateTest, LegacyShapeAmountBecomesTheFilterCutoff)
{
    ZLVSubforgeAudioProcessor source;
    source.apvts.getParameter (ParamIDs::filterCutoff)->setValueNotifyingHost (0.9f);
    const auto saved = xmlOf (saveState (source));

    struct Case { const char* what; const char* tag; std::optional<const char*> value; float expectedHz; };
    // A missing value means the attribute is not written at all, and the amount is then read as
    // 0.5. A negative frequency marks the row that expects the cutoff's default.
    const Case cases[] = {
        { "0.5", "PARAM", "0.5", 2002.0f },
        { "lower-case tag", "param", "0.5", 2002.0f },
        { "no value reads 0.5", "PARAM", std::nullopt, 2002.0f },
        { "0", "PARAM", "0", 20.0f },
        { "not a number: the cutoff's default", "PARAM", "nan", -1.0f },
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.what);
        auto xml = std::make_unique<juce::XmlElement> (*saved);
        // The old entry is appended after the saved parameters, so the block contains both it and
        // the regular cutoff.
        auto* legacy = xml->createNewChildElement (testCase.tag);
        legacy->setAttribute ("id", "shapeAmount");
        if (testCase.value.has_value())
            legacy->setAttribute ("value", *testCase.value);

        ZLVSubforgeAudioProcessor target;
        restore (target, blockOf (*xml));
        auto* cutoff = target.apvts.getParameter (ParamIDs::filterCutoff);
        // The default is stored normalised and has to be converted to hertz before it can be
        // compared with the plain value.
        const auto expected = testCase.expectedHz >= 0.0f ? testCase.expectedHz
                                                          : cutoff->convertFrom0to1 (cutoff->getDefaultValue());
        EXPECT_NEAR (plainValue (target, ParamIDs::filterCutoff), expected, 0.5f);
    }
}

TEST_F (PluginStateTest, PresetComesFromTheIdOrStaysAsItWas)
{
    ZLVSubforgeAudioProcessor source;
    auto xml = xmlOf (saveState (source));
    ASSERT_EQ (xml->getStringAttribute ("presetId"), firstPresetId);

    // A legacy sample path loads nothing: every built-in preset shares the name C5.wav.
    xml->removeAttribute ("presetId");
    xml->setAttribute ("samplePath", "C:\\Samples\\C5.wav");
    ZLVSubforgeAudioProcessor legacy;
    // Loads the preset that is not the start-up one, so that keeping it differs from falling back
    // to the first.
    ASSERT_TRUE (legacy.loadPreset (otherPresetId, false));
    restore (legacy, blockOf (*xml));
    EXPECT_EQ (legacy.currentPresetId, otherPresetId);

    // Saved with no preset loaded: no id is written, and restoring keeps the current preset.
    presetsFolder().getParentDirectory().getParentDirectory().deleteRecursively();
    // Built while no preset files exist, so it has no current preset and its save has no id to
    // write.
    ZLVSubforgeAudioProcessor empty;
    ASSERT_TRUE (empty.currentPresetId.isEmpty());
    const auto emptyXml = xmlOf (saveState (empty));
    EXPECT_FALSE (emptyXml->hasAttribute ("presetId"));
    // The files have to be back before the next processor is constructed, otherwise it would have
    // no preset to keep.
    installPreset (firstPresetId);
    ZLVSubforgeAudioProcessor loaded;
    restore (loaded, blockOf (*emptyXml));
    EXPECT_EQ (loaded.currentPresetId, firstPresetId);
}

// The preset that sounds and the id that is saved may differ. An id that cannot be loaded is
// remembered and written back until loadPreset succeeds with another one.
TEST_F (PluginStateTest, PresetThatDoesNotLoadHereIsKeptForTheNextSave)
{
    ZLVSubforgeAudioProcessor source;
    ASSERT_TRUE (source.loadPreset (otherPresetId, false));
    const auto block = saveState (source);

    // On a machine without that preset's files the first preset keeps sounding ...
    presetsFolder().getChildFile (PresetLibrary().findById (otherPresetId)->mainFile).deleteFile();
    ZLVSubforgeAudioProcessor elsewhere;
    restore (elsewhere, block);
    EXPECT_EQ (elsewhere.currentPresetId, firstPresetId);
    // ... but the project keeps its choice through a save.
    EXPECT_EQ (xmlOf (saveState (elsewhere))->getStringAttribute ("presetId"), otherPresetId);

    // The same for an id this build does not know.
    auto unknown = xmlOf (block);
    // An id missing from the library takes a different path from a known preset without files, but
    // has to survive the save in the same way.
    unknown->setAttribute ("presetId", "ps_00000000");
    ZLVSubforgeAudioProcessor newer;
    restore (newer, blockOf (*unknown));
    EXPECT_EQ (xmlOf (saveState (newer))->getStringAttribute ("presetId"), "ps_00000000");

    // Once the user picks a preset, that one is saved.
    ASSERT_TRUE (elsewhere.loadPreset (firstPresetId, false));
    // The successful load replaces the remembered id, so the save no longer names the preset that
    // was missing.
    EXPECT_EQ (xmlOf (saveState (elsewhere))->getStringAttribute ("presetId"), firstPresetId);
}

TEST_F (PluginStateTest, FuzzSeedCorpusRestoresWithoutFaults)
{
    // The seed blocks of the state fuzzer: real saves, an older version's block and damaged ones.
    const auto seeds = juce::File (MORVA_TEST_CORPUS_DIR).getChildFile ("state").findChildFiles (juce::File::findFiles, false, "*.state");
    // Without this, a wrong corpus path would leave the loop with nothing to do and the test would
    // pass.
    ASSERT_FALSE (seeds.isEmpty());
    for (const auto& seed : seeds)
    {
        SCOPED_TRACE (seed.getFileName());
        juce::MemoryBlock block;
        ASSERT_TRUE (seed.loadFileAsData (block));
        // A new processor for each seed, so a fault belongs to the seed named in the trace and not
        // to one restored earlier.
        ZLVSubforgeAudioProcessor processor;
        restore (processor, block);
        // findRestoredStateFault describes what it finds as text, and an empty string means it
        // found nothing.
        EXPECT_EQ (morva::test::findRestoredStateFault (processor), juce::String());
    }
    darkModeEnabled = false;
}
