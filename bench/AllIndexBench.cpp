// The all-index list of an 18-runner race (showAllIndices: one query per runner, its
// runs before the race date joined with their comments, newest first) against an
// index database holding a million runs, on the real embedded engine. Target: under
// 50 ms for the 18 horses.
//
// The database (MillionRuns.h) is filled once and kept in the build tree's bench cache;
// a fill's time is printed and reported as the counter fill_s (0 for the cached one).
//
//   build/bench/AllIndexBench --benchmark_repetitions=5 --benchmark_report_aggregates_only

#include "MillionRuns.h"
#include "analysis/RaceEvaluation.h"
#include "app/Settings.h"
#include "base/Progress.h"
#include "indexdb/AllIndexList.h"
#include "indexdb/DatabaseFile.h"
#include "indexdb/IndexDatabase.h"
#include "racedata/RaceHeader.h"

#include "DayGenerator.h"
#include "RecordWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace corvane;

namespace {

using bench::kRunsPerHorse;

void BM_AllIndexOf18RunnersAmongAMillionRuns(benchmark::State& state)
{
    bench::MillionRuns& f = bench::millionRuns();
    if (!f.error.isEmpty()) {
        state.SkipWithError(f.error.toUtf8().constData());
        return;
    }
    IndexDatabase db;
    IndexDatabase::ConnectOptions options;
    options.createIfMissing = false;
    if (!db.connect(f.dataFolder, DeploySettings(), options)) {
        state.SkipWithError(db.lastError().toUtf8().constData());
        return;
    }
    const AllIndexLimits limits;
    NullProgress progress;
    int listed = 0;
    for (auto _ : state) {
        const AllIndexList list = showAllIndices(f.store, f.evaluation, db, limits, progress);
        listed = 0;
        for (const AllIndexRunner& r : list.runners)
            listed += r.runs.count();
        benchmark::DoNotOptimize(list.indexColumns);
    }
    if (listed != f.evaluation.runnerCount * kRunsPerHorse)
        state.SkipWithError("the list does not hold the race horses' runs before the race date");
    state.counters["runners"] = f.evaluation.runnerCount;
    state.counters["runs_listed"] = listed;
    state.counters["stored_runs"] = f.rows;
    state.counters["fill_s"] = f.fillSeconds;
    db.disconnect();
}
BENCHMARK(BM_AllIndexOf18RunnersAmongAMillionRuns)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
