#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "editor/EditorFactory.h"
#include "tests/support/JuceAssertions.h"
#include "tests/support/TestFolders.h"

namespace
{
// One JUCE initialiser (message manager, fonts) for the whole run.
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { juce.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};
} // namespace

int main (int argc, char** argv)
{
    // Whatever a test does, it never reads or writes the real home folder.
    morva::test::pointUserFoldersAtTemporaryRoot();
    morva::test::makeJuceAssertionsFail();
    // The processors under test have their editor, as in the plug-in.
    installInstrumentEditor();

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
    return RUN_ALL_TESTS();
}
