// The horse detail window on the offscreen platform: labels, record rows and the arrow,
// the chart, the run table's colours, the list, the size and position rules, the
// developer-mode race link, the main window's wiring, and `corvane detail --json`
// against what the window shows for the same horse of a generated day.

#include "racecard/ui/HorseDetailWindow.h"
#include "racecard/ui/HorseDetailPictures.h"

#include "WidgetEvents.h"

#include "DayOutput.h"
#include "app/ui/MainWindow.h"
#include "base/DeploySettings.h"
#include "base/IniFile.h"
#include "base/Progress.h"
#include "base/ui/DesktopOpen.h"
#include "base/ui/UserPrompt.h"
#include "export/StoreRaceSource.h"
#include "fixtures/CliRun.h"
#include "fixtures/RunFixtures.h"
#include "racecard/ui/RaceCardView.h"
#include "racedata/CodeTables.h"
#include "racedata/DayFiles.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <gtest/gtest.h>

// gtest finds this by argument-dependent lookup, so it has to stay in the global namespace, where
// QString lives. Failed comparisons then print readable text instead of gtest's generic output.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace corvane;
using namespace corvane::ui;
using namespace corvane::test::widgets;
using corvane::test::HeaderLine;
using corvane::test::runs::addRace;
using corvane::test::runs::HorseLine;
using corvane::test::runs::PastRun;
using corvane::test::runs::RunnerLines;

namespace {

// A fixed day passed to the evaluation, so results don't depend on when the tests run.
const QDate kRaceDate(2026, 11, 29);

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// A past run with a time and a fifth place, which a plain PastRun() lacks as far as the time goes.
// Fields are set by position, length and text, and a later set on the same position wins: the
// colour test turns the finish at 367 into "01" that way.
PastRun finished(int index)
{
    return PastRun().index(index).set(375, 4, "1345").set(367, 2, "05");
}

// Keeps the store and the evaluation made from it together, since showHorse needs the matching
// pair.
struct Race {
    RaceDayStore store;
    RaceEvaluation evaluation;
};

// The store is new, so the race just added is number 0 and that is the one evaluated. The profile
// is left at its defaults.
Race raceOf(const HeaderLine& header, const QList<HorseLine>& horses)
{
    Race r;
    addRaceOfHorses(r.store, header, horses);
    r.evaluation = evaluateRace(r.store, 0, CustomProfile{}, kRaceDate, {});
    return r;
}

// The points of a chart series as (x, y).
QList<QPointF> pointsOf(const QXYSeries* series)
{
    return series->points();
}

// The point is in viewport coordinates, as visualItemRect returns them, so clicks made with it
// must go to the table's viewport and not to the table.
QPoint centreOf(QTableWidget* table, int row, int column)
{
    return table->visualItemRect(table->item(row, column)).center();
}

// The handler captures this, so an instance must stay where it was created. The scope is declared
// after the list and is therefore destroyed first, leaving no handler that could append to a dead
// list.
struct Recorder {
    QList<UserPrompt> prompts;
    ScopedPromptHandler scope{[this](QWidget*, const UserPrompt& p) {
        prompts.append(p);
        return PromptAnswer::Ok;
    }};
    // Beeps arrive as prompts of their own kind, which lets a test count them without any sound.
    int beeps() const
    {
        return static_cast<int>(std::count_if(prompts.begin(), prompts.end(),
                                              [](const UserPrompt& p) { return p.kind == UserPrompt::Kind::Beep; }));
    }
};

}  // namespace

TEST(HorseDetailWindow, PrizeLabelsAndSwitchingRunnersFromTheList)
{
    app();
    HorseLine rich;
    // The ten digits are yen and the label shows whole units of 10,000: 0008000000 gives 800万円,
    // while 0000005000 is below one unit and gives 0万円.
    rich.set(8, 30, u("リッチ")).set(570, 10, "0008000000");
    HorseLine poor;
    poor.set(8, 30, u("プア")).set(570, 10, "0000005000").coat("11");
    const Race race = raceOf(HeaderLine(), {rich, poor});
    HorseDetailWindow w;
    w.showHorse(race.store, race.evaluation, 1, true);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), u("詳細情報"));
    ASSERT_EQ(w.horseList()->count(), 2);
    EXPECT_EQ(w.horseList()->itemText(0), u(" 1 リッチ"));
    EXPECT_EQ(w.label(detaillabel::mainPrize)->text(), u("本賞金：800万円"));
    EXPECT_EQ(w.coatPictureNumber(), 3);
    EXPECT_FALSE(w.coatPicture()->pixmap().isNull());

    int shown = 0;
    QObject::connect(&w, &HorseDetailWindow::runnerShown, [&](int horse) { shown = horse; });
    // Setting the index from code doesn't emit activated, which Qt reserves for a user's choice,
    // so the signal is sent by hand. Index 1 is the second entry and thus horse 2.
    w.horseList()->setCurrentIndex(1);
    emit w.horseList()->activated(1);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(w.shownHorse(), 2);
    EXPECT_EQ(w.label(detaillabel::mainPrize)->text(), u("本賞金：0万円"));
    EXPECT_EQ(w.coatPictureNumber(), 11);

    // The window is painted with every element filled.
    const QImage image = w.grab().toImage();
    EXPECT_FALSE(image.isNull());
}

TEST(HorseDetailWindow, EachCoatHasItsOwnPicture)
{
    app();
    QList<QImage> pictures;
    for (int n = 1; n <= 11; ++n) {
        const QImage picture = detailpictures::coatPicture(n).toImage();
        // Compares each picture with all earlier ones, 55 pairs for eleven pictures, so two coats
        // sharing an image are reported by number.
        for (int k = 0; k < pictures.size(); ++k)
            EXPECT_NE(picture, pictures.at(k)) << n << " looks like " << k + 1;
        pictures << picture;
    }
    // The list counts from zero, so at(2) is picture 3.
    EXPECT_EQ(detailpictures::coatPicture(0).toImage(), pictures.at(2));  // any other coat: 鹿毛
}

TEST(HorseDetailWindow, DirectionRowAndDistanceArrow)
{
    app();
    HorseLine horse;
    // The counts are blocks of eight characters, four numbers of two digits each. 657 + 48 = 705
    // is the seventh block, and "01020304" shows up as 1, 2, 3, 4 in the row for the straight
    // course.
    horse.set(657 + 8 * 6, 8, "01020304");
    HorseDetailWindow w;
    const Race straight = raceOf(HeaderLine().venue("07").turf(true).distance(1000), {horse});
    w.showHorse(straight.store, straight.evaluation, 1, true);
    EXPECT_EQ(w.recordLabel(4)->text(), u("直線成績"));
    EXPECT_EQ(w.recordCounts(4)->text(), QStringLiteral("  1  2  3  4"));
    EXPECT_EQ(w.recordLabel(w.distanceArrowRow())->text(), u("芝～1000M"));

    const Race dirt = raceOf(HeaderLine().turf(false).distance(1700), {horse});
    // The last argument is false this time because the first call already put the window up. The
    // arrow's isVisible() check below relies on it still being shown.
    w.showHorse(dirt.store, dirt.evaluation, 1, false);
    QStringList distanceRows;
    // Rows 5 to 12 are the eight distance rows; their labels change with the surface, here from
    // turf to dirt.
    for (int r = 5; r < 13; ++r)
        distanceRows << w.recordLabel(r)->text();
    EXPECT_EQ(distanceRows,
              u("ダ～1000M ダ～1200M ダ～1400M ダ～1600M ダ～1800M ダ～2000M ダ～2200M ダ2201M～").split(u' '));
    // The row is used as an index right after this, and -1 stands for no arrow.
    ASSERT_GE(w.distanceArrowRow(), 0);
    // 1700 lies above the 1600 limit and within the next, so the arrow belongs to the row for up
    // to 1800.
    EXPECT_EQ(w.recordLabel(w.distanceArrowRow())->text(), u("ダ～1800M"));
    EXPECT_TRUE(w.distanceArrow()->isVisible());
    // The arrow stands on the row, left of its label.
    QLabel* row = w.recordLabel(w.distanceArrowRow());
    const QRect arrow = w.distanceArrow()->geometry();
    EXPECT_LE(arrow.right(), row->geometry().left());
    // The x comes from the row itself, so only the arrow's height decides whether this holds.
    EXPECT_TRUE(row->geometry().contains(QPoint(row->geometry().center().x(), arrow.center().y())));

    // A jump race matches none of the distance rows, so the arrow left over from the dirt race has
    // to disappear.
    const Race jump = raceOf(HeaderLine().jump(true).distance(3000), {horse});
    w.showHorse(jump.store, jump.evaluation, 1, false);
    EXPECT_EQ(w.distanceArrowRow(), -1);
    EXPECT_FALSE(w.distanceArrow()->isVisible());
}

TEST(HorseDetailWindow, ChartHasNoPointForAnUnindexedRunAndPrintsTheValues)
{
    app();
    HorseLine horse;
    // Run 2 carries an index of 60 but the finish "00", and its index text becomes an asterisk.
    // The chart must go by that and leave the run out, not draw it at 60 or at zero.
    horse.run(1, finished(90)).run(2, finished(60).finish("00")).run(3, finished(70)).run(4, finished(75));
    const Race race = raceOf(HeaderLine().raceClass("00005"), {horse});
    ASSERT_EQ(race.evaluation.pastPerformance.at(0).indexText[1], QStringLiteral("*"));
    HorseDetailWindow w;
    w.showHorse(race.store, race.evaluation, 1, true);
    // x is the number of runs back and y the index, so the gap at 2 remains and later runs don't
    // move up.
    const QList<QPointF> expected = {{1, 90}, {3, 70}, {4, 75}};
    EXPECT_EQ(pointsOf(w.chartPoints()), expected);
    EXPECT_EQ(pointsOf(w.chartLine()), expected);  // the line joins the remaining points
    EXPECT_TRUE(w.chartPoints()->pointLabelsVisible());
    EXPECT_TRUE(w.chartXAxis()->isReverse());  // run 5 on the left
    // The axis may extend past runs 1 and 5 by less than half a run: enough to keep the outer
    // points off the edge, too little to make room for a run 0 or 6.
    EXPECT_LE(w.chartXAxis()->min(), 1);
    EXPECT_GT(w.chartXAxis()->min(), 0.5);
    EXPECT_GE(w.chartXAxis()->max(), 5);
    EXPECT_LT(w.chartXAxis()->max(), 5.5);
    // The expected range comes from the same function the window should use, so this checks that
    // the window applies the range of this race's class, not the numbers themselves.
    const std::pair<int, int> range = chartRangeOf(race.store.race(0).classText);
    EXPECT_EQ(w.chartYAxis()->min(), range.first);
    EXPECT_EQ(w.chartYAxis()->max(), range.second);
    EXPECT_EQ(w.chartView()->chart()->title(), u("近5走におけるQV値の推移"));
    EXPECT_FALSE(w.chartView()->grab().isNull());
}

TEST(HorseDetailWindow, RunTableColoursAndAlignment)
{
    app();
    HorseLine horse;
    // The table lists the oldest run first: run n stands in row 5 - n, so run 1 is in row 4 and
    // run 3 in row 2.
    horse.run(1, finished(90).venue("30"));        // not a JRA venue
    horse.run(2, finished(80).set(367, 2, "01"));  // a win
    horse.run(3, PastRun());                       // JRA, no time
    const Race race = raceOf(HeaderLine(), {horse});
    HorseDetailWindow w;
    w.showHorse(race.store, race.evaluation, 1, true);
    QTableWidget* t = w.runTable();
    ASSERT_EQ(t->columnCount(), 17);
    ASSERT_EQ(t->rowCount(), 5);
    EXPECT_EQ(t->horizontalHeaderItem(16)->text(), u("1(2)着馬"));
    EXPECT_EQ(t->item(4, 0)->text(), u("1走前"));
    EXPECT_EQ(t->item(0, 0)->text(), u("5走前"));
    EXPECT_EQ(t->item(4, runcolumn::DateVenue)->foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(t->item(3, runcolumn::Finish)->text(), u(" 1着"));
    EXPECT_EQ(t->item(3, runcolumn::Finish)->foreground().color(), QColor(255, 0, 0));
    // The red of a win belongs to the finish cell alone; another cell of the same row stays black.
    EXPECT_EQ(t->item(3, runcolumn::Time)->foreground().color(), QColor(0, 0, 0));
    EXPECT_EQ(t->item(2, runcolumn::DateVenue)->foreground().color(), QColor(128, 128, 128));
    // The row of a missing run still exists and keeps its heading in column 0, while its data
    // cells are empty.
    EXPECT_TRUE(t->item(0, runcolumn::DateVenue)->text().isEmpty());  // no run 5
    EXPECT_EQ(t->item(4, 0)->textAlignment(), int(Qt::AlignCenter));
    EXPECT_EQ(t->item(4, runcolumn::Time)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(t->item(4, runcolumn::Jockey)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
}

TEST(HorseDetailWindow, SizeStaysWithinItsLimits)
{
    app();
    HorseDetailWindow w;
    w.show();
    // One size below both minimums, one above the greatest height and one inside the limits. The
    // width has a lower bound only, so no upper one is checked.
    for (const QSize& asked : {QSize(100, 100), QSize(2000, 2000), QSize(745, 530)}) {
        w.resize(asked);
        EXPECT_GE(w.width(), 745) << asked.width();
        EXPECT_GE(w.height(), 520) << asked.height();
        EXPECT_LE(w.height(), 542) << asked.height();
    }
}

TEST(HorseDetailWindow, SavedPositionIsKeptOnlyWhileOnAScreen)
{
    const QRect primary(0, 0, 1920, 1080);
    const QList<QRect> screens = {primary, QRect(1920, 0, 1280, 1024)};
    const QSize size(745, 542);
    // Works out as (587, 269), the fallback for every position that is refused.
    const QPoint centred((1920 - 745) / 2, (1080 - 542) / 2);
    // Left and top count only as a pair; if either is missing the window is centred. At 1870 it
    // has 50 pixels on the first screen and the rest on the second, so it is kept. At 3190 only 10
    // pixels remain before the second screen ends at 3200, so it is refused. A top of -20 is
    // refused because the title strip would be out of reach.
    struct Case {
        std::optional<int> left, top;
        QPoint expected;
    } cases[] = {
        {100, 200, QPoint(100, 200)},   {2500, 100, QPoint(2500, 100)},  // on the second screen
        {std::nullopt, 200, centred},                                    // nothing saved
        {100, std::nullopt, centred},   {-5000, 100, centred},           // off every screen
        {100, 5000, centred},           {100, -20, centred},             // the title strip above the screen
        {1870, 100, QPoint(1870, 100)},                                  // across two screens, grabbable
        {3190, 100, centred},                                            // only a sliver left on the second screen
    };
    for (const Case& c : cases)
        EXPECT_EQ(HorseDetailWindow::placedPosition(c.left, c.top, size, screens, primary), c.expected)
            << c.left.value_or(-1) << "," << c.top.value_or(-1);
}

TEST(HorseDetailWindow, DeveloperRaceLinkOpensThePageAndTheCellCopiesTheName)
{
    app();
    HorseLine horse;
    // The six digits set at position 7 return as the last part of the page address, and the long
    // race name is shortened in the cell.
    horse.run(1, finished(90).set(30, 30, u("ジャパンステークス")).set(7, 6, "050811"));
    const Race race = raceOf(HeaderLine(), {horse});
    HorseDetailWindow w;
    w.setDeveloperMode(true, QStringLiteral("https://races.example/"));
    w.showHorse(race.store, race.evaluation, 1, true);
    QTableWidget* t = w.runTable();
    QTableWidgetItem* cell = t->item(4, runcolumn::Race);
    EXPECT_EQ(cell->text(), u("ジャパンS"));
    EXPECT_TRUE(cell->font().underline());

    QList<QUrl> opened;
    // Catches the address instead of handing it to the desktop, so no browser starts, and reports
    // success.
    ScopedUrlOpener opener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    Recorder recorder;
    // A known text on the clipboard, which shows afterwards that a click on the link copied
    // nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    const QRect rect = t->visualItemRect(cell);
    // One cell has two click targets, the text and the space beside it. Widening the column
    // guarantees such a space, and the rectangle has to be read again afterwards because its right
    // edge has moved.
    t->setColumnWidth(runcolumn::Race, rect.width() + 200);  // room right of the text
    const QRect wide = t->visualItemRect(cell);
    // Four pixels from the left edge is on the text, so this click follows the link.
    click(t->viewport(), QPoint(wide.left() + 4, wide.center().y()));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl(QStringLiteral("https://races.example/race/2026") + standardVenueCode("04")
                                   + QStringLiteral("050811/")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

    // Near the right edge the click misses the text: the name is copied with a beep, and the
    // number of opened pages stays at one.
    click(t->viewport(), QPoint(wide.right() - 4, wide.center().y()));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u("ジャパンS"));
    EXPECT_EQ(recorder.beeps(), 1);

    // Outside developer mode the cell is plain text and a click does nothing.
    w.setDeveloperMode(false, QString());
    // The mode change must reach the table without another showHorse. The item is fetched anew
    // rather than through the earlier pointer, which a refill could have replaced.
    EXPECT_FALSE(t->item(4, runcolumn::Race)->font().underline());
    click(t->viewport(), centreOf(t, 4, runcolumn::Race));
    // Both counts are unchanged, so the click neither opened the page nor copied the name.
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(recorder.beeps(), 1);
}

// The main window: a horse-name click opens the window on that horse; the next race
// refreshes it on the first row; its position goes to the settings under Uma.
TEST(HorseDetailWindow, OpenedFromTheRaceCardAndFollowingTheRaces)
{
    app();
    QTemporaryDir root;
    const QString data = root.path() + "/data/";
    wuxgen::GeneratorOptions g;
    g.seed = 11;
    g.venues = 1;
    g.racesPerVenue = 3;
    const wuxgen::OutputResult written = wuxgen::generateAndWrite(g, {.comments = false}, data);
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    SessionOptions o;
    o.dataFolderOverride = data;
    o.programFolder = root.path() + "/bin/";
    o.configFolder = root.path() + "/config/";
    o.settingsStorePath = root.path() + "/config/QVP.ini";
    // This file is never created, so no deployment settings from outside the test come in.
    o.deploySettingsFiles = {root.path() + "/none.ini"};
    Recorder recorder;
    {
        MainWindow w(o);
        ASSERT_TRUE(w.start());
        w.show();
        ASSERT_TRUE(w.session().dayLoaded());
        HorseDetailWindow* detail = w.horseDetailWindow();
        ASSERT_NE(detail, nullptr);
        EXPECT_FALSE(detail->isVisible());

        // Not open: an evaluation leaves it hidden.
        w.nextRace();
        EXPECT_FALSE(detail->isVisible());

        RaceCardView* card = w.raceCard();
        // cellRect is relative to the card, mouse events to its viewport, so the viewport's offset
        // is taken off.
        const QPoint name = card->cellRect(2, CardColumn::Name).center() - card->viewport()->pos();
        hover(card->viewport(), name);
        EXPECT_EQ(card->viewport()->cursor().shape(), Qt::PointingHandCursor);
        hover(card->viewport(), card->cellRect(2, CardColumn::Jockey).center() - card->viewport()->pos());
        EXPECT_EQ(card->viewport()->cursor().shape(), Qt::ArrowCursor);

        // Read from the row before the click, since the row's place on the card need not equal the
        // horse number. The detail window's list does run by number, hence the index clicked - 1
        // below.
        const int clicked = card->card().rowAt(2).horseNumber;
        click(card->viewport(), name);
        ASSERT_TRUE(detail->isVisible());
        EXPECT_EQ(detail->shownHorse(), clicked);
        EXPECT_EQ(detail->horseList()->count(), card->card().rowCount());
        EXPECT_EQ(detail->horseList()->currentIndex(), clicked - 1);

        w.nextRace();
        EXPECT_TRUE(detail->isVisible());
        // After a race change the window follows the first row of the new card, not the number
        // that was clicked in the previous race.
        EXPECT_EQ(detail->shownHorse(), w.raceCard()->card().rowAt(0).horseNumber);
        ASSERT_TRUE(detail->detail().has_value());
        EXPECT_EQ(detail->detail()->horses.size(), w.raceCard()->card().rowCount());
        // A position unlike any default, so the values read back at the end can only come from
        // this move.
        detail->move(120, 140);
        w.close();
    }
    // Read after the block, once the main window is closed and destroyed. The default of -1 would
    // show that a key was never written.
    const IniFile ini = IniFile::open(root.path() + "/config/QVP.ini");
    EXPECT_EQ(ini.readInteger(QStringLiteral("Uma"), QStringLiteral("Left"), -1), 120);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Uma"), QStringLiteral("Top"), -1), 140);
}

// `corvane detail --json` on a generated day says what the window shows for that horse.
TEST(HorseDetailWindow, CommandLineJsonMatchesTheWindow)
{
    app();
    QTemporaryDir root;
    const QString data = root.path() + "/data/";
    wuxgen::GeneratorOptions g;
    g.seed = 23;
    g.venues = 1;
    g.racesPerVenue = 6;
    const wuxgen::OutputResult written = wuxgen::generateAndWrite(g, {.comments = false}, data);
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    // The race is counted from zero, so 4 is the fifth of the six generated, while the horse is
    // given by its number. The command line and evaluate() below take the same race value.
    const int raceIndex = 4;
    const int horse = 3;
    // The generated day's date goes to the command as its current date, and setToday below gives
    // the same one to the evaluation, so both sides reckon from one day.
    const corvane::test::CliRun run = corvane::test::runCli({"--data-dir", data, "detail", "--race",
                                                             QString::number(raceIndex), "--horse",
                                                             QString::number(horse), "--json"},
                                                            root.path() + "/config",
                                                            written.date.toString(Qt::ISODate));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();

    // The window's side reads the same files into a store of its own, independently of the
    // command's run.
    RaceDayStore store;
    ASSERT_TRUE(readDay(store, data).dayRead);
    DeploySettings deploy;
    NullProgress progress;
    StoreRaceSource source(store, data, deploy, progress);
    source.setToday(written.date);
    // The result is a pointer the test doesn't own, and null means that the race could not be
    // evaluated.
    const RaceEvaluation* ev = source.evaluate(raceIndex);
    ASSERT_NE(ev, nullptr);
    HorseDetailWindow w;
    w.showHorse(store, *ev, horse, true);

    QStringList listed;
    for (int i = 0; i < w.horseList()->count(); ++i)
        listed << w.horseList()->itemText(i);
    QStringList horses;
    for (const QJsonValue& v : json["horses"].toArray())
        horses << v.toString();
    EXPECT_EQ(horses, listed);
    EXPECT_EQ(json["coat_picture"].toInt(), w.coatPictureNumber());

    const QJsonObject labels = json["labels"].toObject();
    // The loop below walks the JSON only and wouldn't notice a label left out there, so the count
    // is checked first.
    EXPECT_EQ(labels.size(), 13);
    for (auto it = labels.begin(); it != labels.end(); ++it) {
        // The JSON keys double as the labels' object names, so renaming a label on one side alone
        // fails here.
        QLabel* label = w.findChild<QLabel*>(it.key());
        ASSERT_NE(label, nullptr) << it.key().toStdString();
        EXPECT_EQ(it.value().toString(), label->text()) << it.key().toStdString();
    }
    // Two empty texts would also compare equal; this makes sure there is something to compare.
    EXPECT_FALSE(labels[detaillabel::mainPrize].toString().isEmpty());

    const QJsonArray records = json["records"].toArray();
    ASSERT_EQ(records.size(), 13);
    // Each record is label, counts and aptitude, in the same row order as the window, with the
    // distance rows last.
    for (int r = 0; r < records.size(); ++r) {
        const QJsonArray row = records.at(r).toArray();
        EXPECT_EQ(row.at(0).toString(), w.recordLabel(r)->text());
        EXPECT_EQ(row.at(1).toString(), w.recordCounts(r)->text());
        EXPECT_EQ(row.at(2).toString(), w.recordAptitude(r)->text());
    }
    // Null in the JSON corresponds to row -1 in the window; otherwise the pointer is given as the
    // label text of its row.
    if (json["distance_pointer"].isNull())
        EXPECT_EQ(w.distanceArrowRow(), -1);
    else
        EXPECT_EQ(json["distance_pointer"].toString(), w.recordLabel(w.distanceArrowRow())->text());

    const QJsonObject chart = json["chart"].toObject();
    EXPECT_EQ(chart["min"].toInt(), w.chartYAxis()->min());
    EXPECT_EQ(chart["max"].toInt(), w.chartYAxis()->max());
    // The list comparison includes the order, so the points must also come in the same sequence as
    // in the chart.
    QList<QPointF> points;
    for (const QJsonValue& p : chart["points"].toArray())
        points << QPointF(p.toArray().at(0).toInt(), p.toArray().at(1).toInt());
    EXPECT_EQ(points, pointsOf(w.chartPoints()));

    const QJsonArray runs = json["runs"].toArray();
    const QJsonArray colours = json["run_colours"].toArray();
    ASSERT_EQ(runs.size(), 5);
    for (int r = 0; r < 5; ++r) {
        const QJsonArray cells = runs.at(r).toArray();
        ASSERT_EQ(cells.size(), 17);
        for (int c = 0; c < 17; ++c)
            EXPECT_EQ(cells.at(c).toString(), w.runTable()->item(r, c)->text()) << r << "," << c;
        const QString colour = colours.at(r).toString();
        // Any other word counts as Normal, so an unknown name for a coloured row shows up as a
        // colour mismatch below.
        const RunRowColour expected = colour == "blue"     ? RunRowColour::Blue
                                      : colour == "grey"   ? RunRowColour::Grey
                                      : colour == "maroon" ? RunRowColour::Maroon
                                                           : RunRowColour::Normal;
        const RgbColour rgb = runRowRgb(expected);
        // The date and venue cell is the one compared, because the finish cell can have a colour
        // of its own for a win.
        EXPECT_EQ(w.runTable()->item(r, runcolumn::DateVenue)->foreground().color(),
                  QColor(rgb.red, rgb.green, rgb.blue))
            << r;
    }

    // The text form: the same elements, one a line, and the run table as TAB-separated rows.
    const corvane::test::CliRun text = corvane::test::runCli(
        {"--data-dir", data, "detail", "--race", QString::number(raceIndex), "--horse", QString::number(horse)},
        root.path() + "/config", written.date.toString(Qt::ISODate));
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    // Dropping empty parts removes the one after the final line break, which would otherwise shift
    // the rows counted from the end below.
    const QStringList lines = text.out.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(
        lines.contains(QString::fromLatin1(detaillabel::mainPrize) + u'\t' + w.label(detaillabel::mainPrize)->text()));
    EXPECT_TRUE(
        lines.contains(QStringLiteral("chart_range\t%1\t%2").arg(w.chartYAxis()->min()).arg(w.chartYAxis()->max())));
    ASSERT_GE(lines.size(), 5);
    for (int r = 0; r < 5; ++r) {
        QStringList cells;
        for (int c = 0; c < 17; ++c)
            cells << w.runTable()->item(r, c)->text();
        EXPECT_EQ(lines.at(lines.size() - 5 + r), cells.join(u'\t')) << r;
    }

    // A horse number that is not in the race.
    const corvane::test::CliRun missing = corvane::test::runCli(
        {"--data-dir", data, "detail", "--race", QString::number(raceIndex), "--horse", "40"}, root.path() + "/config",
        written.date.toString(Qt::ISODate));
    // A refused request must leave standard output empty, so that a caller reading it never takes
    // an error text for data.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("no horse number 40"))) << missing.err.toStdString();
    EXPECT_TRUE(missing.out.isEmpty());
}
