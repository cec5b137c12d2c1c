#include <gtest/gtest.h>

#include "fx/FxProcessor.h"
#include "processor/PluginProcessor.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/PluginHost.h"

// The plug-ins' parameters as a host sees them through the built bundles, when the host sets
// values between a parameter's settings, as automation curves and validators do.
namespace
{
// A hosted plug-in beside an in-process processor of the same kind, whose parameters (the same
// classes the bundle builds) tell what the plug-in makes of a value the host sends.
struct HostedPlugIn
{
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessor> model;

    // The plug-in's own parameters, in host order; the instrument's wrapper adds JUCE's bypass
    // after them, which is JUCE's and not looked at here.
    int numOwnParameters() const { return model->getParameters().size(); }
    juce::AudioProcessorParameter& hosted (int i) const { return *plugin->getParameters()[i]; }
    juce::RangedAudioParameter& own (int i) const { return *dynamic_cast<juce::RangedAudioParameter*> (model->getParameters()[i]); }

    // The normalised value the plug-in holds for a value a host sent: a switch 0 or 1, a choice
    // or the octave the value of its nearest setting, a float on its steps.
    float heldFor (int i, float sent) const { return own (i).convertTo0to1 (own (i).convertFrom0to1 (sent)); }
};

HostedPlugIn loadInstrument() { return { morva::test::loadPlugin (MORVA_VST3_BUNDLE), std::make_unique<ZLVSubforgeAudioProcessor>() }; }
HostedPlugIn loadEffect() { return { morva::test::loadPlugin (MORVA_FX_VST3_BUNDLE), std::make_unique<ZLVMorvaFxAudioProcessor>() }; }

// Runs the host's message loop until every switch and choice reads the setting it holds for what
// was `sent`, and keeps reading it; false when that takes longer than a second. Without the
// plug-in's window JUCE runs the plug-in's messages on a thread of its own (on Linux, until the
// host lends its run loop), and JUCE's host passes a value reported from there back to the
// plug-in on its next timer tick: the settings have to stay put past that.
bool settle (const HostedPlugIn& p, const std::vector<float>& sent)
{
    auto settled = [&]
    {
        for (int i = 0; i < p.numOwnParameters(); ++i)
            if (p.own (i).isDiscrete() && p.hosted (i).getValue() != p.heldFor (i, sent[(size_t) i]))
                return false;
        return true;
    };
    constexpr juce::uint32 steadyMs = 60;
    const auto start = juce::Time::getMillisecondCounter();
    auto steadySince = start;
    for (;;)
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (! settled())
            steadySince = now;
        else if (now - steadySince >= steadyMs)
            return true;
        if (now - start > 1000)
            return false;
        morva::test::runMessageLoopFor (5);
    }
}

std::vector<float> readAll (const HostedPlugIn& p)
{
    std::vector<float> values;
    for (int i = 0; i < p.numOwnParameters(); ++i)
        values.push_back (p.hosted (i).getValue());
    return values;
}

// Every parameter to a random value, often between settings, sometimes exactly 0 or 1, as
// validators fuzz them; returns what was sent.
std::vector<float> randomise (const HostedPlugIn& p, juce::Random& random)
{
    std::vector<float> sent;
    for (int i = 0; i < p.numOwnParameters(); ++i)
    {
        const auto pick = random.nextFloat();
        sent.push_back (pick < 0.15f ? 0.0f : pick < 0.3f ? 1.0f : random.nextFloat());
        p.hosted (i).setValue (sent.back());
    }
    return sent;
}
} // namespace

TEST (ParameterHost, SwitchesAndChoicesReadTheSettingTheyHoldSoonAfterAHostSetsAValueBetween)
{
    for (auto* load : { &loadInstrument, &loadEffect })
    {
        const auto p = load();
        ASSERT_NE (p.plugin, nullptr);
        SCOPED_TRACE (p.plugin->getName());
        for (const float value : { 0.784f, 0.5f, 0.49f, 0.2f, 0.93f, 0.0f })
        {
            const std::vector<float> sent ((size_t) p.numOwnParameters(), value);
            for (int i = 0; i < p.numOwnParameters(); ++i)
                p.hosted (i).setValue (value);
            ASSERT_TRUE (settle (p, sent)) << "set to " << value;

            for (int i = 0; i < p.numOwnParameters(); ++i)
            {
                if (! p.own (i).isDiscrete())
                    continue;
                const auto read = p.hosted (i).getValue();
                EXPECT_EQ (read, p.heldFor (i, value)) << p.own (i).getParameterID() << " set to " << value;
                if (p.own (i).isBoolean())
                    EXPECT_EQ (read, value >= 0.5f ? 1.0f : 0.0f) << p.own (i).getParameterID() << " set to " << value;
                // what the host shows for it is what it reads
                EXPECT_EQ (p.hosted (i).getCurrentValueAsText(), p.own (i).getText (read, 100)) << p.own (i).getParameterID();
            }
        }
    }
}

// Seeded rounds of what a validator does in shuffled order: random values, a save, other random
// values, the saved state restored. Every switch and choice then reads exactly what it read before
// the save; a float, which the host keeps as sent while the plug-in holds it on its steps, reads
// the same setting.
TEST (ParameterHost, RandomisedSetSaveRestoreRoundsReadBackWhatEveryParameterReadBeforeTheSave)
{
    juce::Random random (32);
    for (auto* load : { &loadInstrument, &loadEffect })
    {
        const auto p = load();
        ASSERT_NE (p.plugin, nullptr);
        SCOPED_TRACE (p.plugin->getName());
        for (int round = 0; round < 8; ++round)
        {
            SCOPED_TRACE ("round " + juce::String (round));
            ASSERT_TRUE (settle (p, randomise (p, random)));
            const auto beforeSave = readAll (p);
            juce::MemoryBlock state;
            p.plugin->getStateInformation (state);

            ASSERT_TRUE (settle (p, randomise (p, random)));
            p.plugin->setStateInformation (state.getData(), (int) state.getSize());
            morva::test::runMessageLoopFor (30);
            const auto restored = readAll (p);

            for (int i = 0; i < p.numOwnParameters(); ++i)
            {
                const auto& own = p.own (i);
                if (own.isDiscrete())
                {
                    EXPECT_EQ (restored[(size_t) i], beforeSave[(size_t) i]) << own.getParameterID();
                    continue;
                }
                const auto& range = own.getNormalisableRange();
                EXPECT_NEAR (own.convertFrom0to1 (restored[(size_t) i]), own.convertFrom0to1 (beforeSave[(size_t) i]),
                             1.0e-5f * (range.end - range.start))
                    << own.getParameterID();
            }
        }
    }
}
