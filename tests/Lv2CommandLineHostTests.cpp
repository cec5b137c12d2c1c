// Hosts that are not JUCE: Debian's lilv tools read the bundles the build made, as the LV2 hosts
// of a Linux desktop (which all find plug-ins through lilv) do.

#include <gtest/gtest.h>

#include "tests/support/BuiltBundles.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestFolders.h"

using namespace morva::test;

namespace
{
// Both bundles' folders on the LV2 search path, beside the system's bundles (where Debian's lv2-dev
// puts the LV2 specifications, which tell what kind of plug-in each one is).
class Lv2CommandLineHost : public ::testing::Test
{
protected:
    const ScopedEnvironmentVariable searchPath {
        "LV2_PATH", juce::File (instrumentLv2.folder).getParentDirectory().getFullPathName() + ":"
                        + juce::File (effectLv2.folder).getParentDirectory().getFullPathName() + ":/usr/lib/lv2"
    };
};

juce::StringArray linesOf (const juce::String& text)
{
    auto lines = juce::StringArray::fromLines (text.trimEnd());
    lines.trim();
    return lines;
}

// One port as lv2info lists it: its symbol and the last word of each of its types.
struct ListedPort
{
    juce::String symbol;
    juce::StringArray types;
};

std::vector<ListedPort> portsListedBy (const juce::String& info)
{
    std::vector<ListedPort> ports;
    bool inTypes = false;
    for (const auto& line : linesOf (info))
    {
        if (line.startsWith ("Port "))
            ports.push_back ({});
        else if (! ports.empty() && line.startsWith ("Symbol:"))
            ports.back().symbol = line.fromFirstOccurrenceOf (":", false, false).trim();

        if (! ports.empty() && line.startsWith ("Type:"))
            inTypes = true;
        else if (line.containsChar (':') && ! line.startsWith ("http"))
            inTypes = false;
        if (inTypes)
        {
            ports.back().types.add (line.fromLastOccurrenceOf ("#", false, false));
            ports.back().types.sort (false);
        }
    }
    return ports;
}
} // namespace

// Every line a plug-in's URI (lilv reports a broken bundle on a line of its own), ours among them.
TEST_F (Lv2CommandLineHost, Lv2lsListsBothPluginsUnderTheirUrisAndNames)
{
    const auto uris = runProgram ({ MORVA_LV2LS });
    ASSERT_EQ (uris.exitCode, 0) << uris.output;
    const auto listed = linesOf (uris.output);
    EXPECT_TRUE (listed.contains (instrumentLv2Uri) && listed.contains (effectLv2Uri)) << uris.output;
    for (const auto& line : listed)
        EXPECT_TRUE (line.startsWith ("https://") || line.startsWith ("http://") || line.startsWith ("urn:")) << line;

    const auto names = runProgram ({ MORVA_LV2LS, "--names" });
    ASSERT_EQ (names.exitCode, 0) << names.output;
    EXPECT_TRUE (linesOf (names.output).contains ("MORVA") && linesOf (names.output).contains ("MORVA FX")) << names.output;
}

// Each plug-in with its kind, its maker, its binary and X11 UI in its own bundle, and its ports: the audio
// ports, the event ports that carry MIDI, parameters and the host's transport, and the three
// control ports of JUCE's wrapper (the parameters themselves are LV2 parameters, not ports).
TEST_F (Lv2CommandLineHost, Lv2infoListsEachPluginWithItsBundleUiAndPorts)
{
    using Types = juce::StringArray;
    const std::vector<ListedPort> wrapperPorts {
        { "in", Types ("AtomPort", "InputPort") },
        { "out", Types ("AtomPort", "OutputPort") },
        { "latency", Types ("ControlPort", "OutputPort") },
        { "freeWheeling", Types ("ControlPort", "InputPort") },
        { "enabled", Types ("ControlPort", "InputPort") },
    };
    struct Case
    {
        PluginBundle bundle;
        const char* name;
        const char* pluginClass;
        const char* binary;
        std::vector<ListedPort> audioPorts;
    };
    const Case cases[] = {
        { instrumentLv2, "MORVA", "Instrument Plugin", "MORVA.lv2/MORVA.so",
          { { "audio_out_1", Types ("AudioPort", "OutputPort") }, { "audio_out_2", Types ("AudioPort", "OutputPort") } } },
        { effectLv2, "MORVA FX", "Plugin", "MORVA-FX.lv2/MORVA-FX.so",
          { { "audio_in_1", Types ("AudioPort", "InputPort") }, { "audio_in_2", Types ("AudioPort", "InputPort") },
            { "audio_out_1", Types ("AudioPort", "OutputPort") }, { "audio_out_2", Types ("AudioPort", "OutputPort") } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto info = runProgram ({ MORVA_LV2INFO, c.bundle.lv2Uri });
        ASSERT_EQ (info.exitCode, 0) << info.output;
        const auto lines = linesOf (info.output);
        EXPECT_EQ (lines[0], c.bundle.lv2Uri);
        EXPECT_TRUE (lines.contains ("Name:              " + juce::String (c.name))) << info.output;
        EXPECT_TRUE (lines.contains ("Class:             " + juce::String (c.pluginClass))) << info.output;
        EXPECT_TRUE (lines.contains ("Author:            Zalvoro")) << info.output;
        EXPECT_TRUE (lines.contains ("Binary:            file://" + juce::String (c.bundle.folder).upToLastOccurrenceOf ("/", true, false)
                                     + c.binary))
            << info.output;
        EXPECT_TRUE (lines.contains (juce::String (c.bundle.lv2Uri) + ":UI")) << info.output;
        EXPECT_TRUE (lines.contains ("Class:  http://lv2plug.in/ns/extensions/ui#X11UI")) << info.output;

        auto expected = c.audioPorts;
        expected.insert (expected.end(), wrapperPorts.begin(), wrapperPorts.end());
        const auto listed = portsListedBy (info.output);
        ASSERT_EQ (listed.size(), expected.size()) << info.output;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            auto types = expected[i].types;
            types.sort (false);
            EXPECT_EQ (listed[i].symbol, expected[i].symbol) << "port " << i;
            EXPECT_EQ (listed[i].types, types) << "port " << i;
        }
    }
}
