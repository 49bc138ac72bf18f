/*
 * Writes small day folders to temporary directories, reads them with readDay and checks how the
 * store cuts the entry and horse lines into races. The header lines hold the runner counts, and a
 * race's slice starts at the sum of the counts before it, so all three files must agree in order
 * and length. Other tests check that a missing or cut file leaves the earlier day in the store,
 * and that a comment file is replaced only when a new one is there. The last tests work on raw
 * bytes: splitting lines, converting .xd3 records to the current layout and reading fields at
 * fixed positions.
 */
#include "racedata/DayFiles.h"
#include "racedata/RaceDayStore.h"

#include "fixtures/RecordFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;
using corvane::test::BlankLine;
using corvane::test::HeaderLine;

namespace {

// WriteOnly empties an existing file, which lets a test rewrite one file of a finished folder. The
// file closes when the function returns, so the bytes are on disk before readDay opens it. A
// failed ASSERT leaves only this helper, not the calling test.
void writeFile(const QString& path, const QList<QByteArray>& lines)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (const QByteArray& l : lines)
        f.write(l + "\r\n");
}

// A day folder of races with the given runner counts; entry and horse lines carry
// their line index so slices can be checked.
struct DayFolder {
    // The directory is deleted with this object, so a DayFolder must live until the last read from
    // it.
    QTemporaryDir dir;
    // Ends in a slash because file names are appended to it directly.
    QString path() const { return dir.path() + u'/'; }
    // firstName goes to race 0 only, so that a test can tell which folder the store was filled
    // from.
    void write(const QList<QString>& counts, const QString& firstName = QString())
    {
        QList<QByteArray> headers, entries, horses;
        int line = 0;
        for (int r = 0; r < counts.size(); ++r) {
            HeaderLine h;
            // Race numbers run from 1 to 12 and start again, as if each twelve races belonged to
            // another meeting.
            h.race(r % 12 + 1).runners(counts[r]);
            if (r == 0 && !firstName.isEmpty())
                h.name(firstName);
            headers << h.bytes();
            // "ab" turns into 0 and "-5" stays negative, so neither writes a runner line; the
            // store has to count such races as empty too, or later slices would shift.
            const int n = counts[r].trimmed().toInt();
            // The line index is not reset between races, so the value in a record equals its
            // position in the file.
            for (int k = 0; k < n; ++k, ++line) {
                entries << BlankLine(835).set(33, 30, QStringLiteral("E%1").arg(line)).bytes();
                horses << BlankLine(4014).set(1, 7, QStringLiteral("%1").arg(line, 7, 10, QLatin1Char('0'))).bytes();
            }
        }
        writeFile(path() + "wux_den1.xd2", headers);
        writeFile(path() + "wux_den2.xd2", entries);
        writeFile(path() + "wux_uma.xd2", horses);
    }
};

}  // namespace

TEST(RaceDayStore, RunnerSlicesFollowTheRunnerCounts)
{
    DayFolder day;
    // With 16 runners everywhere but nine in race 1, race 2 starts at 25 and race 35 at 34 * 16 +
    // 9 = 553.
    QList<QString> counts(36, "16");
    counts[1] = " 9";
    day.write(counts);
    RaceDayStore store;
    ASSERT_TRUE(readDay(store, day.path()).dayRead);
    ASSERT_EQ(store.raceCount, 36);
    EXPECT_EQ(store.firstRunner(1), 16);
    EXPECT_EQ(store.firstRunner(2), 25);  // " 9" is nine runners
    EXPECT_EQ(store.firstRunner(35), 16 * 34 + 9);
    // Selecting a race sets the current index and the first and last runner lines together. The
    // last line is inclusive: 553 + 16 - 1 = 568.
    store.selectRace(35);
    EXPECT_EQ(store.currentRace, 35);
    EXPECT_EQ(store.firstRunnerLine, 553);
    EXPECT_EQ(store.lastRunnerLine, 568);
    EXPECT_EQ(store.entry(store.lastRunnerLine).horseName().trimmed(), "E568");
    EXPECT_EQ(store.horse(553).horseCode(), "0000553");
}

TEST(RaceDayStore, ThirtySixRacesOfSixteenUse576Lines)
{
    DayFolder day;
    day.write(QList<QString>(36, "16"));
    RaceDayStore store;
    ASSERT_TRUE(readDay(store, day.path()).dayRead);
    EXPECT_EQ(store.entryLines.size(), 576);
    EXPECT_EQ(store.firstRunner(35), 560);
}

TEST(RaceDayStore, OversizedDayIsKeptWholeAndBadCountsDoNotBreakSlices)
{
    DayFolder day;
    QList<QString> counts(45, "18");  // 45 races, 810 runners ...
    counts[3] = "ab";                 // ... one count that is not a number
    counts[4] = "-5";                 // ... and one negative
    counts << QList<QString>(20, "18");  // 65 races, 1134 runner lines in all
    day.write(counts);
    RaceDayStore store;
    ASSERT_TRUE(readDay(store, day.path()).dayRead);
    EXPECT_EQ(store.raceCount, 65);
    EXPECT_EQ(store.headerLines.size(), 65);
    EXPECT_EQ(store.runnerCount(3), 0);
    EXPECT_EQ(store.runnerCount(4), 0);
    // Of the 64 races before this one, two count as empty, which leaves 62 * 18 = 1116 lines.
    EXPECT_EQ(store.firstRunner(64), 18 * 62);
    EXPECT_EQ(store.entryLines.size(), 18 * 63);
    store.selectRace(64);
    EXPECT_EQ(store.entry(store.lastRunnerLine).horseName().trimmed(), QString("E%1").arg(18 * 63 - 1));
    // lines past the end of the file are empty, never out of range
    EXPECT_TRUE(store.entry(5000).line().isEmpty());
    // An index below zero is tolerated as well and gives a record with empty fields.
    EXPECT_TRUE(store.horse(-1).horseCode().isEmpty());
}

TEST(ReadDay, MissingRaceDayFileKeepsThePreviousDay)
{
    DayFolder first;
    first.write({"10", "12"}, QStringLiteral("ファースト"));
    RaceDayStore store;
    ASSERT_TRUE(readDay(store, first.path()).dayRead);

    // The second folder is complete except for the horse file, so the refusal can only come from
    // that absence.
    DayFolder second;
    second.write({"8"});
    QFile::remove(second.path() + "wux_uma.xd2");
    const ReadDayResult r = readDay(store, second.path());
    EXPECT_FALSE(r.dayRead);
    // An absent file is not an error: dayRead is false, but the text stays empty. The next test
    // shows the other outcome, where the files are there but too short.
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(store.raceCount, 2);
    EXPECT_TRUE(store.race(0).menuCaption.contains(QString::fromUtf8("ファースト")));
}

TEST(ReadDay, CutOrEmptyDayFilesAreRefusedNamingTheFile)
{
    RaceDayStore store;
    DayFolder good;
    good.write({"10", "12"}, QStringLiteral("ファースト"));
    ASSERT_TRUE(readDay(store, good.path()).dayRead);
    // Kept as the reference for the rows below; none of the refused folders may alter it.
    const QList<QByteArray> headers = store.headerLines;

    struct Case {
        const char* name;
        const char* file;          // rewritten with the first `keep` lines only
        int keep;
        const char* namedInError;
    };
    // The headers announce 10 + 12 = 22 runners, so even 21 entry lines, one short, must be
    // refused. Only one file is damaged in each row, which makes the name in the error
    // unambiguous.
    const Case cases[] = {
        {"empty header file", "wux_den1.xd2", 0, "wux_den1.xd2"},
        {"entries cut", "wux_den2.xd2", 21, "wux_den2.xd2"},
        {"no entries", "wux_den2.xd2", 0, "wux_den2.xd2"},
        {"horses cut", "wux_uma.xd2", 15, "wux_uma.xd2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DayFolder day;
        day.write({"10", "12"});
        QFile f(day.path() + c.file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Read and closed before the same path is opened again for writing.
        QList<QByteArray> lines = dayfiles::splitLines(f.readAll());
        f.close();
        // With keep at 0 the list is empty, which leaves an existing file of zero bytes rather
        // than a missing one.
        writeFile(day.path() + c.file, lines.mid(0, c.keep));
        const ReadDayResult r = readDay(store, day.path());
        EXPECT_FALSE(r.dayRead);
        EXPECT_TRUE(r.error.contains(QLatin1String(c.namedInError))) << r.error.toStdString();
        EXPECT_EQ(store.headerLines, headers);  // the earlier day stays, nothing to rate
    }
}

TEST(ReadDay, CommentFileOnlyReplacesCommentsWhenPresent)
{
    DayFolder day;
    day.write({"5"});
    writeFile(day.path() + "wux_com1.xd2", {"comment one", "comment two"});
    RaceDayStore store;
    readDay(store, day.path());
    ASSERT_EQ(store.commentLines.size(), 2);

    // Removing the file also matters for the last step: a .xd2 file found there afterwards must
    // have been made by readDay.
    QFile::remove(day.path() + "wux_com1.xd2");
    readDay(store, day.path());
    EXPECT_EQ(store.commentLines.size(), 2);  // an earlier comment file stays in force

    writeFile(day.path() + "wux_com1.xd3", {"newer"});
    const ReadDayResult r = readDay(store, day.path());
    EXPECT_TRUE(r.commentsRead);
    // The new comments replace the old list instead of being added to it.
    EXPECT_EQ(store.commentLines, QList<QByteArray>{"newer"});
    // After the read, the .xd3 file is gone and the comments lie under the .xd2 name.
    EXPECT_TRUE(QFile::exists(day.path() + "wux_com1.xd2"));
    EXPECT_FALSE(QFile::exists(day.path() + "wux_com1.xd3"));
}

TEST(DayFiles, SplitLinesHandlesLineEnds)
{
    using dayfiles::splitLines;
    // A closing line end does not start another line, but an empty line in the middle is kept.
    // Records are found by line index, so dropping one would shift all the lines after it.
    EXPECT_EQ(splitLines("a\r\nb\r\n"), (QList<QByteArray>{"a", "b"}));
    EXPECT_EQ(splitLines("a\nb"), (QList<QByteArray>{"a", "b"}));
    EXPECT_EQ(splitLines("a\r\n\r\nb\r\n"), (QList<QByteArray>{"a", "", "b"}));
    EXPECT_TRUE(splitLines("").isEmpty());
}

TEST(Records, Xd3LinesConvertToTheCurrentLayout)
{
    // Each byte of the .xd3 line tells where it came from: position p holds p mod 10.
    QByteArray header(846, ' ');
    // Positions count from 1, hence the - 1 on each index. The digits repeat every ten bytes, so a
    // single moved byte gets a letter of its own.
    for (int p = 1; p <= 846; ++p)
        header[p - 1] = char('0' + p % 10);
    header[74 - 1] = 'J';
    const QByteArray h = convertXd3HeaderLine(header);
    ASSERT_EQ(h.size(), 845);
    EXPECT_EQ(h.at(358 - 1), 'J');                     // domestic-grade flag
    EXPECT_EQ(h.mid(73, 2), header.mid(74, 2));        // weight rule from 75-76
    // Zero-based 777 is position 778, so these 68 bytes fill the line up to its end at 845.
    EXPECT_EQ(h.mid(777, 68), header.mid(350, 68));    // short comment .. mark label from 351-418

    QByteArray entry(876, ' ');
    for (int p = 1; p <= 876; ++p)
        entry[p - 1] = char('0' + p % 7);
    entry[256 - 1] = 'M';
    const QByteArray e = convertXd3EntryLine(entry);
    ASSERT_EQ(e.size(), 835);
    EXPECT_EQ(e.at(742 - 1), 'M');                     // second service mark
    // Byte 256 has moved away to 742, so the block that started at 257 now starts at 256.
    EXPECT_EQ(e.mid(255, 117), entry.mid(256, 117));   // training block 1 from 257

    // a short line contributes only the bytes it has
    EXPECT_EQ(convertXd3HeaderLine(QByteArray("0123456789")), QByteArray("0123456789"));
}

TEST(Records, FieldsOfAPastRunAndTrainingBlock)
{
    QByteArray horse(4014, ' ');
    // Takes a position counted from 1 and overwrites as many bytes as v holds, so the record keeps
    // its length of 4014.
    auto put = [&](int pos, const QByteArray& v) { horse.replace(pos - 1, v.size(), v); };
    // Past runs are 590 bytes apart and counted from 1, so run 3 lies two steps after run 1: 1065
    // + 1180 = 2245.
    put(1065 + 590 * 2, "07");                 // run 3 venue
    put(1064 + 590 * 2 + 388, "345");          // run 3 last 600 m
    put(1064 + 590 * 4 + 13, "2026 101");      // run 5 date with a blank
    // Counts have two digits each and start at 657, so c4 is at 665. Group 1 takes c4 to c7, which
    // are 1 to 4, and the fifth pair lands in c8.
    put(657 + 2 * 4, "0102030405");            // counts c4.. (group 1)
    const HorseRecord h(horse);
    EXPECT_EQ(h.pastRun(3).venueCode(), "07");
    EXPECT_EQ(h.pastRun(3).last600(), "345");
    // One blank inside the date is enough to make it invalid; run 1 below is blank throughout.
    EXPECT_FALSE(h.pastRun(5).hasDate());
    EXPECT_FALSE(h.pastRun(1).hasDate());
    EXPECT_EQ(h.performance().group(1), (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_EQ(h.performance().count(8), 5);

    QByteArray entry(835, ' ');
    // Training blocks are counted from 0 and are 117 bytes long, so the block after the one at 256
    // starts at 373. Both bytes set here fall into block 1, the second of them at offset 76 as its
    // evaluation code, while blocks 0 and 2 stay blank.
    entry.replace(373 - 1, 1, "1");
    entry.replace(373 + 76 - 1, 1, "4");
    const EntryRecord e(entry);
    EXPECT_TRUE(e.training(0).isAbsent());
    EXPECT_FALSE(e.training(1).isAbsent());
    EXPECT_EQ(e.training(1).evaluationCode(), "4");
    EXPECT_TRUE(e.training(2).isAbsent());
    EXPECT_TRUE(EntryRecord(QByteArray("short")).training(2).isAbsent());
}
