// The backtest window on the offscreen platform, run on a generated season with planted
// outcomes: its table and charts against the backtest's own figures, a run cancelled in
// the progress window, the HTML page saved, and the main window's tools-menu entry.
// Prompts and file dialogs go to recorders.

#include "backtest/ui/BacktestWindow.h"
#include "app/ui/MainWindow.h"
#include "app/ui/ProgressWindow.h"
#include "backtest/Backtest.h"
#include "backtest/BacktestReport.h"
#include "backtest/PlantedSeason.h"

#include "WidgetEvents.h"
#include "analysis/ProfileFile.h"
#include "base/TextHelpers.h"
#include "base/ui/FileDialogs.h"
#include "base/ui/UserPrompt.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::ui;
using namespace corvane::test::widgets;

namespace {

const QString kBest = QStringLiteral("最高値");

// The season and a data folder with one profile besides the standard one, made once.
struct SeasonFixture {
    // Members are initialised in the order they are declared, so root has to stay above season and
    // data, whose paths lie inside it, and data above the lambda that writes a profile there.
    QTemporaryDir root;
    test::PlantedSeason season = test::writePlantedSeason(root.path() + QStringLiteral("/season"));
    QString data = root.path() + QStringLiteral("/data/");
    bool profileWritten = [this] {
        ProfileEditorValues best = newProfileEditorValues();
        best.name = kBest;
        best.maxValue = true;
        return writeProfile(data, best);
    }();
};

SeasonFixture& planted()
{
    // Built on the first call and then shared by the tests of this process, because writing a
    // season is the costly part. Whatever a test adds to the data folder is still there for the
    // tests after it.
    static SeasonFixture fixture;
    return fixture;
}

struct Prompts {
    QList<UserPrompt> prompts;
    // The handler keeps a pointer to this object, so a Prompts must stay where it was made. scope
    // stands after prompts and is therefore destroyed first, before the list it appends to.
    ScopedPromptHandler scope{[this](QWidget*, const UserPrompt& p) {
        prompts.append(p);
        return p.kind == UserPrompt::Kind::Question ? PromptAnswer::Yes : PromptAnswer::Ok;
    }};
};

struct Dialogs {
    QList<FileDialogRequest> requests;
    QStringList answers;
    ScopedFileDialogHandler scope{[this](QWidget*, const FileDialogRequest& r) {
        requests.append(r);
        // Answers are used up in order. With none queued the reply is an empty path, so a test
        // that expects a file to be written has to queue one first.
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }};
};

// Runs the backtest in a progress window, as the main window does; with *cancel set its
// "中止する(&A)" is pressed before the run starts.
BacktestWindow::Runner progressRunner(const bool* cancel = nullptr)
{
    // The flag is captured as a pointer and read at the start of each run, so a test can flip it
    // between two runs of the same window. The bool must outlive the runner.
    return [cancel](const BacktestOptions& options) {
        ProgressWindow progress;
        progress.show();
        // The click comes before runBacktest is called, so the cancel request is already set when
        // the run starts and the outcome does not depend on timing.
        if (cancel && *cancel)
            progress.abortButton()->click();
        return runBacktest(options, progress);
    };
}

BacktestResult directResult(const QStringList& names)
{
    BacktestOptions options;
    options.folder = planted().season.folder;
    for (const QString& name : names) {
        const ProfileApplyOutcome applied = applyProfile(planted().data, name);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which this function,
        // having a result to return, cannot compile.
        EXPECT_TRUE(applied.applied) << name.toStdString();
        CustomProfile p = applied.profile;
        // The name asked for is set on the profile explicitly, since the results compared with the
        // window's carry these profiles and the headers and series are checked by name.
        p.name = name;
        options.profiles << p;
    }
    NullProgress progress;
    return runBacktest(options, progress);
}

QStringList seriesNames(QChart* chart)
{
    QStringList names;
    for (QAbstractSeries* s : chart->series()) {
        // A bar chart keeps one set per profile inside a series, while a line chart has one series
        // per profile. Reading set labels in the first case and series names in the second gives
        // lists that compare alike.
        if (auto* bars = qobject_cast<QBarSeries*>(s)) {
            for (QBarSet* set : bars->barSets())
                names << set->label();
        } else {
            names << s->name();
        }
    }
    return names;
}

class BacktestWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object has to exist before a test body creates its first widget.
        app();
        const SeasonFixture& f = planted();
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs on a
        // season or profile that was not written.
        ASSERT_TRUE(f.season.error.isEmpty()) << f.season.error.toStdString();
        ASSERT_TRUE(f.profileWritten);
    }

    // googletest builds a new fixture object for each test, so both recorders start empty and the
    // counts below cover one test only.
    Prompts prompts;
    Dialogs dialogs;
};

TEST_F(BacktestWindowTest, TableAndChartsShowTheFiguresOfEachTickedProfile)
{
    const test::PlantedSeason& s = planted().season;
    BacktestWindow window(planted().data, progressRunner());
    window.setProfileNames({kBest});
    // The standard profile is ticked without having been passed to setProfileNames: the window
    // offers it by itself, and the list given holds only the others.
    window.setTickedProfiles({u8("標準"), kBest});
    window.setFolder(s.folder);
    window.show();
    window.runButton()->click();

    ASSERT_TRUE(window.result());
    // The same options run without any window give the figures to expect, so a difference points
    // to how the window gathers its options or keeps the result.
    const BacktestResult expected = directResult({u8("標準"), kBest});
    EXPECT_EQ(*window.result(), expected);

    // The table holds the rows of the text table, cell for cell, labelled in Japanese.
    const QTableWidget* table = window.figuresTable();
    const QList<BacktestTableRow> rows = backtestTableRows(expected, BacktestLabels::Japanese);
    const QList<BacktestTableRow> textRows = backtestTableRows(expected);
    // The sizes are asserted before the loop, because at() on a shorter list would abort the whole
    // test program instead of failing this test.
    ASSERT_EQ(rows.size(), textRows.size());
    for (int r = 0; r < rows.size(); ++r)
        EXPECT_EQ(rows.at(r).cells, textRows.at(r).cells) << textRows.at(r).label.toStdString();
    ASSERT_EQ(table->rowCount(), rows.size());
    ASSERT_EQ(table->columnCount(), 2);
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), u8("標準"));
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), kBest);
    // Stays -1 if no row carries the ◎ label. The assertion after the loop then stops the test
    // before item() is asked for a row that does not exist and returns null.
    int topWinRow = -1;
    for (int r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(table->verticalHeaderItem(r)->text(), rows.at(r).label);
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(table->item(r, c)->text(), rows.at(r).cells.at(c)) << rows.at(r).label.toStdString();
        if (rows.at(r).label == u8("◎ 勝ち"))
            topWinRow = r;
    }
    // The planted outcomes themselves: ◎ won seven of the twenty races with a result.
    ASSERT_GE(topWinRow, 0);
    // The cell is built from the season's own counts, not from the backtest: seven wins in twenty
    // races read 7/20 followed by the rate in brackets. The comparison with directResult could not
    // notice an error that both runs share.
    EXPECT_EQ(table->item(topWinRow, 0)->text(),
              QStringLiteral("%1/%2 (%3)").arg(s.topWins).arg(s.planted).arg(backtestRateText(s.topWins, s.planted)));
    EXPECT_EQ(window.daysLeftOutTable()->rowCount(), expected.daysLeftOut.size());

    const QStringList profiles{u8("標準"), kBest};
    EXPECT_EQ(seriesNames(window.confidenceChart()), profiles);
    EXPECT_EQ(seriesNames(window.calibrationChart()), profiles);
    EXPECT_EQ(seriesNames(window.cumulativeChart()), profiles);
    // The running total ends at the season's ◎ wins.
    auto* standardLine = qobject_cast<QLineSeries*>(window.cumulativeChart()->series().first());
    ASSERT_TRUE(standardLine && standardLine->count() > 0);
    EXPECT_EQ(standardLine->at(standardLine->count() - 1).y(), s.topWins);
    EXPECT_TRUE(window.saveButton()->isEnabled());
    EXPECT_TRUE(prompts.prompts.isEmpty());
}

TEST_F(BacktestWindowTest, CancelInTheProgressWindowLeavesNoFigures)
{
    bool cancel = false;
    BacktestWindow window(planted().data, progressRunner(&cancel));
    window.setFolder(planted().season.folder);
    window.runButton()->click();
    ASSERT_TRUE(window.result());
    // Rows must be there after the first run; otherwise the zero rows expected after the cancelled
    // one would prove nothing.
    ASSERT_GT(window.figuresTable()->rowCount(), 0);

    // A second run, cancelled: the earlier figures go too.
    cancel = true;
    window.runButton()->click();
    EXPECT_FALSE(window.result());
    EXPECT_EQ(window.figuresTable()->rowCount(), 0);
    EXPECT_TRUE(window.confidenceChart()->series().isEmpty());
    EXPECT_FALSE(window.saveButton()->isEnabled());
    // The count covers both runs, so the first one, which finished, must have shown no message.
    ASSERT_EQ(prompts.prompts.size(), 1);
    EXPECT_EQ(prompts.prompts.first().text, u8("検証を中止しました。"));
    EXPECT_TRUE(window.runButton()->isEnabled());
}

TEST_F(BacktestWindowTest, PeriodLimitsTheDaysEvaluated)
{
    const test::PlantedSeason& s = planted().season;
    BacktestWindow window(planted().data, progressRunner());
    window.setFolder(s.folder);
    window.periodCheck()->setChecked(true);
    window.fromEdit()->setDate(s.firstDay);
    // Both ends of the period belong to it: from and to on the same day leave exactly one day to
    // evaluate, not none.
    window.toEdit()->setDate(s.firstDay);
    window.runButton()->click();
    ASSERT_TRUE(window.result());
    EXPECT_EQ(window.result()->daysEvaluated, 1);
    EXPECT_EQ(window.result()->firstDay, s.firstDay);
    EXPECT_EQ(window.result()->lastDay, s.firstDay);
}

TEST_F(BacktestWindowTest, HtmlSaveWritesTheReportPage)
{
    // No profile is ticked here, yet the run must succeed, so the window has to start with one
    // ticked. An empty choice is refused, as RefusedOrMissingInputGivesAMessageAndNoRun checks.
    BacktestWindow window(planted().data, progressRunner());
    window.setFolder(planted().season.folder);
    window.runButton()->click();
    ASSERT_TRUE(window.result());

    QTemporaryDir out;
    // The answer has no extension on purpose: "report" must end up on disk as "report.html", by
    // way of the default extension in the request.
    const QString path = out.filePath(QStringLiteral("report"));
    dialogs.answers << path;
    window.saveButton()->click();
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests.first().kind, FileDialogRequest::Kind::Save);
    EXPECT_FALSE(dialogs.requests.first().caption.isEmpty());
    EXPECT_EQ(dialogs.requests.first().defaultExtension, QStringLiteral(".html"));
    QFile file(path + QStringLiteral(".html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), backtestHtml(*window.result()));
    EXPECT_TRUE(prompts.prompts.isEmpty());
}

TEST_F(BacktestWindowTest, RefusedOrMissingInputGivesAMessageAndNoRun)
{
    int runs = 0;
    // This runner only counts its calls, so a run that was started in spite of bad input shows up
    // as a count above zero.
    BacktestWindow window(planted().data, [&runs](const BacktestOptions&) {
        ++runs;
        return BacktestResult{};
    });
    // "gone" is offered in the list, but no profile file of that name was written to the data
    // folder, so the fault appears only when the profile is read.
    window.setProfileNames({QStringLiteral("gone")});
    const struct {
        const char* name;
        QString folder;
        QStringList ticked;
        bool periodBackwards = false;
    } cases[] = {
        {"no folder", QString(), {u8("標準")}},
        {"folder missing", planted().root.filePath(QStringLiteral("nosuch")), {u8("標準")}},
        {"no profile ticked", planted().season.folder, {}},
        {"profile file gone", planted().season.folder, {QStringLiteral("gone")}},
        {"period ends before it starts", planted().season.folder, {u8("標準")}, true},
    };
    // One window serves all the cases, so each pass sets every input again. Each case has a single
    // fault, and exactly one message is expected for it.
    for (const auto& c : cases) {
        prompts.prompts.clear();
        window.setFolder(c.folder);
        window.setTickedProfiles(c.ticked);
        window.periodCheck()->setChecked(c.periodBackwards);
        window.fromEdit()->setDate(planted().season.lastDay);
        // The backwards case runs from the season's last day to its first. The other cases have
        // the period unticked and equal dates, so the dates cannot be what is refused.
        window.toEdit()->setDate(c.periodBackwards ? planted().season.firstDay : planted().season.lastDay);
        window.runButton()->click();
        EXPECT_EQ(prompts.prompts.size(), 1) << c.name;
        EXPECT_FALSE(window.result()) << c.name;
    }
    EXPECT_EQ(runs, 0);
}

TEST_F(BacktestWindowTest, ToolsMenuOpensTheWindowWithTheProfileMenu)
{
    QTemporaryDir root;
    SessionOptions o;
    o.dataFolderOverride = planted().data;
    // Program, configuration and settings paths all lie in a fresh temporary folder, so the main
    // window starts without saved settings and the user's own are left alone.
    o.programFolder = root.path() + QStringLiteral("/bin/");
    o.configFolder = root.path() + QStringLiteral("/config/");
    o.settingsStorePath = root.path() + QStringLiteral("/config/QVP.ini");
    o.deploySettingsFiles = {root.path() + QStringLiteral("/none.ini")};
    MainWindow main(o);
    ASSERT_TRUE(main.start({}));
    main.show();
    QAction* entry = nullptr;
    for (QAction* a : main.toolsMenu()->actions())
        if (a->text() == u8("予想成績の検証(&V)..."))
            entry = a;
    // The entry is found by its full text, mnemonic and dots included, so a changed caption fails
    // here and not at a null pointer below.
    ASSERT_TRUE(entry);
    entry->trigger();
    BacktestWindow* window = main.backtestWindow();
    ASSERT_TRUE(window && window->isVisible());
    QStringList offered;
    for (int i = 0; i < window->profileList()->count(); ++i)
        offered << window->profileList()->item(i)->text();
    // No settings name kBest in this session, so the entry has to come from the profile file in
    // the data folder. Only the standard profile starts ticked.
    EXPECT_EQ(offered, (QStringList{u8("標準"), kBest}));
    EXPECT_EQ(window->tickedProfiles(), QStringList{u8("標準")});

    // The folder dialog has a title and starts in the data folder's WUX when there is one.
    ASSERT_TRUE(QDir().mkpath(planted().data + QStringLiteral("WUX")));
    window->chooseFolder();
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests.first().kind, FileDialogRequest::Kind::Folder);
    EXPECT_FALSE(dialogs.requests.first().caption.isEmpty());
    // Both paths are cleaned before comparing, so a trailing slash or a doubled separator makes no
    // difference.
    EXPECT_EQ(QDir::cleanPath(dialogs.requests.first().directory),
              QDir::cleanPath(planted().data + QStringLiteral("WUX")));
}

}  // namespace
