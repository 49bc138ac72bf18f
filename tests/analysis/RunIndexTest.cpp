/*
 * Checks the run index against numbers worked out by hand and against the code tables. A test
 * describes a PastRun, places it in a HorseLine under a run number from 1 to 5 and hands the
 * resulting bytes to computeRunIndex or readPastRunFacts. The table rows start from the default
 * run, whose index is 96, so the distance from 96 shows what the changed property weighs. noIndex
 * is the answer for a run that cannot be rated.
 */
#include "analysis/RunIndex.h"

#include "fixtures/RunFixtures.h"
#include "racedata/CodeTables.h"

#include <functional>

#include <gtest/gtest.h>

using namespace corvane;
using corvane::test::runs::HorseLine;
using corvane::test::runs::PastRun;

namespace {

// One row of the table: change edits a default run in place, expected is the resulting index or
// noIndex, and what names the row when it fails.
struct RunCase {
    const char* what;
    std::function<void(PastRun&)> change;
    int expected;
};

// Puts the run in block 1 of an otherwise default line, so the index comes from the encoded bytes
// and not from the PastRun object.
int indexOf(const PastRun& run)
{
    return computeRunIndex(HorseLine().run(1, run).bytes(), 1);
}

}  // namespace

// The default run differs from the winner below by finishing third, 0.5 behind: 440 + 16 − 3 − 345
// − 4 − 3 − 5 = 96. A last 600 m of 30.0 s takes off 300 in place of 345 and gives 141; finish 30
// costs 27 more than finish 3 and gives 69. Passing positions above 40 count less 40, so 44 and 43
// weigh as 4 and 3.
TEST(ComputeRunIndex, FollowsTheFormulaAndItsExclusions)
{
    // The class base runs from 430 for 未勝利 (index 86) to 460 for an open G1 (116). In the Niigata
    // rows, + 3 takes the corner-4 term back out before the fixed 40 goes off: 59, with or without
    // a corner-4 position.
    const RunCase cases[] = {
        {"ordinary third place", [](PastRun&) {}, 96},
        // the winner of 16, 1000万, L 34.5, corners 4 and 3, margin 0.2: 440 + 16 − 1 − 345 − 4 − 3 + 2
        {"winner adds its margin", [](PastRun& r) { r.finish("01").timeDifference("002"); }, 105},
        {"loser loses its difference", [](PastRun& r) { r.finish("02").timeDifference("002"); }, 100},
        {"998 counts as 0", [](PastRun& r) { r.timeDifference("998"); }, 101},
        {"finish 30 is still valid", [](PastRun& r) { r.finish("30"); }, 69},
        {"finish 00", [](PastRun& r) { r.finish("00"); }, noIndex},
        {"finish blank", [](PastRun& r) { r.finish("  "); }, noIndex},
        {"finish 31", [](PastRun& r) { r.finish("31"); }, noIndex},
        {"non-JRA venue", [](PastRun& r) { r.venue("10"); }, noIndex},
        {"absent run", [](PastRun& r) { r.venue("  "); }, noIndex},
        {"jump race", [](PastRun& r) { r.jump(true); }, noIndex},
        {"jump race on turf flag", [](PastRun& r) { r.jump(true).turf(false); }, noIndex},
        {"dirt adds 15", [](PastRun& r) { r.turf(false); }, 111},
        {"last 600 m 000", [](PastRun& r) { r.last600("000"); }, noIndex},
        {"last 600 m 999", [](PastRun& r) { r.last600("999"); }, noIndex},
        {"last 600 m under 30.0 s", [](PastRun& r) { r.last600("299"); }, noIndex},
        {"last 600 m of 30.0 s", [](PastRun& r) { r.last600("300"); }, 141},
        {"unweighed horse", [](PastRun& r) { r.bodyWeight("000"); }, noIndex},
        {"passing positions above 40", [](PastRun& r) { r.corner(3, "44").corner(4, "43"); }, 96},
        {"500万", [](PastRun& r) { r.raceClass("05000"); }, 91},
        {"900万", [](PastRun& r) { r.raceClass("09000"); }, 96},
        {"1500万", [](PastRun& r) { r.raceClass("15000"); }, 101},
        {"1600万", [](PastRun& r) { r.raceClass("16000"); }, 101},
        {"新馬", [](PastRun& r) { r.raceClass("00001"); }, 86},
        {"未勝利", [](PastRun& r) { r.raceClass("00003"); }, 86},
        {"other prize class", [](PastRun& r) { r.raceClass("20000"); }, 86},
        {"open G1", [](PastRun& r) { r.raceClass("00004").grade("0"); }, 116},
        {"open G2", [](PastRun& r) { r.raceClass("00004").grade("1"); }, 111},
        {"open G3", [](PastRun& r) { r.raceClass("00004").grade("2"); }, 111},
        {"open listed", [](PastRun& r) { r.raceClass("00004").grade(" "); }, 106},
        // Niigata's straight 1000 m: a fixed 40 replaces the corner-4 term
        {"Niigata 1000 m", [](PastRun& r) { r.venue("07").distance(1000); }, 96 + 3 - 40},
        {"Niigata 1000 m, corner 4 blank", [](PastRun& r) { r.venue("07").distance(1000).corner(4, "  "); }, 99 - 40},
        {"Niigata 1000 m, last 600 m 000", [](PastRun& r) { r.venue("07").distance(1000).last600("000"); }, noIndex},
        {"Niigata 1600 m", [](PastRun& r) { r.venue("07"); }, 96},
        {"Tokyo 1000 m", [](PastRun& r) { r.distance(1000); }, 96},
    };
    for (const RunCase& c : cases) {
        // A fresh run for each row, because change edits it in place and must not carry over into
        // the next row.
        PastRun run;
        c.change(run);
        EXPECT_EQ(indexOf(run), c.expected) << c.what;
    }
}

TEST(ComputeRunIndex, ReadsTheBlockOfTheGivenRun)
{
    // Two different indexes in blocks 3 and 5 show that the offset follows the run number.
    const QByteArray line = HorseLine().run(3, PastRun().index(70)).run(5, PastRun().index(40)).bytes();
    EXPECT_EQ(computeRunIndex(line, 1), noIndex);
    EXPECT_EQ(computeRunIndex(line, 3), 70);
    EXPECT_EQ(computeRunIndex(line, 5), 40);
    // Run numbers just outside 1 to 5 give noIndex.
    EXPECT_EQ(computeRunIndex(line, 0), noIndex);
    EXPECT_EQ(computeRunIndex(line, 6), noIndex);
    EXPECT_EQ(computeRunIndex(line.left(2000), 3), noIndex);  // a short line is no run, not a crash
}

TEST(ReadPastRunFacts, GivesSurfaceDistanceVenueAndDate)
{
    const QByteArray line = HorseLine()
                                .run(1, PastRun().turf(false).distance(1800).venue("05").date(2026, 9, 12))
                                .run(2, PastRun().jump(true).dateText("2026 9 1"))
                                .bytes();
    const PastRunFacts dirt = readPastRunFacts(line, 1);
    EXPECT_EQ(dirt.surface, "ダ");
    EXPECT_EQ(dirt.distance, 1800);
    EXPECT_EQ(dirt.venueName, "中山");
    EXPECT_EQ(dirt.date, QDate(2026, 9, 12));
    // The facts carry the same index as a direct call, so both ways of asking agree.
    EXPECT_EQ(dirt.runIndex, computeRunIndex(line, 1));

    // A jump race still reports its surface, although it has no index.
    const PastRunFacts jump = readPastRunFacts(line, 2);
    EXPECT_EQ(jump.surface, "障");
    EXPECT_EQ(jump.runIndex, noIndex);
    EXPECT_FALSE(jump.date.isValid());  // a blank in the date: none given

    // Run 3 was not placed in the line: the reader returns placeholder facts and does not fail.
    const PastRunFacts absent = readPastRunFacts(line, 3);
    EXPECT_EQ(absent.venueName, "不明");
    EXPECT_EQ(absent.runIndex, noIndex);
    EXPECT_FALSE(absent.date.isValid());
}

// The run index reads venue and class codes from the bytes; it must decide as the
// decoders do.
TEST(ComputeRunIndex, DecidesVenueAndClassAsTheDecoders)
{
    // Goes through all two-digit codes at 1000 m, where a venue misread as Niigata shows up at
    // once: 59 for 新潟, 96 for the other JRA venues, noIndex for the rest.
    for (int v = 0; v < 100; ++v) {
        const QString code = QString::number(v).rightJustified(2, u'0');
        const QString name = venueName(code);
        const int straight = indexOf(PastRun().venue(code).distance(1000));
        if (!isJraVenueName(name))
            EXPECT_EQ(straight, noIndex) << code.toStdString();
        else
            EXPECT_EQ(straight, name == QStringLiteral("新潟") ? 96 + 3 - 40 : 96) << code.toStdString();
    }
    // Besides proper codes the list has near misses, blanks, letters and wrong lengths; the index
    // must follow whatever label the decoder gives them.
    for (const char* code : {"00000", "00002", "00005", "05000", "05009", "09001", "10000", "15000", "16009",
                             "99999", "0500 ", " 0500", "1000", "0500x", "ABCDE", "     "}) {
        const QString label = raceClassName(QString::fromLatin1(code));
        int base = 430;
        if (label == QStringLiteral("500万"))
            base = 435;
        else if (label == QStringLiteral("900万") || label == QStringLiteral("1000万"))
            base = 440;
        else if (label == QStringLiteral("1500万") || label == QStringLiteral("1600万"))
            base = 445;
        else if (label == QStringLiteral("オープン"))
            base = 450;
        // 344 is what the default run loses from its class base: 440 − 344 = 96, and 435 − 344 =
        // 91 for 500万.
        EXPECT_EQ(indexOf(PastRun().raceClass(QString::fromLatin1(code))), base - 344) << code;
    }
}
