// The index database on the real embedded Firebird engine, in temporary data folders.

#include "analysis/RaceEvaluation.h"
#include "indexdb/DayLog.h"
#include "indexdb/IndexDatabase.h"
#include "racedata/RaceHeader.h"
#include "base/SjisCodec.h"

#include "DayGenerator.h"
#include "RecordWriter.h"

#include "fixtures/PastPerformanceFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A data folder whose path has a blank and Japanese in it, as real ones may.
struct DataFolder {
    QTemporaryDir root;
    QString path = root.path() + QStringLiteral("/データ Corvane Prime/");
    QStringList messages;
    IndexDatabase db{[this](const QString& m) { messages << m; }};

    DataFolder() { QDir().mkpath(path + QStringLiteral("Data")); }
    bool connect() { return db.connect(path, DeploySettings()); }
};

struct ScriptedProgress : Progress {
    int cancelAfter = -1;  // cancel once this many event rounds have run (-1: never)
    int rounds = 0;
    QList<int> percents;
    void setProgress(int percent, const QString&) override { percents << percent; }
    void processEvents() override { ++rounds; }
    bool cancelRequested() override { return cancelAfter >= 0 && rounds > cancelAfter; }
};

// Three races of three runners on 2026/11/29.
RaceDayStore threeRaceDay()
{
    RaceDayStore store;
    store.raceCount = 3;
    store.currentRace = 1;
    for (int r = 0; r < 3; ++r) {
        RaceTexts t;
        t.raceDateText = "2026/11/29(日)";
        store.races << t;
    }
    return store;
}

// Race r's rows: each row one present dated run of horse 100 * (r + 1) + k.
QList<PastPerformanceRow> runRows(int race)
{
    QList<PastPerformanceRow> rows;
    for (int k = 0; k < 3; ++k) {
        PastPerformanceRow row;
        row.horseCode = 100 * (race + 1) + k;
        row.venue.fill("不明");
        row.venue[0] = "東京";
        row.surface[0] = "芝";
        row.indexText[0] = "*";
        row.runSummary[0] = "summary";
        row.runDate[0] = QDate(2026, 11, 1);
        rows << row;
    }
    return rows;
}

}  // namespace

TEST(IndexDatabase, IsCreatedWhenMissingAndKeepsEachRunOnceWithItsTextsUnchanged)
{
    DataFolder f;
    ASSERT_TRUE(f.connect()) << f.db.lastError().toStdString();
    EXPECT_TRUE(f.db.isConnected());
    EXPECT_TRUE(QFile::exists(f.path + "Data/QV.FDB"));
    EXPECT_TRUE(f.messages.isEmpty());

    // Texts the legacy character set could not hold, quotes and the backslash.
    const QList<IndexRow> rows = {
        {1234567, 20261101, "芝", "85", "東京26.11.01 500万下 16頭 1着\r\n芝1600M良 1.34.5 ①ルメール57.0"},
        {1234567, 20261010, "ダ", "*", "新潟26.10.10 'O''Brien' \\ 9頭 4着\r\n中団～後方 ⑳-⑲"},
        {1234567, 20250505, "障", "-12", "福島25.05.05 J・G3 12頭 --着"},
        {7654321, 20261101, "芝", "70", "another horse"},
    };
    int refused = -1;
    EXPECT_EQ(f.db.insertRuns(rows, &refused), 4);
    EXPECT_EQ(refused, 0);

    // The same runs offered again by a later day: refused, the first kept.
    QList<IndexRow> later = rows.mid(0, 2);
    later[0].indexText = "99";
    later.append({1234567, 20261120, "芝", "90", "a new run"});
    EXPECT_EQ(f.db.insertRuns(later, &refused), 1);
    EXPECT_EQ(refused, 2);
    ASSERT_TRUE(f.db.insertComment(1234567, 20261010, "【コメント】\r\nit's ①～\r\n【次走へのメモ】\r\nなし"));
    EXPECT_FALSE(f.db.insertComment(1234567, 20261010, "again"));

    // Reconnecting finds everything; the read is newest first, before the date only,
    // with the comment of the same run.
    ASSERT_TRUE(f.db.disconnect());
    EXPECT_FALSE(f.db.isConnected());
    ASSERT_TRUE(f.connect());
    const auto runs = f.db.runsBefore(1234567, 20261120);
    ASSERT_TRUE(runs.has_value()) << f.db.lastError().toStdString();
    ASSERT_EQ(runs->size(), 3);
    for (int i = 0; i < 3; ++i) {
        const IndexRow& expected = rows[i];
        const StoredRun& run = runs->at(i);
        EXPECT_EQ(run.ymd, expected.ymd);
        EXPECT_EQ(run.date, QDate(expected.ymd / 10000, expected.ymd / 100 % 100, expected.ymd % 100));
        EXPECT_EQ(run.surface, expected.surface);
        EXPECT_EQ(run.indexText, expected.indexText);
        EXPECT_EQ(run.summary, expected.summary);
    }
    EXPECT_EQ(runs->at(1).comment, QString("【コメント】\r\nit's ①～\r\n【次走へのメモ】\r\nなし"));
    EXPECT_TRUE(runs->at(0).comment.isEmpty());

    EXPECT_EQ(f.db.storedComments(1234567, 20261010), QStringList{"【コメント】\r\nit's ①～\r\n【次走へのメモ】\r\nなし"});
    EXPECT_EQ(f.db.storedComments(1234567, 20261101), QStringList{});
    const StoredCommentLookup lookup = f.db.commentLookup();
    ASSERT_TRUE(lookup);
    EXPECT_EQ(lookup(1234567, 20261010)->size(), 1);
    EXPECT_TRUE(f.messages.isEmpty()) << f.messages.join('\n').toStdString();
}

TEST(IndexDatabase, AFileThatIsNoDatabaseGivesTheMessageAndNothingIsStoredOrLogged)
{
    DataFolder f;
    QFile bad(f.path + "Data/QV.FDB");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(40000, 'x'));
    bad.close();

    EXPECT_FALSE(f.connect());
    EXPECT_FALSE(f.db.isConnected());
    EXPECT_EQ(f.messages, QStringList{QString::fromUtf8(kConnectFailedMessage)});
    EXPECT_FALSE(f.db.lastError().isEmpty());
    EXPECT_FALSE(f.db.commentLookup());
    EXPECT_FALSE(f.db.storedComments(1, 20260101).has_value());
    EXPECT_EQ(readAll(f.path + "Data/QV.FDB"), QByteArray(40000, 'x'));  // left as it was

    // Storing while not connected neither stores nor logs: the day comes again at its
    // next load.
    RaceDayStore store;
    store.commentLines = {test::CommentLine().date("20261101").horseCode("1234567").comment("x").bytes()};
    ScriptedProgress progress;
    const StoreResult r = f.db.storeComments(store, "mb261101.lzh", {}, progress);
    EXPECT_FALSE(r.ran);
    EXPECT_FALSE(QFile::exists(f.path + "Data/COMMENT.QVDB"));
    EXPECT_TRUE(f.db.disconnect());  // nothing to close
    EXPECT_EQ(f.messages.size(), 1);
}

TEST(IndexDatabase, CommentsAreComposedCutAt999BytesWithoutSplittingACharacterAndStoredUnchanged)
{
    // Long memos of double-byte characters, one starting on an odd byte: with either
    // parity the 1000th byte falls somewhere, and with one of them inside a character.
    const QString allWide = QString(480, QChar(0x3042));                        // 960 bytes of "あ"
    const QString oddStart = QStringLiteral("a") + QString(479, QChar(0x3044));  // 959 bytes
    struct Case {
        const char* what;
        QString comment;
        QString memo;
        bool cut;
    } cases[] = {
        {"wide memo", "", allWide, true},
        {"odd memo", "", oddStart, true},
        {"wide comment", allWide, "", true},
        {"apostrophes", "It's the horse's best run ①～", "O'Brien's", false},
    };

    DataFolder f;
    ASSERT_TRUE(f.connect());
    RaceDayStore store;
    int code = 1000001;
    for (const Case& c : cases)
        store.commentLines << test::CommentLine().date("20261101").horseCode(QString::number(code++))
                                  .comment(c.comment).memo(c.memo).bytes();
    store.commentLines << QByteArray("short line");  // no number in its fields: refused
    ScriptedProgress progress;
    int rememberedShown = -1;
    store.currentRace = 3;
    StoreCallbacks callbacks;
    callbacks.showRememberedRace = [&](int r) { rememberedShown = r; };
    const StoreResult result = f.db.storeComments(store, "mb261101.lzh", callbacks, progress);
    EXPECT_TRUE(result.ran);
    EXPECT_TRUE(result.logged);
    EXPECT_EQ(result.inserted, 4);
    EXPECT_EQ(result.refused, 1);
    EXPECT_EQ(rememberedShown, 3);
    EXPECT_EQ(progress.percents.first(), 0);
    EXPECT_EQ(progress.percents.last(), -1);
    EXPECT_EQ(readAll(f.path + "Data/COMMENT.QVDB"), QByteArray("mb261101.lzh\r\n"));

    bool aCharacterWasKeptWhole = false;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const QString full = commentHintText(c.comment, c.memo);
        const QString text = storedCommentText(CommentRecord(store.commentLines[i]));
        if (!c.cut) {
            EXPECT_EQ(text, full);
            EXPECT_TRUE(text.contains(QStringLiteral("【次走へのメモ】\r\nO'Brien's")));
        } else {
            // The longest beginning of the text that is at most 999 bytes wide.
            ASSERT_GE(sjis::width(full), 1000);
            ASSERT_TRUE(full.startsWith(text));
            EXPECT_LE(sjis::width(text), 999);
            EXPECT_GT(sjis::width(full.left(text.size() + 1)), 999);
            aCharacterWasKeptWhole |= sjis::width(text) == 998;
        }
        EXPECT_EQ(f.db.storedComments(1000001 + i, 20261101), QStringList{text});
    }
    EXPECT_TRUE(aCharacterWasKeptWhole);  // some case had a character across the 999th byte
}

TEST(IndexDatabase, CancelKeepsTheRacesStoredSoFarAndLeavesTheDayUnloggedForTheNextStore)
{
    DataFolder f;
    ASSERT_TRUE(f.connect());
    const RaceDayStore store = threeRaceDay();
    ScriptedProgress progress;
    progress.cancelAfter = 2;  // the cancel comes before race 2
    QList<int> shown;
    StoreCallbacks callbacks;
    callbacks.showRace = [&](int r) -> std::optional<QList<PastPerformanceRow>> {
        shown << r;
        return runRows(r);
    };
    callbacks.showRememberedRace = [&](int r) { shown << -r; };

    const StoreResult result = f.db.storeDayIndices(store, callbacks, progress);
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.logged);
    EXPECT_EQ(result.itemsDone, 2);
    EXPECT_EQ(result.inserted, 6);
    EXPECT_EQ(shown, (QList<int>{0, 1, -1}));
    EXPECT_EQ(progress.percents, (QList<int>{0, 33, 67, -1}));  // no 100 after a cancel
    EXPECT_FALSE(QFile::exists(f.path + "Data/DATE.QVDB"));
    for (int race = 0; race < 3; ++race)
        EXPECT_EQ(f.db.runsBefore(100 * (race + 1), 20261129)->size(), race < 2 ? 1 : 0) << race;

    // The next store of the day adds the rest; what is there already is refused quietly.
    ScriptedProgress again;
    const StoreResult rest = f.db.storeDayIndices(store, callbacks, again);
    EXPECT_TRUE(rest.logged);
    EXPECT_EQ(rest.inserted, 3);
    EXPECT_EQ(rest.refused, 6);
    EXPECT_EQ(rest.failed, 0);
    EXPECT_EQ(readAll(f.path + "Data/DATE.QVDB"), QByteArray("2026/11/29\r\n"));
    for (int race = 0; race < 3; ++race)
        EXPECT_EQ(f.db.runsBefore(100 * (race + 1), 20261129)->size(), 1) << race;
    EXPECT_TRUE(f.messages.isEmpty()) << f.messages.join('\n').toStdString();
}

TEST(IndexDatabase, FailedInsertsAreShownOncePerKindWithTheDatabasesWordsAndLeaveNothingLogged)
{
    // Columns too narrow for some of the texts: the engine refuses those rows with a
    // truncation error, the way it refuses rows on a full disk, while the others go in.
    DataFolder f;
    const QString schema = f.root.path() + "/narrow.sql";
    QFile file(schema);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("CREATE TABLE QV_MAIN (UMACODE INTEGER NOT NULL, YMD INTEGER NOT NULL, DASHIBA VARCHAR(4),\n"
               "  SHISU VARCHAR(1), HASHIRA VARCHAR(1000), PRIMARY KEY (UMACODE, YMD));\n"
               "CREATE TABLE QV_COMMENT (UMACODE INTEGER NOT NULL, YMD INTEGER NOT NULL, COMMENT VARCHAR(30),\n"
               "  PRIMARY KEY (UMACODE, YMD));\n");
    file.close();
    IndexDatabase::ConnectOptions options;
    options.schemaFile = schema;
    ASSERT_TRUE(f.db.connect(f.path, DeploySettings(), options)) << f.db.lastError().toStdString();

    // Race 0's first run stored before (a duplicate, not a failure); runs whose index
    // text "85" is wider than the column fail.
    ASSERT_EQ(f.db.insertRuns({{100, 20261101, "芝", "*", "stored before"}}), 1);
    const RaceDayStore store = threeRaceDay();
    StoreCallbacks callbacks;
    callbacks.showRace = [&](int r) -> std::optional<QList<PastPerformanceRow>> {
        QList<PastPerformanceRow> rows = runRows(r);
        rows[1].indexText[0] = "85";
        return rows;
    };
    ScriptedProgress progress;
    const StoreResult day = f.db.storeDayIndices(store, callbacks, progress);
    EXPECT_FALSE(day.logged);
    EXPECT_EQ(day.inserted, 5);
    EXPECT_EQ(day.refused, 1);
    EXPECT_EQ(day.failed, 3);
    ASSERT_EQ(day.failures.size(), 1);
    EXPECT_EQ(progress.percents.last(), -1);  // the gauge ran to its end as always
    EXPECT_FALSE(QFile::exists(f.path + "Data/DATE.QVDB"));

    // Comments: the short one fits, the long ones fail.
    RaceDayStore comments;
    comments.commentLines = {test::CommentLine().date("20261101").horseCode("100").bytes(),
                             test::CommentLine().date("20261101").horseCode("101").comment(QString(40, u'x')).bytes(),
                             test::CommentLine().date("20261101").horseCode("102").comment(QString(40, u'y')).bytes()};
    const StoreResult stored = f.db.storeComments(comments, "mb261101.lzh", {}, progress);
    EXPECT_FALSE(stored.logged);
    EXPECT_EQ(stored.inserted, 1);
    EXPECT_EQ(stored.failed, 2);
    ASSERT_EQ(stored.failures.size(), 1);
    EXPECT_FALSE(QFile::exists(f.path + "Data/COMMENT.QVDB"));

    // One message per store, with the subject and the engine's words.
    EXPECT_EQ(f.messages, day.failures + stored.failures);
    for (const QString& m : f.messages) {
        EXPECT_TRUE(m.startsWith(QString::fromUtf8(kStoreFailedMessage))) << m.toStdString();
        EXPECT_TRUE(m.contains("string right truncation")) << m.toStdString();
    }
    EXPECT_TRUE(f.messages[0].contains("2026/11/29"));
    EXPECT_TRUE(f.messages[1].contains("mb261101.lzh"));
}

TEST(IndexDatabase, AFailingCommentQueryIsReportedAndTheRowIsBuiltOn)
{
    // A database without the comment table: every comment query fails.
    DataFolder f;
    const QString schema = f.root.path() + "/runs-only.sql";
    QFile file(schema);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("-- runs only\nCREATE TABLE QV_MAIN (UMACODE INTEGER NOT NULL, YMD INTEGER NOT NULL,\n"
               "  DASHIBA VARCHAR(4), SHISU VARCHAR(12), HASHIRA VARCHAR(1000), PRIMARY KEY (UMACODE, YMD));\n");
    file.close();
    IndexDatabase::ConnectOptions options;
    options.schemaFile = schema;
    ASSERT_TRUE(f.db.connect(f.path, DeploySettings(), options)) << f.db.lastError().toStdString();

    wuxgen::GeneratorOptions g;
    g.seed = 5;
    g.venues = 1;
    g.racesPerVenue = 1;
    const wuxgen::DayFiles day = wuxgen::renderDay(wuxgen::generateDay(g));
    RaceDayStore store;
    store.headerLines = day.header;
    store.entryLines = day.entry;
    store.horseLines = day.horse;
    store.raceCount = 1;
    parseHeader(store, store.headerLines.at(0), 0);

    QStringList shown;
    const RaceEvaluation ev = evaluateRace(store, 0, CustomProfile(), QDate(2026, 12, 1),
                                           {nullptr, f.db.commentLookup(), [&](const QString& m) { shown << m; }});
    int presentRuns = 0;
    for (const PastPerformanceRow& row : ev.pastPerformance) {
        for (int slot = 0; slot < 5; ++slot) {
            if (row.isRunPresent(slot)) {
                ++presentRuns;
                EXPECT_FALSE(row.runSummary[slot].isEmpty());
                EXPECT_TRUE(row.runComment[slot].isEmpty());
            }
        }
    }
    ASSERT_GT(presentRuns, 0);
    EXPECT_EQ(shown, QStringList(presentRuns, QString::fromLatin1(kCommentQueryErrorMessage)));
    EXPECT_TRUE(f.db.lastError().contains("QV_COMMENT")) << f.db.lastError().toStdString();
    EXPECT_TRUE(f.messages.isEmpty());
}

TEST(DayLog, AppendsShiftJisLinesAndLeavesAReadOnlyFileAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("DATE.QVDB");
    EXPECT_EQ(appendLogLine("2026/11/29", path), LogAppend::Appended);
    EXPECT_EQ(appendLogLine("mb261129～①.lzh", path), LogAppend::Appended);
    const QByteArray expected = QByteArray("2026/11/29\r\n") + sjis::encode("mb261129～①.lzh").bytes + "\r\n";
    EXPECT_EQ(readAll(path), expected);

    QString error;
    EXPECT_EQ(appendLogLine(QString::fromUtf8("\xF0\x9F\x90\x8E.lzh"), path, &error), LogAppend::Failed);  // 🐎
    EXPECT_FALSE(error.isEmpty());

    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    EXPECT_EQ(appendLogLine("2026/11/30", path), LogAppend::ReadOnly);
    EXPECT_EQ(readAll(path), expected);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(IndexDatabase, TheSettingNamesTheLocalFileOrAServer)
{
    const QString file = "/home/u/.local/share/Corvane Prime/Data/QV.FDB";
    struct Case {
        QString setting;
        QString name;
        bool server;
    } cases[] = {
        {"", file, false},
        {"  ", file, false},
        {"/srv/qv/QV.FDB", "/srv/qv/QV.FDB", false},
        {"dbhost:/srv/qv/QV.FDB", "dbhost:/srv/qv/QV.FDB", true},
        {"dbhost/3051:/srv/qv/QV.FDB", "dbhost/3051:/srv/qv/QV.FDB", true},
    };
    for (const Case& c : cases) {
        const firebird::Location l = firebird::Location::fromSetting(c.setting, file);
        EXPECT_EQ(l.name, c.name) << c.setting.toStdString();
        EXPECT_EQ(l.server, c.server) << c.setting.toStdString();
    }

    // The client library would read "a:b" as a server: a local path with ':' is refused
    // with the reason, never sent anywhere.
    QTemporaryDir dir;
    QStringList messages;
    IndexDatabase db([&](const QString& m) { messages << m; });
    EXPECT_FALSE(db.connect(dir.path() + "/a:b/", DeploySettings()));
    EXPECT_EQ(messages, QStringList{QString::fromUtf8(kConnectFailedMessage)});
    EXPECT_TRUE(db.lastError().contains("':'")) << db.lastError().toStdString();
}
