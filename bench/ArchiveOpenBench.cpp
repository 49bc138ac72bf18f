// Opening the 36-race sample archive into an empty data folder (list, extract into the
// staging folder, convert, flush, move, read the day), against the limit: the independent
// lhasa tool extracting the same archive, followed by reading the same files.
// Target: within 1.15 times the limit. Prints both times and the ratio; exits 1 when
// the target is missed.
//
// Both are measured six times, the repetitions of the two in random order, and compared
// by their medians: on a machine that others share, a change of its load then weighs on
// both alike.

#include "base/Progress.h"
#include "racedata/ArchiveLoading.h"
#include "racedata/DayFiles.h"

#include "CollectingReporter.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

using namespace corvane;

namespace {

QString sampleArchive()
{
    const QDir samples(QStringLiteral(CORVANE_SOURCE_DIR "/samples"));
    const QStringList found = samples.entryList({QStringLiteral("hb*.lzh")}, QDir::Files, QDir::Name);
    return found.isEmpty() ? QString() : samples.filePath(found.first());
}

void BM_OpenArchive(benchmark::State& state, const QString& archive)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir root;
        const QString data = root.path() + QStringLiteral("/");
        QDir().mkpath(data + QStringLiteral("Data"));
        RaceDayStore store;
        RecentFiles recent(data + QStringLiteral("History_QV.ini"));
        NullProgress progress;
        ArchiveLoader loader(store, data, recent, progress, {});
        state.ResumeTiming();
        const LoadOutcome o = loader.loadArchive(archive);
        if (!o.ok() || store.raceCount != 36)
            state.SkipWithError("the sample did not load");
        benchmark::DoNotOptimize(store.raceCount);
    }
}

void BM_LhasaThenRead(benchmark::State& state, const QString& archive, const QString& lhasa)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir root;
        const QString data = root.path() + QStringLiteral("/");
        state.ResumeTiming();
        QProcess p;
        p.setWorkingDirectory(root.path());
        p.start(lhasa, {QStringLiteral("xq"), archive});
        p.waitForFinished(60000);
        RaceDayStore store;
        readDay(store, data);
        if (store.raceCount != 36)
            state.SkipWithError("lhasa did not extract the sample");
        benchmark::DoNotOptimize(store.raceCount);
    }
}


}  // namespace

int main(int argc, char** argv)
{
    const QString archive = sampleArchive();
    const QString lhasa = QStandardPaths::findExecutable(QStringLiteral("lhasa"));
    if (archive.isEmpty() || lhasa.isEmpty()) {
        std::fprintf(stderr, "bench_archive_open: needs samples/hb*.lzh and the lhasa tool\n");
        return 2;
    }
    benchmark::RegisterBenchmark("OpenArchive", BM_OpenArchive, archive)->Unit(benchmark::kMillisecond)->Repetitions(6);
    benchmark::RegisterBenchmark("LhasaThenRead", BM_LhasaThenRead, archive, lhasa)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(6);
    // Interleaved unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (std::none_of(args.begin(), args.end(),
                     [](const char* a) { return std::strncmp(a, "--benchmark_enable_random_interleaving", 38) == 0; }))
        args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double ours = reporter.realTimeMs["OpenArchive"];
    const double limit = reporter.realTimeMs["LhasaThenRead"];
    if (ours <= 0 || limit <= 0)
        return 0;  // filtered out
    const double ratio = ours / limit;
    std::printf("open archive: %.2f ms; lhasa x + read: %.2f ms; ratio %.2f (target <= 1.15): %s\n", ours, limit, ratio,
                ratio <= 1.15 ? "met" : "MISSED");
    return ratio <= 1.15 ? 0 : 1;
}
