#pragma once
// The console reporter of a benchmark program that also keeps each benchmark's real time
// (the median when repeated), so that main() can print figures against their references
// from the same run.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class CollectingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> realTimeMs;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median")
                continue;
            const double ns = r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMillisecond ? 1e6 : 1.0);
            realTimeMs[r.run_name.function_name] = ns / 1e6;
        }
    }
};
