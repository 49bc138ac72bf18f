// The bulk exports of a whole race day: the bundled 36-race sample day
// (samples/hb261129.lzh with its comment archive, opened by the archive loader into a
// temporary data folder) written by every bulk export through the export functions
// over a StoreRaceSource, as the program runs them: the source evaluates each race of
// the day once and keeps it, each export composes its file from the kept evaluations
// and writes it whole. Every measured run starts as after opening the day (no
// evaluation kept). Measured one by one, and the whole set in one go.
//
// Targets, from the same run:
// - the whole set under 200 ms;
// - the whole set under 2 x its reference: evaluating the day once and writing the
//   set's files (the same bytes) with a plain write(2), no temporary file, no sync;
// - each HTML export at most 2 x text-all (the HTML pages evaluate the same races as
//   the text of all races).
// Prints every export's time, the set's, its reference and the ratios, and the set's
// files written whole (temporary file, data sync, rename) as the exports write them,
// the share of the durable write. Exits 1 when the 200 ms target is missed.
//
//   build/bench/ExportBench --benchmark_repetitions=5 --benchmark_report_aggregates_only

#include "SampleDay.h"

#include "base/WholeFile.h"
#include "export/HtmlExport.h"
#include "export/IdxFile.h"
#include "export/KmiFile.h"
#include "export/MailMagazine.h"
#include "export/MobileText.h"
#include "export/TextOutput.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace corvane;

namespace {

constexpr double kTargetMs = 200.0;
using bench::SampleDay;
SampleDay* day = nullptr;

// One bulk export: its name (the `corvane export` format) and the call that writes its
// file(s), false when it failed.
struct BulkExport {
    const char* name;
    std::function<bool(RaceSource&, const QString& out)> run;
};

QString path(const QString& folder, const QString& name) { return folder + name; }

const std::vector<BulkExport>& bulkExports()
{
    static const std::vector<BulkExport> exports = {
        {"kmi-day",
         [](RaceSource& s, const QString& out) {
             return writeBulkKmiFile(s, path(out, bulkKmiFileName(s.store()))).ok();
         }},
        {"idx", [](RaceSource& s, const QString& out) { return writeIdxFile(s, path(out, idxFileName(s.store()))).ok(); }},
        {"text-all",
         [](RaceSource& s, const QString& out) {
             return exportBulkRaceText(s, path(out, bulkRaceTextSaveProposal(s.store(), true).completedName()), true)
                 .ok();
         }},
        {"text-bets",
         [](RaceSource& s, const QString& out) {
             return exportBulkRaceText(s, path(out, bulkRaceTextSaveProposal(s.store(), false).completedName()), false)
                 .ok();
         }},
        {"maga-pc",
         [](RaceSource& s, const QString& out) {
             return exportMailMagazineText(s, path(out, mailMagazineSaveProposal(s.store(), true).completedName()), true)
                 .ok();
         }},
        {"maga-mobile",
         [](RaceSource& s, const QString& out) {
             return exportMailMagazineText(s, path(out, mailMagazineSaveProposal(s.store(), false).completedName()),
                                           false)
                 .ok();
         }},
        {"summary",
         [](RaceSource& s, const QString& out) {
             return exportDeveloperSummary(s, path(out, developerSummarySaveProposal(s.store()).completedName()))
                 .ok();
         }},
        {"html-venues", [](RaceSource& s, const QString& out) { return exportHtmlVenuePages(s, out).ok(); }},
        {"html-joined", [](RaceSource& s, const QString& out) { return exportHtmlJoinedPage(s, out).ok(); }},
        {"mobile",
         [](RaceSource& s, const QString& out) {
             const ExportOutcome o = exportMobileWebText(s, path(out, mobileWebSaveProposal(s.store()).completedName()));
             return o.ok() && !o.cancelled;
         }},
    };
    return exports;
}

qint64 bytesWritten(const QString& folder)
{
    qint64 total = 0;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
        total += f.size();
    return total;
}

void BM_BulkExport(benchmark::State& state, const BulkExport* exported)
{
    const QString out = day->out + QString::fromLatin1(exported->name) + u'/';
    QDir().mkpath(out);
    for (auto _ : state) {
        day->source->dayChanged();  // as after opening the day
        if (!exported->run(*day->source, out)) {
            state.SkipWithError("the export failed");
            break;
        }
    }
    state.counters["races"] = day->store.raceCount;
    state.counters["bytes"] = static_cast<double>(bytesWritten(out));
}

void BM_AllBulkExports(benchmark::State& state)
{
    const QString out = day->out + QStringLiteral("all/");
    QDir().mkpath(out);
    for (auto _ : state) {
        day->source->dayChanged();  // as after opening the day
        for (const BulkExport& exported : bulkExports()) {
            if (!exported.run(*day->source, out)) {
                state.SkipWithError(exported.name);
                return;
            }
        }
    }
    state.counters["files"] = static_cast<double>(QDir(out).entryList(QDir::Files).size());
    state.counters["bytes"] = static_cast<double>(bytesWritten(out));
}

// The files of the whole set as written by BM_AllBulkExports (or written here once).
struct SetFile {
    QString name;
    QByteArray bytes;
};
const std::vector<SetFile>& setFiles()
{
    static const std::vector<SetFile> files = [] {
        const QString out = day->out + QStringLiteral("set/");
        QDir().mkpath(out);
        for (const BulkExport& exported : bulkExports())
            exported.run(*day->source, out);
        std::vector<SetFile> f;
        for (const QFileInfo& info : QDir(out).entryInfoList(QDir::Files)) {
            QFile file(info.filePath());
            if (file.open(QIODevice::ReadOnly))
                f.push_back({info.fileName(), file.readAll()});
        }
        return f;
    }();
    return files;
}

// The day evaluated once, as the source does it for the first export: every race with
// its past-performance rows and the recommendation text.
void evaluateDayOnce()
{
    for (int r = 0; r < day->store.raceCount; ++r) {
        RaceEvaluation ev = evaluateRace(day->store, r, {}, bench::kSampleDay, day->sources());
        ev.bets.recommendationText = composeRecommendationText(ev.bets, kAllBetPanelsOpen);
        benchmark::DoNotOptimize(ev.markedHorseNumbers);
    }
}

bool writePlain(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool whole = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && whole;
}

// The reference of the whole set: the day evaluated once, the set's bytes written plainly.
void BM_EvaluateOnceAndWritePlain(benchmark::State& state)
{
    const std::vector<SetFile>& files = setFiles();
    const QString out = day->out + QStringLiteral("plain/");
    QDir().mkpath(out);
    for (auto _ : state) {
        evaluateDayOnce();
        for (const SetFile& f : files) {
            if (!writePlain(out + f.name, f.bytes)) {
                state.SkipWithError("a plain write failed");
                return;
            }
        }
    }
    state.counters["files"] = static_cast<double>(files.size());
}

// The set's bytes written as the exports write them: whole (temporary file, data sync, rename).
void BM_WriteSetWhole(benchmark::State& state)
{
    const std::vector<SetFile>& files = setFiles();
    const QString out = day->out + QStringLiteral("whole/");
    QDir().mkpath(out);
    for (auto _ : state) {
        for (const SetFile& f : files) {
            if (!writeWholeFile(out + f.name, f.bytes, nullptr)) {
                state.SkipWithError("a whole-file write failed");
                return;
            }
        }
    }
    state.counters["files"] = static_cast<double>(files.size());
}

// Keeps the real and CPU time of every run (the median of repetitions when there are some).
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> realTimeMs;
    std::map<std::string, double> cpuTimeMs;
    std::vector<std::string> order;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median")
                continue;
            const std::string name = r.run_name.function_name;
            if (!realTimeMs.count(name))
                order.push_back(name);
            realTimeMs[name] = r.GetAdjustedRealTime() / (r.time_unit == benchmark::kMillisecond ? 1.0 : 1e6);
            cpuTimeMs[name] = r.GetAdjustedCPUTime() / (r.time_unit == benchmark::kMillisecond ? 1.0 : 1e6);
        }
    }
};

}  // namespace

int main(int argc, char** argv)
{
    SampleDay sample;
    if (!sample.open()) {
        std::fprintf(stderr, "ExportBench: %s\n", qPrintable(sample.error));
        return 2;
    }
    day = &sample;

    for (const BulkExport& exported : bulkExports()) {
        benchmark::RegisterBenchmark((std::string("Export/") + exported.name).c_str(), BM_BulkExport, &exported)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Export/all", BM_AllBulkExports)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Reference/evaluate-once+plain-write", BM_EvaluateOnceAndWritePlain)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Reference/write-set-whole", BM_WriteSetWhole)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    double sum = 0;
    for (const std::string& name : reporter.order) {
        if (name.rfind("Export/", 0) != 0 || name == "Export/all")
            continue;
        std::printf("%-20s %8.2f ms\n", name.c_str(), reporter.realTimeMs[name]);
        sum += reporter.realTimeMs[name];
    }
    if (const auto text = reporter.realTimeMs.find("Export/text-all"); text != reporter.realTimeMs.end()) {
        for (const std::string& name : reporter.order) {
            if (name.rfind("Export/html", 0) != 0)
                continue;
            const double html = reporter.realTimeMs[name];
            std::printf("%-20s %5.2f x text-all (%.2f ms against %.2f ms; aim at most 2 x)\n", name.c_str(),
                        text->second > 0 ? html / text->second : 0.0, html, text->second);
        }
    }
    if (!reporter.realTimeMs.count("Export/all"))
        return 0;  // filtered out
    const double all = reporter.realTimeMs["Export/all"];
    if (const auto ref = reporter.realTimeMs.find("Reference/evaluate-once+plain-write");
        ref != reporter.realTimeMs.end() && ref->second > 0) {
        std::printf("whole set %.2f ms against its reference %.2f ms (the day evaluated once, the %zu files written "
                    "plainly): %.2f x (target < 2 x): %s\n",
                    all, ref->second, setFiles().size(), all / ref->second, all < 2 * ref->second ? "met" : "MISSED");
        const double allCpu = reporter.cpuTimeMs["Export/all"];
        const double refCpu = reporter.cpuTimeMs[ref->first];
        if (refCpu > 0)
            std::printf("  in CPU time: %.2f ms against %.2f ms: %.2f x\n", allCpu, refCpu, allCpu / refCpu);
    }
    if (const auto whole = reporter.realTimeMs.find("Reference/write-set-whole"); whole != reporter.realTimeMs.end())
        std::printf("of which the set's files written whole (temporary file, sync, rename): %.2f ms\n", whole->second);
    std::printf("sum of the exports one by one: %.2f ms\n", sum);
    std::printf("whole set of %zu bulk exports of the %d-race day: %.2f ms (target < %.0f ms): %s\n",
                bulkExports().size(), sample.store.raceCount, all, kTargetMs, all < kTargetMs ? "met" : "MISSED");
    return all < kTargetMs ? 0 : 1;
}
