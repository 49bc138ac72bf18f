// Loading real archives packed by jlha from generated days, into a temporary data folder.

#include "racedata/ArchiveLoading.h"
#include "racedata/DayFiles.h"
#include "racedata/LhaArchive.h"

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

// Every file below a folder with its bytes, for "nothing changed" checks.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readAll(path));
    }
    return files;
}

struct Loader {
    QTemporaryDir root;
    QString data = root.path() + QStringLiteral("/data/");
    QString source = root.path() + QStringLiteral("/source/");
    RaceDayStore store;
    RecentFiles recent{data + QStringLiteral("History_QV.ini"), 10};
    NullProgress progress;
    QStringList messages;
    QStringList storedDays, storedComments;
    int racesShown = 0;
    QStringList titles;
    ArchiveLoader loader{store, data, recent, progress, hooks()};

    Loader()
    {
        QDir().mkpath(data + QStringLiteral("Data"));
        QDir().mkpath(data + QStringLiteral("Temp"));
        QDir().mkpath(source);
    }
    ArchiveHooks hooks()
    {
        ArchiveHooks h;
        h.showMessage = [this](const QString& m) { messages << m; };
        h.storeDayIndices = [this](const QString& d) {
            storedDays << d;
            return true;
        };
        h.storeComments = [this](const QString& n) {
            storedComments << n;
            return true;
        };
        h.showFirstRace = [this] { ++racesShown; };
        h.setTitle = [this](const QString& t) { titles << t; };
        return h;
    }
    // Generates a day into the source folder and packs its archives.
    wuxgen::OutputResult make(std::uint64_t seed, wuxgen::OutputOptions out = {}, int venues = 1, int races = 4,
                              const QString& dir = {})
    {
        wuxgen::GeneratorOptions g;
        g.seed = seed;
        g.venues = venues;
        g.racesPerVenue = races;
        out.pack = true;
        const auto r = wuxgen::generateAndWrite(g, out, dir.isEmpty() ? source : dir);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return r;
    }
    QString archive(const wuxgen::OutputResult& r, const QString& prefix) const
    {
        for (const QString& a : r.archives) {
            if (a.startsWith(prefix))
                return source + a;
        }
        ADD_FAILURE() << "no archive " << prefix.toStdString();
        return {};
    }
};

}  // namespace

TEST(ArchiveLoading, RaceDayArchiveWithItsCompanion)
{
    Loader t;
    const auto day = t.make(11);
    const QString hb = t.archive(day, QStringLiteral("hb"));
    // the companion is found from an upper-case name too
    const QString upper = t.source + QFileInfo(hb).fileName().toUpper().replace(QStringLiteral(".LZH"), QStringLiteral(".lzh"));
    ASSERT_TRUE(QFile::rename(hb, upper));

    const LoadOutcome o = t.loader.openArchive(upper);
    ASSERT_TRUE(o.ok()) << o.message.toStdString();
    EXPECT_EQ(o.kind, ArchiveKind::RaceDay);
    EXPECT_TRUE(t.messages.isEmpty()) << t.messages.join('\n').toStdString();
    EXPECT_EQ(t.store.raceCount, 4);
    EXPECT_EQ(readAll(t.data + "wux_den1.xd2"), readAll(t.source + "wux_den1.xd2"));
    EXPECT_EQ(readAll(t.data + "wux_uma.xd2"), readAll(t.source + "wux_uma.xd2"));
    EXPECT_FALSE(t.store.commentLines.isEmpty());  // from the mb companion
    EXPECT_EQ(t.recent.entries(), QStringList{upper});  // the comment archive is not listed
    EXPECT_EQ(t.storedDays, QStringList{t.store.race(0).raceDateText.left(10)});
    EXPECT_EQ(t.storedComments.size(), 1);
    EXPECT_EQ(t.racesShown, 2);  // after the day, and after the comments re-read it
    // staging folders are cleaned up
    EXPECT_TRUE(QDir(t.data + "Temp").entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST(ArchiveLoading, DayAlreadyInTheDayLogIsNotStoredAgain)
{
    Loader t;
    const auto day = t.make(12, {.comments = false});
    const QString hb = t.archive(day, QStringLiteral("hb"));
    ASSERT_TRUE(t.loader.openArchive(hb).ok());
    ASSERT_EQ(t.storedDays.size(), 1);
    QFile log(t.data + "Data/DATE.QVDB");
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write(t.storedDays.first().toLatin1() + "\r\n");
    log.close();
    ASSERT_TRUE(t.loader.openArchive(hb).ok());
    EXPECT_EQ(t.storedDays.size(), 1);
    EXPECT_EQ(t.recent.entries(), QStringList{hb});  // listed once
}

TEST(ArchiveLoading, Xd3GenerationIsConvertedToTheCurrentLayout)
{
    Loader t;
    const auto day = t.make(13, {.xd3 = true});
    const QString xd3 = t.archive(day, QStringLiteral("xd3_hz"));
    ASSERT_TRUE(t.loader.openArchive(xd3).ok()) << t.messages.join('\n').toStdString();
    for (const char* name : {"wux_den1.xd2", "wux_den2.xd2", "wux_uma.xd2", "wux_com1.xd2"})
        EXPECT_EQ(readAll(t.data + name), readAll(t.source + name)) << name;
    for (const char* name : {"wux_den1.xd3", "wux_den2.xd3", "wux_uma.xd3", "wux_com1.xd3"})
        EXPECT_FALSE(QFile::exists(t.data + name)) << name;
    EXPECT_EQ(t.storedComments.size(), 1);  // the xd3_mb companion
}

TEST(ArchiveLoading, NominationSetReplacesHeaderAndEntriesWithoutStoringTheDay)
{
    Loader t;
    const auto day = t.make(14);
    ASSERT_TRUE(t.loader.openArchive(t.archive(day, QStringLiteral("hb"))).ok());
    t.storedDays.clear();
    const QString nominationDir = t.root.path() + "/nomination/";
    const auto nomination = t.make(14, {.nomination = true, .comments = false}, 1, 12, nominationDir);
    const QString tk = nominationDir + nomination.archives.first();
    const LoadOutcome o = t.loader.loadArchive(tk);
    ASSERT_TRUE(o.ok()) << t.messages.join('\n').toStdString();
    EXPECT_EQ(o.kind, ArchiveKind::Nomination);
    EXPECT_EQ(readAll(t.data + "wux_den1.xd2"), readAll(nominationDir + "wux_tok1.xd2"));
    EXPECT_EQ(readAll(t.data + "wux_den2.xd2"), readAll(nominationDir + "wux_tok2.xd2"));
    EXPECT_FALSE(QFile::exists(t.data + "wux_tok1.xd2"));
    EXPECT_TRUE(t.storedDays.isEmpty());
    EXPECT_EQ(t.recent.entries().first(), tk);
}

TEST(ArchiveLoading, FirstRecognisedMemberDecidesTheKind)
{
    Loader t;
    const auto day = t.make(15);
    QString error;
    // comments first, race-day files after: a comment archive
    ASSERT_TRUE(wuxgen::packWithJlha(t.source, t.source + "mixed.lzh",
                                     {"wux_com1.xd2", "wux_den1.xd2", "wux_den2.xd2", "wux_uma.xd2"}, &error))
        << error.toStdString();
    const LoadOutcome o = t.loader.loadArchive(t.source + "mixed.lzh");
    ASSERT_TRUE(o.ok());
    EXPECT_EQ(o.kind, ArchiveKind::Comments);
    EXPECT_TRUE(t.recent.entries().isEmpty());
    EXPECT_EQ(t.storedComments, QStringList{"mixed.lzh"});
    EXPECT_EQ(t.store.raceCount, 4);  // the day is re-read with the comments
}

TEST(ArchiveLoading, RefusedArchivesLeaveThePreviousDayIntact)
{
    Loader t;
    const auto day = t.make(16);
    ASSERT_TRUE(t.loader.openArchive(t.archive(day, QStringLiteral("hb"))).ok());
    const auto before = snapshot(t.data);
    const int races = t.store.raceCount;
    const QByteArray firstHeader = t.store.headerLines.first();
    const QString outside = t.root.path() + "/tmp-outside";

    struct Case {
        QString name;
        QString archive;
        LoadOutcome::Status status;
        QString messageContains;
    };
    QList<Case> cases;
    for (wuxgen::BadArchive kind : wuxgen::allBadArchives()) {
        const QString path = t.source + "bad-" + wuxgen::badArchiveKindName(kind) + ".lzh";
        QString error;
        ASSERT_TRUE(wuxgen::writeBadArchive(kind, path, &error)) << error.toStdString();
        const bool noData = kind == wuxgen::BadArchive::NoDataMember;
        cases.append({wuxgen::badArchiveKindName(kind), path,
                      noData ? LoadOutcome::NotDataArchive : LoadOutcome::ExtractionFailed,
                      noData ? QString::fromUtf8(ArchiveLoader::kNotDataArchiveMessage)
                             : QString::fromUtf8("データの展開でエラーが発生しました。\r\n\r\n")});
    }
    // a race day without its horse file
    QString error;
    ASSERT_TRUE(wuxgen::packWithJlha(t.source, t.source + "hb-no-uma.lzh", {"wux_den1.xd2", "wux_den2.xd2"}, &error));
    cases.append({"no horse file", t.source + "hb-no-uma.lzh", LoadOutcome::MissingDayFile,
                  QString::fromUtf8("「wux_uma.xd2」が含まれておりません。")});
    // not an archive at all
    QFile junk(t.source + "junk.lzh");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is not an archive at all, just some text\n");
    junk.close();
    cases.append({"junk", t.source + "junk.lzh", LoadOutcome::ExtractionFailed, QString()});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        t.messages.clear();
        const LoadOutcome o = t.loader.loadArchive(c.archive);
        EXPECT_EQ(o.status, c.status) << o.message.toStdString();
        ASSERT_EQ(t.messages.size(), 1);
        EXPECT_TRUE(t.messages.first().contains(c.messageContains)) << t.messages.first().toStdString();
        EXPECT_EQ(snapshot(t.data), before);
        EXPECT_EQ(t.store.raceCount, races);
        EXPECT_EQ(t.store.headerLines.first(), firstHeader);
        EXPECT_FALSE(QFile::exists(t.root.path() + "/evil.xd2"));
        EXPECT_FALSE(QFile::exists(t.root.path() + "/x"));
        EXPECT_FALSE(QFile::exists(t.data + "x"));
        EXPECT_TRUE(QDir(t.data + "Temp").entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    }
    EXPECT_EQ(t.recent.entries().size(), 1);
}

TEST(ArchiveLoading, ExtractionErrorsCarryCodeAndMessage)
{
    Loader t;
    const QString path = t.source + "parent.lzh";
    QString error;
    ASSERT_TRUE(wuxgen::writeBadArchive(wuxgen::BadArchive::ParentFolder, path, &error));
    t.loader.loadArchive(path);
    EXPECT_TRUE(t.loader.extractErrors().startsWith(QStringLiteral("\r\n5 : "))) << t.loader.extractErrors().toStdString();
    EXPECT_TRUE(t.loader.extractErrors().contains(QStringLiteral("../evil.xd2")));
}

TEST(ArchiveLoading, BulkLoadTakesEveryArchiveInNameOrder)
{
    Loader t;
    const QString folder = t.root.path() + "/bulk/";
    QDir().mkpath(folder);
    for (std::uint64_t seed : {21u, 22u}) {
        const QString dir = t.root.path() + QStringLiteral("/gen%1/").arg(seed);
        const auto day = t.make(seed, {.comments = false}, 1, 2, dir);
        ASSERT_TRUE(QFile::copy(dir + day.archives.first(), folder + QStringLiteral("%1-").arg(seed) + day.archives.first()));
    }
    QFile notArchive(folder + "readme.txt");
    ASSERT_TRUE(notArchive.open(QIODevice::WriteOnly));
    notArchive.close();

    EXPECT_EQ(t.loader.bulkLoad(folder, QStringLiteral("Corvane Prime")), 2);
    EXPECT_EQ(t.titles, (QStringList{"0/2...", "1/2...", "Corvane Prime"}));
    EXPECT_EQ(t.storedDays.size(), 2);
    EXPECT_TRUE(t.recent.entries().first().contains("22-"));
}

TEST(ArchiveLoading, RecentFilesKeepTheirLengthAndDropDuplicatesIgnoringCase)
{
    QTemporaryDir dir;
    RecentFiles recent(dir.path() + "/History_QV.ini", 3);
    for (const char* p : {"/a/hb1.lzh", "/a/hb2.lzh", "/a/HB1.LZH", "/a/hb3.lzh", "/a/hb4.lzh"})
        ASSERT_TRUE(recent.add(QString::fromLatin1(p)));
    EXPECT_EQ(recent.entries(), (QStringList{"/a/hb4.lzh", "/a/hb3.lzh", "/a/HB1.LZH"}));
    EXPECT_EQ(recent.menuCaptions(), (QStringList{"hb4.lzh", "hb3.lzh", "HB1.LZH"}));
    RecentFiles again(dir.path() + "/History_QV.ini", 10);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.entries(), recent.entries());
    const QByteArray ini = readAll(dir.path() + "/History_QV.ini");
    EXPECT_TRUE(ini.startsWith("[History_WUX]\r\n1=/a/hb4.lzh\r\n")) << ini.toStdString();
}

TEST(ArchiveLoading, CompanionNames)
{
    EXPECT_EQ(companionArchivePath("/d/HB120304.lzh"), "/d/mb120304.lzh");
    EXPECT_EQ(companionArchivePath("/d/hz120304.lzh"), "/d/mb120304.lzh");
    EXPECT_EQ(companionArchivePath("/d/xd3_hz120304.lzh"), "/d/xd3_mb120304.lzh");
    EXPECT_EQ(companionArchivePath("/d/od120304.lzh"), "");
    EXPECT_EQ(companionArchivePath("/d/mb120304.lzh"), "");
}

TEST(LhaArchive, SafeRelativePaths)
{
    EXPECT_EQ(lha::safeRelativePath("wux_den1.xd2"), "wux_den1.xd2");
    EXPECT_EQ(lha::safeRelativePath("sub/./a.xd2"), "sub/a.xd2");
    EXPECT_EQ(lha::safeRelativePath("sub\\a.xd2"), "sub/a.xd2");
    for (const char* bad : {"", "/tmp/evil", "../evil", "sub/../../x", "a/..", "C:/x", "\\\\server\\x"})
        EXPECT_EQ(lha::safeRelativePath(bad), "") << bad;
    EXPECT_EQ(lha::safeRelativePath(QString::fromLatin1("wux_uma.xd2\0.sh", 15)), "");
}

TEST(LhaArchive, Crc16AgreesWithTheBitwiseDefinition)
{
    // CRC-16 of LHA, one bit at a time: the definition the table-driven form must keep.
    const auto bitwise = [](QByteArrayView data, quint16 crc) {
        for (char ch : data) {
            crc ^= static_cast<unsigned char>(ch);
            for (int k = 0; k < 8; ++k)
                crc = (crc & 1) ? static_cast<quint16>((crc >> 1) ^ 0xA001) : static_cast<quint16>(crc >> 1);
        }
        return crc;
    };
    EXPECT_EQ(lha::crc16(QByteArrayView("123456789")), 0xBB3D);
    QByteArray bytes;
    for (int i = 0; i < 300; ++i)
        bytes += static_cast<char>((i * 73 + 41) & 0xFF);
    // every length around the eight-byte steps, from every start, and continued from a CRC
    for (int start : {0, 1, 3, 7}) {
        for (int length = 0; length <= 40; ++length) {
            const QByteArrayView part = QByteArrayView(bytes).sliced(start, length);
            EXPECT_EQ(lha::crc16(part), bitwise(part, 0)) << start << " " << length;
            EXPECT_EQ(lha::crc16(part, 0x1D0F), bitwise(part, 0x1D0F)) << start << " " << length;
        }
    }
    EXPECT_EQ(lha::crc16(QByteArrayView(bytes).sliced(123), lha::crc16(QByteArrayView(bytes).first(123))),
              bitwise(bytes, 0));
}

TEST(ArchiveLoading, DamagedMemberDataIsRefusedAndKeepsTheEarlierDay)
{
    Loader t;
    const auto day = t.make(36);
    ASSERT_TRUE(t.loader.openArchive(t.archive(day, QStringLiteral("hb"))).ok());
    const auto before = snapshot(t.data);
    const int races = t.store.raceCount;

    // Another day, with one byte of the horse file's packed data changed. Its level-2
    // header: size (2 bytes), method "-lh?-" (5), packed size (4), ...
    t.make(37);
    QString error;
    const QString archive = t.source + "hb-damaged.lzh";
    ASSERT_TRUE(wuxgen::packWithJlha(t.source, archive, {"wux_den1.xd2", "wux_den2.xd2", "wux_uma.xd2"}, &error));
    QByteArray bytes = readAll(archive);
    const qsizetype name = bytes.indexOf("wux_uma.xd2");
    ASSERT_GT(name, 0);
    const qsizetype method = bytes.lastIndexOf("-lh", name);
    ASSERT_GE(method, 2);
    const auto le = [&](qsizetype at, int n) {
        quint32 v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(bytes.at(at + i));
        return static_cast<qsizetype>(v);
    };
    const qsizetype header = method - 2;
    const qsizetype packed = le(method + 5, 4);
    ASSERT_LT(header + le(header, 2) + packed, bytes.size());
    bytes[header + le(header, 2) + packed / 2] ^= 0x5A;
    QFile f(archive);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();

    const LoadOutcome o = t.loader.loadArchive(archive);
    EXPECT_EQ(o.status, LoadOutcome::ExtractionFailed);
    EXPECT_TRUE(t.loader.extractErrors().contains(QString::fromUtf8("\r\n3 : CRCエラーです: wux_uma.xd2")))
        << t.loader.extractErrors().toStdString();
    EXPECT_EQ(snapshot(t.data), before);
    EXPECT_EQ(t.store.raceCount, races);
}

namespace {

// Packs the day files of t.source with extra members (paths below t.source, made with
// the given bytes) into t.source + name.
QString packDayWith(Loader& t, const QString& name, const QMap<QString, QByteArray>& extra)
{
    QStringList members{"wux_den1.xd2", "wux_den2.xd2", "wux_uma.xd2"};
    for (auto i = extra.cbegin(); i != extra.cend(); ++i) {
        const QString path = t.source + i.key();
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(i.value());
        f.close();
        members << i.key();
    }
    QString error;
    EXPECT_TRUE(wuxgen::packWithJlha(t.source, t.source + name, members, &error)) << error.toStdString();
    return t.source + name;
}

}  // namespace

TEST(ArchiveLoading, MembersNamedLikeTheProgramsOwnFilesAreRefused)
{
    Loader t;
    const auto day = t.make(31);
    ASSERT_TRUE(t.loader.openArchive(t.archive(day, QStringLiteral("hb"))).ok());
    QDir().mkpath(t.data + "Customize");
    for (const char* kept : {"Data/QV.FDB", "History_QV.ini", "Customize/mine.ctm"}) {
        QFile f(t.data + kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept by the program");
    }
    const auto before = snapshot(t.data);
    t.make(32);  // another day's files in the source folder

    const char* const reserved[] = {"Data/QV.FDB",   "data/DATE.QVDB", "Data/COMMENT.QVDB", "History_QV.ini",
                                    "history_qv.INI", "Customize/mine.ctm", "Temp",           "Temp/x",
                                    "Ipat/page.html", "Genko/index.html",   "kakin.log",      "settei.txt"};
    int n = 0;
    for (const char* member : reserved) {
        SCOPED_TRACE(member);
        const QString source = t.source + QString::fromLatin1(member);
        if (QFileInfo(source).isDir())
            QDir(source).removeRecursively();
        const QString archive = packDayWith(t, QStringLiteral("hb-reserved-%1.lzh").arg(n++), {{member, "replaced"}});
        QDir(t.source + QString::fromLatin1(member).section('/', 0, 0)).removeRecursively();
        QFile::remove(source);
        t.messages.clear();
        const LoadOutcome o = t.loader.openArchive(archive);
        EXPECT_EQ(o.status, LoadOutcome::ExtractionFailed);
        ASSERT_EQ(t.messages.size(), 1);
        EXPECT_TRUE(t.messages.first().contains(QString::fromUtf8("プログラムのファイルと同じ名前")))
            << t.messages.first().toStdString();
        EXPECT_EQ(snapshot(t.data), before);
    }
    // other members go into the data folder as before
    const QString extra = packDayWith(t, QStringLiteral("hb-extra.lzh"), {{"notes/readme.txt", "extra"}});
    ASSERT_TRUE(t.loader.loadArchive(extra).ok()) << t.messages.join('\n').toStdString();
    EXPECT_EQ(readAll(t.data + "notes/readme.txt"), "extra");
    EXPECT_EQ(readAll(t.data + "Data/QV.FDB"), "kept by the program");
}

TEST(ArchiveLoading, FailedMoveIntoTheDataFolderPutsTheEarlierDayBack)
{
    Loader t;
    const auto day = t.make(33);
    ASSERT_TRUE(t.loader.openArchive(t.archive(day, QStringLiteral("hb"))).ok());
    // a folder where the archive has a file: its move fails after the day files moved
    QDir().mkpath(t.data + "zz-notes.txt/inside");
    const auto before = snapshot(t.data);
    const QByteArray firstHeader = t.store.headerLines.first();

    t.make(34);
    const QString archive = packDayWith(t, QStringLiteral("hb-blocked.lzh"), {{"zz-notes.txt", "x"}});
    const LoadOutcome o = t.loader.loadArchive(archive);
    EXPECT_EQ(o.status, LoadOutcome::ExtractionFailed);
    ASSERT_EQ(t.messages.size(), 1);
    EXPECT_TRUE(t.messages.first().contains("zz-notes.txt")) << t.messages.first().toStdString();
    EXPECT_EQ(snapshot(t.data), before);
    EXPECT_EQ(t.store.headerLines.first(), firstHeader);
    EXPECT_TRUE(QDir(t.data + "Temp").entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST(ArchiveLoading, OversizedMembersAreRefusedBeforeTheyAreWritten)
{
    Loader t;
    const auto day = t.make(35);
    ASSERT_TRUE(t.loader.openArchive(t.archive(day, QStringLiteral("hb"))).ok());
    const auto before = snapshot(t.data);
    t.make(36);
    // 3 MB of zeros pack into a few kilobytes
    const QString archive = packDayWith(t, QStringLiteral("hb-big.lzh"), {{"big.bin", QByteArray(3 << 20, '\0')}});
    ASSERT_LT(QFileInfo(archive).size(), 1 << 20);

    struct Case {
        const char* name;
        lha::Limits limits;
    };
    const Case cases[] = {{"member", {2 << 20, 256 << 20}}, {"total", {64 << 20, 3 << 20}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.messages.clear();
        t.loader.setLimits(c.limits);
        const LoadOutcome o = t.loader.loadArchive(archive);
        EXPECT_EQ(o.status, LoadOutcome::ExtractionFailed);
        ASSERT_EQ(t.messages.size(), 1);
        EXPECT_TRUE(t.messages.first().contains(QString::fromUtf8("大きすぎる"))) << t.messages.first().toStdString();
        EXPECT_EQ(snapshot(t.data), before);
        EXPECT_TRUE(QDir(t.data + "Temp").entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    }
    // and the extractor keeps to the limits on its own
    QTemporaryDir out;
    const QList<lha::Error> errors = lha::extractAll(archive, out.path(), {}, {2 << 20, 0});
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_EQ(errors.last().code, lha::kTooLarge);
    EXPECT_FALSE(QFile::exists(out.path() + "/big.bin"));
}

TEST(ArchiveLoading, CompanionFollowsOnlyALoadedDay)
{
    Loader t;
    const auto first = t.make(37);
    ASSERT_TRUE(t.loader.openArchive(t.archive(first, QStringLiteral("hb"))).ok());
    const QList<QByteArray> comments = t.store.commentLines;
    const auto before = snapshot(t.data);

    // a refused race-day archive beside a good comment archive of another day
    const QString otherDir = t.root.path() + "/other/";
    const auto other = t.make(38, {}, 1, 4, otherDir);
    const QString hb = otherDir + other.archives.filter(QStringLiteral("hb")).first();
    QString error;
    ASSERT_TRUE(QFile::remove(hb));
    ASSERT_TRUE(wuxgen::packWithJlha(otherDir, hb, {"wux_den1.xd2", "wux_den2.xd2"}, &error));  // no horse file
    t.messages.clear();
    LoadOutcome o = t.loader.openArchive(hb);
    EXPECT_EQ(o.status, LoadOutcome::MissingDayFile);
    EXPECT_EQ(t.store.commentLines, comments);
    EXPECT_EQ(snapshot(t.data), before);
    EXPECT_EQ(t.messages.size(), 1);

    // a good race-day archive with a damaged companion: loaded, the refusal flagged
    const auto third = t.make(39, {}, 1, 4, otherDir + "3/");
    const QString hb3 = otherDir + "3/" + third.archives.filter(QStringLiteral("hb")).first();
    QFile mb(companionArchivePath(hb3));
    ASSERT_TRUE(mb.open(QIODevice::WriteOnly | QIODevice::Truncate));
    mb.write("not an archive");
    mb.close();
    t.messages.clear();
    o = t.loader.openArchive(hb3);
    EXPECT_TRUE(o.ok());
    EXPECT_TRUE(o.companionFailed);
    EXPECT_EQ(t.messages.size(), 1);
}

TEST(ArchiveLoading, StaleStagingFoldersGoUnlessALoadIsUnderWay)
{
    Loader t;
    const auto make = [&](const char* path) {
        QDir().mkpath(t.data + "Temp/" + path);
        QFile f(t.data + "Temp/" + path + "/wux_uma.xd2");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    make("extract-abc123");
    make("replaced-def456");  // old files a load could not put back: the only copy

    {
        FolderLock other(t.data + "Temp/open.lock");  // another program's load
        ASSERT_TRUE(other.tryLock());
        removeStaleStaging(t.data);
        EXPECT_TRUE(QFileInfo::exists(t.data + "Temp/extract-abc123"));
    }
    removeStaleStaging(t.data);
    EXPECT_FALSE(QFileInfo::exists(t.data + "Temp/extract-abc123"));
    EXPECT_TRUE(QFileInfo::exists(t.data + "Temp/replaced-def456/wux_uma.xd2"));
}
