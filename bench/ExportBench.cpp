// The bulk exports of a whole race day: the bundled 36-race sample day
// (samples/hb261129.lzh with its comment archive, opened into a temporary data folder
// by the archive loader) written by every bulk export through the export functions
// over a StoreRaceSource, as the program runs them: each evaluates every race of the
// day (past-performance rows with the day's comment file), composes its file and
// writes it whole. Measured one by one, and the whole set in one go.
// Target: the whole set under 200 ms. Prints every export's time and the set's, and each
// HTML export's time against text-all's from the same run (the HTML pages evaluate the
// same races as the text of all races, and should take at most twice as long); exits 1
// when the set's target is missed.
//
//   build/bench/ExportBench --benchmark_repetitions=5 --benchmark_report_aggregates_only

#include "analysis/CommentIndex.h"
#include "base/DeploySettings.h"
#include "base/Progress.h"
#include "app/Settings.h"
#include "export/HtmlExport.h"
#include "export/IdxFile.h"
#include "export/KmiFile.h"
#include "export/MailMagazine.h"
#include "export/MobileText.h"
#include "export/StoreRaceSource.h"
#include "export/TextOutput.h"
#include "racedata/ArchiveLoading.h"
#include "racedata/RecentFiles.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace corvane;

namespace {

constexpr double kTargetMs = 200.0;
const QDate kSampleDay(2026, 11, 29);

// The opened sample day and a race source over it, the first race shown as after
// opening the archive.
struct SampleDay {
    QTemporaryDir root;
    QString data;
    QString out;
    RaceDayStore store;
    DeploySettings deploy;
    NullProgress progress;
    std::unique_ptr<CommentIndex> comments;
    std::unique_ptr<StoreRaceSource> source;
    QString error;

    bool open(const QString& archive)
    {
        data = root.path() + QStringLiteral("/data/");
        out = root.path() + QStringLiteral("/out/");
        QDir().mkpath(data + QStringLiteral("Data"));
        QDir().mkpath(out);
        RecentFiles recent(data + QStringLiteral("History_QV.ini"));
        ArchiveLoader loader(store, data, recent, progress, {});
        const LoadOutcome loaded = loader.openArchive(archive);
        if (!loaded.ok() || store.raceCount != 36 || store.commentLines.isEmpty()) {
            error = QStringLiteral("the sample day did not open: ") + loaded.message;
            return false;
        }
        comments = std::make_unique<CommentIndex>(store.commentLines);
        source = std::make_unique<StoreRaceSource>(store, data, deploy, progress);
        source->setToday(kSampleDay);
        PastPerformanceSources sources;
        sources.comments = comments.get();
        source->setPastPerformanceSources(sources);
        if (!source->evaluate(0)) {
            error = QStringLiteral("race 0 of the sample day did not evaluate");
            return false;
        }
        return true;
    }
};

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

// Keeps the real time of every run (the median of repetitions when there are some).
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> realTimeMs;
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
        }
    }
};

}  // namespace

int main(int argc, char** argv)
{
    const QString archive = QStringLiteral(CORVANE_SOURCE_DIR "/samples/hb261129.lzh");
    if (!QFileInfo::exists(archive)) {
        std::fprintf(stderr, "ExportBench: needs %s\n", qPrintable(archive));
        return 2;
    }
    SampleDay sample;
    if (!sample.open(archive)) {
        std::fprintf(stderr, "ExportBench: %s\n", qPrintable(sample.error));
        return 2;
    }
    day = &sample;

    for (const BulkExport& exported : bulkExports()) {
        benchmark::RegisterBenchmark((std::string("Export/") + exported.name).c_str(), BM_BulkExport, &exported)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Export/all", BM_AllBulkExports)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    double sum = 0;
    for (const std::string& name : reporter.order) {
        if (name == "Export/all")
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
    std::printf("sum of the exports one by one: %.2f ms\n", sum);
    std::printf("whole set of %zu bulk exports of the %d-race day: %.2f ms (target < %.0f ms): %s\n",
                bulkExports().size(), sample.store.raceCount, all, kTargetMs, all < kTargetMs ? "met" : "MISSED");
    return all < kTargetMs ? 0 : 1;
}
