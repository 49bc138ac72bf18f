// The bet-list files (.kmi, single race and bulk) and the external index file (.idx).

#include "export/BetLines.h"
#include "export/IdxFile.h"
#include "export/KmiFile.h"
#include "export/StoreRaceSource.h"

#include "fixtures/RunFixtures.h"

#include "DayOutput.h"
#include "racedata/DayFiles.h"
#include "base/SjisCodec.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;
using corvane::test::HeaderLine;
using corvane::test::runs::addRace;
using corvane::test::runs::PastRun;
using corvane::test::runs::RunnerLines;

namespace {

// Fixed, so that the expected file names (261129) and line contents do not depend on the day the
// tests run. It is a Sunday.
const QDate kToday(2026, 11, 29);

// Records the gauge and asks to cancel once processEvents has run more than
// cancelAfter times.
class RecordingProgress : public Progress {
public:
    void setProgress(int percent, const QString&) override { gauge << percent; }
    // The comparison is strict: with cancelAfter 3 the third processEvents still passes and the
    // fourth makes this true. A negative value switches cancelling off, while events goes on
    // counting.
    bool cancelRequested() override { return cancelAfter >= 0 && events > cancelAfter; }
    void processEvents() override { ++events; }
    // Keeps the percentages in call order, the closing -1 included, so a test can compare the
    // whole course of a run and not just where it ended.
    QList<int> gauge;
    int cancelAfter = -1;
    int events = 0;
};

// A race of `runners` runners; with indexed, each has a last run with an index (so
// the race has a proposal), else none has any run.
void addKmiRace(RaceDayStore& store, const QDate& date, int race, int runners, bool indexed)
{
    QList<RunnerLines> lines;
    // The index falls by 4 from runner to runner (100, 96, 92, …), so no two runners tie and
    // runner 1 has the highest. The names count up from the full-width Ａ in the same order.
    for (int i = 0; i < runners; ++i) {
        RunnerLines r;
        r.entry.name(QStringLiteral("ホース%1").arg(QChar(u'Ａ' + i)));
        if (indexed)
            r.horse.run(1, PastRun().index(100 - 4 * i));
        lines << r;
    }
    // Qt numbers Saturday as 6. The header gets 01 for a Saturday and 02 for any other day, which
    // is enough for the one Saturday and one Sunday used here.
    const QString weekday = date.dayOfWeek() == 6 ? "01" : "02";
    addRace(store, HeaderLine().venue("06").race(race).date(date.year(), date.month(), date.day()).weekday(weekday),
            lines);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // The marker keeps a file that cannot be opened apart from one that exists and is empty; the
    // bulk export may write the latter.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Returns nothing because ASSERT_TRUE can stand only in a function returning void.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class KmiIdxFileTest : public ::testing::Test {
protected:
    KmiIdxFileTest() : source(store, dir.path() + "/", deploy, progress)
    {
        source.setToday(kToday);
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // The bet lines of race r on its own.
    QStringList linesOf(int race)
    {
        // Evaluating makes r the source's current race, so a test that depends on the current race
        // must select it again after collecting its expected lines. A race that cannot be
        // evaluated gives an empty list.
        QStringList lines;
        if (source.evaluate(race))
            buildBetLines(lines, source);
        return lines;
    }

    QTemporaryDir dir;
    RaceDayStore store;
    DeploySettings deploy;
    RecordingProgress progress;
    // Has to stay below the members it is built from: C++ constructs members in the order of
    // declaration and destroys them in reverse.
    StoreRaceSource source;
};

// A generated day of two venues with three races each, 2026/11/29.
class KmiIdxDayTest : public KmiIdxFileTest {
protected:
    void SetUp() override
    {
        const QString day = path("day");
        // The fixed seed makes the generator's input the same on each run. The day is written to
        // disk and read back through readDay, so these tests start from real day files and not
        // from hand-built lines.
        wuxgen::GeneratorOptions day2x3;
        day2x3.seed = 11;
        day2x3.date = kToday;
        day2x3.venues = 2;
        day2x3.racesPerVenue = 3;
        const auto written = wuxgen::generateAndWrite(day2x3, {}, day);
        ASSERT_TRUE(written.ok) << written.error.toStdString();
        ASSERT_TRUE(readDay(store, day + "/").dayRead);
        ASSERT_EQ(store.raceCount, 6);
    }

    int firstRaceWithProposal()
    {
        // Stops with the race it found still evaluated, so that race is also the source's current
        // one. -1 means that no race of the day has a proposal.
        for (int r = 0; r < store.raceCount; ++r)
            if (source.evaluate(r) && source.currentEvaluation()->bets.hasProposal())
                return r;
        return -1;
    }
};

}  // namespace

// --- single race ------------------------------------------------------------------------

TEST_F(KmiIdxDayTest, SingleRaceFileHoldsTheCurrentRacesLinesEachEndedByCrLf)
{
    const int race = firstRaceWithProposal();
    ASSERT_GE(race, 0);
    const QStringList expected = linesOf(race);
    ASSERT_FALSE(expected.isEmpty());

    const ExportOutcome outcome = writeKmiFile(source, path(kKmiFileName));
    ASSERT_EQ(outcome.status, ExportOutcome::Status::Written) << outcome.message.toStdString();
    const QByteArray bytes = readFile(path(kKmiFileName));
    // The separator is added once more after the join, because the last line is ended too. The
    // comparison is on bytes, so a bare LF would fail.
    EXPECT_EQ(bytes, (expected.join("\r\n") + "\r\n").toLatin1());
    EXPECT_EQ(outcome.lineCount, expected.size());
    const QString key = store.header(race).raceKey();
    for (const QString& line : expected) {
        // A line is the race key, one code digit (2 is not among those accepted) and six more
        // digits.
        EXPECT_TRUE(QRegularExpression("^" + key + "[0134567]\\d{6}$").match(line).hasMatch()) << line.toStdString();
    }

    // Only the trifecta panel open: only code 7.
    source.setOpenPanels(OpenBetPanels{false, false, false, false, false, true});
    ASSERT_EQ(writeKmiFile(source, path("t.kmi")).status, ExportOutcome::Status::Written);
    // Splitting at LF leaves the CR on each line and an empty piece after the last one, hence the
    // check for empty. The race key fills positions 0 to 11, so position 12 is the code.
    for (const QByteArray& line : readFile(path("t.kmi")).split('\n')) {
        if (!line.isEmpty()) {
            EXPECT_EQ(line.at(12), '7');
        }
    }
}

TEST_F(KmiIdxFileTest, SingleRaceWithNothingToOutputLeavesTheFileAlone)
{
    addKmiRace(store, kToday, 1, 6, true);
    addKmiRace(store, kToday, 2, 6, false);  // no run indexed: no proposal
    writeFile(path("kaime.kmi"), "old");

    struct Case {
        int race;
        OpenBetPanels panels;
    };
    // Two separate reasons for having no lines: race 0 has a proposal but every panel is closed,
    // race 1 has all panels open but no proposal.
    for (const Case& c : {Case{0, OpenBetPanels{}}, Case{1, kAllBetPanelsOpen}}) {
        source.setOpenPanels(c.panels);
        ASSERT_TRUE(source.evaluate(c.race));
        const ExportOutcome outcome = writeKmiFile(source, path("kaime.kmi"));
        EXPECT_EQ(outcome.status, ExportOutcome::Status::NothingToOutput) << c.race;
        EXPECT_EQ(outcome.message, QString::fromUtf8(kKmiNothingToOutput));
        EXPECT_EQ(readFile(path("kaime.kmi")), "old");
    }

    // A failed write is reported with the file name.
    source.setOpenPanels(kAllBetPanelsOpen);
    // The loop left race 1 current, which has nothing to write. Race 0 has lines, so the export
    // gets as far as opening the file and fails there.
    ASSERT_TRUE(source.evaluate(0));
    const QString unreachable = path("no such folder/kaime.kmi");
    const ExportOutcome failed = writeKmiFile(source, unreachable);
    EXPECT_EQ(failed.status, ExportOutcome::Status::Failed);
    EXPECT_TRUE(failed.message.startsWith(unreachable + ": ")) << failed.message.toStdString();
}

// --- bulk ---------------------------------------------------------------------------------

TEST_F(KmiIdxFileTest, BulkFileCoversTheLeadingRunOfRaceZerosDate)
{
    const QDate saturday(2026, 11, 28);
    addKmiRace(store, saturday, 1, 8, true);
    addKmiRace(store, saturday, 2, 7, true);
    addKmiRace(store, kToday, 1, 9, true);
    addKmiRace(store, saturday, 3, 6, true);  // race 0's date again, after the break
    const QStringList expected = linesOf(0) + linesOf(1);
    // Races 2 and 3 must have lines of their own; otherwise their absence from the file would not
    // show that the walk stopped at the change of date.
    ASSERT_FALSE(linesOf(2).isEmpty());
    ASSERT_FALSE(linesOf(3).isEmpty());
    EXPECT_EQ(bulkKmiFileName(store), "qvw261128.kmi");

    source.evaluate(3);
    progress.gauge.clear();
    const ExportOutcome outcome = writeBulkKmiFile(source, path(bulkKmiFileName(store)));
    ASSERT_EQ(outcome.status, ExportOutcome::Status::Written) << outcome.message.toStdString();
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_EQ(readFile(path("qvw261128.kmi")), kmiText(expected).toLatin1());
    // The steps are quarters because the gauge counts all four races of the store. 50 is the turn
    // of race 2, whose other date ends the walk, and the gauge then jumps to 100.
    EXPECT_EQ(progress.gauge, (QList<int>{0, 25, 50, 100, -1}));
    EXPECT_EQ(source.currentRace(), 3);  // the race shown before
}

TEST_F(KmiIdxFileTest, CancelledBulkRunWritesTheRacesBeforeTheCancel)
{
    for (int r = 1; r <= 5; ++r)
        addKmiRace(store, kToday, r, 6 + r, true);
    // Races 0 to 2 are finished when the fourth turn asks to cancel. Unlike the race text export,
    // this one keeps what it has and reports both Written and cancelled.
    const QStringList expected = linesOf(0) + linesOf(1) + linesOf(2);
    source.evaluate(4);
    progress.gauge.clear();
    progress.cancelAfter = 3;  // the fourth race's turn

    const ExportOutcome outcome = writeBulkKmiFile(source, path("bulk.kmi"));
    ASSERT_EQ(outcome.status, ExportOutcome::Status::Written);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(readFile(path("bulk.kmi")), kmiText(expected).toLatin1());
    EXPECT_EQ(progress.gauge, (QList<int>{0, 20, 40, 60, -1}));  // no jump to 100
    EXPECT_EQ(source.currentRace(), 4);
}

TEST_F(KmiIdxFileTest, BulkRunNeedsEveryPanelAndWritesEvenAnEmptyList)
{
    addKmiRace(store, kToday, 1, 6, false);
    addKmiRace(store, kToday, 2, 6, false);
    source.evaluate(1);

    OpenBetPanels oneClosed = kAllBetPanelsOpen;
    // One closed panel is enough for a refusal, even though these races have no bets to lose by
    // it.
    oneClosed[WidePanel] = false;
    source.setOpenPanels(oneClosed);
    const ExportOutcome refused = writeBulkKmiFile(source, path("refused.kmi"));
    EXPECT_EQ(refused.status, ExportOutcome::Status::Refused);
    EXPECT_EQ(refused.message, QString::fromUtf8(kBulkKmiNeedsAllPanels));
    EXPECT_FALSE(QFile::exists(path("refused.kmi")));
    EXPECT_EQ(progress.events, 0);  // no race was walked

    source.setOpenPanels(kAllBetPanelsOpen);
    // The single-race export answers NothingToOutput in this situation and creates no file; the
    // bulk export creates one of zero bytes.
    const ExportOutcome empty = writeBulkKmiFile(source, path("empty.kmi"));
    ASSERT_EQ(empty.status, ExportOutcome::Status::Written);
    EXPECT_TRUE(QFile::exists(path("empty.kmi")));
    EXPECT_EQ(readFile(path("empty.kmi")), QByteArray());
}

// --- external index file --------------------------------------------------------------------

TEST_F(KmiIdxDayTest, IndexFileHasOneLinePerRunnerOfEveryRace)
{
    QStringList expected{"QV指数"};
    for (int r = 0; r < store.raceCount; ++r) {
        const RaceEvaluation* ev = source.evaluate(r);
        ASSERT_TRUE(ev);
        // Rebuilds the line's first three fields straight from the header bytes: venue at 0, date
        // at 12, race number at 10. For example 06,20261129,01.
        const QByteArray h = store.headerLines.at(r);
        const QString race = QString::fromLatin1(h.mid(0, 2) + "," + h.mid(12, 8) + "," + h.mid(10, 2) + ",");
        for (const RunnerEvaluation& runner : ev->runners)
            expected << race + QString::number(runner.horseNumber) + "," + runner.name + "," + runner.overallIndex;
    }
    // The loop above ended on the last race. Selecting race 2 gives the later check a value that
    // the export's own walk would not leave behind.
    source.evaluate(2);

    EXPECT_EQ(idxFileName(store), "qvw261129.idx");
    const ExportOutcome outcome = writeIdxFile(source, path(idxFileName(store)));
    ASSERT_TRUE(outcome.ok()) << outcome.message.toStdString();
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_EQ(outcome.lineCount, expected.size());
    EXPECT_EQ(readFile(path("qvw261129.idx")), sjis::encode(expected.join("\r\n") + "\r\n").bytes);
    EXPECT_EQ(source.currentRace(), 2);
    EXPECT_EQ(progress.gauge.last(), -1);
    EXPECT_TRUE(progress.gauge.contains(100));
}

TEST_F(KmiIdxFileTest, RunnersWithoutAnIndexEndWithAnEmptyField)
{
    addKmiRace(store, kToday, 1, 2, true);
    addKmiRace(store, kToday, 2, 3, false);
    const ExportOutcome outcome = writeIdxFile(source, path("x.idx"));
    ASSERT_TRUE(outcome.ok());
    const QStringList lines = sjis::decode(readFile(path("x.idx"))).split("\r\n");
    ASSERT_EQ(lines.size(), 1 + 2 + 3 + 1);  // the last line end leaves an empty tail
    EXPECT_EQ(lines.at(0), "QV指数");
    EXPECT_TRUE(QRegularExpression("^06,20261129,01,1,ホースＡ,\\d+\\.\\d$").match(lines.at(1)).hasMatch())
        << lines.at(1).toStdString();
    // The comma before the missing index stays, so a line has the same number of fields with or
    // without one.
    EXPECT_EQ(lines.mid(3, 3), (QStringList{"06,20261129,02,1,ホースＡ,", "06,20261129,02,2,ホースＢ,",
                                            "06,20261129,02,3,ホースＣ,"}));
    EXPECT_EQ(lines.last(), "");
}

TEST_F(KmiIdxFileTest, CancelledIndexRunWritesTheFirstRaceOnly)
{
    addKmiRace(store, kToday, 1, 3, true);
    addKmiRace(store, kToday, 2, 4, true);
    // The second race's turn is the second event, and 2 > 1 cancels there. The heading and the
    // three runners of race 1 are still written.
    progress.cancelAfter = 1;
    const ExportOutcome outcome = writeIdxFile(source, path("x.idx"));
    ASSERT_TRUE(outcome.ok());
    EXPECT_TRUE(outcome.cancelled);
    const QStringList lines = sjis::decode(readFile(path("x.idx"))).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + 3);
    for (const QString& line : lines.mid(1))
        EXPECT_TRUE(line.startsWith("06,20261129,01,")) << line.toStdString();
}

TEST_F(KmiIdxFileTest, FailedIndexWriteKeepsTheExistingFile)
{
    addKmiRace(store, kToday, 1, 3, true);
    // The lines cannot be encoded with this byte, and that has to show before the existing file is
    // replaced.
    store.entryLines[1][32] = char(0xFF);  // a damaged name: no Shift_JIS text for it
    writeFile(path("x.idx"), "previous");
    const ExportOutcome outcome = writeIdxFile(source, path("x.idx"));
    EXPECT_FALSE(outcome.ok());
    EXPECT_TRUE(outcome.message.startsWith(path("x.idx") + ": ")) << outcome.message.toStdString();
    EXPECT_EQ(readFile(path("x.idx")), "previous");
}
