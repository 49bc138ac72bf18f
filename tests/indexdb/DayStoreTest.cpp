// Storing whole race days through the session, on generated archives packed by jlha and
// the real embedded engine; and the history command over what was stored.

#include "app/RaceSession.h"
#include "indexdb/DayLog.h"
#include "racedata/DayFiles.h"
#include "racedata/CodeTables.h"

#include "DayOutput.h"
#include "fixtures/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;

namespace {

// A file that cannot be opened reads as empty bytes, just like an empty file. Comparisons with
// expected log text therefore fail on content, and tests that need to prove a log is absent use
// QFile::exists instead.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Keeps what the session reports in the order it arrives, so tests can check the number of
// messages, their sequence and the race shown last.
struct RecordingView : SessionView {
    QStringList messages;
    QList<int> shown;
    void showMessage(const QString& m) override { messages << m; }
    void raceShown(int r) override { shown << r; }
};

// All paths lie under one temporary directory that is deleted with this object. root is declared
// before data because data's initialiser calls root.path(). Each test creates its Folders before
// the session, so the session is destroyed first and the directory is still there while it closes
// its files.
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
    // A generated day with its comment archive; returns the race-day archive's path.
    QString archive(std::uint64_t seed, int races = 4)
    {
        wuxgen::GeneratorOptions g;
        g.seed = seed;
        g.venues = 1;
        g.racesPerVenue = races;
        // The seed is part of the folder name, so seed 71 writes to /src71/, apart from the data
        // folder the session works in.
        const QString dir = root.path() + QStringLiteral("/src%1/").arg(seed);
        const auto r = wuxgen::generateAndWrite(g, {.comments = true, .pack = true}, dir);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        for (const QString& a : r.archives) {
            // The writer returns several archive names, and the race-day one is recognised by its
            // "hb" prefix. Its comment archive stays in the same folder. An empty path is returned
            // when no name matches.
            if (a.startsWith("hb"))
                return dir + a;
        }
        return {};
    }
};

// The runs the day should leave in QV_MAIN, read from the horse lines themselves: one
// per horse and date of every run with a known venue and a full date.
QSet<QPair<int, int>> expectedRuns(const RaceDayStore& store)
{
    // A set, because the same run can be named by more than one horse line; the pair of horse code
    // and YYYYMMDD date is also the identity the stored rows are compared by.
    QSet<QPair<int, int>> runs;
    for (const QByteArray& line : store.horseLines) {
        const HorseRecord horse(line);
        for (int run = 1; run <= HorseRecord::kRunCount; ++run) {
            const PastRunBlock b = horse.pastRun(run);
            if (venueName(b.venueCode()) != QString("不明") && b.hasDate())
                runs.insert({horse.number(1, 7), b.date().toInt()});
        }
    }
    return runs;
}

// Every stored run of the day's horses.
QSet<QPair<int, int>> storedRuns(IndexDatabase& db, const RaceDayStore& store, int* rows = nullptr)
{
    QSet<QPair<int, int>> runs;
    // Codes are collected first so that a horse entered on several lines is queried once. Querying
    // it per line would count its rows repeatedly and make the row total useless.
    QSet<int> codes;
    for (const QByteArray& line : store.horseLines)
        codes.insert(HorseRecord(line).number(1, 7));
    int count = 0;
    for (int code : codes) {
        // 99999999 is above any YYYYMMDD date, so the limit leaves no run out.
        const auto stored = db.runsBefore(code, 99999999);
        EXPECT_TRUE(stored.has_value());
        for (const StoredRun& r : stored.value_or(QList<StoredRun>{})) {
            runs.insert({code, r.ymd});
            // Rows are counted apart from the set, which would hide duplicates: three rows of
            // which two share a horse and date give a set of 2 but a count of 3. Callers compare
            // both with the expected runs.
            ++count;
        }
    }
    if (rows)
        *rows = count;
    return runs;
}

// The first run (race, horse number - 1, slot) that the comment file gives a comment.
struct CommentedRun {
    // Stays -1 when no run has a comment. Callers assert that race is at least 0 before using the
    // other fields as indexes.
    int race = -1;
    int runner = 0;
    int slot = 0;
    QString comment;
};
CommentedRun firstCommentedRun(RaceDayStore& store, const CommentIndex& comments)
{
    for (int r = 0; r < store.raceCount; ++r) {
        // Only the comment index is supplied as a source, so the text found here comes from the
        // comment file and can serve as the reference for evaluations that use the session's
        // sources. Those use the same fixed date.
        const RaceEvaluation ev = evaluateRace(store, r, CustomProfile(), QDate(2026, 12, 1), {&comments, {}, {}});
        for (int k = 0; k < ev.pastPerformance.size(); ++k) {
            for (int slot = 0; slot < 5; ++slot) {
                if (!ev.pastPerformance[k].runComment[slot].isEmpty())
                    return {r, k, slot, ev.pastPerformance[k].runComment[slot]};
            }
        }
    }
    return {};
}

}  // namespace

TEST(DayStore, LoadingTheSameDayTwiceStoresEachRunOnceAndTheEvaluationReadsStoredComments)
{
    Folders f;
    const QString archive = f.archive(71);
    RecordingView view;
    NullProgress progress;
    RaceSession s(view, progress, f.options());
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(s.indexDatabase().isConnected()) << s.indexDatabase().lastError().toStdString();
    ASSERT_TRUE(s.openArchive(archive).ok());
    EXPECT_TRUE(view.messages.isEmpty()) << view.messages.join('\n').toStdString();

    // The first ten characters of race 0's date text are the date as the day log writes it, one
    // CRLF-ended line per day.
    const QString date = s.store().race(0).raceDateText.left(10);
    const QByteArray dayLog = date.toLatin1() + "\r\n";
    EXPECT_EQ(readAll(f.data + kDayLogFile), dayLog);
    // The comment log records an archive name rather than a date: the race-day file name with "hb"
    // turned into "mb".
    EXPECT_EQ(readAll(f.data + kCommentLogFile), QFileInfo(archive).fileName().replace("hb", "mb").toLatin1() + "\r\n");

    const QSet<QPair<int, int>> expected = expectedRuns(s.store());
    // Guards the comparisons below, which would also hold if both sides were nearly empty.
    ASSERT_GT(expected.size(), 40);
    int rows = 0;
    EXPECT_EQ(storedRuns(s.indexDatabase(), s.store(), &rows), expected);
    EXPECT_EQ(rows, expected.size());

    // A stored row is the evaluation's row of that run.
    const RaceEvaluation ev = evaluateRace(s.store(), 1, CustomProfile(), QDate::currentDate());
    const PastPerformanceRow& row = ev.pastPerformance.first();
    const auto runs = s.indexDatabase().runsBefore(row.horseCode, 99999999);
    ASSERT_TRUE(runs.has_value());
    ASSERT_FALSE(runs->isEmpty());
    for (const StoredRun& stored : *runs) {
        // Stored rows carry no slot number, so the slot is found by date. Presence is tested
        // before the date is compared, and slot ends at 5 when nothing matches, which the
        // assertion must catch before slot is used as an index.
        int slot = 0;
        while (slot < 5 && !(row.isRunPresent(slot) && row.runDate[slot] == stored.date))
            ++slot;
        ASSERT_LT(slot, 5) << stored.ymd;
        EXPECT_EQ(stored.surface, row.surface[slot]);
        EXPECT_EQ(stored.indexText, row.indexText[slot]);
        EXPECT_EQ(stored.summary, row.runSummary[slot]);
    }

    // Again: the day is in the log and nothing is inserted.
    ASSERT_TRUE(s.openArchive(archive).ok());
    // The whole file is compared, so a second line for the same day would fail here.
    EXPECT_EQ(readAll(f.data + kDayLogFile), dayLog);
    EXPECT_EQ(storedRuns(s.indexDatabase(), s.store(), &rows), expected);
    EXPECT_EQ(rows, expected.size());
    // Without the log the day is stored again, and the table's key keeps each run once.
    ASSERT_TRUE(QFile::remove(f.data + kDayLogFile));
    ASSERT_TRUE(QFile::remove(f.data + kCommentLogFile));
    ASSERT_TRUE(s.openArchive(archive).ok());
    EXPECT_EQ(readAll(f.data + kDayLogFile), dayLog);
    EXPECT_EQ(storedRuns(s.indexDatabase(), s.store(), &rows), expected);
    EXPECT_EQ(rows, expected.size());
    EXPECT_TRUE(view.messages.isEmpty()) << view.messages.join('\n').toStdString();

    // The evaluation, given the session's sources, reads a run's comment from the
    // database; the text is the one the comment file gives.
    const CommentIndex fileComments(s.store().commentLines);
    const CommentedRun commented = firstCommentedRun(s.store(), fileComments);
    ASSERT_GE(commented.race, 0);
    // Race and date are the same as in firstCommentedRun, so its runner and slot indexes point at
    // the same run in this evaluation.
    const RaceEvaluation fromDb = evaluateRace(s.store(), commented.race, CustomProfile(), QDate(2026, 12, 1),
                                               s.pastPerformanceSources(&fileComments));
    EXPECT_EQ(fromDb.pastPerformance[commented.runner].runComment[commented.slot], commented.comment);
    EXPECT_TRUE(s.stop());
    EXPECT_FALSE(s.indexDatabase().isConnected());
}

TEST(DayStore, ADatabaseThatCannotBeOpenedIsReportedAndTheDayLoadsWithTheCommentFile)
{
    Folders f;
    const QString archive = f.archive(72, 2);
    // QFile creates the file but not its folder, so the Data folder has to exist before the open.
    QDir().mkpath(f.data + "Data");
    QFile bad(f.data + "Data/QV.FDB");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a database\n");
    bad.close();

    RecordingView view;
    NullProgress progress;
    RaceSession s(view, progress, f.options());
    // A failed connection does not make start() fail; the message and isConnected() are what show
    // it.
    ASSERT_TRUE(s.start());
    EXPECT_EQ(view.messages, QStringList{QString::fromUtf8(kConnectFailedMessage)});
    EXPECT_FALSE(s.indexDatabase().isConnected());
    ASSERT_TRUE(s.openArchive(archive).ok());
    EXPECT_TRUE(s.dayLoaded());
    EXPECT_EQ(s.store().raceCount, 2);
    // Nothing could be stored, so nothing is logged: the day is offered again next time.
    EXPECT_FALSE(QFile::exists(f.data + kDayLogFile));
    EXPECT_FALSE(QFile::exists(f.data + kCommentLogFile));

    const CommentIndex fileComments(s.store().commentLines);
    const PastPerformanceSources sources = s.pastPerformanceSources(&fileComments);
    // Without a connection the session leaves this source unset, so the comment compared below can
    // only come from the file index.
    EXPECT_FALSE(sources.storedComments);
    const CommentedRun commented = firstCommentedRun(s.store(), fileComments);
    ASSERT_GE(commented.race, 0);
    const RaceEvaluation ev = evaluateRace(s.store(), commented.race, CustomProfile(), QDate(2026, 12, 1), sources);
    EXPECT_EQ(ev.pastPerformance[commented.runner].runComment[commented.slot], commented.comment);
    EXPECT_TRUE(commented.comment.startsWith(QString("【コメント】\r\n")));
    EXPECT_TRUE(s.stop());
    // Still the one message from start(): neither loading the day nor stopping reports the missing
    // database again.
    EXPECT_EQ(view.messages.size(), 1);
}

TEST(DayStore, AStoreThatFailsIsShownAndTheDayStaysLoadedAndUnlogged)
{
    // A database whose columns are too narrow for the day's texts: its inserts fail.
    Folders f;
    const QString archive = f.archive(74, 2);
    const QString schema = f.root.path() + "/narrow.sql";
    QFile file(schema);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("CREATE TABLE QV_MAIN (UMACODE INTEGER NOT NULL, YMD INTEGER NOT NULL, DASHIBA VARCHAR(4),\n"
               "  SHISU VARCHAR(12), HASHIRA VARCHAR(5), PRIMARY KEY (UMACODE, YMD));\n"
               "CREATE TABLE QV_COMMENT (UMACODE INTEGER NOT NULL, YMD INTEGER NOT NULL, COMMENT VARCHAR(5),\n"
               "  PRIMARY KEY (UMACODE, YMD));\n");
    file.close();
    {
        // The database is created here from the narrow schema, so the session later finds an
        // existing file with these tables. The block destroys db, ending this connection before
        // the session opens its own.
        IndexDatabase db;
        IndexDatabase::ConnectOptions options;
        options.schemaFile = schema;
        ASSERT_TRUE(db.connect(f.data, DeploySettings(), options)) << db.lastError().toStdString();
    }

    RecordingView view;
    NullProgress progress;
    RaceSession s(view, progress, f.options());
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(s.indexDatabase().isConnected());
    EXPECT_EQ(s.openArchive(archive).status, LoadOutcome::StoreFailed);
    EXPECT_EQ(s.storeFailures(), 2);  // the day and its companion comments
    // Asserted rather than expected, because the messages are indexed below: the day's failure
    // comes first, then that of the comments.
    ASSERT_EQ(view.messages.size(), 2) << view.messages.join('\n').toStdString();
    for (const QString& m : view.messages) {
        EXPECT_TRUE(m.startsWith(QString::fromUtf8(kStoreFailedMessage))) << m.toStdString();
        // Section 1 onward is everything after the first blank line, so "A\r\n\r\nB" gives "B". It
        // must not be empty.
        EXPECT_FALSE(m.section("\r\n\r\n", 1).isEmpty()) << m.toStdString();  // the engine's words
    }
    EXPECT_TRUE(view.messages[0].contains(s.store().race(0).raceDateText.left(10)));
    EXPECT_TRUE(view.messages[1].contains(QFileInfo(archive).fileName().replace("hb", "mb")));
    EXPECT_FALSE(QFile::exists(f.data + kDayLogFile));
    EXPECT_FALSE(QFile::exists(f.data + kCommentLogFile));
    // The day is there all the same, race 0 shown.
    EXPECT_TRUE(s.dayLoaded());
    EXPECT_EQ(s.store().raceCount, 2);
    ASSERT_FALSE(view.shown.isEmpty());
    EXPECT_EQ(view.shown.last(), 0);
    EXPECT_TRUE(s.stop());
}

TEST(DayStore, HistoryCommandListsAHorsesStoredRunsNewestFirst)
{
    Folders f;
    const QString archive = f.archive(73, 2);
    // Runs the command line as its own process and returns exit code, output and error text. The
    // configuration folder is redirected and CORVANE_DATA_DIR removed, so the settings of the
    // machine running the test cannot change which data is read.
    const auto corvane = [&](const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", f.root.path() + "/config");
        env.remove("CORVANE_DATA_DIR");
        p.setProcessEnvironment(env);
        p.start(QString::fromUtf8(test::kCliPath), QStringList{"--data-dir", f.data} + args);
        p.waitForFinished(60000);
        return std::make_tuple(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                               QString::fromUtf8(p.readAllStandardError()));
    };
    const auto [openExit, openOut, openErr] = corvane({"open", archive});
    ASSERT_EQ(openExit, 0) << openErr.toStdString();

    // The horse with the most stored runs, and what the database holds for it.
    RaceDayStore store;
    // Reads the day files that the open command left in the data folder, to learn which horse
    // codes to look up.
    ASSERT_TRUE(readDay(store, f.data).dayRead);
    int code = 0;
    QList<StoredRun> runs;
    {
        IndexDatabase db;
        ASSERT_TRUE(db.connect(f.data, DeploySettings()));
        for (const QByteArray& line : store.horseLines) {
            const int c = HorseRecord(line).number(1, 7);
            const QList<StoredRun> r = db.runsBefore(c, 99999999).value_or(QList<StoredRun>{});
            // Strictly greater, so the first horse wins a tie and one without runs is never
            // chosen.
            if (r.size() > runs.size()) {
                code = c;
                runs = r;
            }
        }
    }  // closed before the command line reads the same file
    // With fewer than two runs the order check below would prove nothing.
    ASSERT_GE(runs.size(), 2);

    const auto [exitCode, out, err] = corvane({"history", QString::number(code)});
    ASSERT_EQ(exitCode, 0) << err.toStdString();
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), runs.size());
    // Sorts after any real date. The dates are zero-padded yyyy/MM/dd, so comparing text compares
    // dates, and the strict less-than also rejects a date listed twice.
    QString previous = "9999/99/99";
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split('\t');
        ASSERT_EQ(fields.size(), 5) << lines[i].toStdString();
        EXPECT_LT(fields[0], previous);
        previous = fields[0];
        EXPECT_EQ(fields[0], runs[i].date.toString("yyyy/MM/dd"));
        EXPECT_EQ(fields[1], runs[i].surface);
        EXPECT_EQ(fields[2], runs[i].indexText);
        // A summary spans several lines but the command prints one line per run, so only the part
        // before the first CRLF appears.
        EXPECT_EQ(fields[3], runs[i].summary.section("\r\n", 0, 0));
        // The comment's text is not printed, only whether there is one.
        EXPECT_EQ(fields[4], runs[i].comment.isEmpty() ? "-" : "comment");
    }

    // A well-formed code without stored runs exits with 3 and prints nothing, while a code that is
    // not a number exits with 2, so scripts can tell the two apart.
    const auto [noneExit, noneOut, noneErr] = corvane({"history", "9999999"});
    EXPECT_EQ(noneExit, 3);
    EXPECT_TRUE(noneOut.isEmpty());
    const auto [badExit, badOut, badErr] = corvane({"history", "x12"});
    EXPECT_EQ(badExit, 2);
}
