// Start-up of the desktop application to a painted race card of the last day: the
// main window made and started (folders, settings, recent files, the index database
// connected, the last day's files read, race 0 evaluated), shown, and its race card
// painted (QWidget::grab forces the painting) — on the offscreen platform, with the
// sample day already in the data folder and its indices in the database.
//
// The first start of the process is the one a user waits for (libraries, fonts and the
// database engine loaded for the first time): it is timed on its own and printed with
// the process's resident memory (VmRSS) right after it. The benchmark then repeats the
// start in the same process. Target: under 1 s.

#include "app/ui/MainWindow.h"
#include "racecard/ui/RaceCardView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace corvane;

namespace {

constexpr double kTargetMs = 1000.0;

QString sampleArchive()
{
    return QStringLiteral(CORVANE_SOURCE_DIR "/samples/hb261129.lzh");
}

// The process's resident memory in MiB, from /proc/self/status; −1 when unknown.
double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            return parts.size() >= 2 ? parts.at(1).toDouble() / 1024.0 : -1;
        }
    }
    return -1;
}

SessionOptions optionsIn(const QString& root)
{
    SessionOptions o;
    o.dataFolderOverride = root + QStringLiteral("/data/");
    o.programFolder = root + QStringLiteral("/bin/");
    o.configFolder = root + QStringLiteral("/config/");
    o.settingsStorePath = root + QStringLiteral("/config/QVP.ini");
    o.deploySettingsFiles = {root + QStringLiteral("/none.ini")};
    return o;
}

// Puts the sample day into the data folder (and its indices into the database) with
// the command-line program, so the process that is timed starts cold.
bool prepareDataFolder(const QString& root)
{
    QProcess cli;
    cli.start(QStringLiteral(CORVANE_CLI_PATH),
              {QStringLiteral("--data-dir"), root + QStringLiteral("/data/"), QStringLiteral("open"), sampleArchive()});
    return cli.waitForFinished(120000) && cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0;
}

struct StartResult {
    std::unique_ptr<ui::MainWindow> window;
    bool painted = false;
};

// One start: window made, started, shown, the race card painted.
StartResult startToPaintedCard(const SessionOptions& options)
{
    StartResult r;
    r.window = std::make_unique<ui::MainWindow>(options);
    if (!r.window->start())
        return r;
    r.window->show();
    ui::RaceCardView* card = r.window->raceCard();
    const QImage image = card->grab().toImage();
    r.painted = r.window->session().dayLoaded() && !card->isHidden() && card->card().rowCount() > 0 && !image.isNull();
    return r;
}

QString g_root;
double g_coldMs = -1;
double g_coldRssMiB = -1;

void BM_StartupToPaintedCard(benchmark::State& state)
{
    const SessionOptions options = optionsIn(g_root);
    double rss = -1;
    for (auto _ : state) {
        StartResult r = startToPaintedCard(options);
        if (!r.painted) {
            state.SkipWithError("the race card of the last day was not painted");
            break;
        }
        state.PauseTiming();
        rss = residentMiB();
        r.window->close();  // the stop sequence: settings saved, database disconnected
        r.window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["cold_ms"] = g_coldMs;
    state.counters["cold_VmRSS_MiB"] = g_coldRssMiB;
    state.counters["VmRSS_MiB"] = rss;
}
BENCHMARK(BM_StartupToPaintedCard)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    if (!root.isValid()) {
        std::fprintf(stderr, "StartupBench: no temporary folder\n");
        return 1;
    }
    g_root = root.path();
    if (!prepareDataFolder(g_root)) {
        std::fprintf(stderr, "StartupBench: the sample day could not be loaded with %s\n", CORVANE_CLI_PATH);
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    StartResult cold = startToPaintedCard(optionsIn(g_root));
    g_coldMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    g_coldRssMiB = residentMiB();
    if (!cold.painted) {
        std::fprintf(stderr, "StartupBench: the race card of the last day was not painted\n");
        return 1;
    }
    cold.window->close();
    cold.window.reset();
    std::printf("cold start-up to a painted race card: %.1f ms (target < %.0f ms: %s), VmRSS %.1f MiB\n", g_coldMs,
                kTargetMs, g_coldMs < kTargetMs ? "met" : "MISSED", g_coldRssMiB);
    std::fflush(stdout);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_coldMs < kTargetMs ? 0 : 1;
}
