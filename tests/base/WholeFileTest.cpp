/*
 * Checks on real temporary folders what a whole-file write leaves on disk: contents, permission
 * bits, symbolic links and stray files. Small helpers prepare a file with a known mode and read
 * back its bytes and mode after the write. Failures are produced by the system itself, through a
 * missing folder, a folder in the file's place, or a file size limit. The limited writes run in a
 * child process and return their outcome as text, while the parent examines the folder they leave
 * behind.
 */
#include "base/WholeFile.h"

#include "fixtures/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include <gtest/gtest.h>

using namespace corvane;

namespace {

// A file that cannot be opened gives the same empty bytes as an empty file, so callers compare
// against contents that are not empty.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT macros need a void function and leave only this helper when they fail; the calling
// test goes on.
void writeBytes(const QString& path, const QByteArray& bytes, mode_t mode)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    // Set after creation because the umask trims the mode of a new file. Under umask 022 a file
    // meant to be 0660 would otherwise lose its group write bit.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    // The mask drops the file type bits and keeps the permission and special bits. The failure
    // value equals none of the expected modes.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

// Sets the umask for one test.
class UmaskScope {
public:
    // umask() returns the mask it replaces, which is the one way to learn the old value. The
    // destructor puts it back, so later tests in the process are unaffected.
    explicit UmaskScope(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskScope() { ::umask(old_); }
private:
    mode_t old_;
};

}  // namespace

TEST(WholeFile, PermissionsKeptOrTightenedNeverWidened)
{
    // Must be in force before the writes: a new file then gets 0666 without 022, which is 0644,
    // whatever mask the test run was started with.
    UmaskScope umask(022);
    QTemporaryDir dir;
    struct Case {
        const char* name;
        // A plain int, so that -1 can mean "no file" next to real modes.
        int before;
        FileAccess access;
        mode_t after;
    };  // before -1: no file
    // Kept preserves the old bits and gives a new file the umask default. OwnerOnly ends at 0600
    // from 0644, from 0660 and for a new file.
    const Case cases[] = {
        {"new", -1, FileAccess::Kept, 0644},
        {"new secret", -1, FileAccess::OwnerOnly, 0600},
        {"group readable", 0640, FileAccess::Kept, 0640},
        {"world readable", 0644, FileAccess::Kept, 0644},
        {"world readable secret", 0644, FileAccess::OwnerOnly, 0600},
        {"group writable secret", 0660, FileAccess::OwnerOnly, 0600},
        {"owner only", 0600, FileAccess::Kept, 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        if (c.before >= 0)
            writeBytes(path, "old", mode_t(c.before));
        QString reason;
        ASSERT_TRUE(writeWholeFile(path, "new contents", &reason, c.access)) << reason.toStdString();
        EXPECT_EQ(readBytes(path), QByteArray("new contents"));
        EXPECT_EQ(modeOf(path), c.after);
    }
    // nothing is left beside the files
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), qsizetype(std::size(cases)));
}

TEST(WholeFile, SymbolicLinkKeepsPointingAtTheReplacedFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("real.ini"));
    const QString link = dir.filePath(QStringLiteral("link.ini"));
    writeBytes(target, "old", 0644);
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(writeWholeFile(link, "new", nullptr));
    // Replacing the path by a plain rename would turn the link into a regular file and leave the
    // target old, so both the link and the target's contents are checked.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(target), QByteArray("new"));
}

TEST(WholeFile, FailedWritesLeaveTheOldFileAndGiveTheSystemReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("261129.txt"));
    const QByteArray old = "previous contents\r\n";
    writeBytes(path, old, 0644);

    // a full disk or quota: the limit lets the old file exist but not the new one
    const std::optional<QString> reason = test::inChildWithFileSizeLimit(4096, [&] {
        QString r;
        // A write that succeeds returns a word that is no system message, so the comparison below
        // fails clearly.
        return writeWholeFile(path, QByteArray(64 * 1024, 'x'), &r) ? QStringLiteral("written") : r;
    });
    ASSERT_TRUE(reason);
    // The system reports EFBIG when a write passes the process's file size limit: 65536 bytes are
    // wanted and 4096 allowed.
    EXPECT_EQ(*reason, QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_EQ(readBytes(path), old);
    // Hidden files are listed too, so a temporary file left by the failed write would show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("261129.txt")});

    // a folder that does not exist, and a folder in place of the file
    QString missing;
    EXPECT_FALSE(writeWholeFile(dir.filePath(QStringLiteral("none/a.txt")), "x", &missing));
    EXPECT_EQ(missing, QString::fromLocal8Bit(std::strerror(ENOENT)));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    QString folder;
    EXPECT_FALSE(writeWholeFile(dir.filePath(QStringLiteral("sub")), "x", &folder));
    EXPECT_EQ(folder, QString::fromLocal8Bit(std::strerror(EISDIR)));
}

TEST(WholeFile, BatchPutsTheFilesBeforeAFailureInPlaceAndKeepsTheRest)
{
    QTemporaryDir dir;
    // Already in name order, because the folder listing is compared with this list as it stands
    // and entryList sorts by name.
    const QStringList names = {"a.html", "b.html", "c.html"};
    QStringList paths;
    for (const QString& name : names) {
        paths << dir.filePath(name);
        // Each file holds its own name, so contents that ended up under the wrong path would be
        // noticed.
        writeBytes(paths.last(), "old " + name.toLatin1(), 0644);
    }
    const QByteArray large(64 * 1024, 'x');

    // the second file is too large for the disk: the first is replaced, the second and
    // third stay as they were
    const std::optional<QString> outcome = test::inChildWithFileSizeLimit(4096, [&] {
        const WholeFileWrite files[] = {{paths[0], "new a"}, {paths[1], large}, {paths[2], "new c"}};
        QString reason;
        const qsizetype inPlace = writeWholeFiles(files, &reason);
        // The count and the reason travel out of the child as one string, such as "1|" followed by
        // the message.
        return QString::number(inPlace) + u'|' + reason;
    });
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, QStringLiteral("1|") + QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_EQ(readBytes(paths[0]), QByteArray("new a"));
    EXPECT_EQ(readBytes(paths[1]), QByteArray("old b.html"));
    // The third file is small enough for the limit, so it stays old because the batch stops at the
    // first failure.
    EXPECT_EQ(readBytes(paths[2]), QByteArray("old c.html"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), names) << "no temporary file left";

    // every file written; then a missing folder for the last one
    {
        const WholeFileWrite files[] = {{paths[0], "A"}, {paths[1], "B"}, {paths[2], "C"}};
        QString reason;
        EXPECT_EQ(writeWholeFiles(files, &reason), 3) << reason.toStdString();
        EXPECT_EQ(readBytes(paths[0]) + readBytes(paths[1]) + readBytes(paths[2]), QByteArray("ABC"));
    }
    {
        const WholeFileWrite files[] = {{paths[0], "1"}, {paths[1], "2"}, {dir.filePath("none/c.html"), "3"}};
        QString reason;
        // The return value is the number of files in place, here also the index of the one that
        // failed. The third file keeps its "C" from the block above.
        EXPECT_EQ(writeWholeFiles(files, &reason), 2);
        EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(ENOENT)));
        EXPECT_EQ(readBytes(paths[0]) + readBytes(paths[1]) + readBytes(paths[2]), QByteArray("12C"));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), names);
}
