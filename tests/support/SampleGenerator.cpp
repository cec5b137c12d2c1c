#include "tests/support/SampleGenerator.h"

#include "tests/support/JuceAssertions.h"

namespace morva::test
{
GeneratorRun runSampleGenerator (const juce::StringArray& arguments)
{
    juce::StringArray command { MORVA_SAMPLEGEN_EXE };
    command.addArray (arguments);
    auto run = runProgram (command);
    // The generator's own JUCE assertions fail the test that ran it.
    for (const auto& line : juce::StringArray::fromLines (run.output))
        if (isJuceAssertion (line))
            reportChildAssertion (line);
    return run;
}
} // namespace morva::test
