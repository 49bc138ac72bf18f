// The all-index and famous-horse windows on the offscreen platform over the real
// embedded Firebird engine: the columns gDBMax leaves, the class colours of a G1 race,
// the distance filter, a race without stored runs; in the main window the "全指数表示"
// button and the race the window follows, the window out of the way while a new day is
// stored, its place across a restart, the FamousHorses feature of the deployment and
// the famous-horse import, whose window shows what "corvane famous list" prints.

#include "app/ui/MainWindow.h"
#include "app/ui/ProgressWindow.h"

#include "WidgetEvents.h"

#include "analysis/RaceEvaluation.h"
#include "base/SjisCodec.h"
#include "base/TextHelpers.h"
#include "base/ui/FileDialogs.h"
#include "base/ui/ImageButton.h"
#include "base/ui/UserPrompt.h"
#include "fixtures/CliRun.h"
#include "fixtures/TestPaths.h"
#include "indexdb/AllIndexList.h"
#include "indexdb/FamousHorses.h"
#include "indexdb/IndexDatabase.h"
#include "indexdb/ui/AllIndexWindow.h"
#include "indexdb/ui/FamousHorsesWindow.h"
#include "indexdb/ui/IndexGrid.h"
#include "racedata/RaceHeader.h"

#include "DayGenerator.h"
#include "DayOutput.h"
#include "RecordWriter.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>

using namespace corvane;
using namespace corvane::ui;
using namespace corvane::test::widgets;

namespace {

int ymdOf(const QDate& d)
{
    return d.year() * 10000 + d.month() * 100 + d.day();
}

// A stored run's four-line summary at a venue, on a surface, over a distance.
QString summaryAt(const QDate& d, const char* venue, const char* surface, int distance)
{
    return u8(venue) + d.toString(QStringLiteral("yy.MM.dd")) + QStringLiteral(" 天皇賞G1 18頭 1着\r\n") + u8(surface)
           + QString::number(distance)
           + QStringLiteral("M良 1.58.0 騎手名 58.0\r\nM35.0-34.0  3- 3- 2- 1\r\n相手馬名 0.1 480k 5ｹﾞ 1人");
}

QColor rgb(int value)
{
    return QColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

// Race 1 of a generated day made a G1 on the turf over 2000 m, and an index database of
// its own in which the tests put runs of the race's horses.
struct StoredRace {
    QTemporaryDir root;
    QString data = root.path() + QStringLiteral("/data/");
    RaceDayStore store;
    RaceEvaluation evaluation;
    IndexDatabase db;
    QDate date;
    static constexpr int kRace = 1;

    StoredRace()
    {
        app();
        QDir().mkpath(data + QStringLiteral("Data"));
        wuxgen::GeneratorOptions g;
        g.seed = 82;
        g.venues = 1;
        g.racesPerVenue = 2;
        const wuxgen::DayFiles files = wuxgen::renderDay(wuxgen::generateDay(g));
        store.headerLines = files.header;
        store.entryLines = files.entry;
        store.horseLines = files.horse;
        store.raceCount = static_cast<int>(files.header.size());
        for (int r = 0; r < store.raceCount; ++r)
            parseHeader(store, store.headerLines.at(r), r);
        date = files.date;
        evaluation = evaluateRace(store, kRace, CustomProfile(), files.date);
        RaceTexts& race = store.races[kRace];
        race.classText = QStringLiteral("G1");
        race.surfaceText = QStringLiteral("芝");
        race.distanceText = QStringLiteral("2000");
        race.titleLine2 = QStringLiteral("東京 11R 天皇賞(秋)");
        EXPECT_TRUE(db.connect(data, DeploySettings())) << db.lastError().toStdString();
    }
    int horseCode(int runner) const { return evaluation.pastPerformance.at(runner).horseCode; }
    // Stores runs of a runner, newest first, a month apart before the race date.
    void storeRuns(int runner, const QList<std::pair<const char*, int>>& indexAndDistance, const char* surface = "芝",
                   const char* venue = "東京")
    {
        QList<IndexRow> rows;
        for (qsizetype k = 0; k < indexAndDistance.size(); ++k) {
            const QDate d = date.addMonths(-1 - static_cast<int>(k));
            rows << IndexRow{horseCode(runner), ymdOf(d), u8(surface), u8(indexAndDistance[k].first),
                             summaryAt(d, venue, surface, indexAndDistance[k].second)};
        }
        ASSERT_EQ(db.insertRuns(rows), rows.size()) << db.lastError().toStdString();
    }
    AllIndexList list(int maxColumns = kDefaultAllIndexRuns)
    {
        NullProgress progress;
        AllIndexLimits limits;
        limits.maxColumns = maxColumns;
        return showAllIndices(store, evaluation, db, limits, progress);
    }
};

QString textAt(const IndexGrid* grid, int row, int column)
{
    const QTableWidgetItem* it = grid->item(row, column);
    return it ? it->text() : QString();
}
QColor backgroundAt(const IndexGrid* grid, int row, int column)
{
    const QTableWidgetItem* it = grid->item(row, column);
    return it ? it->background().color() : QColor();
}
QStringList headersOf(const IndexGrid* grid)
{
    QStringList headers;
    for (int c = 0; c < grid->columnCount(); ++c)
        headers << grid->horizontalHeaderItem(c)->text();
    return headers;
}

}  // namespace

// --- the all-index window ----------------------------------------------------------------------

TEST(AllIndexWindow, DBMaxOfFiveShowsTheFiveNewestOfTwelveRunsTheNewestRightmost)
{
    StoredRace race;
    QList<std::pair<const char*, int>> twelve;
    const char* indices[] = {"100", "101", "102", "103", "104", "105", "106", "107", "108", "109", "110", "111"};
    for (const char* index : indices)
        twelve.append({index, 2000});
    race.storeRuns(0, twelve);

    AllIndexWindow window;
    window.showList(race.list(5), true, 800);
    const IndexGrid* runs = window.indexGrid();
    ASSERT_FALSE(runs->isHidden());
    EXPECT_EQ(headersOf(runs), (QStringList{"5前", "4前", "3前", "2前", "1前"}));
    QStringList row0;
    for (int c = 0; c < runs->columnCount(); ++c)
        row0 << textAt(runs, 0, c);
    EXPECT_EQ(row0, (QStringList{"104", "103", "102", "101", "100"}));
    // A runner without stored runs: an empty grey row.
    EXPECT_EQ(textAt(runs, 1, 4), QString());
    EXPECT_EQ(backgroundAt(runs, 1, 4), rgb(0xDDDDDD));
    EXPECT_TRUE(runs->item(0, 4)->toolTip().startsWith(u8("東京")));

    const IndexGrid* names = window.nameGrid();
    EXPECT_EQ(headersOf(names), (QStringList{"枠", "馬", "馬　　名"}));
    EXPECT_EQ(names->rowCount(), race.evaluation.runnerCount);
    EXPECT_EQ(textAt(names, 0, 2), race.evaluation.pastPerformance[0].horseName);
    EXPECT_TRUE(window.windowTitle().startsWith(u8("全指数一覧 - [")));

    // Five columns are narrower than 352 pixels: the window is 520 wide and as high as
    // the rows; narrower than the run grid, the grid takes what is left, with room for
    // its scroll bar.
    const int gridHeight = 17 * race.evaluation.runnerCount + 19;
    EXPECT_EQ(window.size(), QSize(520, gridHeight + 89));
    EXPECT_EQ(names->height(), gridHeight);
    EXPECT_EQ(runs->height(), gridHeight);
    EXPECT_GE(runs->x() + runs->width(), AllIndexWindow::kIndexGridLeft + 5 * 37);
    window.resize(300, window.height());
    EXPECT_EQ(runs->height(), gridHeight + 17);
    EXPECT_LE(runs->x() + runs->width(), 300);
}

TEST(AllIndexWindow, G1ColoursTheIndicesBySeventyTenAndTwentyAboveOneHundredTwenty)
{
    StoredRace race;
    race.storeRuns(0, {{"125", 2000}, {"135", 2000}, {"140", 2000}, {"119", 2000}});
    race.storeRuns(1, {{"125", 2000}}, "ダ");
    AllIndexWindow window;
    window.showList(race.list(), true, 800);
    const IndexGrid* runs = window.indexGrid();
    ASSERT_EQ(runs->columnCount(), 4);
    const struct {
        int column;
        const char* text;
        int background;
    } cases[] = {
        {3, "125", 0x99FFFF},
        {2, "135", 0xFFFF99},
        {1, "140", 0xFF9999},
        {0, "119", 0xFFFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textAt(runs, 0, c.column), u8(c.text));
        EXPECT_EQ(backgroundAt(runs, 0, c.column), rgb(c.background)) << c.text;
        EXPECT_EQ(runs->item(0, c.column)->foreground().color(), QColor(Qt::black)) << c.text;
    }
    // A run on another surface than today's is written in grey.
    EXPECT_EQ(backgroundAt(runs, 1, 3), rgb(0x99FFFF));
    EXPECT_EQ(runs->item(1, 3)->foreground().color(), QColor(128, 128, 128));
    EXPECT_EQ(runs->item(0, 3)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
}

TEST(AllIndexWindow, DistanceFilterOfTwoHundredGreysAMileRunForTwoThousandNotForEighteenHundred)
{
    StoredRace race;
    race.storeRuns(0, {{"125", 1600}});
    race.storeRuns(1, {{"125", 2000}}, "芝", "中山");
    AllIndexWindow window;
    window.showList(race.list(), true, 800);
    const IndexGrid* runs = window.indexGrid();
    EXPECT_FALSE(window.distanceRange()->isEnabled());
    EXPECT_EQ(window.distanceButton()->toolTip(), u8("今回と近い距離の指数を抽出します"));
    EXPECT_EQ(window.sameCourseButton()->toolTip(), u8("今回と同じコースの指数を抽出します"));

    window.distanceButton()->click();
    ASSERT_TRUE(window.distanceRange()->isEnabled());
    EXPECT_EQ(window.distanceRange()->value(), 200);
    EXPECT_EQ(backgroundAt(runs, 0, 0), rgb(0xDDDDDD));
    window.distanceRange()->setValue(400);  // 1600 is within 2000 ± 400
    EXPECT_EQ(backgroundAt(runs, 0, 0), rgb(0x99FFFF));
    window.distanceRange()->setValue(200);

    race.store.races[StoredRace::kRace].distanceText = QStringLiteral("1800");
    window.showList(race.list(), true, 800);
    EXPECT_TRUE(window.distanceButton()->isChecked());  // the filters stay as the user left them
    EXPECT_EQ(backgroundAt(window.indexGrid(), 0, 0), rgb(0x99FFFF));

    // The same course, today Tokyo's turf: the Nakayama run is greyed, the Tokyo one kept.
    window.distanceButton()->click();
    EXPECT_EQ(backgroundAt(window.indexGrid(), 1, 0), rgb(0x99FFFF));
    window.sameCourseButton()->click();
    EXPECT_EQ(backgroundAt(window.indexGrid(), 0, 0), rgb(0x99FFFF));
    EXPECT_EQ(backgroundAt(window.indexGrid(), 1, 0), rgb(0xDDDDDD));
}

TEST(AllIndexWindow, ARaceWithoutStoredRunsHidesTheRunGrid)
{
    StoredRace race;
    AllIndexWindow window;
    window.showList(race.list(), true, 800);
    EXPECT_TRUE(window.indexGrid()->isHidden());
    EXPECT_EQ(window.nameGrid()->rowCount(), race.evaluation.runnerCount);
    EXPECT_TRUE(window.isVisible());

    // Runs stored later show the grid at the next showing.
    race.storeRuns(2, {{"90", 2000}});
    window.showList(race.list(), true, 800);
    EXPECT_FALSE(window.indexGrid()->isHidden());
    EXPECT_EQ(textAt(window.indexGrid(), 2, 0), QStringLiteral("90"));
}

// --- in the main window ------------------------------------------------------------------------

namespace {

// A famous-horse file's line: the fields of a G1 winner (index 134), any of them
// replaced by position. Bytes not set are blanks.
QByteArray famousLine(const std::map<int, QString>& changes = {})
{
    std::map<int, QString> fields = {
        {1, "05"},  {3, "12"},    {5, "25"},      {8, "5中8"},  {13, "有馬記念G1"},  {26, "16"}, {29, " 4"},
        {32, " 1"}, {35, "１"},   {40, "武　豊"}, {48, " 570"}, {52, "芝2500"},      {60, " 2"}, {62, "31"},
        {64, "9"},  {65, "   0"}, {69, " 33.8"},  {75, "468"},  {79, "03-03-02-01"},
    };
    for (const auto& [pos, text] : changes)
        fields[pos] = text;
    QByteArray line(kFamousLineMinimumBytes, ' ');
    for (const auto& [pos, text] : fields) {
        const QByteArray bytes = sjis::encode(text).bytes;
        if (line.size() < pos - 1 + bytes.size())
            line.resize(pos - 1 + bytes.size(), ' ');
        line.replace(pos - 1, bytes.size(), bytes);
    }
    return line;
}

class IndexWindowsInTheMainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        ASSERT_TRUE(root.isValid());
    }
    void TearDown() override
    {
        window.reset();
        qApp->setStyleSheet(QString());
    }
    QString deployFile() const { return root.path() + QStringLiteral("/config/deploy.ini"); }
    QString dataFolder() const { return root.path() + QStringLiteral("/data/"); }
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    MainWindow& startWindow()
    {
        SessionOptions o;
        o.dataFolderOverride = dataFolder();
        o.programFolder = root.path() + QStringLiteral("/bin/");
        o.configFolder = root.path() + QStringLiteral("/config/");
        o.settingsStorePath = root.path() + QStringLiteral("/config/QVP.ini");
        o.deploySettingsFiles = {deployFile()};
        window.reset();
        window = std::make_unique<MainWindow>(o);
        EXPECT_TRUE(window->start());
        window->show();
        return *window;
    }

    QTemporaryDir root;
    QList<UserPrompt> prompts;
    ScopedPromptHandler promptScope{[this](QWidget*, const UserPrompt& p) {
        prompts.append(p);
        return PromptAnswer::Ok;
    }};
    QList<FileDialogRequest> dialogs;
    QStringList dialogAnswers;
    ScopedFileDialogHandler dialogScope{[this](QWidget*, const FileDialogRequest& r) {
        dialogs.append(r);
        return dialogAnswers.isEmpty() ? QString() : dialogAnswers.takeFirst();
    }};
    std::unique_ptr<MainWindow> window;
};

}  // namespace

TEST_F(IndexWindowsInTheMainWindow, AllIndexButtonIsEnabledWithADayAndItsWindowFollowsTheRaceShown)
{
    MainWindow& w = startWindow();
    EXPECT_FALSE(w.allIndexButton()->isEnabled());
    w.openArchive(QString::fromUtf8(test::kSourceDir) + QStringLiteral("/samples/hb261129.lzh"));
    ASSERT_TRUE(w.session().dayLoaded());
    EXPECT_TRUE(w.allIndexButton()->isEnabled());
    EXPECT_FALSE(w.allIndexWindow()->isVisible());

    w.allIndexButton()->click();
    AllIndexWindow* all = w.allIndexWindow();
    ASSERT_TRUE(all->isVisible());
    const RaceDayStore& store = w.session().store();
    EXPECT_EQ(all->windowTitle(),
              u8("全指数一覧 - [") + raceCaptionParts(raceCaptionInputOf(store, 0)).title + u8("]"));
    EXPECT_EQ(all->nameGrid()->rowCount(), store.runnerCount(0));
    // The sample day's own runs were stored when it loaded; those before the race date
    // are listed.
    EXPECT_FALSE(all->indexGrid()->isHidden());

    w.nextRace();
    EXPECT_TRUE(all->isVisible());
    EXPECT_EQ(all->windowTitle(),
              u8("全指数一覧 - [") + raceCaptionParts(raceCaptionInputOf(store, 1)).title + u8("]"));
    EXPECT_EQ(all->nameGrid()->rowCount(), store.runnerCount(1));

    // A closed window no longer follows.
    all->close();
    w.nextRace();
    EXPECT_FALSE(all->isVisible());
}

TEST_F(IndexWindowsInTheMainWindow, FamousHorsesFeatureShowsTheToolsEntry)
{
    const struct {
        const char* deploy;
        bool shown;
    } cases[] = {
        {"", false},
        {"[Features]\nFamousHorses=0\n", false},
        {"[Features]\nFamousHorses=1\n", true},
        {"[Features]\nFamousHorses=yes\n", false},  // not a setting: the default stays
    };
    for (const auto& c : cases) {
        writeFile(deployFile(), c.deploy);
        MainWindow& w = startWindow();
        EXPECT_EQ(w.famousListAction()->isVisible(), c.shown) << c.deploy;
        EXPECT_EQ(w.famousListAction()->text(), u8("過去有名馬指数一覧(F)..."));
        // The import entry belongs to developer mode.
        EXPECT_FALSE(w.famousImportAction()->isVisible());
        window.reset();
    }
}

TEST_F(IndexWindowsInTheMainWindow, ImportedFileWithABlankLineShowsInTheWindowAsTheCommandListsIt)
{
    writeFile(root.path() + QStringLiteral("/bin/corvane-prime.ini"), "[Option]\nDeveloperMode=1\n");
    writeFile(deployFile(), "[Features]\nFamousHorses=1\n");
    const QString file = root.path() + QStringLiteral("/in/") + u8("ディープインパクト.txt");
    writeFile(file, famousLine() + "\r\n\r\n" + famousLine({{35, "２"}}) + "\r\n");

    MainWindow& w = startWindow();
    ASSERT_TRUE(w.famousImportAction()->isVisible());
    EXPECT_EQ(w.famousImportAction()->text(), u8("●名馬用ファイル読み込み.."));
    dialogAnswers << file;
    w.famousImportAction()->trigger();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].caption, u8("名馬用ファイルの読み込み"));
    EXPECT_EQ(qtNameFilters(dialogs[0].filter), QStringList{u8("テキストファイル (*.txt)")});
    EXPECT_TRUE(prompts.isEmpty()) << prompts.value(0).text.toStdString();

    w.famousListAction()->trigger();
    FamousHorsesWindow* famous = w.famousHorsesWindow();
    ASSERT_TRUE(famous->isVisible());
    EXPECT_EQ(famous->windowTitle(), u8("過去有名馬指数一覧"));
    const IndexGrid* names = famous->nameGrid();
    const IndexGrid* runs = famous->indexGrid();
    ASSERT_EQ(names->rowCount(), kFamousHorseCount);
    // The blank line is no run: two columns, the first line (the most recent) rightmost.
    EXPECT_EQ(headersOf(runs), (QStringList{"2前", "1前"}));
    EXPECT_EQ(textAt(runs, 0, 1), QStringLiteral("134"));
    EXPECT_EQ(textAt(runs, 0, 0), QStringLiteral("133"));
    EXPECT_EQ(backgroundAt(runs, 0, 1), rgb(0xFFFF99));
    EXPECT_EQ(runs->item(0, 1)->toolTip(), famousRunSummary(famousLine()).replace("\r\n", "\n"));

    // What the window shows, row by row from the most recent run, is what the command prints.
    QStringList shown;
    for (int r = 0; r < names->rowCount(); ++r) {
        QStringList cells{textAt(names, r, 0)};
        for (int c = runs->columnCount() - 1; c >= 0; --c)
            if (!textAt(runs, r, c).isEmpty())
                cells << textAt(runs, r, c);
        shown << cells.join(u'\t');
    }
    const test::CliRun listed = test::runCli({QStringLiteral("--data-dir"), dataFolder(), QStringLiteral("famous"),
                                              QStringLiteral("list")},
                                             root.path() + QStringLiteral("/config"));
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_EQ(listed.out.split(u'\n', Qt::SkipEmptyParts), shown);
}

TEST_F(IndexWindowsInTheMainWindow, StoringANewDayHidesTheOpenWindowWhichComesBackForTheNewDay)
{
    wuxgen::GeneratorOptions g;
    g.seed = 5;
    g.venues = 1;
    g.racesPerVenue = 2;
    const wuxgen::DayModel day = wuxgen::generateDay(g);
    const QString dir = root.path() + QStringLiteral("/generated/");
    const auto written = wuxgen::writeDayFiles(wuxgen::renderDay(day), {.comments = false, .pack = true}, dir);
    ASSERT_TRUE(written.ok) << written.error.toStdString();

    MainWindow& w = startWindow();
    w.openArchive(QString::fromUtf8(test::kSourceDir) + QStringLiteral("/samples/hb261129.lzh"));
    w.allIndexButton()->click();
    AllIndexWindow* all = w.allIndexWindow();
    ASSERT_TRUE(all->isVisible());

    // Seen while the new day goes into the database: the progress window, and whether
    // the all-index window was out of the way then.
    bool progressSeen = false;
    bool hiddenMeanwhile = true;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!ProgressWindow::current())
            return;
        progressSeen = true;
        hiddenMeanwhile = hiddenMeanwhile && !all->isVisible();
    });
    watch.start();
    w.openArchive(dir + wuxgen::raceDayArchiveName(day.date));
    watch.stop();

    EXPECT_TRUE(progressSeen);
    EXPECT_TRUE(hiddenMeanwhile);
    ASSERT_TRUE(all->isVisible());
    const RaceDayStore& store = w.session().store();
    EXPECT_EQ(all->windowTitle(),
              u8("全指数一覧 - [") + raceCaptionParts(raceCaptionInputOf(store, 0)).title + u8("]"));
    EXPECT_EQ(all->nameGrid()->rowCount(), store.runnerCount(0));
}

TEST_F(IndexWindowsInTheMainWindow, WindowComesBackWhereItWasAfterARestart)
{
    MainWindow& first = startWindow();
    first.openArchive(QString::fromUtf8(test::kSourceDir) + QStringLiteral("/samples/hb261129.lzh"));
    first.allIndexButton()->click();
    first.allIndexWindow()->move(123, 77);
    first.close();

    MainWindow& second = startWindow();  // the sample day is read again at start
    ASSERT_TRUE(second.allIndexButton()->isEnabled());
    second.allIndexButton()->click();
    EXPECT_EQ(second.allIndexWindow()->pos(), QPoint(123, 77));
}
