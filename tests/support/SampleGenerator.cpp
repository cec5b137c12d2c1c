#include "tests/support/SampleGenerator.h"

namespace morva::test
{
GeneratorRun runSampleGenerator (const juce::StringArray& arguments)
{
    juce::StringArray command { MORVA_SAMPLEGEN_EXE };
    command.addArray (arguments);
    return runProgram (command);
}
} // namespace morva::test
