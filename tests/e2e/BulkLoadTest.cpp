// The bulk load of a folder (archives staged on worker threads, loaded and stored in
// name order) against the same folder loaded one archive after the other, over a
// generated season packed by jlha, into the real embedded index database.

#include "app/RaceSession.h"
#include "indexdb/DayLog.h"
#include "indexdb/FirebirdClient.h"

#include "BadData.h"
#include "DayOutput.h"

#include <QDir>
#include <QDirIterator>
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

// A season of race days with their comment archives, one day in the .xd3 generation, a
// second archive of the first day under another name, and an archive cut short, all in
// one folder.
struct Season {
    QTemporaryDir root;
    QString folder = root.path() + QStringLiteral("/season/");
    QString error;

    explicit Season(int days)
    {
        QDir().mkpath(folder);
        for (int d = 0; d <= days && error.isEmpty(); ++d) {
            wuxgen::GeneratorOptions g;
            g.seed = 7100 + static_cast<std::uint64_t>(d);
            g.date = QDate(2026, 1, 3).addDays(7 * (d / 2) + d % 2);
            g.venues = 2;
            g.racesPerVenue = 3;
            const bool xd3 = d == days;  // the last day comes as xd3_hz/xd3_mb
            const QString dir = root.path() + QStringLiteral("/gen%1/").arg(d);
            const auto r = wuxgen::generateAndWrite(g, {.xd3 = xd3, .comments = true, .pack = true}, dir);
            if (!r.ok) {
                error = r.error;
                break;
            }
            for (const QString& a : r.archives) {
                if (xd3 != a.startsWith(QLatin1String("xd3_")))
                    continue;
                if (!QFile::copy(dir + a, folder + a))
                    error = QStringLiteral("cannot copy ") + a;
                if (d == 0 && a.startsWith(QLatin1String("hb"))
                    && !QFile::copy(dir + a, folder + QStringLiteral("hz") + a.mid(2)))
                    error = QStringLiteral("cannot copy ") + a;
            }
        }
        if (error.isEmpty() && !wuxgen::writeBadArchive(wuxgen::BadArchive::Truncated, folder + "hb260105.lzh", &error))
            error = QStringLiteral("cannot write the cut archive: ") + error;
    }
};

struct RecordingView : SessionView {
    QStringList messages;
    QStringList titles;
    QList<int> shown;
    void showMessage(const QString& m) override { messages << m; }
    void setTitle(const QString& t) override { titles << t; }
    void raceShown(int r) override { shown << r; }
};

// Asks to cancel while the index database stores the n-th day or comment archive of
// the load (counted from 1).
struct CancelDuringStore : Progress {
    int cancelAtStore = 0;
    int stores = 0;
    bool cancel = false;
    void setProgress(int, const QString&) override {}
    void beginBulk(const QString&) override
    {
        if (++stores == cancelAtStore)
            cancel = true;
    }
    bool cancelRequested() override { return cancel; }
};

// Every row of every table of the index database, in the order the engine gives them
// (the order they were stored in), each row as its columns' texts.
QMap<QString, QList<QStringList>> tablesOf(const QString& dataFolder)
{
    QMap<QString, QList<QStringList>> tables;
    const DeploySettings deploy;
    firebird::Connection connection;
    firebird::Status s = connection.attach({dataFolder + QLatin1String(kIndexDatabaseFile), false},
                                           {deploy.databaseUser, deploy.databasePassword});
    EXPECT_TRUE(s.ok) << s.message.toStdString();
    if (!s.ok)
        return tables;
    {
        firebird::Transaction reads(connection);
        s = reads.start(firebird::Transaction::Mode::ReadOnly);
        const auto query = [&](const QString& sql) {
            QList<firebird::Row> rows;
            firebird::Statement select;
            if (s.ok)
                s = select.prepare(reads, sql);
            if (s.ok)
                s = select.query(reads, {}, &rows);
            select.release();
            EXPECT_TRUE(s.ok) << sql.toStdString() << ": " << s.message.toStdString();
            return rows;
        };
        const QList<firebird::Row> names = query(QStringLiteral(
            "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL"));
        for (const firebird::Row& name : names) {
            QList<QStringList>& table = tables[name.value(0).toString()];
            for (const firebird::Row& row : query(QStringLiteral("SELECT * FROM ") + name.value(0).toString())) {
                QStringList texts;
                for (const QVariant& v : row)
                    texts << (v.isValid() ? v.toString() : QStringLiteral("<null>"));
                table << texts;
            }
        }
        reads.commit();
    }
    connection.detach();
    return tables;
}

// What a load leaves: the messages, titles and race shown last, the files of the data
// folder (but the database and Temp), every table, the day in the store.
struct Loaded {
    int archives = 0;
    QStringList messages;
    QStringList titles;
    int lastShown = -1;
    QMap<QString, QByteArray> files;
    QStringList leftInTemp;
    QMap<QString, QList<QStringList>> tables;
    QList<QByteArray> headerLines, entryLines, horseLines, commentLines;
};

enum class Path { Parallel, OneByOne };

// Loads the archives folder (the season's when empty) into a data folder of its own.
Loaded load(const Season& season, const QString& name, Path path, Progress& progress, int threads = 3,
            QString archives = {})
{
    if (archives.isEmpty())
        archives = season.folder;
    const QString base = season.root.path() + u'/' + name + u'/';
    SessionOptions options;
    options.dataFolderOverride = base + QStringLiteral("data/");
    options.programFolder = base + QStringLiteral("bin/");
    options.configFolder = base + QStringLiteral("config/");
    options.settingsStorePath = base + QStringLiteral("config/QVP.ini");
    options.deploySettingsFiles = {base + QStringLiteral("config/deploy.ini")};
    Loaded out;
    RecordingView view;
    {
        RaceSession session(view, progress, options);
        EXPECT_TRUE(session.start());
        session.setBulkLoadThreads(threads);
        out.archives = path == Path::Parallel ? session.bulkLoad(archives) : session.bulkLoadOneByOne(archives);
        const RaceDayStore& store = session.store();
        out.headerLines = store.headerLines;
        out.entryLines = store.entryLines;
        out.horseLines = store.horseLines;
        out.commentLines = store.commentLines;
        EXPECT_TRUE(session.stop());
    }
    out.messages = view.messages;
    out.titles = view.titles;
    out.lastShown = view.shown.isEmpty() ? -1 : view.shown.last();
    const QString data = options.dataFolderOverride;
    QDirIterator it(data, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = QDir(data).relativeFilePath(it.next());
        if (relative.startsWith(QLatin1String("Temp/")))
            out.leftInTemp << relative;
        else if (relative != QLatin1String(kIndexDatabaseFile))
            out.files.insert(relative, readAll(data + relative));
    }
    out.leftInTemp.removeAll(QStringLiteral("Temp/open.lock"));
    out.tables = tablesOf(data);
    return out;
}

void expectSameLoad(const Loaded& parallel, const Loaded& oneByOne)
{
    EXPECT_EQ(parallel.archives, oneByOne.archives);
    EXPECT_EQ(parallel.messages, oneByOne.messages);
    EXPECT_EQ(parallel.titles, oneByOne.titles);
    EXPECT_EQ(parallel.lastShown, oneByOne.lastShown);
    EXPECT_EQ(parallel.files.keys(), oneByOne.files.keys());
    for (auto it = oneByOne.files.cbegin(); it != oneByOne.files.cend(); ++it)
        EXPECT_TRUE(parallel.files.value(it.key()) == it.value()) << it.key().toStdString() << " differs";
    EXPECT_EQ(parallel.leftInTemp, QStringList());
    EXPECT_EQ(parallel.tables.keys(), oneByOne.tables.keys());
    for (auto it = oneByOne.tables.cbegin(); it != oneByOne.tables.cend(); ++it) {
        const QList<QStringList> rows = parallel.tables.value(it.key());
        EXPECT_EQ(rows.size(), it.value().size()) << it.key().toStdString();
        EXPECT_TRUE(rows == it.value()) << it.key().toStdString() << ": the rows or their order differ";
    }
    EXPECT_TRUE(parallel.headerLines == oneByOne.headerLines);
    EXPECT_TRUE(parallel.entryLines == oneByOne.entryLines);
    EXPECT_TRUE(parallel.horseLines == oneByOne.horseLines);
    EXPECT_TRUE(parallel.commentLines == oneByOne.commentLines);
}

int lineCount(const QByteArray& log)
{
    return static_cast<int>(log.count("\r\n"));
}

}  // namespace

TEST(BulkLoad, GivesTheDayLogsRecentFilesEveryTableAndTheDayOfTheLoadOneArchiveAfterTheOther)
{
    const Season season(5);
    ASSERT_TRUE(season.error.isEmpty()) << season.error.toStdString();
    NullProgress quiet;
    const Loaded oneByOne = load(season, QStringLiteral("one-by-one"), Path::OneByOne, quiet);
    // The season went through every step: days and comments stored, the second archive
    // of a day not stored again, the cut archive refused with its message.
    ASSERT_EQ(oneByOne.archives, 13);
    EXPECT_EQ(lineCount(oneByOne.files.value(QLatin1String(kDayLogFile))), 6);
    EXPECT_EQ(lineCount(oneByOne.files.value(QLatin1String(kCommentLogFile))), 6);
    ASSERT_EQ(oneByOne.messages.size(), 1);
    EXPECT_GT(oneByOne.tables.value(QStringLiteral("QV_MAIN")).size(), 0);
    EXPECT_GT(oneByOne.tables.value(QStringLiteral("QV_COMMENT")).size(), 0);

    // However many workers stage ahead, and however their staging interleaves.
    for (int threads : {1, 3, 8}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        const Loaded parallel = load(season, QStringLiteral("parallel-%1").arg(threads), Path::Parallel, quiet,
                                     threads);
        expectSameLoad(parallel, oneByOne);
    }
}

TEST(BulkLoad, ACancelStoresTheDayInHandWholeAndNoLaterArchive)
{
    const Season season(3);
    ASSERT_TRUE(season.error.isEmpty()) << season.error.toStdString();
    // In name order hb260103, hb260104, ...: the cancel comes while the second day's
    // runs are stored.
    CancelDuringStore cancelInSecondDay;
    cancelInSecondDay.cancelAtStore = 2;
    const Loaded cancelled = load(season, QStringLiteral("cancelled"), Path::Parallel, cancelInSecondDay);
    EXPECT_EQ(cancelled.archives, 2);
    EXPECT_EQ(cancelled.leftInTemp, QStringList());
    const QByteArray days = cancelled.files.value(QLatin1String(kDayLogFile));
    EXPECT_EQ(days.toStdString(), "2026/01/03\r\n2026/01/04\r\n");
    EXPECT_FALSE(cancelled.files.contains(QLatin1String(kCommentLogFile)));

    // The same two days loaded to their end, alone: every row of both, nothing more.
    const QString firstTwo = season.root.path() + QStringLiteral("/first-two/");
    QDir().mkpath(firstTwo);
    for (const char* name : {"hb260103.lzh", "hb260104.lzh"})
        ASSERT_TRUE(QFile::copy(season.folder + name, firstTwo + name)) << name;
    NullProgress quiet;
    const Loaded whole = load(season, QStringLiteral("whole"), Path::OneByOne, quiet, 1, firstTwo);
    ASSERT_EQ(whole.archives, 2);
    EXPECT_EQ(whole.files.value(QLatin1String(kDayLogFile)).toStdString(), days.toStdString());
    EXPECT_TRUE(cancelled.tables == whole.tables) << "the cancelled load stored other rows than its two days";
    EXPECT_TRUE(cancelled.horseLines == whole.horseLines);
}
