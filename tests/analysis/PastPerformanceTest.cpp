/*
 * Checks how a horse line, an entry line and a race context become one past-performance row: run
 * summaries, facts per run, a profile text and comments, the last wrapped for a hint. The fixtures
 * write fields into raw byte lines, which go to makePastPerformanceRow or to the smaller functions
 * behind single texts. Runs are numbered from 1 in the lines and in those functions, while the
 * lists of a row start at 0. Comments come from a CommentIndex or from a query callback, both
 * handed over in the context.
 */
#include "analysis/PastPerformance.h"

#include "base/SjisCodec.h"
#include "base/TextHelpers.h"

#include "fixtures/PastPerformanceFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace corvane;
using corvane::test::CommentLine;
using corvane::test::EntryLine;
using corvane::test::HorseLine;
using corvane::test::PastRunFields;

namespace {

// "Now": a few days after the race date, so that a blank run date shows which one it took.
const QDateTime kNow(QDate(2026, 12, 2), QTime(9, 30, 15));
const QString kCrLf = QStringLiteral("\r\n");

// Comment sources and the message callback stay at their defaults here; the comment tests set the
// ones they need.
PastPerformanceContext raceContext()
{
    PastPerformanceContext c;
    c.titleLine2 = QStringLiteral("東京11R ジャパンカップ");
    c.surfaceText = QStringLiteral("芝");
    c.raceDateText = QStringLiteral("2026/11/29(日)");
    c.now = kNow;
    return c;
}

// The defaults let a test name just the line it is about.
PastPerformanceRow build(const HorseLine& horse, const PastPerformanceContext& context = raceContext(),
             const EntryLine& entry = EntryLine())
{
    return makePastPerformanceRow(horse.bytes(), entry.bytes(), context);
}

// Only run 1 is filled; the other run blocks stay as HorseLine leaves them.
HorseRecord horseWithRun(const PastRunFields& run)
{
    return HorseRecord(HorseLine().run(1, run).bytes());
}

QStringList summaryLines(const PastRunFields& run)
{
    return runSummary(horseWithRun(run), 1).split(kCrLf);
}

using Edit = std::function<void(PastRunFields&)>;

// Edits a fresh typical run, so one case cannot leak into the next.
PastRunFields typicalWith(const Edit& edit)
{
    PastRunFields r = PastRunFields::typical();
    edit(r);
    return r;
}

// --- summaries ------------------------------------------------------------------------

TEST(RunSummaryText, TypicalRunHasFourLines)
{
    const QStringList lines = summaryLines(PastRunFields::typical());
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("東京26.11.01 500万下 16頭 3着"));
    EXPECT_EQ(lines[1], QStringLiteral("芝1600M良 1.34.5 武田57.0"));
    // The pace letter comes first, then the first and last 600 metres, the four corner places and
    // the course position. A one-character position is filled up with a full-width blank, so it
    // takes the same room as 大外.
    EXPECT_EQ(lines[2], QStringLiteral("M35.2-34.1  5- 4- 3- 3内　"));
    EXPECT_EQ(lines[3], QStringLiteral("オポネント0.3 480k 5ｹﾞ 2人"));
}

// Each case changes a few fields of the typical run and compares one line. The time difference is
// printed in tenths: 003 reads 0.3 for a loser and -0.3 for a winner, while a winner's 000 has no
// sign. A difference of 998 or blank prints nothing. When weight, number and popularity are
// missing, the blanks between them remain, so that line ends in three blanks.
TEST(RunSummaryText, Variants)
{
    struct Case {
        const char* what;
        Edit edit;
        int line;
        QString expected;
    };
    const Case cases[] = {
        {"winner: margin negated", [](PastRunFields& r) { r.finish("01"); }, 3,
         QStringLiteral("オポネント-0.3 480k 5ｹﾞ 2人")},
        {"winner's place", [](PastRunFields& r) { r.finish("01"); }, 0, QStringLiteral("東京26.11.01 500万下 16頭 1着")},
        {"winner by 0.0", [](PastRunFields& r) { r.finish("01").timeDifference("000"); }, 3,
         QStringLiteral("オポネント0.0 480k 5ｹﾞ 2人")},
        {"loser by 1.2", [](PastRunFields& r) { r.finish("12").timeDifference("012"); }, 3,
         QStringLiteral("オポネント1.2 480k 5ｹﾞ 2人")},
        {"position 00", [](PastRunFields& r) { r.finish("00"); }, 0, QStringLiteral("東京26.11.01 500万下 16頭 --着")},
        {"difference 998 dropped", [](PastRunFields& r) { r.timeDifference("998"); }, 3,
         QStringLiteral("オポネント 480k 5ｹﾞ 2人")},
        {"difference 998 of a winner dropped", [](PastRunFields& r) { r.finish("01").timeDifference("998"); }, 3,
         QStringLiteral("オポネント 480k 5ｹﾞ 2人")},
        {"blank difference", [](PastRunFields& r) { r.timeDifference("   "); }, 3,
         QStringLiteral("オポネント 480k 5ｹﾞ 2人")},
        {"no weight, number, popularity",
         [](PastRunFields& r) { r.bodyWeight("   ").horseNumber("00").popularity("  "); }, 3,
         QStringLiteral("オポネント0.3   ")},
        {"handicap, no time", [](PastRunFields& r) { r.weightRule("02").time("    "); }, 1,
         QStringLiteral("芝1600M良  武田H57.0")},
        {"going 不, dirt", [](PastRunFields& r) { r.going("3").turf(false).distance("1200"); }, 1,
         QStringLiteral("ダ1200M不 1.34.5 武田57.0")},
        {"no first 600", [](PastRunFields& r) { r.pace("0").first600("   "); }, 2,
         QStringLiteral("H34.1  5- 4- 3- 3内　")},
        {"no last 600", [](PastRunFields& r) { r.pace("2").last600("   "); }, 2,
         QStringLiteral("S35.2-  5- 4- 3- 3内　")},
        {"jump race", [](PastRunFields& r) { r.jump(true).distance("3000").raceClass("00004").grade("3"); }, 1,
         QStringLiteral("障3000M良 1.34.5 武田57.0")},
        {"jump race label", [](PastRunFields& r) { r.jump(true).raceClass("00004").grade("3"); }, 0,
         QStringLiteral("東京26.11.01 JG1  16頭 3着")},
        {"non-JRA run", [](PastRunFields& r) { r.venue("10").turf(false).shortName("東京大"); }, 0,
         QStringLiteral("大井26.11.01 東京大 16頭 3着")},
        {"blank date", [](PastRunFields& r) { r.date("        "); }, 0, QStringLiteral("東京  .  .   500万下 16頭 3着")},
    };
    for (const Case& c : cases) {
        const QStringList lines = summaryLines(typicalWith(c.edit));
        // The line is picked by index next, so a wrong count has to stop the test here.
        ASSERT_EQ(lines.size(), 4) << c.what;
        EXPECT_EQ(lines[c.line], c.expected) << c.what;
    }
}

// A numeric class is printed as a tenth of its field: 05000 gives 500 and 16000 gives 1600, while
// 00501 gives 50 and is left out. The values 00001 to 00004 stand for named classes, and the last
// of them shows its grade instead. The short name is a field of six bytes: ｱｲﾋﾞｰ fills five, which
// is where the blank before 未勝利 comes from.
TEST(RunSummaryText, RaceLabels)
{
    struct Case {
        QString venue, raceClass, grade, shortName, expected;
    };
    const Case cases[] = {
        {"04", "05000", " ", "", "500万下"},
        {"04", "16000", " ", "", "1600万下"},
        {"04", "00501", " ", "", ""},  // 50: a number below 100
        {"04", "     ", " ", "", ""},
        {"04", "00001", " ", "", "新馬"},
        {"04", "00002", " ", "", "未出走"},
        {"04", "00003", " ", "", "未勝利"},
        {"04", "00004", "0", "", "G1 "},
        {"04", "00004", " ", "", ""},  // ungraded open race without a short name
        {"04", "00004", "0", "天皇賞", "天皇賞G1 "},
        {"04", "05000", " ", "東スポ", "東スポ500"},
        {"04", "00003", " ", "ｱｲﾋﾞｰ", "ｱｲﾋﾞｰ 未勝利"},  // the six bytes as they stand
        {"10", "00004", "0", "東京大", "東京大"},  // not a JRA course: the short name alone
        {"60", "05000", " ", "", "500万下"},
    };
    for (const Case& c : cases) {
        // All four fields the label depends on are overwritten, so nothing of the typical run
        // shows through.
        PastRunFields r = PastRunFields::typical();
        r.venue(c.venue).raceClass(c.raceClass).grade(c.grade).shortName(c.shortName);
        EXPECT_EQ(raceLabel(horseWithRun(r), 1), c.expected)
            << qPrintable(c.venue + " " + c.raceClass + " " + c.grade + " " + c.shortName);
    }
}

// Plain places are right-aligned to two characters and joined by hyphens. A blank, 00 or 40
// becomes one full-width blank without a hyphen, and 31 to 35 become words, also without one.
// Codes 41 to 58 are circled numbers, the code minus 40: 52 gives ⑫. Code 59 has no circled number
// and leaves two blanks, but keeps its hyphen.
TEST(RunSummaryText, PassingOrders)
{
    struct Case {
        QString c1, c2, c3, c4, position, expected;
    };
    const Case cases[] = {
        {"05", "04", "03", "02", "0", " 5- 4- 3- 2最内"},
        {"12", "11", "10", "09", "4", "12-11-10- 9大外"},
        {"  ", "  ", "08", "05", "2", "　　 8- 5中　"},
        {"00", "00", "00", "00", " ", "　　　　　　"},
        {"03", "03", "31", "  ", "3", " 3- 3-落馬　外　"},
        {"32", "33", "34", "35", "1", "失格中止取消除外内　"},
        {"41", "43", "58", "45", "0", "①-③-⑱-⑤最内"},
        {"40", "59", "52", "59", "0", "　  -⑫-  最内"},
    };
    for (const Case& c : cases) {
        PastRunFields r = PastRunFields::typical();
        r.corners(c.c1, c.c2, c.c3, c.c4).coursePosition(c.position);
        EXPECT_EQ(passingOrderText(horseWithRun(r), 1), c.expected)
            << qPrintable(c.c1 + c.c2 + c.c3 + c.c4 + c.position);
    }
}

// A run date that is blank, has a blank inside or names no real day falls back to the date of the
// given "now"; it is not reported as an error.
TEST(RunSummaryText, RunDates)
{
    struct Case {
        QString field;
        QDate expected;
    };
    const Case cases[] = {
        {"20261101", QDate(2026, 11, 1)},
        {"19991231", QDate(1999, 12, 31)},
        {"        ", kNow.date()},
        {"2026 101", kNow.date()},
        {"20261340", kNow.date()},  // no such day
    };
    for (const Case& c : cases) {
        const HorseRecord h = horseWithRun(PastRunFields::typical().date(c.field));
        EXPECT_EQ(runDate(h, 1, kNow), c.expected) << qPrintable(c.field);
    }
    EXPECT_EQ(raceDateOf(QStringLiteral("2026/11/29(日)")), QDate(2026, 11, 29));
    // Unlike a run date, a race date that cannot be read stays invalid and is not replaced by
    // today.
    EXPECT_FALSE(raceDateOf(QStringLiteral("2026/11")).isValid());
}

// --- the row --------------------------------------------------------------------------

TEST(PastPerformanceRows, PresentAndAbsentRuns)
{
    HorseLine h;
    h.code("0012345").name("テストホース");
    // Run 1 is an ordinary run, run 2 a non-JRA one without a date, run 3 has an unknown venue,
    // and runs 4 and 5 are not written at all.
    h.run(1, PastRunFields::typical().date("20261101"));
    h.run(2, PastRunFields::typical().venue("10").turf(false).distance("1200").first600("348").date("        "));
    h.run(3, PastRunFields::typical().venue("48"));  // unknown venue: absent
    const PastPerformanceRow row = build(h, raceContext(), EntryLine().bracket("7"));

    // The code is compared as a number, so its leading zeros are gone.
    EXPECT_EQ(row.horseCode, 12345);
    EXPECT_EQ(row.horseName, QStringLiteral("テストホース"));
    EXPECT_EQ(row.bracket, 7);
    EXPECT_EQ(row.raceDate, QDate(2026, 11, 29));

    EXPECT_EQ(row.venue[0], QStringLiteral("東京"));
    EXPECT_EQ(row.surface[0], QStringLiteral("芝"));
    EXPECT_EQ(row.distance[0], 1600);
    // The row keeps tenths of a second: 352 is the 35.2 of the summary.
    EXPECT_EQ(row.first600[0], 352);
    EXPECT_EQ(row.passingOrder[0], QStringLiteral(" 5- 4- 3- 3内　"));
    EXPECT_EQ(row.runDate[0], QDate(2026, 11, 1));
    // The row must hold the same text that runSummary gives by itself for this line.
    EXPECT_EQ(row.runSummary[0], runSummary(HorseRecord(h.bytes()), 1));

    // A run at a non-JRA course is present; its facts count like any other run's.
    EXPECT_TRUE(row.isRunPresent(1));
    EXPECT_EQ(row.venue[1], QStringLiteral("大井"));
    EXPECT_EQ(row.surface[1], QStringLiteral("ダ"));
    EXPECT_EQ(row.distance[1], 1200);
    EXPECT_EQ(row.first600[1], 348);
    EXPECT_EQ(row.runDate[1], kNow.date());
    EXPECT_TRUE(row.runSummary[1].startsWith(QStringLiteral("大井  .  .   500万下 16頭")));

    // Slot 2 is the run with the unknown venue, slots 3 and 4 are the blocks left unwritten; both
    // kinds must look alike in these lists.
    for (int slot = 2; slot < kPastRunCount; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(row.isRunPresent(slot));
        EXPECT_EQ(row.venue[slot], QStringLiteral("不明"));
        EXPECT_TRUE(row.runSummary[slot].isEmpty());
        EXPECT_TRUE(row.runComment[slot].isEmpty());
        EXPECT_TRUE(row.indexText[slot].isEmpty());
    }
    // Facts of an absent run are whatever its block gives.
    EXPECT_EQ(row.distance[2], 1600);
    // Blank fields of an unwritten block read as 0, its surface as dirt, and its date as today, so
    // callers need isRunPresent to tell such values from real ones.
    EXPECT_EQ(row.distance[3], 0);
    EXPECT_EQ(row.first600[3], 0);
    EXPECT_EQ(row.surface[3], QStringLiteral("ダ"));
    EXPECT_EQ(row.passingOrder[3], QStringLiteral("　　　　　　"));
    EXPECT_EQ(row.runDate[4], kNow.date());
}

TEST(PastPerformanceRows, ProfileText)
{
    HorseLine h;
    // The four counts are printed as numbers, so 03 becomes 3 and the blank-padded last one
    // becomes 1.
    h.coat("07").owner("山田太郎").trainer("鈴木").stable("50").runningStyle("03", "12", "00", " 1");
    h.sire("サイアー").dam("ダム").damSire("ダムサイアー").damDam("ダムダム");
    const QString lines123 = QStringLiteral(
        "牝5歳　芦毛　連対脚質：逃3 先12 差0 追1\r\n"
        "馬主：山田太郎　調教師：鈴木(栗)\r\n"
        "父：サイアー　母：ダム\r\n");
    const EntryLine mare = EntryLine().sex("1").age("05");

    EXPECT_EQ(build(h, raceContext(), mare).profileText, lines123 + QStringLiteral("母父：ダムサイアー　母母：ダムダム"));

    // The course record follows the dam's dam as the field holds it (blank-padded).
    const QString damDamField = QStringLiteral("ダムダム") + QString(26, u' ');
    EXPECT_EQ(build(h, raceContext(), EntryLine(mare).courseRecord("001", "000", "002", "010")).profileText,
              lines123 + QStringLiteral("母父：ダムサイアー　母母：") + damDamField + QStringLiteral("\r\n東京芝(1.0.2.10)"));

    // No stable mark, other trainer codes.
    h.stable("  ");
    // The line break directly after the name shows that the brackets go together with the mark.
    EXPECT_TRUE(build(h, raceContext(), mare).profileText.contains(QStringLiteral("調教師：鈴木\r\n")));
}

// The counts are converted strictly, so a letter and a blank field both raise ConversionError and
// the whole row is given up; a blank is not taken as zero.
TEST(PastPerformanceRows, RunningStyleCountThatIsNoNumberStopsTheRow)
{
    EXPECT_THROW(build(HorseLine().runningStyle("03", "1x", "00", "00")), ConversionError);
    EXPECT_THROW(build(HorseLine().runningStyle("03", "00", "00", "  ")), ConversionError);
}

// --- comments ---------------------------------------------------------------------------

class PastPerformanceComments : public ::testing::Test {
protected:
    // A horse with runs on 2026/11/01 (run 1), 2026/10/04 (run 2) and 2026/09/06 (run 3).
    HorseLine horse() const
    {
        // The three dates differ, so a comment can belong to one run at most. Runs 4 and 5 stay
        // absent.
        HorseLine h;
        h.code("1234567").name("テストホース");
        h.run(1, PastRunFields::typical().date("20261101"));
        h.run(2, PastRunFields::typical().date("20261004"));
        h.run(3, PastRunFields::typical().date("20260906"));
        return h;
    }
    PastPerformanceRow buildWithComments(const QList<QByteArray>& lines) const
    {
        // The context holds a pointer to this index, so the index has to live until build returns.
        const CommentIndex index(lines);
        PastPerformanceContext c = raceContext();
        c.comments = &index;
        return build(horse(), c);
    }
};

TEST_F(PastPerformanceComments, FileCommentGoesToTheRunOfItsDate)
{
    // The first line has the right date but another horse's name, so date alone must not be enough
    // for a match.
    const PastPerformanceRow row = buildWithComments({
        CommentLine().date("20261004").horseName("ベツノウマ").comment("別の馬").bytes(),
        CommentLine().date("20261004").horseCode("1234567").horseName("テストホース")
            .comment("好位から抜け出した").memo("次も有力").bytes(),
    });
    EXPECT_EQ(row.runComment[1],
              QStringLiteral("【コメント】\r\n好位から抜け出した\r\n【次走へのメモ】\r\n次も有力"));
    EXPECT_TRUE(row.runComment[0].isEmpty());
    EXPECT_TRUE(row.runComment[2].isEmpty());
}

// The lookup stops at the first line with the horse's name and then compares the date. A matching
// line without text still gives both headings, each followed by なし; that differs from no match,
// which leaves the comment empty.
TEST_F(PastPerformanceComments, FirstLineOfTheNameWinsAndEmptyTextsReadNashi)
{
    // The lines are out of date order on purpose: the earlier run stands first and therefore hides
    // the line for run 1.
    const PastPerformanceRow row = buildWithComments({
        CommentLine().date("20260906").horseName("テストホース").bytes(),
        CommentLine().date("20261101").horseName("テストホース").comment("二つ目").bytes(),
    });
    EXPECT_EQ(row.runComment[2], QStringLiteral("【コメント】\r\nなし\r\n【次走へのメモ】\r\nなし"));
    EXPECT_TRUE(row.runComment[0].isEmpty());  // the second line of the name is never read
}

TEST_F(PastPerformanceComments, MatchesByTrimmedNameAndTwoDigitYearOnly)
{
    // The comment's name field holds 18 bytes; the date is compared as YY.MM.DD.
    const PastPerformanceRow row = buildWithComments({
        CommentLine().date("19261101").horseName("  テストホース").comment("一九二六年").bytes(),
    });
    EXPECT_TRUE(row.runComment[0].startsWith(QStringLiteral("【コメント】\r\n一九二六年")));

    // The date fits, but the name lacks its last character: a beginning of the name is no match.
    EXPECT_TRUE(buildWithComments({CommentLine().date("20261101").horseName("テストホー").bytes()})
                    .runComment[0].isEmpty());
}

TEST_F(PastPerformanceComments, LongCommentIsWrapped)
{
    // Forty full-width characters are 80 bytes; at 32 bytes a line they split into 16, 16 and 8.
    const QString longText = QString(40, QChar(u'あ'));
    const PastPerformanceRow row = buildWithComments({
        CommentLine().date("20261101").horseName("テストホース").comment(longText).bytes(),
    });
    EXPECT_EQ(row.runComment[0], QStringLiteral("【コメント】\r\n") + QString(16, QChar(u'あ')) + kCrLf
                                     + QString(16, QChar(u'あ')) + kCrLf + QString(8, QChar(u'あ'))
                                     + QStringLiteral("\r\n【次走へのメモ】\r\nなし"));
}

// Once storedComments is set, it answers for each present run and the index is left aside, even
// where that has a matching line. A single row is used as it stands, without headings, while no
// row or two rows leave the comment empty.
TEST_F(PastPerformanceComments, DatabaseIsAskedPerPresentRunAndTheFileIsNotConsulted)
{
    QList<std::pair<int, int>> asked;
    // This line would match run 1, so its text would appear if the index were read.
    const CommentIndex index({CommentLine().date("20261101").horseName("テストホース").comment("ファイル").bytes()});
    PastPerformanceContext c = raceContext();
    c.comments = &index;
    c.storedComments = [&](int code, int ymd) -> std::optional<QStringList> {
        asked.append({code, ymd});
        if (ymd == 20261101)
            return QStringList{QStringLiteral("保存済み")};
        if (ymd == 20261004)
            return QStringList{QStringLiteral("一"), QStringLiteral("二")};  // not exactly one row
        return QStringList{};
    };
    const PastPerformanceRow row = build(horse(), c);

    // The runs are asked in order from run 1, with the date as one number, year × 10000 + month ×
    // 100 + day. The absent runs 4 and 5 cause no query.
    const QList<std::pair<int, int>> expected{{1234567, 20261101}, {1234567, 20261004}, {1234567, 20260906}};
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(row.runComment[0], QStringLiteral("保存済み"));
    EXPECT_TRUE(row.runComment[1].isEmpty());
    EXPECT_TRUE(row.runComment[2].isEmpty());
}

TEST_F(PastPerformanceComments, FailingQueryIsReportedPerRunAndTheRowIsBuilt)
{
    QStringList messages;
    PastPerformanceContext c = raceContext();
    c.storedComments = [](int, int ymd) -> std::optional<QStringList> {
        if (ymd == 20261004)
            return QStringList{QStringLiteral("二走前")};
        // A missing value stands for a query that failed, unlike the empty list of the other
        // tests, which stands for one that found nothing.
        return std::nullopt;
    };
    c.showMessage = [&](const QString& m) { messages << m; };
    const PastPerformanceRow row = build(horse(), c);

    // Two of the three queries fail, and each one reports by itself, so the message is expected
    // twice.
    EXPECT_EQ(messages, QStringList(2, QStringLiteral("DataSet Error...(at pMakeBachu)")));
    EXPECT_TRUE(row.runComment[0].isEmpty());
    EXPECT_EQ(row.runComment[1], QStringLiteral("二走前"));
    // A failed query costs a run its comment but not its summary.
    EXPECT_FALSE(row.runSummary[2].isEmpty());
}

TEST_F(PastPerformanceComments, BlankRunDateAsksForToday)
{
    QList<int> dates;
    PastPerformanceContext c = raceContext();
    c.storedComments = [&](int, int ymd) -> std::optional<QStringList> {
        dates << ymd;
        return QStringList{};
    };
    build(HorseLine().run(1, PastRunFields::typical().date("        ")), c);
    // The query uses the same fallback as the run date, so a blank field asks for the date of
    // "now", 2 December 2026.
    EXPECT_EQ(dates, QList<int>{20261202});
}

// --- hint wrapping ---------------------------------------------------------------------

TEST(HintWrap, Cases)
{
    // Sixteen full-width characters take 32 bytes, exactly one line.
    const QString a16(16, QChar(u'あ'));
    struct Case {
        const char* what;
        QString text, expected;
    };
    // Widths decide the breaks. Fifteen full-width characters and "ab" make 32, so い starts a new
    // line; 31 half-width ones and あ would make 33, so that line ends one byte short. In the word
    // case 28 + 2 + 4 = 34 is too wide, so the word moves down whole and the two blanks before it
    // vanish. A lone line feed or carriage return comes out as a full CR LF pair.
    const Case cases[] = {
        {"empty", "", ""},
        {"short", "なし", "なし"},
        {"sixteen full-width fit", a16, a16},
        {"seventeenth breaks", a16 + "い", a16 + "\r\nい"},
        {"32 half-width fit", QString(32, u'x'), QString(32, u'x')},
        {"half-width after 15 full-width", QString(15, QChar(u'あ')) + "ab" + "い",
         QString(15, QChar(u'あ')) + "ab\r\nい"},
        {"full-width does not straddle", QString(31, u'x') + "あ", QString(31, u'x') + "\r\nあ"},
        {"existing breaks stay", "一行目\r\n\r\n三行目\n四行目\r五行目", "一行目\r\n\r\n三行目\r\n四行目\r\n五行目"},
        {"word moves whole, blanks at the break go",
         QString(28, u'x') + "  word  next", QString(28, u'x') + "\r\nword  next"},
        {"overlong word is cut", QString(40, u'y'), QString(32, u'y') + "\r\n" + QString(8, u'y')},
        {"trailing break", "あ\r\n", "あ\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrapForHint(c.text), c.expected) << c.what;
}

TEST(HintWrap, LinesStayWithinSixteenFullWidthAndLoseNothing)
{
    const QString text = QStringLiteral(
        "スタートで出遅れ、道中は最後方から。4コーナーで外を回して直線よく伸びたが届かず。"
        "Long English words mixed in here: extraordinarily_long_identifier_without_blanks ok. "
        "最後にもう一文、①②③を含む。");
    const QString wrapped = wrapForHint(text);
    const QStringList lines = wrapped.split(kCrLf);
    // Makes sure that the text really was broken several times; otherwise the checks below would
    // prove little.
    EXPECT_GT(lines.size(), 5);
    for (const QString& l : lines) {
        EXPECT_LE(sjis::width(l), kHintLineBytes) << qPrintable(l);
        // After the split at CR LF no single half of a break may be left inside a line.
        EXPECT_FALSE(l.contains(u'\r') || l.contains(u'\n'));
    }
    // Blanks at a break are dropped, so both texts are compared without blanks; any other lost,
    // added or reordered character still shows.
    QString joinedNoBlanks = lines.join(QString());
    QString originalNoBlanks = text;
    joinedNoBlanks.remove(u' ');
    originalNoBlanks.remove(u' ');
    EXPECT_EQ(joinedNoBlanks, originalNoBlanks);
}

// --- damaged lines ----------------------------------------------------------------------

TEST(PastPerformanceRows, ShortAndBlankLinesNeverCrash)
{
    HorseLine full;
    // The counts must be numbers, or each row in the loop below would end in ConversionError.
    full.runningStyle("01", "02", "03", "04");
    // All five runs are filled, so the cuts pass through real fields and through double-byte
    // names.
    for (int run = 1; run <= 5; ++run)
        full.run(run, PastRunFields::typical().jockey("ああああ").opponent("オポネントオポネント"));
    const QByteArray horse = full.bytes();
    const QByteArray entry = EntryLine().courseRecord("001", "002", "003", "004").bytes();

    // The comment lines are damaged as well: one empty, one far too short, and one cut after 50
    // bytes.
    const CommentIndex comments({QByteArray(), QByteArray("short"), CommentLine().horseName("テストホース").bytes().left(50)});
    PastPerformanceContext c = raceContext();
    c.comments = &comments;
    // At 671 bytes the last running-style count is just complete, so this is the shortest line
    // that gives a row. Steps of seven move the cut through the fields without trying each length.
    for (int length = 671; length <= horse.size(); length += 7) {
        SCOPED_TRACE(length);
        // The remainder cuts the entry line at a different place on most rounds, between 0 and 834
        // bytes.
        const PastPerformanceRow row = makePastPerformanceRow(horse.left(length), entry.left(length % 835), c);
        // Run 1 is whole once its opponent's name (block 517-546) is in the line.
        EXPECT_EQ(row.isRunPresent(0), length >= 1066);
        // From 1064 + 546 = 1610 bytes on, what the summary of run 1 needs is there, so it must
        // equal that of the uncut line.
        if (length >= 1064 + 546) {
            EXPECT_EQ(row.runSummary[0], runSummary(HorseRecord(horse), 1));
        }
    }
    // A line that stops before the running-style counts cannot give them.
    EXPECT_THROW(makePastPerformanceRow(QByteArray(), QByteArray(), c), ConversionError);
    // One byte less than the start of the loop cuts into the last count and stops the row.
    EXPECT_THROW(makePastPerformanceRow(horse.left(670), entry, c), ConversionError);

    // A blank context (no race date, no title) builds too.
    const PastPerformanceRow bare = makePastPerformanceRow(horse, QByteArray(), PastPerformanceContext());
    // The race date stays invalid, but the summary depends on the horse line and is there all the
    // same.
    EXPECT_FALSE(bare.raceDate.isValid());
    EXPECT_FALSE(bare.runSummary[0].isEmpty());
}

}  // namespace
