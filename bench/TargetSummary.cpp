/*
 * Checks a benchmark run against fixed speed and memory targets once the normal console report is
 * out. ReportRuns passes each batch to the console and stores CPU seconds and counters by entry
 * name in the results map; Finalize looks entries up there and prints the comparisons, so it has
 * to follow the last batch. A row whose entries were not run is left out.
 */
#include "bench/TargetSummary.h"

#include <cstdio>
#include <unistd.h>

namespace morva::bench
{
// Colours only on a terminal, so a report piped into a file stays plain text.
TargetSummaryReporter::TargetSummaryReporter()
    : ConsoleReporter (isatty (fileno (stdout)) ? OO_ColorTabular : OO_Tabular)
{
}

void TargetSummaryReporter::ReportRuns (const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns (runs);

    for (const auto& run : runs)
    {
        // With repetitions the median stands for the entry; otherwise its one run does.
        const bool isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        // Mean, standard deviation and other aggregates share the median's run name, so they must
        // not reach the map.
        if (run.error_occurred || (run.run_type == Run::RT_Aggregate && ! isMedian))
            continue;

        auto name = run.run_name.str();
        Result result;
        // The adjusted time is per iteration in the entry's own unit; dividing by units per second
        // turns 5 ms into 0.005 s, so entries with different units can be compared.
        result.cpuSeconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier (run.time_unit);
        for (const auto& [key, counter] : run.counters)
            result.counters[key] = counter.value;

        // The first repetition fills the slot, later ones are ignored, and a median overwrites
        // what is there.
        if (isMedian || results.count (name) == 0)
            results[name] = result;
    }
}

const TargetSummaryReporter::Result* TargetSummaryReporter::find (const std::string& name) const
{
    const auto found = results.find (name);
    return found != results.end() ? &found->second : nullptr;
}

void TargetSummaryReporter::Finalize()
{
    ConsoleReporter::Finalize();

    std::printf ("\nTargets (48 kHz / 128 unless named)\n");
    const auto line = [] (const char* what, double value, const char* relation, double target)
    {
        // The first character picks the direction: 52 against ">=" 50 is met, 1.6 against "<=" 1.5
        // is missed.
        const bool met = relation[0] == '>' ? value >= target : value <= target;
        std::printf ("  %-46s %10.2f  %s %-6g %s\n", what, value, relation, target, met ? "met" : "MISSED");
    };

    // These keys must match the registered names exactly, arguments included; otherwise the
    // pointer is null and the row disappears without a message.
    const auto* allEffects = find ("Instrument/AllEffects/rate:48000/block:128");
    const auto* primitives = find ("Primitives/AllStages/rate:48000/block:128");
    const auto* idle = find ("Instrument/Idle/rate:48000/block:128");
    const auto* held = find ("Instrument/HeldNote/rate:48000/block:128");
    const auto* load = find ("PresetLoading/Processor");
    const auto* decode = find ("PresetLoading/BareFlacDecode");
    const auto* memory = find ("Memory/InstrumentAt48k/block:512/iterations:1");

    if (allEffects != nullptr)
        line ("all effects: times real time", allEffects->counters.at ("xRealTime"), ">=", 50.0);
    if (allEffects != nullptr && primitives != nullptr)
        line ("all effects: cost / bare primitives", allEffects->cpuSeconds / primitives->cpuSeconds, "<=", 1.5);
    if (idle != nullptr)
        line ("idle: times real time", idle->counters.at ("xRealTime"), ">=", 200.0);
    if (held != nullptr)
        std::printf ("  %-46s %10.2f\n", "held note: times real time", held->counters.at ("xRealTime"));
    if (load != nullptr && decode != nullptr)
        line ("preset loading / bare FLAC decode", load->cpuSeconds / decode->cpuSeconds, "<=", 1.2);
    if (memory != nullptr)
        line ("one instance, MB, zone samples apart", memory->counters.at ("instanceMB"), "<", 16.0);

    // The editors at 150 %: time on the message thread.
    struct EditorTarget
    {
        const char* kind;
        const char* unit;
        double perSecond, target;
    };
    // Seconds times perSecond gives the printed unit: 0.00015 s * 1.0e6 is 150 us, under the limit
    // of 200.
    const EditorTarget editorTargets[] = { { "/WholeRepaint/", "ms", 1.0e3, 16.0 },
                                           { "/TimerRepaint/", "ms", 1.0e3, 2.0 },
                                           { "/TimerTick", "us", 1.0e6, 200.0 },
                                           { "/Open", "ms", 1.0e3, 100.0 } };
    for (const auto& [name, result] : results)
        if (name.rfind ("Editor/", 0) == 0)
            for (const auto& target : editorTargets)
                if (name.find (target.kind) != std::string::npos)
                    line ((name.substr (7) + ", " + target.unit).c_str(), result.cpuSeconds * target.perSecond, "<",
                          target.target);
}
} // namespace morva::bench
