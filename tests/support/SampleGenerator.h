#pragma once

#include "tests/support/ProgramRun.h"

namespace morva::test
{
using GeneratorRun = ProgramRun;

// Runs the project's sample-set generator with these arguments and waits for it to exit.
GeneratorRun runSampleGenerator (const juce::StringArray& arguments);
} // namespace morva::test
