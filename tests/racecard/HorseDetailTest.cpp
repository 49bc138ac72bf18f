// The horse detail as data: labels, record rows, the distance pointer, the chart and the
// run table, and horse lines whose numeric fields hold blanks or letters.

#include "racecard/HorseDetail.h"

#include "base/TextHelpers.h"
#include "fixtures/RunFixtures.h"
#include "racedata/CodeTables.h"

#include <gtest/gtest.h>

// GoogleTest finds this through argument-dependent lookup, so it has to stand in the global
// namespace beside QString. Failed comparisons then show the text in quotes as UTF-8.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace corvane;
using corvane::test::HeaderLine;
using corvane::test::runs::addRace;
using corvane::test::runs::HorseLine;
using corvane::test::runs::PastRun;
using corvane::test::runs::RunnerLines;

namespace {

const QDate kRaceDate(2026, 11, 29);

// A run with a time, so that its row is an ordinary finished run.
PastRun finished(int index)
{
    // Positions count within one past run's block. The time "1345" is 1 minute 34.5 seconds and
    // "03" is the finishing position. A test can call set again on the result to replace either.
    return PastRun().index(index).set(375, 4, "1345").set(367, 2, "03");
}

// Sets performance group g of a horse line to four two-digit counts.
HorseLine& group(HorseLine& horse, int g, const QString& counts)
{
    // A group is eight characters wide, so group 1 starts at 665 and group 2 at 673. Inside it
    // stand four two-digit counts: "01000102" is 1, 0, 1 and 2.
    horse.set(657 + 8 * g, 8, counts);
    return horse;
}

// Keeps the inputs beside the result, so a test can ask for another horse of the same race or
// compare the detail with the evaluation it came from.
struct Detailed {
    RaceDayStore store;
    RaceEvaluation evaluation;
    HorseDetail detail;
};

// The detail of horse 1 of a race with the given header and the runners' horse lines.
Detailed detailOf(const HeaderLine& header, const QList<HorseLine>& horses)
{
    // The order matters: the store is filled first, the evaluation reads race 0 from it, and the
    // detail needs both. Horses are numbered from 1, and value() throws if horse 1 has no detail.
    Detailed d;
    addRaceOfHorses(d.store, header, horses);
    d.evaluation = evaluateRace(d.store, 0, CustomProfile{}, kRaceDate, {});
    d.detail = makeHorseDetail(d.store, d.evaluation, 1).value();
    return d;
}

const HorseDetailRun& runRow(const HorseDetail& d, int run)
{
    // The table starts with the oldest run, so run 5 is at index 0 and run 1 at index 4. The
    // argument must lie between 1 and 5; the reference is valid as long as d is.
    return d.runs[static_cast<std::size_t>(5 - run)];
}

// Keeps the order of the rows, so one comparison checks both which records are present and where
// they stand.
QStringList recordLabels(const HorseDetail& d)
{
    QStringList labels;
    for (const HorseDetailRecord& r : d.records)
        labels << r.label;
    return labels;
}

}  // namespace

// Prizes are shown in units of 10,000 yen with the rest cut off, not rounded: 5000 gives 0. The
// last case shows that the two parts are added before the cut: 19999999998 gives 1999999, while
// cutting first would give 1999998.
TEST(HorseDetailPrize, DropsTheLastFourDigitsIn64Bits)
{
    struct Case {
        const char* main;
        const char* part1;
        const char* part2;
        const char* mainText;
        const char* totalText;
    } cases[] = {
        {"0008000000", "0008000000", "0000000000", "本賞金：800万円", "総賞金：800万円"},
        {"0000005000", "0000005000", "0000004000", "本賞金：0万円", "総賞金：0万円"},
        // Each part fits 32 bits, their sum does not.
        {"2147483647", "2000000000", "1500000000", "本賞金：214748万円", "総賞金：350000万円"},
        {"9999999999", "9999999999", "9999999999", "本賞金：999999万円", "総賞金：1999999万円"},
    };
    for (const Case& c : cases) {
        HorseLine horse;
        // The main prize is read at 570 and the total is the sum of the fields at 580 and 610. The
        // main prize does not enter the total, as the third case shows: 2000000000 plus 1500000000
        // gives 350000.
        horse.set(570, 10, c.main).set(580, 10, c.part1).set(610, 10, c.part2);
        const HorseDetail d = detailOf(HeaderLine(), {horse}).detail;
        EXPECT_EQ(d.label(detaillabel::mainPrize), QString::fromUtf8(c.mainText)) << c.main;
        EXPECT_EQ(d.label(detaillabel::totalPrize), QString::fromUtf8(c.totalText)) << c.part1;
    }
}

// The groups hold different counts, so the counts shown reveal which group was read even if the
// label were right by chance.
TEST(HorseDetailRecords, DirectionRowByVenueDistanceAndSurface)
{
    HorseLine horse;
    group(horse, 2, "01000000");  // turf right
    group(horse, 3, "00010000");  // turf left
    group(horse, 4, "00000100");  // dirt right
    group(horse, 5, "00000001");  // dirt left
    group(horse, 6, "02020202");  // straight course
    group(horse, 7, "03000000");  // jumps
    // Distance matters as well as venue: venue 07 on turf is the straight course at 1000 metres
    // but left-handed at 1600. The last case has that same venue and 1000 metres but is a jump
    // race, and the jump record takes precedence.
    struct Case {
        HeaderLine header;
        const char* label;
        const char* counts;
    } cases[] = {
        {HeaderLine().venue("07").turf(true).distance(1000), "直線成績", "  2  2  2  2"},
        {HeaderLine().venue("07").turf(true).distance(1600), "芝左回り", "  0  1  0  0"},
        {HeaderLine().venue("06").turf(true).distance(1600), "芝右回り", "  1  0  0  0"},
        {HeaderLine().venue("04").turf(false).distance(1600), "ダ左回り", "  0  0  0  1"},
        {HeaderLine().venue("  ").turf(false).distance(1600), "ダ右回り", "  0  0  1  0"},  // no direction: right
        {HeaderLine().venue("07").jump(true).distance(1000), "障害成績", "  3  0  0  0"},
    };
    for (const Case& c : cases) {
        const HorseDetail d = detailOf(c.header, {horse}).detail;
        // Row 4 is the direction row. The size is asserted first because at() on a shorter list
        // would stop the whole test program.
        ASSERT_GE(d.records.size(), 5);
        EXPECT_EQ(d.records.at(4).label, QString::fromUtf8(c.label));
        EXPECT_EQ(d.records.at(4).counts, QString::fromUtf8(c.counts)) << c.label;
    }
}

// Career counts come three characters wide, the groups two, and the rows show both three wide. Sum
// rows add groups count by count, which the numbers below make visible.
TEST(HorseDetailRecords, RowsSumsAndAptitudeMarks)
{
    HorseLine horse;
    horse.set(633, 12, "  3  1  0 10");
    group(horse, 2, "01000102");
    group(horse, 3, "00010001");
    group(horse, 14, "01000000");
    group(horse, 15, "00000001");
    // Four aptitude codes in a row, all different, so a mark taken from the wrong place cannot
    // match.
    horse.set(621, 4, "ABCD");
    const HorseDetail dirt = detailOf(HeaderLine().turf(false).distance(1700), {horse}).detail;
    const QStringList expected = QString::fromUtf8(
                                     "全成績 全芝 全ダ ダ重 ダ左回り ダ～1000M ダ～1200M ダ～1400M ダ～1600M "
                                     "ダ～1800M ダ～2000M ダ～2200M ダ2201M～")
                                     .split(u' ');
    // Five rows lead the list: career, turf, dirt, heavy going and direction. The eight distance
    // bands follow, so the first band, up to 1000 metres, is at index 5.
    EXPECT_EQ(recordLabels(dirt), expected);
    EXPECT_EQ(dirt.records.at(0).counts, QStringLiteral("  3  1  0 10"));
    // Turf right and turf left added: 1, 0, 1, 2 plus 0, 1, 0, 1 gives 1, 1, 1, 3.
    EXPECT_EQ(dirt.records.at(1).counts, QStringLiteral("  1  1  1  3"));
    // Groups 14 and 15 added: 1, 0, 0, 0 plus 0, 0, 0, 1.
    EXPECT_EQ(dirt.records.at(3).counts, QStringLiteral("  1  0  0  1"));
    // Flat race: 全ダ takes code B, the heavy-going row code A; a jump race D and C.
    EXPECT_EQ(dirt.records.at(2).aptitude, aptitudeMark("B"));
    EXPECT_EQ(dirt.records.at(3).aptitude, aptitudeMark("A"));
    EXPECT_EQ(dirt.records.at(9).label, QString::fromUtf8("ダ～1800M"));
    // 1700 metres is above 1600 and not above 1800, so it belongs to the fifth band, at index 5 +
    // 4 = 9.
    EXPECT_EQ(dirt.distancePointer, 9);

    // A jump race still lists the distance bands, with dirt labels, but points at none of them. At
    // 3000 metres a flat race would point at the last band.
    const HorseDetail jump = detailOf(HeaderLine().jump(true).distance(3000), {horse}).detail;
    EXPECT_EQ(jump.records.at(3).label, QString::fromUtf8("障重"));
    EXPECT_EQ(jump.records.at(2).aptitude, aptitudeMark("D"));
    EXPECT_EQ(jump.records.at(3).aptitude, aptitudeMark("C"));
    EXPECT_EQ(jump.records.at(5).label, QString::fromUtf8("ダ～1000M"));
    EXPECT_EQ(jump.distancePointer, -1);

    // The upper limit belongs to its band: 1000 is still in the first and 1001 moves to the next.
    // Beyond 2200 the open last band takes over.
    struct Pointer {
        int metres;
        const char* row;
    } pointers[] = {{1000, "芝～1000M"}, {1001, "芝～1200M"}, {2200, "芝～2200M"}, {2201, "芝2201M～"}};
    for (const Pointer& p : pointers) {
        const HorseDetail turf = detailOf(HeaderLine().turf(true).distance(p.metres), {horse}).detail;
        // A pointer of -1 means no row, and using it as an index would be out of range, so it is
        // ruled out first.
        ASSERT_GE(turf.distancePointer, 0);
        EXPECT_EQ(turf.records.at(turf.distancePointer).label, QString::fromUtf8(p.row)) << p.metres;
    }
}

TEST(HorseDetailChart, PointsSkipUnindexedRunsAndRangeHoldsThemAll)
{
    HorseLine horse;
    // Run 2 has no index on the card (no finishing position for the evaluation).
    horse.run(1, finished(90)).run(2, finished(80).finish("00")).run(3, finished(70));
    const Detailed d = detailOf(HeaderLine().raceClass("00005"), {horse});
    // Confirms the premise: a finish of "00" leaves run 2 without an index, shown as "*".
    // Otherwise the missing chart point would prove nothing.
    ASSERT_EQ(d.evaluation.pastPerformance.at(0).indexText[1], QStringLiteral("*"));
    QList<int> runs;
    for (const HorseDetailChartPoint& p : d.detail.chart.points)
        runs << p.run;
    // Points come latest run first. Runs 4 and 5, which this horse does not have, are left out
    // like run 2, so a point's place in the list is not its run number.
    EXPECT_EQ(runs, (QList<int>{1, 3}));
    EXPECT_EQ(d.detail.chart.points.at(0).index, 90);
    EXPECT_EQ(d.detail.chart.points.at(0).label, QString::fromUtf8("1走前"));
    EXPECT_EQ(d.detail.chart.title, QString::fromUtf8("近5走におけるQV値の推移"));

    // Each of these four ranges spans 150 points. A lower class just moves the window down, so
    // charts of different classes keep the same scale: 0 to 150 for G1, -40 to 110 for 未勝利.
    EXPECT_EQ(chartRangeOf(QString::fromUtf8("G1")), std::make_pair(0, 150));
    EXPECT_EQ(chartRangeOf(QString::fromUtf8("Jpn(G3)")), std::make_pair(-10, 140));
    EXPECT_EQ(chartRangeOf(QString::fromUtf8("900万")), std::make_pair(-25, 125));
    EXPECT_EQ(chartRangeOf(QString::fromUtf8("未勝利")), std::make_pair(-40, 110));

    // An index above the class's range widens it to the next ten.
    HorseLine strong;
    strong.run(1, finished(137));
    const Detailed s = detailOf(HeaderLine().raceClass("00005"), {strong});
    const std::pair<int, int> base = chartRangeOf(s.store.race(0).classText);
    // Makes sure the class's own range ends below 137; if it did not, a maximum of 140 could come
    // from the class and not from widening.
    ASSERT_LT(base.second, 137);
    EXPECT_EQ(s.detail.chart.max, 140);
    // Widening moves just the end that was exceeded; the lower end stays where the class put it.
    EXPECT_EQ(s.detail.chart.min, base.first);
}

TEST(HorseDetailRuns, CellsColoursAndAbsentRuns)
{
    HorseLine horse;
    // Here the later set calls replace the finish from finished(). Position 360 is popularity, 367
    // the finish, and 382 the margin in tenths of a second, so "003" is 0.3.
    horse.run(1, finished(90).venue("04").set(367, 2, "01").set(360, 2, "02").set(382, 3, "003"));
    horse.run(2, finished(80).venue("30"));             // not a JRA venue
    // Built from a plain PastRun because finished() would give it a time, and the lack of one is
    // what turns the row grey.
    horse.run(3, PastRun().venue("05"));                // JRA, no time
    horse.run(4, finished(70).venue("06").jump(true));  // JRA jump race
    const HorseDetail d = detailOf(HeaderLine(), {horse}).detail;

    const HorseDetailRun& latest = runRow(d, 1);
    EXPECT_EQ(latest.cells.size(), std::size_t(kRunTableColumnCount));
    EXPECT_EQ(latest.cells[runcolumn::RowHeader], QString::fromUtf8("1走前"));
    EXPECT_EQ(latest.cells[runcolumn::DateVenue], QString::fromUtf8("東京26/10/04"));
    // The going is taken from the code table for a blank code, so the test does not depend on how
    // that table words it.
    EXPECT_EQ(latest.cells[runcolumn::Distance], QString::fromUtf8("芝1600M") + goingName(" "));
    EXPECT_EQ(latest.cells[runcolumn::Time], QStringLiteral("1.34.5"));
    EXPECT_EQ(latest.cells[runcolumn::Runners], QString::fromUtf8("16頭"));
    EXPECT_EQ(latest.cells[runcolumn::Popularity], QString::fromUtf8(" 2人"));
    EXPECT_EQ(latest.cells[runcolumn::Finish], QString::fromUtf8(" 1着"));
    EXPECT_EQ(latest.cells[runcolumn::BodyWeight], QStringLiteral("480kg"));
    EXPECT_EQ(latest.cells[runcolumn::Margin], QStringLiteral("-0.3"));  // a winner's margin is negated
    EXPECT_TRUE(latest.winner);
    EXPECT_EQ(latest.colour, RunRowColour::Normal);
    // The link is optional, so its presence is asserted before it is dereferenced below.
    ASSERT_TRUE(latest.link.has_value());
    EXPECT_EQ(latest.link->text, QString::fromUtf8("平場"));
    EXPECT_TRUE(latest.link->path.startsWith(QStringLiteral("race/2026")));

    // Three causes, three colours: a venue outside the JRA is blue, a run without a time is grey,
    // and a jump race is maroon. The rows differ from an ordinary run in that one respect.
    EXPECT_EQ(runRow(d, 2).colour, RunRowColour::Blue);
    EXPECT_EQ(runRow(d, 3).colour, RunRowColour::Grey);
    EXPECT_TRUE(runRow(d, 3).cells[runcolumn::Margin].isEmpty());  // no time, no margin
    EXPECT_EQ(runRow(d, 4).colour, RunRowColour::Maroon);

    // The table keeps a row for a run that does not exist, so row positions stay fixed. It has its
    // heading and nothing else.
    const HorseDetailRun& absent = runRow(d, 5);
    EXPECT_EQ(absent.cells[runcolumn::RowHeader], QString::fromUtf8("5走前"));
    // Column 0 holds the heading, so the loop starts at 1.
    for (int c = 1; c < kRunTableColumnCount; ++c)
        EXPECT_TRUE(absent.cells[static_cast<std::size_t>(c)].isEmpty()) << c;
    EXPECT_FALSE(absent.link.has_value());
    EXPECT_EQ(d.runs[0].run, 5);  // run 5 first
}

TEST(HorseDetail, ListProfileAndCoatPicture)
{
    HorseLine first;
    first.coat("07").set(8, 30, QString::fromUtf8("ファースト"));
    HorseLine second;
    second.set(8, 30, QString::fromUtf8("セカンド"));
    const Detailed d = detailOf(HeaderLine(), {first, second});
    // Numbers are padded to two characters, so names line up when a race has ten or more runners.
    EXPECT_EQ(d.detail.horses, (QStringList{QString::fromUtf8(" 1 ファースト"), QString::fromUtf8(" 2 セカンド")}));
    EXPECT_EQ(d.detail.coatPicture, 7);  // 芦毛
    EXPECT_EQ(d.detail.label(detaillabel::profile), trimmed(d.evaluation.runnerProfileTexts.at(0)));
    // With no style counts set, the label shows zeros and is not left out.
    EXPECT_EQ(d.detail.label(detaillabel::style), QString::fromUtf8("連対脚質：逃0 先0 差0 追0"));
    // Valid horse numbers run from 1 to the number of runners. With two runners, 3 and 0 give no
    // detail instead of reading outside the race.
    EXPECT_FALSE(makeHorseDetail(d.store, d.evaluation, 3).has_value());
    EXPECT_FALSE(makeHorseDetail(d.store, d.evaluation, 0).has_value());

    // Picture numbers start at 1 and follow this order, so 栗毛 is 1 and 白毛 is 11. Moving a name
    // here would change the number expected for it.
    const char* coats[] = {"栗毛", "栃栗毛", "鹿毛",   "黒鹿毛", "青鹿毛", "青毛",
                           "芦毛", "栗粕毛", "鹿粕毛", "青粕毛", "白毛"};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(coatPictureOf(QString::fromUtf8(coats[i])), i + 1) << coats[i];
    // An unknown coat falls back to 3, the picture of 鹿毛, so there is always a picture to show.
    EXPECT_EQ(coatPictureOf(QString::fromUtf8("不明")), 3);
}

// A horse line with blanks or letters in a numeric field: the detail is still made, and
// what that field feeds is empty or zero.
TEST(HorseDetailBadInput, BlankOrLetteredNumericFieldsGiveEmptyOrZero)
{
    // A run field's place is 1064 plus its position within the run block, so the time at 375 is at
    // 1439 in the horse line. "performance" covers 36 groups of eight characters, including the
    // style counts at 665.
    struct Field {
        const char* name;
        int pos;  // in the horse line; a past run's fields are given in run 1
        int len;
    } fields[] = {
        {"main prize", 570, 10},
        {"total prize 1", 580, 10},
        {"total prize 2", 610, 10},
        {"career", 633, 12},
        {"performance", 657, 288},
        {"style counts", 665, 8},
        {"run distance", 1064 + 120, 4},
        {"run runners", 1064 + 124, 2},
        {"run horse number", 1064 + 153, 2},
        {"run weight", 1064 + 243, 3},
        {"run body weight", 1064 + 246, 3},
        {"run popularity", 1064 + 360, 2},
        {"run finish", 1064 + 367, 2},
        {"run time", 1064 + 375, 4},
        {"run margin", 1064 + 382, 3},
        {"run splits", 1064 + 385, 6},
        {"run date", 1064 + 13, 8},
    };
    // Blanks and letters are tried separately, since a parser may treat blank as zero and still
    // stumble on a letter. With 17 fields that makes 34 races.
    for (const char* filler : {" ", "X"}) {
        for (const Field& f : fields) {
            // The line is damaged in place, so each pass needs a new store; otherwise earlier
            // damage would add up.
            RaceDayStore store;
            RunnerLines r;
            r.horse.run(1, finished(90).set(360, 2, "02"));
            addRace(store, HeaderLine(), {r});
            // The evaluation runs while the line is still whole. Whatever changes below is
            // therefore the work of makeHorseDetail alone.
            const RaceEvaluation evaluation = evaluateRace(store, 0, CustomProfile{}, kRaceDate, {});
            // The window reads the horse line as it stands in the store.
            QByteArray& line = store.horseLines[0];
            // Positions count from 1 and byte indexes from 0, hence the minus one. The filler is
            // as long as the field, so later fields keep their places.
            line.replace(f.pos - 1, f.len, QByteArray(f.len, filler[0]));
            const std::optional<HorseDetail> made = makeHorseDetail(store, evaluation, 1);
            ASSERT_TRUE(made.has_value()) << f.name;
            const HorseDetail& d = *made;
            const HorseDetailRun& run = runRow(d, 1);
            const QString what = QString::fromLatin1(f.name) + " / '" + filler + "'";
            // Adds field and filler to the failures reported in this pass; the checks themselves
            // do not name them.
            SCOPED_TRACE(what.toStdString());
            if (f.pos == 570) {
                EXPECT_EQ(d.label(detaillabel::mainPrize), QString::fromUtf8("本賞金：0万円"));
            }
            if (f.pos == 633) {
                EXPECT_EQ(d.records.at(0).counts, QStringLiteral("  0  0  0  0"));
            }
            if (f.pos == 665) {
                EXPECT_EQ(d.label(detaillabel::style), QString::fromUtf8("連対脚質：逃0 先0 差0 追0"));
            }
            // The name is a plain character pointer. Comparing it with a std::string compares the
            // text and not the addresses.
            if (f.name == std::string("run runners")) {
                EXPECT_TRUE(run.cells[runcolumn::Runners].isEmpty());
            }
            if (f.name == std::string("run horse number")) {
                EXPECT_TRUE(run.cells[runcolumn::HorseNumber].isEmpty());
            }
            if (f.name == std::string("run weight")) {
                EXPECT_TRUE(run.cells[runcolumn::Weight].isEmpty());
            }
            if (f.name == std::string("run body weight")) {
                EXPECT_TRUE(run.cells[runcolumn::BodyWeight].isEmpty());
            }
            if (f.name == std::string("run popularity")) {
                EXPECT_TRUE(run.cells[runcolumn::Popularity].isEmpty());
            }
            if (f.name == std::string("run finish")) {
                EXPECT_TRUE(run.cells[runcolumn::Finish].isEmpty());
            }
            // The margin depends on the time: when the time is unreadable the margin is left blank
            // too, although its own field is intact.
            if (f.name == std::string("run time")) {
                EXPECT_TRUE(run.cells[runcolumn::Time].isEmpty());
                EXPECT_TRUE(run.cells[runcolumn::Margin].isEmpty());
            }
            // Here the time is good and just the margin is unreadable, so the cell shows zero and
            // is not empty. The run finished third, so no winner's sign is involved.
            if (f.name == std::string("run margin")) {
                EXPECT_EQ(run.cells[runcolumn::Margin], QStringLiteral("0.0"));
            }
            // Unreadable splits give the same mark as a blank pace code, again taken from the code
            // table.
            if (f.name == std::string("run splits")) {
                EXPECT_EQ(run.cells[runcolumn::PaceSplits], paceMark(" "));
            }
            // The cell joins date and venue. Losing the date leaves the venue's name by itself,
            // without stray separators.
            if (f.name == std::string("run date")) {
                EXPECT_EQ(run.cells[runcolumn::DateVenue], QString::fromUtf8("東京"));
            }
            // The distance becomes 0 but the surface stays, because it comes from another field.
            // The going follows in the same cell, so the start alone is compared.
            if (f.name == std::string("run distance")) {
                EXPECT_TRUE(run.cells[runcolumn::Distance].startsWith(QString::fromUtf8("芝0M")));
            }
            // Four counts at three characters each. The width must hold even where the counts were
            // letters, or the columns would no longer line up.
            for (const HorseDetailRecord& record : d.records)
                EXPECT_EQ(record.counts.size(), 12);
        }
    }
}
