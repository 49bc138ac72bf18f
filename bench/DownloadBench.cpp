// Downloading and loading a 36-race day (its day archive and its comment archive) from
// the fake data service on loopback over HTTPS: the settings file, the provider's page,
// both files, then the day opened with its companion. The limit: the curl tool fetching
// the same addresses in one run, followed by the same open. Target: within 1.5 times
// the limit. Prints both times and the ratio; exits 1 when the target is missed.

#include "base/Progress.h"
#include "download/DataDownload.h"
#include "fixtures/FakeDataService.h"
#include "racedata/ArchiveLoading.h"

#include "CollectingReporter.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

using namespace corvane;

namespace {

// Times the program's own download of a race day against the curl tool, both talking to one local
// HTTPS service that main() starts over freshly written archives. Each side fetches into a new
// temporary folder and hands the day archive to openDay, so the two differ only in how the files
// are fetched. YesPrompt stands in for the user: it agrees to every question and sends messages to
// stderr, so the run never waits for input. main() then reads both times from the reporter and
// turns their ratio into the exit code.
struct YesPrompt : DownloadPrompt {
    void showMessage(const QString& text) override { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); }
    bool askYesNo(const QString&) override { return true; }
};

// Opens into a data folder of its own, so nothing left by an earlier opening can shorten the work.
// The folder's creation and removal are timed, but weigh on both benchmarks alike. The count of 36
// must match the number of races main() has written.
bool openDay(const QString& archive)
{
    QTemporaryDir root;
    const QString data = root.path() + QStringLiteral("/");
    QDir().mkpath(data + QStringLiteral("Data"));
    RaceDayStore store;
    RecentFiles recent(data + QStringLiteral("History_QV.ini"));
    NullProgress progress;
    ArchiveLoader loader(store, data, recent, progress, {});
    return loader.openArchive(archive).ok() && store.raceCount == 36;
}

void BM_DownloadAndOpen(benchmark::State& state, const test::FakeDataService* service)
{
    // The service's addresses and certificate bundle are known only once it runs, so the settings
    // are filled in here, ahead of the timing.
    DeploySettings deploy;
    deploy.dataServiceSettingsUrl = service->settingsUrl();
    deploy.dataServiceHosts = QStringLiteral("127.0.0.1");
    deploy.caBundle = service->caBundle();
    const DataServiceConfig config = dataServiceConfig(deploy, {}, 0, {}, {});
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir root;
        const QString data = root.path() + QStringLiteral("/");
        YesPrompt prompt;
        state.ResumeTiming();
        DataDownload download(data, config, prompt);
        if (!download.authenticate(kProviderBiglobe, QStringLiteral("bguest"), QStringLiteral("gpass"),
                                   data + QStringLiteral("WUX"))) {
            state.SkipWithError("the authentication failed");
            break;
        }
        // Ticks every row before buy(), so that the day archive and the comment archive are both
        // fetched; the check below expects exactly two files.
        for (int i = 0; i < download.rows().size(); ++i)
            download.setChecked(i, true);
        const DataDownload::BuyOutcome o = download.buy(data + QStringLiteral("WUX"));
        download.close();
        if (o.status != DataDownload::BuyStatus::Done || o.downloaded.size() != 2 || !openDay(o.firstPath)) {
            // After SkipWithError the loop has to be left at once, as the library expects; the run
            // is then reported as failed, not timed.
            state.SkipWithError("the day was not bought and opened");
            break;
        }
    }
}

void BM_CurlThenOpen(benchmark::State& state, const test::FakeDataService* service, const QString& curl)
{
    const QString base = QStringLiteral("https://127.0.0.1:%1").arg(service->httpsPort());
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir root;
        state.ResumeTiming();
        QProcess p;
        p.setWorkingDirectory(root.path());
        // One curl process fetches all four addresses, so it can reuse its connection between
        // them. Each -o names the file for the address at the same position, relative to the
        // working directory set above. Both archives thus land side by side, as the opening needs
        // to find the companion.
        p.start(curl, {QStringLiteral("-sS"), QStringLiteral("--cacert"), service->caBundle(), QStringLiteral("-u"),
                       QStringLiteral("bguest:gpass"), QStringLiteral("-o"), QStringLiteral("settei.txt"),
                       service->settingsUrl(), QStringLiteral("-o"), QStringLiteral("auth.html"),
                       base + QStringLiteral("/auth/biglobe"), QStringLiteral("-o"), QStringLiteral("hb261129.lzh"),
                       base + QStringLiteral("/data/guest/b/day/hb261129.lzh"), QStringLiteral("-o"),
                       QStringLiteral("mb261129.lzh"), base + QStringLiteral("/data/guest/b/comment/mb261129.lzh")});
        p.waitForFinished(60000);
        // Without --fail, curl exits with 0 even when the server answers with an HTTP error and
        // saves the error page instead. The exit code therefore catches failed transfers, and
        // openDay catches a file that is not the day.
        if (p.exitCode() != 0 || !openDay(root.filePath(QStringLiteral("hb261129.lzh")))) {
            state.SkipWithError("curl did not fetch the day");
            break;
        }
    }
}


}  // namespace

int main(int argc, char** argv)
{
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty()) {
        std::fprintf(stderr, "DownloadBench: needs the curl tool\n");
        return 2;
    }
    QTemporaryDir files;
    // The file names are compared, order included, because BM_CurlThenOpen spells out the same
    // names in its addresses. A change of the generated date has to be made in both places.
    if (test::writeDayArchives(files.path(), 36, 12) != QStringList{"hb261129.lzh", "mb261129.lzh"}) {
        std::fprintf(stderr, "DownloadBench: the day archives could not be made\n");
        return 2;
    }
    // Declared after the folder it serves, so it is destroyed before the folder is removed. The
    // benchmarks keep its address and must run while it is alive.
    const test::FakeDataService service({.filesDir = files.path()});
    if (!service.started()) {
        std::fprintf(stderr, "DownloadBench: %s\n", service.startError().toUtf8().constData());
        return 2;
    }
    // The names given here are the keys looked up in realTimeMs below and have to stay the same.
    benchmark::RegisterBenchmark("DownloadAndOpen", BM_DownloadAndOpen, &service)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CurlThenOpen", BM_CurlThenOpen, &service, curl)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Real time is compared because curl works in a process of its own, whose processor time would
    // not show here. A benchmark left out by a filter has no entry, and the lookup then gives 0.
    const double ours = reporter.realTimeMs["DownloadAndOpen"];
    const double limit = reporter.realTimeMs["CurlThenOpen"];
    if (ours <= 0 || limit <= 0)
        return 0;  // filtered out
    // For example, 30 ms against 20 ms gives 1.50, which is met and exits 0; 31 ms gives 1.55 and
    // exits 1. The unrounded ratio decides, so 1.504 prints as 1.50 and still counts as missed.
    const double ratio = ours / limit;
    std::printf("download and open: %.2f ms; curl + open: %.2f ms; ratio %.2f (target <= 1.50): %s\n", ours, limit,
                ratio, ratio <= 1.5 ? "met" : "MISSED");
    return ratio <= 1.5 ? 0 : 1;
}
