// Race switching in the main window: from "次のレース" / "前のレース" to the race card and
// the open bet-type panels repainted, on the offscreen platform, with the real main
// window on two days: the sample day (the archive opened at the start, its indices in
// the index database) and a generated day whose every race has 18 runners.
//
// One iteration is one step: the window steps forward from race 0 to the last race and
// back again, so the figure is the average over every race of the day in both
// directions. A step is timed from the action to the end of the event loop's pass that
// follows it (posted events, layouts, the window's paint); the card's rows, its header
// and the panels are marked for that paint as well (QWidget::update), so that a step
// that left them unpainted cannot look fast. The evaluation's share is the same sequence of
// races evaluated through the session's race source alone, in the same run.
//
//   build-release/bench/RaceSwitchBench --benchmark_repetitions=5 --benchmark_report_aggregates_only
//
// Reference: one frame, 16 ms. Times only; no target is checked.

#include "analysis/ui/BetPanelsWidget.h"
#include "app/ui/MainWindow.h"
#include "base/ui/UserPrompt.h"
#include "racecard/ui/RaceCardView.h"

#include "CollectingReporter.h"
#include "DayOutput.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace corvane;

namespace {

constexpr double kFrameMs = 16.0;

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

// Every race of a generated day made a field of 18: larger fields cut, smaller ones
// filled with runners of other races (new horse codes, so every horse stays unique),
// horse numbers and brackets given again in order.
wuxgen::DayModel eighteenRunnerDay()
{
    wuxgen::GeneratorOptions g;
    g.seed = 18;
    g.venues = 3;
    g.racesPerVenue = 12;
    wuxgen::DayModel day = wuxgen::generateDay(g);
    QList<wuxgen::Runner> pool;
    for (const wuxgen::Race& race : day.races)
        pool << race.runners;
    int borrowed = 0;
    for (wuxgen::Race& race : day.races) {
        while (race.runners.size() > 18)
            race.runners.removeLast();
        while (race.runners.size() < 18) {
            wuxgen::Runner r = pool.at(borrowed % pool.size());
            r.horseCode = QByteArray::number(9000000 + borrowed);
            r.mark1 = r.mark2 = ' ';
            race.runners << r;
            ++borrowed;
        }
        for (int i = 0; i < 18; ++i) {
            race.runners[i].horseNumber = i + 1;
            // 18 runners: brackets 1-6 take two, 7 and 8 take three.
            race.runners[i].bracket = char('1' + (i < 12 ? i / 2 : 6 + (i - 12) / 3));
        }
    }
    return day;
}

struct Day {
    std::string name;
    QTemporaryDir root;
    std::unique_ptr<ui::MainWindow> window;
    QString error;
    int raceCount = 0;
    int step = 0;  // steps taken: forward while step % (2 (n − 1)) < n − 1, else back

    bool forward() const { return raceCount < 2 || step % (2 * (raceCount - 1)) < raceCount - 1; }
};

// The window started on the data folder (and shown), race 0 on the card, every panel open.
bool startWindow(Day& day, const QStringList& arguments)
{
    day.window = std::make_unique<ui::MainWindow>(optionsIn(day.root.path()));
    if (!day.window->start(arguments)) {
        day.error = QStringLiteral("the window did not start");
        return false;
    }
    day.window->show();
    day.window->betPanels()->setAllPanelsOpen(true);
    day.window->showRace(0);
    QApplication::processEvents();
    day.raceCount = day.window->session().store().raceCount;
    if (!day.window->session().dayLoaded() || day.raceCount < 2) {
        day.error = QStringLiteral("no day of several races was loaded");
        return false;
    }
    return true;
}

std::unique_ptr<Day> sampleDay()
{
    auto day = std::make_unique<Day>();
    day->name = "sample";
    qputenv("CORVANE_TODAY", "2026-11-29");
    startWindow(*day, {QStringLiteral(CORVANE_SOURCE_DIR "/samples/hb261129.lzh")});
    return day;
}

std::unique_ptr<Day> generatedDay()
{
    auto day = std::make_unique<Day>();
    day->name = "generated18";
    const wuxgen::DayModel model = eighteenRunnerDay();
    const wuxgen::OutputResult written = wuxgen::writeDayFiles(wuxgen::renderDay(model), {},
                                                               day->root.path() + QStringLiteral("/data/"));
    if (!written.ok) {
        day->error = written.error;
        return day;
    }
    qputenv("CORVANE_TODAY", written.date.toString(Qt::ISODate).toLatin1());
    startWindow(*day, {});
    return day;
}

// The card's rows, its header and the open panels marked for painting, so that the
// event loop's pass paints them whatever the step itself marked.
void markCardAndPanels(ui::MainWindow& w)
{
    w.raceCard()->viewport()->update();
    w.raceCard()->horizontalHeader()->viewport()->update();
    w.betPanels()->update();
}

// Counts the paint events of a widget.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void switchRace(benchmark::State& state, Day* day)
{
    if (!day->window) {
        state.SkipWithError(qPrintable(day->error));
        return;
    }
    ui::MainWindow& w = *day->window;
    const RaceDayStore& store = w.session().store();
    PaintCounter cardPaints, panelPaints;
    w.raceCard()->viewport()->installEventFilter(&cardPaints);
    w.betPanels()->label(0, 0, 0)->installEventFilter(&panelPaints);
    int steps = 0;
    for (auto _ : state) {
        const int before = store.currentRace;
        if (day->forward())
            w.nextRace();
        else
            w.previousRace();
        markCardAndPanels(w);
        QApplication::processEvents();
        ++day->step;
        ++steps;
        if (store.currentRace == before || w.raceCard()->card().raceIndex() != store.currentRace) {
            state.SkipWithError("the step did not show the next race");
            break;
        }
    }
    w.raceCard()->viewport()->removeEventFilter(&cardPaints);
    w.betPanels()->label(0, 0, 0)->removeEventFilter(&panelPaints);
    if (cardPaints.paints < steps || panelPaints.paints < steps)
        state.SkipWithError("the card or the panels were not painted at every step");
}

// The same sequence of races, evaluated alone.
void evaluateRaceAlone(benchmark::State& state, Day* day)
{
    if (!day->window) {
        state.SkipWithError(qPrintable(day->error));
        return;
    }
    RaceSession& session = day->window->session();
    int race = session.store().currentRace;
    int step = 0;
    for (auto _ : state) {
        const bool forward = step % (2 * (day->raceCount - 1)) < day->raceCount - 1;
        race += forward ? 1 : -1;
        ++step;
        if (!session.raceSource().evaluate(race)) {
            state.SkipWithError("a race was not evaluated");
            break;
        }
    }
    day->window->showRace(session.store().currentRace);  // the window shows the session's race again
    QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // A message would wait for a click: it is printed, and a beep at either end of the
    // day (never reached) is ignored.
    const ui::ScopedPromptHandler prompts([](QWidget*, const ui::UserPrompt& p) {
        if (p.kind != ui::UserPrompt::Kind::Beep)
            std::fprintf(stderr, "RaceSwitchBench: message: %s\n", qPrintable(p.text));
        return ui::PromptAnswer::Ok;
    });

    std::vector<std::unique_ptr<Day>> days;
    days.push_back(sampleDay());
    days.push_back(generatedDay());
    for (const auto& day : days) {
        if (!day->window) {
            std::fprintf(stderr, "RaceSwitchBench: %s: %s\n", day->name.c_str(), qPrintable(day->error));
            return 1;
        }
        // A sweep forward and back: every race of the day in both directions.
        const int steps = 2 * (day->raceCount - 1);
        benchmark::RegisterBenchmark(("BM_SwitchRace/" + day->name).c_str(), switchRace, day.get())
            ->Unit(benchmark::kMillisecond)
            ->Iterations(steps);
        benchmark::RegisterBenchmark(("BM_EvaluateRace/" + day->name).c_str(), evaluateRaceAlone, day.get())
            ->Unit(benchmark::kMillisecond)
            ->Iterations(steps);
    }

    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& day : days) {
        const auto switched = reporter.realTimeMs.find("BM_SwitchRace/" + day->name);
        const auto evaluated = reporter.realTimeMs.find("BM_EvaluateRace/" + day->name);
        if (switched == reporter.realTimeMs.end() || evaluated == reporter.realTimeMs.end())
            continue;
        const double share = switched->second > 0 ? 100.0 * evaluated->second / switched->second : 0.0;
        std::printf("%s day (%d races): race switch to a repainted card and panels %.2f ms "
                    "(one frame: %.0f ms), of which the evaluation %.2f ms (%.0f%%)\n",
                    day->name.c_str(), day->raceCount, switched->second, kFrameMs, evaluated->second, share);
    }
    for (auto& day : days) {
        if (day->window)
            day->window->close();
        day->window.reset();
    }
    benchmark::Shutdown();
    return 0;
}
