#pragma once

#include <juce_core/juce_core.h>

namespace morva::test
{
struct GeneratorRun
{
    int exitCode = -1;
    juce::String output;
};

// Runs the project's sample-set generator with these arguments and waits for it to exit.
GeneratorRun runSampleGenerator (const juce::StringArray& arguments);
} // namespace morva::test
