#include "tests/support/SampleGenerator.h"

#include "tests/support/JuceAssertions.h"

namespace morva::test
{
GeneratorRun runSampleGenerator (const juce::StringArray& arguments)
{
    juce::StringArray command { MORVA_SAMPLEGEN_EXE };
    command.addArray (arguments);
    juce::ChildProcess process;
    GeneratorRun result;
    if (process.start (command))
    {
        result.output = process.readAllProcessOutput();
        // JUCE reports exit code 0 for a child that has closed its output but not yet exited.
        if (process.waitForProcessToFinish (120000))
            result.exitCode = (int) process.getExitCode();
        // The generator's own JUCE assertions fail the test that ran it.
        for (const auto& line : juce::StringArray::fromLines (result.output))
            if (isJuceAssertion (line))
                reportChildAssertion (line);
    }
    return result;
}
} // namespace morva::test
