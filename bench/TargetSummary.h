#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace morva::bench
{
// The console report, followed by a table that holds the run's results against the instrument's
// speed and memory targets, each ratio taken between two entries of this one run.
class TargetSummaryReporter : public benchmark::ConsoleReporter
{
public:
    TargetSummaryReporter();

    void ReportRuns (const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Result
    {
        double cpuSeconds = 0.0;
        std::map<std::string, double> counters;
    };

    const Result* find (const std::string& name) const;

    std::map<std::string, Result> results;
};
} // namespace morva::bench
