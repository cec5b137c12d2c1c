#include "bench/BenchSupport.h"
#include "bench/TargetSummary.h"
#include "tests/support/TestFolders.h"

#include <juce_events/juce_events.h>

namespace morva::bench
{
void registerStageBenchmarks();
void registerInstrumentBenchmarks();
void registerAllPrimitivesBenchmark();
void registerEffectVariantBenchmarks();
void registerPresetLoadingBenchmarks();
void registerMemoryBenchmarks();
void registerEditorBenchmarks();
} // namespace morva::bench

int main (int argc, char** argv)
{
    // The benchmarks never read or write the real home.
    morva::test::pointUserFoldersAtTemporaryRoot();
    juce::ScopedJuceInitialiser_GUI juce;

    // The instrument loads the first preset in name order when it starts.
    morva::bench::installPresetZones (morva::bench::firstPresetId());

    // Registered in this order so that each pair to compare runs side by side.
    morva::bench::registerStageBenchmarks();
    morva::bench::registerInstrumentBenchmarks();
    morva::bench::registerAllPrimitivesBenchmark();
    morva::bench::registerEffectVariantBenchmarks();
    morva::bench::registerPresetLoadingBenchmarks();
    morva::bench::registerMemoryBenchmarks();
    morva::bench::registerEditorBenchmarks();

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    morva::bench::TargetSummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
