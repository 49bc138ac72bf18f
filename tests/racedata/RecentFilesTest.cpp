/*
 * Checks how RecentFiles loads, trims and writes its list file, through both the entries in memory
 * and the bytes on disk. The first test starts from a file longer than the list may be; the second
 * starts with no file and looks at what the first add writes.
 */
#include "racedata/RecentFiles.h"

#include "base/SjisCodec.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace corvane;

namespace {

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A list file with entries 1..count ("/w/hb<n>.lzh").
QByteArray listFile(int count)
{
    QByteArray bytes = "[History_WUX]\r\n";
    for (int i = 1; i <= count; ++i)
        bytes += QByteArray::number(i) + "=/w/hb" + QByteArray::number(i) + ".lzh\r\n";
    return bytes;
}

}  // namespace

TEST(RecentFiles, LengthBeyondTheBoundsLoadsAndSavesAtMostAHundred)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(RecentFiles::kFileName));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(listFile(150));
    }
    struct Case {
        int length;
        qsizetype entries;
    };
    // The asked length is held to 1..100: 101 gives 100, 7 stays 7, and both 0 and -5 give 1.
    const Case cases[] = {{2'000'000'000, 100}, {100, 100}, {101, 100}, {7, 7}, {0, 1}, {-5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        RecentFiles recent(path, c.length);
        ASSERT_TRUE(recent.load());
        EXPECT_EQ(recent.entries().size(), c.entries);
        EXPECT_EQ(recent.entries().first(), QStringLiteral("/w/hb1.lzh"));
    }

    RecentFiles recent(path, 2'000'000'000);
    ASSERT_TRUE(recent.load());
    // hb150 lies past the hundred loaded entries, so it is new to the list: it takes key 1, hb1 to
    // hb99 move down to keys 2 to 100, and hb100 drops off.
    ASSERT_TRUE(recent.add(QStringLiteral("/w/hb150.lzh")));
    const QByteArray saved = readBytes(path);
    EXPECT_TRUE(saved.startsWith("[History_WUX]\r\n1=/w/hb150.lzh\r\n2=/w/hb1.lzh\r\n"))
        << saved.left(80).toStdString();
    EXPECT_TRUE(saved.endsWith("\r\n100=/w/hb99.lzh\r\n")) << saved.right(80).toStdString();
}

TEST(RecentFiles, ShortListFillsItsLengthWithEmptyKeysAndStaysWithTheOwner)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(RecentFiles::kFileName));
    RecentFiles recent(path, 3);
    ASSERT_TRUE(recent.add(QStringLiteral("/w/競馬/hb1.lzh")));
    EXPECT_EQ(readBytes(path),
              "[History_WUX]\r\n1=" + sjis::encodeKnown(QStringLiteral("/w/競馬/hb1.lzh")) + "\r\n2=\r\n3=\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask drops the file type bits, leaving only the permissions to compare.
    EXPECT_EQ(st.st_mode & 07777, mode_t(0600));
}
