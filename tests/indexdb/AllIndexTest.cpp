// The all-index list: two generated race days sharing their horses, stored through the
// session on the real embedded engine, and the grid's cells, filters and markers.

#include "app/RaceSession.h"
#include "indexdb/AllIndexList.h"
#include "racedata/RaceHeader.h"
#include "racedata/CodeTables.h"

#include "DayGenerator.h"
#include "DayOutput.h"
#include "RecordWriter.h"
#include "fixtures/TestPaths.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace corvane;

namespace {

struct RecordingView : SessionView {
    QStringList messages;
    void showMessage(const QString& m) override { messages << m; }
};

QByteArray ymdText(const QDate& d)
{
    return d.toString(QStringLiteral("yyyyMMdd")).toLatin1();
}

// The second day: the first day's races on a later date with the same horses. A horse
// whose latest run has a date gets two more runs in front of its old ones: one on the
// first day and one a week after it. The last runner of race 0 becomes a new horse
// without runs. One comment is added on the first-day run of race 0's first runner.
wuxgen::DayModel laterDay(const wuxgen::DayModel& first, const QDate& date, int* commentedCode)
{
    wuxgen::DayModel day = first;
    day.date = date;
    for (wuxgen::Race& race : day.races) {
        race.date = date;
        race.weekdayCode = wuxgen::weekdayCode(date);
        for (wuxgen::Runner& r : race.runners) {
            const wuxgen::PastRun latest = r.runs[0];
            if (!latest.present || latest.dateText != ymdText(latest.date))
                continue;
            wuxgen::PastRun onFirstDay = latest;
            onFirstDay.date = first.date;
            onFirstDay.dateText = ymdText(first.date);
            wuxgen::PastRun weekLater = latest;
            weekLater.date = first.date.addDays(7);
            weekLater.dateText = ymdText(weekLater.date);
            r.runs = {weekLater, onFirstDay, r.runs[0], r.runs[1], r.runs[2]};
        }
    }
    wuxgen::Runner& newcomer = day.races[0].runners.last();
    newcomer.horseCode = "9999901";
    newcomer.runs = {};

    const wuxgen::Runner& commented = day.races[0].runners.first();
    *commentedCode = commented.horseCode.toInt();
    if (!day.comments.isEmpty() && commented.runs[1].dateText == ymdText(first.date)) {
        wuxgen::Comment c = day.comments.first();
        c.horseCode = commented.horseCode;
        c.horseName = commented.name;
        c.dateText = ymdText(first.date);
        c.comment = QStringLiteral("初日のコメント");
        day.comments.append(c);
    }
    return day;
}

// Per horse code, the dates (YYYYMMDD) of the runs the days' horse lines give with a
// venue and a full date.
QMap<int, QList<int>> runDates(const QList<wuxgen::DayModel>& days)
{
    QMap<int, QList<int>> dates;
    for (const wuxgen::DayModel& day : days) {
        for (const QByteArray& line : wuxgen::renderDay(day).horse) {
            const HorseRecord horse(line);
            for (int run = 1; run <= HorseRecord::kRunCount; ++run) {
                const PastRunBlock b = horse.pastRun(run);
                QList<int>& list = dates[horse.number(1, 7)];
                if (venueName(b.venueCode()) != QStringLiteral("不明") && b.hasDate() && !list.contains(b.date().toInt()))
                    list.append(b.date().toInt());
            }
        }
    }
    for (QList<int>& list : dates)
        std::sort(list.begin(), list.end(), std::greater<int>());
    return dates;
}

QList<int> ymdsOf(const AllIndexRuns& runs)
{
    QList<int> out;
    for (const QDate& d : runs.dates)
        out << d.year() * 10000 + d.month() * 100 + d.day();
    return out;
}

QList<int> before(const QList<int>& dates, int limit)
{
    QList<int> out;
    std::copy_if(dates.begin(), dates.end(), std::back_inserter(out), [limit](int d) { return d < limit; });
    return out;
}

struct Folders {
    QTemporaryDir root;
    QString data = root.path() + QStringLiteral("/data/");

    SessionOptions options() const
    {
        SessionOptions o;
        o.dataFolderOverride = data;
        o.programFolder = root.path() + "/bin/";
        o.configFolder = root.path() + "/config/";
        o.settingsStorePath = root.path() + "/config/QVP.ini";
        o.deploySettingsFiles = {root.path() + "/config/deploy.ini"};
        return o;
    }
    // Writes and packs a day; returns the race-day archive.
    QString archive(const wuxgen::DayModel& day, const QString& name)
    {
        const QString dir = root.path() + u'/' + name + u'/';
        const auto r = wuxgen::writeDayFiles(wuxgen::renderDay(day), {.comments = true, .pack = true}, dir);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return dir + wuxgen::raceDayArchiveName(day.date);
    }
};

}  // namespace

TEST(AllIndex, TwoDaysSharingHorsesListEveryStoredRunBeforeTheRaceDateNewestFirst)
{
    const QDate firstDate(2026, 11, 28);
    const QDate secondDate = firstDate.addDays(14);
    wuxgen::GeneratorOptions g;
    g.seed = 81;
    g.date = firstDate;
    g.venues = 1;
    g.racesPerVenue = 3;
    const wuxgen::DayModel day1 = wuxgen::generateDay(g);
    int commentedCode = 0;
    const wuxgen::DayModel day2 = laterDay(day1, secondDate, &commentedCode);
    const QMap<int, QList<int>> dates = runDates({day1, day2});

    Folders f;
    const QString archive1 = f.archive(day1, "day1");
    const QString archive2 = f.archive(day2, "day2");
    RecordingView view;
    NullProgress progress;
    RaceSession s(view, progress, f.options());
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(s.openArchive(archive1).ok());
    ASSERT_TRUE(s.openArchive(archive2).ok());
    ASSERT_TRUE(s.indexDatabase().isConnected());
    EXPECT_TRUE(view.messages.isEmpty()) << view.messages.join('\n').toStdString();

    // The second day: every horse has the runs of both days, the two new ones first.
    const int secondLimit = ymdText(secondDate).toInt();
    int horsesWithBothDays = 0;
    for (int r = 0; r < s.store().raceCount; ++r) {
        const RaceEvaluation* ev = s.raceSource().evaluate(r);
        ASSERT_TRUE(ev);
        const AllIndexList list = showAllIndices(s.store(), *ev, s.indexDatabase(), {s.settings().restDays, s.settings().allIndexRuns}, progress);
        ASSERT_EQ(list.rowCount(), ev->runnerCount);
        int most = 0;
        for (const AllIndexRunner& runner : list.runners) {
            EXPECT_EQ(ymdsOf(runner.runs), before(dates.value(runner.horseCode), secondLimit)) << runner.horseCode;
            EXPECT_EQ(runner.runs.summaries.size(), runner.runs.count());
            most = std::max(most, runner.runs.count());
            // The two runs only the second day gives, and the first day's runs after them.
            horsesWithBothDays += runner.runs.count() > 2 && runner.runs.dates[0] == firstDate.addDays(7)
                                  && runner.runs.dates[1] == firstDate;
        }
        EXPECT_EQ(list.indexColumns, std::min(most, s.settings().allIndexRuns));
        if (r == 0) {
            EXPECT_EQ(list.caption, "全指数一覧 - [" + raceCaptionParts(raceCaptionInputOf(s.store(), 0)).title + "]");
            EXPECT_EQ(list.runners.last().runs.count(), 0);  // the new horse
            // The first day's run of the first runner, with the comment stored on it.
            const AllIndexRunner& first = list.runners.first();
            ASSERT_EQ(first.horseCode, commentedCode);
            ASSERT_GE(first.runs.count(), 2);
            EXPECT_EQ(first.runs.dates[1], firstDate);
            const auto stored = s.indexDatabase().storedComments(commentedCode, ymdText(firstDate).toInt());
            ASSERT_TRUE(stored && stored->size() == 1);
            EXPECT_TRUE(stored->first().contains("初日のコメント"));
            EXPECT_EQ(list.hint(0, list.indexColumns - 2),
                      first.runs.summaries[1] + "\r\n" + QString(30, '-') + "\r\n" + stored->first());
            EXPECT_EQ(list.hint(0, list.indexColumns - 1), first.runs.summaries[0]);  // no comment
            EXPECT_EQ(list.cell(0, list.indexColumns - 1, {}).text, first.runs.indexTexts[0]);
        }
    }
    EXPECT_GT(horsesWithBothDays, 20);

    // The first day again (already stored): the runs of its own date and later are not
    // listed, so each horse shows exactly the runs of its own row, as stored then.
    ASSERT_TRUE(s.openArchive(archive1).ok());
    const RaceEvaluation* ev = s.raceSource().evaluate(0);
    ASSERT_TRUE(ev);
    const AllIndexList list = showAllIndices(s.store(), *ev, s.indexDatabase(), {s.settings().restDays, s.settings().allIndexRuns}, progress);
    for (int k = 0; k < list.rowCount(); ++k) {
        const PastPerformanceRow& row = ev->pastPerformance[k];
        AllIndexRuns own;
        for (int slot = 0; slot < kPastRunCount; ++slot) {
            if (row.isRunPresent(slot) && ymdText(row.runDate[slot]).toInt() < ymdText(firstDate).toInt()
                && dates.value(row.horseCode).contains(ymdText(row.runDate[slot]).toInt())) {
                own.append({0, row.runDate[slot], row.surface[slot], row.indexText[slot], row.runSummary[slot], {}});
            }
        }
        const AllIndexRuns& listed = list.runners[k].runs;
        EXPECT_EQ(listed.dates, own.dates);
        EXPECT_EQ(listed.surfaces, own.surfaces);
        EXPECT_EQ(listed.indexTexts, own.indexTexts);
        EXPECT_EQ(listed.summaries, own.summaries);
    }
    const QString expectedText = list.tabText();
    EXPECT_TRUE(s.stop());

    // The command prints the same list (the session's database is closed: the engine
    // opens a file for one process at a time).
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", f.root.path() + "/config");
    env.remove("CORVANE_DATA_DIR");
    p.setProcessEnvironment(env);
    p.start(QString::fromUtf8(test::kCliPath), {"--data-dir", f.data, "all-index", "--race", "0"});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), expectedText);
    EXPECT_TRUE(expectedText.startsWith("1\t" + list.runners[0].name));
}

// --- the cells ------------------------------------------------------------------------------

namespace {

// A summary whose first line starts with the venue and whose second line starts with
// surface and distance, as the past-performance rows write them.
QString summaryAt(const QString& venue, const QString& surface, int distance)
{
    return venue + "26.10.04 天皇賞G1 18頭 1着\r\n" + surface + QString::number(distance)
           + "M良 1.58.0 騎手 58.0\r\nM35.0-34.0  3- 3- 2- 1\r\n相手 0.1 480k 5ｹﾞ 1人";
}

StoredRun run(const QDate& date, const QString& index, const QString& surface = "芝",
              const QString& summary = summaryAt("東京", "芝", 2000))
{
    return {0, date, surface, index, summary, {}};
}

// A G1 race on the turf at Tokyo over 2000 m on 2026/11/29, one runner.
AllIndexList oneRunnerList(const QList<StoredRun>& runs)
{
    AllIndexList list;
    list.race.classText = "G1";
    list.race.threshold = 120;
    list.race.surfaceText = "芝";
    list.race.course = "東京芝";
    list.race.distance = 2000;
    list.race.raceDate = QDate(2026, 11, 29);
    list.restDays = 75;
    AllIndexRunner runner;
    runner.bracket = "1";
    runner.horseNumber = 1;
    for (const StoredRun& r : runs)
        runner.runs.append(r);
    list.runners << runner;
    list.indexColumns = runner.runs.count();
    return list;
}

}  // namespace

TEST(AllIndex, CellsTakeTheClassBandsTheSurfaceFontAndGreyForEmptyCells)
{
    const QDate d(2026, 10, 1);
    struct Case {
        StoredRun run;
        RgbColour background;
        RgbColour text;
    };
    const Case cases[] = {
        {run(d, "125"), cardcolour::lightCyan, cardcolour::black},
        {run(d, "135"), cardcolour::lightYellow, cardcolour::black},
        {run(d, "140"), cardcolour::lightRed, cardcolour::black},
        {run(d, "119"), cardcolour::white, cardcolour::black},
        {run(d, "*"), cardcolour::white, cardcolour::black},
        {run(d, "130", "ダ"), cardcolour::lightYellow, cardcolour::grey},
        {run(d, "130", "芝", ""), cardcolour::lightYellow, cardcolour::white},  // no summary
        {run(d, ""), indexcolour::emptyCell, cardcolour::black},
    };
    for (const Case& c : cases) {
        const AllIndexList list = oneRunnerList({c.run});
        const AllIndexCell cell = list.cell(0, 0, {});
        EXPECT_EQ(cell.text, c.run.indexText);
        EXPECT_EQ(cell.background, c.background) << c.run.indexText.toStdString();
        EXPECT_EQ(cell.textColour, c.text) << c.run.indexText.toStdString();
    }

    // A runner with fewer runs than the list has columns: empty grey cells on the left.
    AllIndexList list = oneRunnerList({run(d, "125")});
    list.indexColumns = 3;
    EXPECT_EQ(list.runAt(0, 2), 0);
    EXPECT_EQ(list.runAt(0, 0), -1);
    EXPECT_EQ(list.cell(0, 0, {}).background, indexcolour::emptyCell);
    EXPECT_TRUE(list.cell(0, 1, {}).text.isEmpty());
    EXPECT_TRUE(list.hint(0, 1).isEmpty());
    EXPECT_EQ(list.indexHeaders(), (QStringList{"3前", "2前", "1前"}));
    EXPECT_EQ(list.nameLook(0, 0), bracketLook("1"));
}

TEST(AllIndex, FiltersGreyRunsOfAnotherCourseOrADistanceOutOfRange)
{
    const QDate d(2026, 10, 1);
    const StoredRun tokyoTurf2000 = run(d, "125");
    const StoredRun nakayamaTurf = run(d, "125", "芝", summaryAt("中山", "芝", 2000));
    const StoredRun tokyoDirt = run(d, "125", "ダ", summaryAt("東京", "ダ", 2100));
    const StoredRun tokyoTurf1600 = run(d, "125", "芝", summaryAt("東京", "芝", 1600));
    const StoredRun noDistance = run(d, "125", "芝", "東京26.10.04\r\n芝 ?M良");

    const AllIndexFilters course{true, false, 200};
    const AllIndexFilters distance{false, true, 200};
    const auto background = [](const StoredRun& r, const AllIndexFilters& filters, int raceDistance = 2000) {
        AllIndexList list = oneRunnerList({r});
        list.race.distance = raceDistance;
        return list.cell(0, 0, filters).background;
    };
    EXPECT_EQ(background(tokyoTurf2000, course), cardcolour::lightCyan);
    EXPECT_EQ(background(nakayamaTurf, course), indexcolour::emptyCell);
    EXPECT_EQ(background(tokyoDirt, course), indexcolour::emptyCell);
    EXPECT_EQ(background(nakayamaTurf, {}), cardcolour::lightCyan);

    // ±200: a 1600 m run is grey for a 2000 m race and coloured for an 1800 m race.
    EXPECT_EQ(background(tokyoTurf1600, distance, 2000), indexcolour::emptyCell);
    EXPECT_EQ(background(tokyoTurf1600, distance, 1800), cardcolour::lightCyan);
    EXPECT_EQ(background(tokyoTurf1600, distance, 1400), cardcolour::lightCyan);
    EXPECT_EQ(background(noDistance, distance, 1000), cardcolour::lightCyan);  // unknown distance: kept
    EXPECT_EQ(runCourse(tokyoDirt.summary), "東京ダ");
    EXPECT_EQ(runDistance(tokyoTurf1600.summary), 1600);
}

TEST(AllIndex, ALongRestMarksTheRightEdgeOfTheRunBeforeIt)
{
    const QDate raceDate(2026, 11, 29);
    const QDate newest = raceDate.addDays(-75);  // a rest of 75 days before today's race
    const QDate middle = newest.addDays(-74);    // 74 days: no rest
    const QDate oldest = middle.addDays(-200);
    const AllIndexList list = oneRunnerList({run(newest, "100"), run(middle, "100"), run(oldest, "100")});
    // Columns: 0 oldest, 1 middle, 2 newest.
    EXPECT_TRUE(list.cell(0, 2, {}).rightBorder);
    EXPECT_FALSE(list.cell(0, 1, {}).rightBorder);
    EXPECT_TRUE(list.cell(0, 0, {}).rightBorder);
}

TEST(AllIndex, ShowAllIndicesQueriesEachRunnerBeforeTheRaceDateAndCapsTheColumnsAtDBMax)
{
    wuxgen::GeneratorOptions g;
    g.seed = 82;
    g.venues = 1;
    g.racesPerVenue = 2;
    const wuxgen::DayFiles files = wuxgen::renderDay(wuxgen::generateDay(g));
    RaceDayStore store;
    store.headerLines = files.header;
    store.entryLines = files.entry;
    store.horseLines = files.horse;
    store.raceCount = static_cast<int>(files.header.size());
    for (int r = 0; r < store.raceCount; ++r)
        parseHeader(store, store.headerLines.at(r), r);
    const RaceEvaluation ev = evaluateRace(store, 1, CustomProfile(), files.date);
    ASSERT_GE(ev.runnerCount, 3);

    // Runner 1 has twelve stored runs a month apart, runner 2's query fails, the others
    // have none.
    const int firstCode = ev.pastPerformance[0].horseCode;
    const int failingCode = ev.pastPerformance[1].horseCode;
    QList<int> limits;
    const StoredRunsQuery query = [&](int code, int limit) -> std::optional<QList<StoredRun>> {
        limits << limit;
        if (code == failingCode)
            return std::nullopt;
        QList<StoredRun> runs;
        if (code == firstCode) {
            for (int k = 0; k < 12; ++k)
                runs << run(files.date.addMonths(-1 - k), QString::number(100 + k));
        }
        return runs;
    };
    AllIndexLimits columnLimits;
    columnLimits.maxColumns = 5;
    NullProgress progress;
    QStringList messages;
    const AllIndexList list =
        showAllIndices(store, ev, query, columnLimits, progress, [&](const QString& m) { messages << m; });

    EXPECT_EQ(limits, QList<int>(ev.runnerCount, ymdText(files.date).toInt()));
    EXPECT_EQ(messages, QStringList{"DataSet Error..."});
    EXPECT_EQ(list.failedQueries, 1);
    EXPECT_EQ(list.indexColumns, 5);
    EXPECT_EQ(list.indexHeader(4), "1前");
    EXPECT_EQ(list.indexHeader(0), "5前");
    EXPECT_EQ(list.cell(0, 4, {}).text, "100");  // the newest, rightmost
    EXPECT_EQ(list.cell(0, 0, {}).text, "104");
    EXPECT_EQ(list.nameCell(0, 1), "1");
    EXPECT_EQ(list.nameCell(0, 2), ev.pastPerformance[0].horseName);
    EXPECT_EQ(list.nameCell(0, 0), QString::number(ev.pastPerformance[0].bracket));
    EXPECT_TRUE(list.runners[1].runs.dates.isEmpty());
    EXPECT_EQ(list.tabText().section('\n', 0, 0),
              "1\t" + ev.pastPerformance[0].horseName + "\t100\t101\t102\t103\t104");
    EXPECT_EQ(list.tabText().section('\n', 1, 1), "2\t" + ev.pastPerformance[1].horseName);

    // Not connected, or no runner with runs: the run grid is hidden.
    const AllIndexList none = showAllIndices(store, ev, StoredRunsQuery(), columnLimits, progress);
    EXPECT_FALSE(none.indexGridShown());
    EXPECT_EQ(none.rowCount(), ev.runnerCount);
    EXPECT_EQ(none.gridSizes(520).leftGridHeight, 17 * (ev.runnerCount + 1) + 2);
}

TEST(AllIndex, WindowSizesFollowTheRunGrid)
{
    AllIndexList list = oneRunnerList({});
    for (int k = 0; k < 17; ++k)
        list.runners << list.runners.first();  // 18 runners
    list.indexColumns = 20;                    // 740 pixels wide
    EXPECT_FALSE(list.shownWindowSize(false, 800));
    // Wider than autoResizeMaxWidth allows: the window is autoResizeMaxWidth wide, with room for the scroll bar.
    EXPECT_EQ(list.shownWindowSize(true, 800)->width, 800);
    EXPECT_EQ(list.shownWindowSize(true, 800)->height, 17 * 18 + 19 + 106);
    EXPECT_EQ(list.shownWindowSize(true, 1000)->width, 740 + 167);
    EXPECT_EQ(list.shownWindowSize(true, 1000)->height, 17 * 18 + 19 + 89);
    list.indexColumns = 4;  // narrow grids keep the window 520 wide
    EXPECT_EQ(list.shownWindowSize(true, 800)->width, 520);

    list.indexColumns = 20;
    const IndexGridSizes wide = list.gridSizes(740 + 166);
    EXPECT_EQ(wide.indexGridWidth, 740);
    EXPECT_EQ(wide.indexGridHeight, wide.leftGridHeight);
    const IndexGridSizes narrow = list.gridSizes(800);
    EXPECT_EQ(narrow.indexGridWidth, 800 - 166);
    EXPECT_EQ(narrow.indexGridHeight, narrow.leftGridHeight + 17);
}
