// The command line on a data folder that other programs, a damaged file or the user
// have changed: control characters in data texts, a refused companion, two loads at
// once, a read-only and a removed data folder.

#include "DayOutput.h"

#include "fixtures/CliRun.h"
#include "fixtures/FileSizeLimit.h"
#include "fixtures/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

using namespace corvane;
using test::CliRun;
using test::runCli;
using test::sampleArchive;

namespace {


// A file that cannot be opened gives the same empty array as an empty file, so a test that needs
// the file to be there has to check that separately.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Overwrites bytes of the first line of a file at a 1-based position.
void patchFirstLine(const QString& path, int position, const QByteArray& bytes)
{
    QByteArray content = readAll(path);
    // The line has to end beyond the patched bytes, otherwise the replacement would overwrite its
    // line end and join it to the next line.
    ASSERT_GT(content.indexOf('\n'), position + bytes.size());
    // The position counts from 1 and the array from 0: 8 bytes at position 29 replace indexes 28
    // to 35. As many bytes go in as come out, so the later fields of the line keep their places.
    content.replace(position - 1, bytes.size(), bytes);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// Lists the control characters as code points, for example "U+001B ", so that a failing check
// prints them readably. Tab and newline are allowed because the output itself is built with them;
// a CR counts as a find. An empty result means that none was found.
QString controlCharactersIn(const QString& text)
{
    QString found;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n') || (u >= 0x7F && u <= 0x9F))
            found += QStringLiteral("U+%1 ").arg(int(u), 4, 16, QLatin1Char('0'));
    }
    return found;
}

}  // namespace

TEST(CliDataFolder, ControlCharactersOfDataTextsNeverReachTheTerminal)
{
    const QString hb = sampleArchive("hb");
    ASSERT_FALSE(hb.isEmpty()) << "no sample archive";
    QTemporaryDir home;
    const QString data = home.path() + "/data";
    ASSERT_EQ(runCli({"--data-dir", data, "open", hb}, home.path()).exitCode, 0);
    // a race name and a horse name carrying a CR, a NUL, escape sequences and a C1 control
    patchFirstLine(data + "/wux_den1.xd2", 29, QByteArray("A\r\0\x1b[2J\x7f", 8));
    // The length is given to QByteArray explicitly because the race name's bytes contain a NUL, at
    // which a plain C string would end after two bytes.
    patchFirstLine(data + "/wux_den2.xd2", 33, QByteArray("\x1b]0;x\x07\rB", 8));

    for (const QStringList& command : {QStringList{"races"}, QStringList{"card"}, QStringList{"card", "--tsv"}}) {
        SCOPED_TRACE(command.join(' ').toStdString());
        const CliRun run = runCli(QStringList{"--data-dir", data} + command, home.path());
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(controlCharactersIn(run.out), QString()) << run.out.toStdString();
        EXPECT_EQ(controlCharactersIn(run.err), QString());
        // The replaced characters must show as question marks. Without this check a command that
        // left the patched names out altogether would pass too.
        EXPECT_TRUE(run.out.contains('?'));
    }
}

TEST(CliDataFolder, RefusedCompanionGivesANonZeroExit)
{
    const QString hb = sampleArchive("hb");
    ASSERT_FALSE(hb.isEmpty()) << "no sample archive";
    QTemporaryDir home;
    const QString data = home.path() + "/data";
    // The archive is copied into the temporary folder so that a companion can be put beside it.
    // The companion has the same name with "mb" for the first two letters: hb261129.lzh would get
    // mb261129.lzh.
    const QString copy = home.path() + "/" + QFileInfo(hb).fileName();
    ASSERT_TRUE(QFile::copy(hb, copy));
    QFile mb(home.path() + "/mb" + QFileInfo(hb).fileName().mid(2));
    ASSERT_TRUE(mb.open(QIODevice::WriteOnly));
    // Plain text in place of an archive, so there is nothing in it that could be unpacked.
    mb.write("damaged in the download");
    mb.close();

    const CliRun open = runCli({"--data-dir", data, "open", copy}, home.path());
    EXPECT_NE(open.exitCode, 0);
    // A code of -1 would satisfy the check above, so it is ruled out separately: the refusal has
    // to be an exit code the program chose itself.
    EXPECT_NE(open.exitCode, -1);
    EXPECT_TRUE(open.err.contains(QString::fromUtf8("データの展開でエラーが発生しました。"))) << open.err.toStdString();
    EXPECT_EQ(runCli({"--data-dir", data, "races"}, home.path()).exitCode, 0);  // the day itself is there
}

// Starts two processes on the same data folder with different days and then checks that the header
// file and the comment file belong to the same day, whichever day that is.
TEST(CliDataFolder, TwoLoadsAtOnceNeverMixTheirFiles)
{
    QTemporaryDir home;
    const QString data = home.path() + "/data";
    QStringList archives;
    QList<QPair<QByteArray, QByteArray>> days;  // header and comment file of each day
    for (std::uint64_t seed : {51u, 52u}) {
        const QString dir = home.path() + QStringLiteral("/day%1/").arg(seed);
        wuxgen::GeneratorOptions g;
        g.seed = seed;
        g.venues = 1;
        g.racesPerVenue = 2;
        const auto r = wuxgen::generateAndWrite(g, {.pack = true}, dir);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        archives << dir + r.archives.filter(QStringLiteral("hb")).first();
        // The generator leaves the unpacked files beside the archives, so these bytes are what the
        // data folder must hold after that day has been opened.
        days.append({readAll(dir + "wux_den1.xd2"), readAll(dir + "wux_com1.xd2")});
    }

    const QProcessEnvironment env = test::cliEnvironment(home.path());
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        QProcess a, b;
        for (QProcess* p : {&a, &b})
            p->setProcessEnvironment(env);
        // Neither start waits for the other process to finish, so the two loads can overlap. The
        // archives change places each round: a gets the first day in rounds 0, 2 and 4 and the
        // second day in rounds 1, 3 and 5.
        a.start(QString::fromUtf8(test::kCliPath), {"--data-dir", data, "open", archives.at(round % 2)});
        b.start(QString::fromUtf8(test::kCliPath), {"--data-dir", data, "open", archives.at(1 - round % 2)});
        ASSERT_TRUE(a.waitForFinished(120000));
        ASSERT_TRUE(b.waitForFinished(120000));
        // Only a crash fails here. The exit codes are not compared, so one load may be turned away
        // while the other one is at work.
        EXPECT_EQ(a.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(b.exitStatus(), QProcess::NormalExit);
        const QByteArray header = readAll(data + "/wux_den1.xd2");
        const QByteArray comments = readAll(data + "/wux_com1.xd2");
        // Both files are compared as a pair. The header of day 51 with the comments of day 52
        // makes first and second both false.
        const bool first = header == days[0].first && comments == days[0].second;
        const bool second = header == days[1].first && comments == days[1].second;
        EXPECT_TRUE(first || second) << "the header file of one day with the comment file of the other";
    }
}

TEST(CliDataFolder, ReadOnlyDataFolderAtStartGivesAClearMessage)
{
    const QString hb = sampleArchive("hb");
    ASSERT_FALSE(hb.isEmpty()) << "no sample archive";
    QTemporaryDir home;
    // QTemporaryDir makes its folder accessible to the owner alone. The user "nobody" could not
    // even reach the data folder inside it without this wider mode.
    ASSERT_EQ(::chmod(QFile::encodeName(home.path()).constData(), 0755), 0);
    const QString data = home.path() + "/data";
    ASSERT_EQ(runCli({"--data-dir", data, "open", hb}, home.path()).exitCode, 0);

    // Make the folder read-only for the program: its mode, and for root (whom modes do
    // not stop) a run as the unprivileged user "nobody".
    QStringList prefix;
    if (::geteuid() == 0) {
        if (!QFile::exists("/usr/bin/setpriv"))
            GTEST_SKIP() << "running as root without setpriv: a read-only folder cannot be made";
        // The "--" ends setpriv's own options, so that the program's --data-dir is not taken for
        // one of them. Clearing the groups keeps root's group rights from carrying over.
        prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    }
    QProcess chmodAll;
    // The capital X gives the execute bit to folders but not to ordinary data files, so the tree
    // can still be entered and read while nobody may write to it.
    chmodAll.start("chmod", {"-R", "a+rX,a-w", data});
    ASSERT_TRUE(chmodAll.waitForFinished());
    const auto run = [&](const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(test::cliEnvironment(home.path()));
        // With an empty prefix the first element is the program itself. With setpriv in front, the
        // program and its arguments become arguments of setpriv.
        const QStringList command = prefix + QStringList{QString::fromUtf8(test::kCliPath), "--data-dir", data} + args;
        p.start(command.first(), command.mid(1));
        p.waitForFinished(120000);
        return CliRun{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                      QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    };

    const CliRun races = run({"races"});
    // Reading may succeed or be refused with a message; the test leaves that open and asks only
    // for a normal exit.
    EXPECT_NE(races.exitCode, -1) << races.err.toStdString();  // no crash
    const CliRun open = run({"open", hb});
    EXPECT_NE(open.exitCode, -1);
    EXPECT_NE(open.exitCode, 0);
    EXPECT_TRUE(open.err.contains(data)) << open.err.toStdString();  // says where
    QProcess restore;
    // Gives the write permission back, since the temporary folder cannot be deleted by an ordinary
    // user while the folders inside it are read-only.
    restore.start("chmod", {"-R", "u+w", data});
    restore.waitForFinished();
}

TEST(CliDataFolder, RemovedDataFolderIsMadeAfreshAtTheNextStart)
{
    const QString hb = sampleArchive("hb");
    ASSERT_FALSE(hb.isEmpty()) << "no sample archive";
    QTemporaryDir home;
    const QString data = home.path() + "/data";
    ASSERT_EQ(runCli({"--data-dir", data, "open", hb}, home.path()).exitCode, 0);
    ASSERT_TRUE(QDir(data).removeRecursively());

    const CliRun card = runCli({"--data-dir", data, "card"}, home.path());
    // The folder is there again but holds no day, so the command has to end with a plain message
    // and exit code 1.
    EXPECT_EQ(card.exitCode, 1);
    EXPECT_TRUE(card.err.contains("no race day")) << card.err.toStdString();
    // The failed card command has already made the folder tree, before any archive is opened
    // again.
    for (const char* folder : {"Data", "Temp", "Customize"})
        EXPECT_TRUE(QFileInfo(data + "/" + folder).isDir()) << folder;
    const CliRun open = runCli({"--data-dir", data, "open", hb}, home.path());
    EXPECT_EQ(open.exitCode, 0) << open.err.toStdString();
    EXPECT_TRUE(QFile::exists(data + "/Data/QV.FDB"));
}

TEST(CliDataFolder, FullDiskDuringAnOpenKeepsTheEarlierDayAndNamesTheFile)
{
    const QString hb = sampleArchive("hb");
    ASSERT_FALSE(hb.isEmpty()) << "no sample archive";
    QTemporaryDir home;
    const QString data = home.path() + "/data";
    ASSERT_EQ(runCli({"--data-dir", data, "open", hb}, home.path()).exitCode, 0);
    QMap<QString, QByteArray> before;
    // Only the files directly in the data folder are remembered. The index database lies in the
    // Data subfolder and is not part of the comparison.
    for (const QString& name : QDir(data).entryList(QDir::Files))
        before.insert(name, readAll(data + "/" + name));

    const QString dir = home.path() + "/other/";
    wuxgen::GeneratorOptions g;
    g.seed = 61;
    g.venues = 3;
    g.racesPerVenue = 12;
    const auto day = wuxgen::generateAndWrite(g, {.pack = true}, dir);
    ASSERT_TRUE(day.ok) << day.error.toStdString();
    // The horse file alone must be larger than the limit set below: 2 << 20 is 2,097,152 bytes,
    // the limit 3 << 19 is 1,572,864. Otherwise the load could succeed and the test would prove
    // nothing.
    ASSERT_GT(QFileInfo(dir + "wux_uma.xd2").size(), 2 << 20);

    // No file may grow beyond 1.5 MB in the child, as on a disk that is full. (The
    // database engine's own 1 MB lock files must still fit.)
    QProcess p;
    p.setProcessEnvironment(test::cliEnvironment(home.path()));
    // The limit has to be in place before the start, as it is meant for the child process and not
    // for the test itself.
    test::setFileSizeLimit(p, 3 << 19);
    p.start(QString::fromUtf8(test::kCliPath), {"--data-dir", data, "open", dir + day.archives.filter("hb").first()});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_TRUE(err.contains("wux_")) << err.toStdString();
    // EFBIG is the system error for a write beyond the file size limit. Its text is taken from
    // strerror instead of being written out here, as it depends on the system and its language.
    EXPECT_TRUE(err.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << err.toStdString();
    EXPECT_FALSE(err.contains("Unknown error")) << err.toStdString();
    // Each file of the earlier day must still have its old bytes, so no part of the larger day may
    // have replaced one before the failure.
    for (auto i = before.cbegin(); i != before.cend(); ++i)
        EXPECT_EQ(readAll(data + "/" + i.key()), i.value()) << i.key().toStdString();
}

TEST(CliDataFolder, AnArchiveOfManyMembersIsFlushedToTheDiskOnceNotPerMember)
{
    if (!QFile::exists("/usr/bin/strace"))
        GTEST_SKIP() << "strace is not installed (scripts/setup installs it)";
    QTemporaryDir home;
    const QString data = home.path() + "/data";
    const QString dir = home.path() + "/day/";
    wuxgen::GeneratorOptions g;
    g.seed = 71;
    g.venues = 1;
    g.racesPerVenue = 2;
    const auto day = wuxgen::generateAndWrite(g, {.comments = false, .pack = true}, dir);
    ASSERT_TRUE(day.ok) << day.error.toStdString();
    const QString hb = dir + day.archives.filter("hb").first();
    ASSERT_EQ(runCli({"--data-dir", data, "open", hb}, home.path()).exitCode, 0);  // the day is stored

    // The same day with 300 more members: nothing to store, only files to move in.
    QStringList members{"wux_den1.xd2", "wux_den2.xd2", "wux_uma.xd2"};
    QDir().mkpath(dir + "extra");
    for (int i = 0; i < 300; ++i) {
        const QString name = QStringLiteral("extra/note%1.txt").arg(i);
        QFile f(dir + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(i));
        members << name;
    }
    const QString big = home.path() + "/" + QFileInfo(hb).fileName();
    QString error;
    ASSERT_TRUE(wuxgen::packWithJlha(dir, big, members, &error)) << error.toStdString();

    const QString trace = home.path() + "/syncs.txt";
    QProcess p;
    p.setProcessEnvironment(test::tracedCliEnvironment(home.path()));
    // The -f option follows threads and child processes too, so flushes made outside the main
    // thread are counted. The trace goes to a file of its own, which keeps it apart from the
    // program's error output.
    p.start("/usr/bin/strace", {"-f", "-qq", "-e", "trace=fsync,fdatasync,syncfs,sync_file_range", "-o", trace,
                                QString::fromUtf8(test::kCliPath), "--data-dir", data, "open", big});
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(data + "/extra/note299.txt"));
    // strace writes its calls line by line, so the line count stands for the number of flushes.
    // One flush per member would give at least 303; the bound of 50 leaves room for other flushes
    // of the run.
    const int syncs = int(readAll(trace).count('\n'));
    EXPECT_LT(syncs, 50) << "flushes of a 303-member archive: " << syncs;
}

// Checks the order of system calls in a trace: flush of the staged bytes, rename into the data
// folder, flush of the folder itself. A rename that reached the disk before the bytes could leave
// an empty or partial file under the final name after a power cut.
TEST(CliDataFolder, StagedFilesReachTheDiskBeforeTheyAreMovedIn)
{
    if (!QFile::exists("/usr/bin/strace"))
        GTEST_SKIP() << "strace is not installed (scripts/setup installs it)";
    QTemporaryDir home;
    const QString dir = home.path() + "/day/";
    wuxgen::GeneratorOptions g;
    g.seed = 72;
    g.venues = 1;
    g.racesPerVenue = 2;
    const auto day = wuxgen::generateAndWrite(g, {.comments = false, .pack = true}, dir);
    ASSERT_TRUE(day.ok) << day.error.toStdString();
    const QStringList dayFiles{"wux_den1.xd2", "wux_den2.xd2", "wux_uma.xd2"};
    // The day alone (its files flushed one by one) and with 30 more members (flushed
    // with their file system).
    QStringList many = dayFiles;
    QDir().mkpath(dir + "extra");
    for (int i = 0; i < 30; ++i) {
        const QString name = QStringLiteral("extra/note%1.txt").arg(i);
        QFile f(dir + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(i));
        many << name;
    }

    for (const QStringList& members : {dayFiles, many}) {
        SCOPED_TRACE(members.size());
        // The tag is 3 for the day alone and 33 with the notes. It gives each run its own archive,
        // trace and data folder, so the second run does not find the day already stored by the
        // first.
        const QString tag = QString::number(members.size());
        const QString archive = home.path() + "/hb" + tag + ".lzh";
        QString error;
        ASSERT_TRUE(wuxgen::packWithJlha(dir, archive, members, &error)) << error.toStdString();
        const QString data = home.path() + "/data" + tag;
        const QString trace = home.path() + "/trace" + tag + ".txt";
        QProcess p;
        p.setProcessEnvironment(test::tracedCliEnvironment(home.path()));
        // -y: file descriptors with the paths they stand for
        p.start("/usr/bin/strace",
                {"-f", "-qq", "-y", "-e", "trace=fsync,fdatasync,syncfs,rename,renameat,renameat2", "-o", trace,
                 QString::fromUtf8(test::kCliPath), "--data-dir", data, "open", archive});
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const QStringList calls = QString::fromUtf8(readAll(trace)).split('\n', Qt::SkipEmptyParts);

        // Each member's rename from the staging folder into the data folder comes after a
        // flush of its staged bytes (or of the whole file system), and the data folder's
        // entries are flushed after the last of them.
        qsizetype lastMove = -1;
        for (const QString& member : members) {
            SCOPED_TRACE(member.toStdString());
            const QString staged = "/Temp/extract-";
            // strace prints path arguments in quotes. With both quotes in the pattern the whole
            // path has to match, not just a part of a longer one.
            const QString target = "\"" + data + "/" + member + "\"";
            qsizetype move = -1;
            for (qsizetype i = 0; i < calls.size(); ++i) {
                // Only renames that returned 0 count, and a later match replaces an earlier one,
                // so move ends as the member's last successful move.
                if (calls[i].contains("rename") && calls[i].contains(staged) && calls[i].contains(target)
                    && calls[i].endsWith("= 0"))
                    move = i;
            }
            ASSERT_GE(move, 0) << "no move of the member into the data folder";
            bool flushed = false;
            // Only calls before the move are looked at; a flush that comes after it does not help
            // the member.
            for (qsizetype i = 0; i < move && !flushed; ++i) {
                const QString& c = calls[i];
                // Lines start with the process id, hence the space before the call's name. A flush
                // of the file system covers every member, while an fdatasync counts only for the
                // file it names: -y prints the descriptor as 7</path/wux_uma.xd2>, so the closing
                // bracket marks the end of the path.
                flushed = c.endsWith("= 0")
                          && (c.contains(" syncfs(")
                              || (c.contains(" fdatasync(") && c.contains(staged) && c.contains("/" + member + ">")));
            }
            EXPECT_TRUE(flushed) << "moved in before its bytes were flushed";
            lastMove = qMax(lastMove, move);
        }
        bool folderFlushed = false;
        // The search starts after the last move of any member, because a flush between two moves
        // would not cover the later one. The brackets on both sides demand the data folder itself,
        // so a flush of a subfolder does not count.
        for (qsizetype i = lastMove + 1; i < calls.size(); ++i)
            folderFlushed = folderFlushed || (calls[i].contains(" fsync(") && calls[i].contains("<" + data + ">"));
        EXPECT_TRUE(folderFlushed) << "the data folder's entries were not flushed";
        for (const QString& member : members)
            EXPECT_EQ(readAll(data + "/" + member), readAll(dir + member)) << member.toStdString();
    }
}
