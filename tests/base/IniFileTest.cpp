/*
 * Checks the INI store on both of its sides: the lookups on parsed text, and the exact bytes that
 * save() leaves on disk. Files are prepared and inspected as raw bytes, past the class under test,
 * so that encoding, line ends and blank lines are all compared. The default encoding is written as
 * UTF-8 without a byte order mark and with LF, Shift_JIS with CRLF. Sections and keys match in any
 * case but keep the spelling they first had in the file.
 */
#include "base/IniFile.h"
#include "base/SjisCodec.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file, so callers compare
// with content that is not empty.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

TEST(IniFile, ShiftJisFileKeepsBracketedKeysLiterallyWithCrLf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("History_QV.ini"));
    const QString archive = QStringLiteral("/home/u/競馬/データ①～.lzh");
    {
        IniFile ini(path, IniEncoding::ShiftJis);
        ini.writeString(QStringLiteral("Main"), QStringLiteral("FrameIsOpen[0]"), QStringLiteral("1"));
        ini.writeString(QStringLiteral("History"), QStringLiteral("File[1]"), archive);
        QString error;
        ASSERT_TRUE(ini.save(&error)) << error.toStdString();
    }
    // The written form has one blank line between sections and none after the last. The brackets
    // in the keys stay as they are, and the archive name is expected in its Shift_JIS bytes.
    const QByteArray expected = "[Main]\r\nFrameIsOpen[0]=1\r\n\r\n[History]\r\nFile[1]="
                                + sjis::encodeKnown(archive) + "\r\n";
    EXPECT_EQ(readBytes(path), expected);

    const IniFile back = IniFile::open(path, IniEncoding::ShiftJis);
    EXPECT_EQ(back.sections(), QStringList({QStringLiteral("Main"), QStringLiteral("History")}));
    EXPECT_EQ(back.keys(QStringLiteral("Main")), QStringList{QStringLiteral("FrameIsOpen[0]")});
    EXPECT_EQ(back.readString(QStringLiteral("History"), QStringLiteral("File[1]")), archive);
}

TEST(IniFile, TypedReadsFallBackToTheirDefaults)
{
    IniFile ini;
    ini.parse(QStringLiteral("[S]\nplain=12\nsigned=  -3\ntrailing=12 \nword=abc\nempty=\nzero=0\ntwo=2\n"));
    // "trailing" reads as "12": blanks around a value are not part of it
    struct Case { const char* key; int integer; bool boolean; };
    // 99 is stored nowhere in the text, so reading it proves that the default came back: for a
    // word, an empty value and a missing key alike.
    const Case cases[] = {
        {"plain", 12, true}, {"signed", -3, true}, {"trailing", 12, true}, {"word", 99, true},
        {"empty", 99, true}, {"missing", 99, true}, {"zero", 0, false}, {"two", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.readInteger(QStringLiteral("S"), QString::fromLatin1(c.key), 99), c.integer);
        EXPECT_EQ(ini.readBool(QStringLiteral("S"), QString::fromLatin1(c.key), true), c.boolean);
    }
    // Under a default of true, "word" would also pass if text simply counted as true; the opposite
    // default shows that the default itself is returned.
    EXPECT_FALSE(ini.readBool(QStringLiteral("S"), QStringLiteral("word"), false));
}

TEST(IniFile, RewriteKeepsOrderCommentsAndOtherKeys)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QVP.ini"));
    // The input differs from the written form on purpose: a byte order mark, CRLF, blanks around
    // "=" and the key Left in two sections, of which only the one in [Main] may change.
    writeBytes(path, "\xEF\xBB\xBF; kept comment\r\n[frmIpat]\r\nLeft = 5\r\n\r\n[Main]\r\nTop=1\r\nleft=2\r\n"
                     "not a key line\r\n");
    IniFile ini = IniFile::open(path);
    ini.writeString(QStringLiteral("main"), QStringLiteral("Left"), QStringLiteral("7"));  // names match in any case
    ini.writeString(QStringLiteral("Main"), QStringLiteral("gSkinNum"), QStringLiteral("1"));
    ini.writeString(QStringLiteral("Custom"), QStringLiteral("Checked"), QStringLiteral("標準"));
    ini.deleteKey(QStringLiteral("Main"), QStringLiteral("Top"));
    ASSERT_TRUE(ini.save());
    // The changed key keeps the file's spelling "left" and its place, gSkinNum goes to the end of
    // its section behind the line that is no key, and the new section comes last. "Left = 5" loses
    // its blanks although nobody wrote to it.
    EXPECT_EQ(QString::fromUtf8(readBytes(path)),
              QStringLiteral("; kept comment\n\n[frmIpat]\nLeft=5\n\n[Main]\nleft=7\nnot a key line\ngSkinNum=1\n\n"
                             "[Custom]\nChecked=標準\n"));
}

TEST(IniFile, MissingFileReadsEmptyAndFailedWritesLeaveTheFile)
{
    QTemporaryDir dir;
    IniFile missing(dir.filePath(QStringLiteral("none.ini")));
    // A missing file counts as loaded and empty, so a first start needs no special case.
    EXPECT_TRUE(missing.load());
    EXPECT_TRUE(missing.sections().isEmpty());

    // a character Shift_JIS cannot hold: reported, the old file stays
    const QString path = dir.filePath(QStringLiteral("History_QV.ini"));
    writeBytes(path, "[History]\r\nFile1=a.lzh\r\n");
    IniFile ini = IniFile::open(path, IniEncoding::ShiftJis);
    ini.writeString(QStringLiteral("History"), QStringLiteral("File2"), QStringLiteral("b\u00e9.lzh"));
    QString error;
    EXPECT_FALSE(ini.save(&error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    // The encoding failure must come before the old file is touched: not even the part that can be
    // encoded may reach it.
    EXPECT_EQ(readBytes(path), QByteArray("[History]\r\nFile1=a.lzh\r\n"));

    // a folder that cannot exist (its parent is a file)
    IniFile blocked(path + QStringLiteral("/sub/QVP.ini"));
    blocked.writeString(QStringLiteral("Main"), QStringLiteral("Left"), QStringLiteral("1"));
    EXPECT_FALSE(blocked.save(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("QVP.ini"))) << error.toStdString();
}

TEST(IniFile, LookupsStayRightAfterRepeatsDeletionsAndErasedSections)
{
    IniFile ini;
    // a repeated section continues the first one; a repeated key: the first one counts
    ini.parse(QStringLiteral("[A]\nk=1\n[B]\nk=2\nK=shadowed\n[C]\nk=3\n[a]\nlater=4\n[D]\nk=5\n"));
    EXPECT_EQ(ini.sections(), QStringList({"A", "B", "C", "D"}));
    EXPECT_EQ(ini.readString("A", "later"), QStringLiteral("4"));
    EXPECT_EQ(ini.keys("b"), QStringList{"k"});
    EXPECT_EQ(ini.readString("B", "K"), QStringLiteral("2"));

    // These changes shift the positions of what follows: [C] and [D] move up once [B] is gone, and
    // [C] is emptied and filled again. A lookup that kept an old position would return a
    // neighbour's value in the cases below.
    ini.eraseSection("b");
    ini.deleteKey("C", "K");
    ini.writeString("d", "new", "6");
    ini.writeString("C", "k", "7");
    ini.writeString("E", "k", "8");
    struct Case { const char* section; const char* key; const char* value; };
    const Case cases[] = {
        {"A", "k", "1"}, {"A", "LATER", "4"}, {"B", "k", ""}, {"C", "k", "7"},
        {"D", "k", "5"}, {"D", "new", "6"}, {"e", "K", "8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.readString(QString::fromLatin1(c.section), QString::fromLatin1(c.key), QString()),
                  QString::fromLatin1(c.value));
    }
    // [C] still stands before [D], so a section that lost its last key keeps its place. The
    // shadowed K went with [B], and the second [a] has been merged into [A].
    EXPECT_EQ(ini.toText(), QStringLiteral("[A]\nk=1\nlater=4\n\n[C]\nk=7\n\n[D]\nk=5\nnew=6\n\n[E]\nk=8\n"));
}

TEST(IniFile, WrittenFileReadsBackToTheSameBytes)
{
    // a large store as the program writes it: kept lines, an unnamed first section,
    // Shift_JIS values; reading and writing it again changes no byte
    QString text = QStringLiteral("; 設定\r\nloose=1\r\n");
    // Each block starts with the blank line that save() puts between sections and writes "="
    // without blanks; any other layout would be normalised, and the byte comparison at the end
    // would fail.
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("\r\n[Section%1]\r\nFile[1]=/競馬/hb%1.lzh\r\n# note\r\nEmpty=\r\n").arg(i);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.ini"));
    writeBytes(path, sjis::encodeKnown(text));
    const IniFile ini = IniFile::open(path, IniEncoding::ShiftJis);
    // The 2000 numbered sections and the unnamed one that holds "loose" before the first header.
    EXPECT_EQ(ini.sections().size(), 2001);
    EXPECT_EQ(ini.readString(QStringLiteral("section1999"), QStringLiteral("file[1]")), QStringLiteral("/競馬/hb1999.lzh"));
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readBytes(path), sjis::encodeKnown(text));
}
