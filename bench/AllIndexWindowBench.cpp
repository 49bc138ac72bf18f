// The all-index window of an 18-runner race against an index database holding a
// million runs, from the click on "全指数表示" to the painted window: what the click
// runs (showAllIndices over the connected database, one query per runner) and the
// window filled, sized, shown and painted on the offscreen platform. The first showing
// of the process (fonts and the engine's caches cold) is timed on its own and printed;
// the benchmark then repeats the showing, the window hidden between the rounds.
//
// The database (MillionRuns.h) is filled once and kept in the build tree's bench cache.
//
//   build/bench/AllIndexWindowBench --benchmark_repetitions=5 --benchmark_report_aggregates_only

#include "MillionRuns.h"
#include "base/Progress.h"
#include "indexdb/AllIndexList.h"
#include "indexdb/IndexDatabase.h"
#include "indexdb/ui/AllIndexWindow.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace corvane;

namespace {

// What the click on "全指数表示" runs, up to the painted window.
void showAndPaint(ui::AllIndexWindow& window, IndexDatabase& db, const bench::MillionRuns& f)
{
    NullProgress progress;
    AllIndexList list = showAllIndices(f.store, f.evaluation, db, AllIndexLimits(), progress);
    window.showList(std::move(list), true, 800);
    QApplication::processEvents();
    window.repaint();
}

void BM_AllIndexWindowOf18RunnersAmongAMillionRuns(benchmark::State& state)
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
    ui::AllIndexWindow window;
    static bool first = true;
    if (first) {
        first = false;
        QElapsedTimer timer;
        timer.start();
        showAndPaint(window, db, f);
        std::fprintf(stderr, "first click to painted window: %.1f ms (%d runners, %d columns)\n",
                     timer.nsecsElapsed() / 1e6, window.list().rowCount(), window.list().indexColumns);
        window.hide();
    }
    for (auto _ : state) {
        showAndPaint(window, db, f);
        state.PauseTiming();
        window.hide();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["runners"] = window.list().rowCount();
    state.counters["columns"] = window.list().indexColumns;
    state.counters["stored_runs"] = f.rows;
    state.counters["fill_s"] = f.fillSeconds;
    db.disconnect();
}
BENCHMARK(BM_AllIndexWindowOf18RunnersAmongAMillionRuns)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
