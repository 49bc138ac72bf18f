// `corvane export kmi | kmi-day | idx` on a generated race day: the files under the
// names the save dialogs propose, their lines, and the refusals.

#include "analysis/ProfileFile.h"
#include "export/BetLines.h"
#include "export/IdxFile.h"
#include "export/KmiFile.h"
#include "export/StoreRaceSource.h"
#include "racedata/DayFiles.h"
#include "base/SjisCodec.h"

#include "DayOutput.h"
#include "fixtures/CliRun.h"
#include "fixtures/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;
using test::CliRun;
using test::runCli;

namespace {

// Generates one race day from a fixed seed into a temporary folder the suite shares, runs the
// command line on it, and checks exit codes, error text and file bytes. What a file must hold is
// computed in-process from the same data folder, so the tests compare two routes to one result.
// Each test reads the day again into its own store and gets its own output folder. The two sides
// agree only while date and profile do.
const QDate kRaceDay(2026, 11, 29);

// A file that cannot be opened reads as empty bytes, the same as an empty file, so a missing
// export shows up as a failed comparison.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A full generated day in a data folder, the CLI run on it, and the same day read
// in-process to compute what the files must hold.
class ExportBetsCli : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home = new QTemporaryDir;
        wuxgen::GeneratorOptions g;
        g.seed = 29;
        g.date = kRaceDay;
        const auto written = wuxgen::generateAndWrite(g, {}, dataFolder());
        ASSERT_TRUE(written.ok) << written.error.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete home;
        home = nullptr;
    }
    static QString dataFolder() { return home->path() + "/data/"; }

    void SetUp() override
    {
        ASSERT_TRUE(readDay(store, dataFolder()).dayRead);
        source.setToday(kRaceDay);
        const ProfileApplyOutcome standard = applyProfile(dataFolder(), QStringLiteral("標準"));
        ASSERT_TRUE(standard.applied);
        source.setProfile(standard.profile);
        ASSERT_TRUE(out.isValid());
    }

    // The date text has to stay equal to kRaceDay, which SetUp gives the in-process source as
    // today.
    CliRun corvane(const QStringList& exportArgs)
    {
        return runCli(QStringList{"--data-dir", dataFolder(), "export"} + exportArgs, home->path() + "/config",
                      "2026-11-29");
    }

    // Race key of race r from the header file's bytes: positions 1-2, 13-20, 11-12.
    QString keyOf(int race) const
    {
        // The offsets are zero-based and the parts change order: 2 characters, then 8, then 2.
        // That makes 12, so the character after the key in a bet line is at index 12.
        const QByteArray h = store.headerLines.at(race);
        return QString::fromLatin1(h.mid(0, 2) + h.mid(12, 8) + h.mid(10, 2));
    }

    static inline QTemporaryDir* home = nullptr;
    QTemporaryDir out;
    RaceDayStore store;
    DeploySettings deploy;
    NullProgress progress;
    // Declared after store, deploy and progress because members are built in declaration order and
    // this one takes them in its constructor.
    StoreRaceSource source{store, dataFolder(), deploy, progress};
};

}  // namespace

TEST_F(ExportBetsCli, SingleRaceFileUnderItsDefaultNameAndThePanelsChosen)
{
    // evaluate(r) makes r the current race and the loop ends at the first hit, so the source still
    // stands on that race when buildBetLines, which takes no race number, is called below.
    int race = -1;
    for (int r = 0; r < store.raceCount && race < 0; ++r)
        if (source.evaluate(r) && source.currentEvaluation()->bets.hasProposal())
            race = r;
    ASSERT_GE(race, 0);
    QStringList expected;
    buildBetLines(expected, source);

    const CliRun run = corvane({"kmi", "--race", QString::number(race), "-o", out.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray bytes = readFile(out.filePath("kaime.kmi"));
    EXPECT_EQ(bytes, kmiText(expected).toLatin1());
    // Splitting at LF leaves the CR on the end of each line and one empty piece after the last LF.
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.last(), QByteArray());  // the last line ends with CR LF too
    // The 12 key characters, one kind digit (2, 8 and 9 do not occur), six more digits and the CR:
    // 20 characters in total.
    const QRegularExpression betLine("^" + keyOf(race) + "[0134567]\\d{6}\r$");
    for (const QByteArray& line : lines.mid(0, lines.size() - 1)) {
        EXPECT_TRUE(betLine.match(QString::fromLatin1(line)).hasMatch()) << line.toStdString();
    }

    // Panel 5 alone: trifecta lines only.
    const QString trifecta = out.filePath("t.kmi");
    ASSERT_EQ(corvane({"kmi", "--race", QString::number(race), "--panels", "5", "-o", trifecta}).exitCode, 0);
    const QList<QByteArray> t = readFile(trifecta).split('\n');
    // A missing or empty file splits into a single empty piece; without this check the loop below
    // would pass having looked at nothing.
    ASSERT_GT(t.size(), 1);
    for (const QByteArray& line : t.mid(0, t.size() - 1)) {
        EXPECT_EQ(line.mid(12, 1), "7") << line.toStdString();
    }

    // Every panel closed: nothing to output, no file.
    const QString none = out.filePath("none.kmi");
    // An empty panel list is not the same as leaving the option out, as the first run does, which
    // gives the full set of lines.
    const CliRun closed = corvane({"kmi", "--race", QString::number(race), "--panels", "", "-o", none});
    EXPECT_EQ(closed.exitCode, 3);
    // The message constant has CR LF line ends but the error stream has LF, so it is converted
    // before the search.
    const QString nothing = QString::fromUtf8(kKmiNothingToOutput)
                                .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_TRUE(closed.err.contains(nothing)) << closed.err.toStdString();  // its lines as the CLI writes them
    EXPECT_FALSE(QFile::exists(none));
}

TEST_F(ExportBetsCli, BulkFileOfTheDayAndItsRefusalWithAPanelClosed)
{
    const QStringList expected = bulkBetLines(source);
    ASSERT_FALSE(expected.isEmpty());

    // The race number does not narrow the file: the expected lines are still those of the whole
    // day.
    const CliRun run = corvane({"kmi-day", "--race", "5", "-o", out.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(readFile(out.filePath("qvw261129.kmi")), kmiText(expected).toLatin1());

    const QString refused = out.filePath("refused.kmi");
    // Panel 3 is the one left out. A single closed panel is enough for exit code 1, where an
    // export with nothing to output gives 3.
    const CliRun closed = corvane({"kmi-day", "--panels", "0,1,2,4,5", "-o", refused});
    EXPECT_EQ(closed.exitCode, 1);
    EXPECT_TRUE(closed.err.contains(QString::fromUtf8("買い目の一括出力をするには、すべての買い目を表示した状態にする必要があります。")))
        << closed.err.toStdString();
    EXPECT_FALSE(QFile::exists(refused));
}

TEST_F(ExportBetsCli, IndexFileOfEveryRunnerOfEveryRace)
{
    const CliRun run = corvane({"idx", "-o", out.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray bytes = readFile(out.filePath("qvw261129.idx"));
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    // The final CR LF is cut off first, otherwise the split would give an extra empty line and the
    // row count at the end would be one too high.
    const QStringList lines = sjis::decode(bytes.chopped(2)).split("\r\n");
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "QV指数");

    // Row 0 is the heading. The counter runs on across the races, so the order of races and of
    // runners within them is checked too.
    int row = 1;
    for (int r = 0; r < store.raceCount; ++r) {
        const RaceEvaluation* ev = source.evaluate(r);
        ASSERT_TRUE(ev);
        const QByteArray h = store.headerLines.at(r);
        const QString race = QString::fromLatin1(h.mid(0, 2) + "," + h.mid(12, 8) + "," + h.mid(10, 2) + ",");
        for (const RunnerEvaluation& runner : ev->runners) {
            ASSERT_LT(row, lines.size());
            EXPECT_EQ(lines.at(row++),
                      race + QString::number(runner.horseNumber) + "," + runner.name + "," + runner.overallIndex);
        }
    }
    // Catches surplus lines after the last runner, which the loop itself would not notice.
    EXPECT_EQ(row, lines.size());
}
