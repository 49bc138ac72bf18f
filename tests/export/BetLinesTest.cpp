// Bet lines: the recommended bets of the evaluated race as single combinations.

#include "export/BetLines.h"

#include "fixtures/RunFixtures.h"

#include <QRegularExpression>

#include <algorithm>

#include <gtest/gtest.h>

using namespace corvane;
using corvane::test::HeaderLine;
using corvane::test::runs::addRace;

namespace {

// The key fills the first 12 characters of a bet line: venue, date as yyyymmdd, race. One digit
// for the bet type and three two-digit horse numbers follow, so a line has 19 characters.
const QString kKey = QStringLiteral("052026112911");  // 中山 (05), 2026/11/29, race 11
// ◎ 7, ○ 3, ▲ 12, △ 1, × 9, 15, 4
constexpr std::array<int, 7> kMarks{7, 3, 12, 1, 9, 15, 4};

// Opens a single panel; the empty braces leave all the others closed.
constexpr OpenBetPanels onlyPanel(int panel)
{
    OpenBetPanels p{};
    p[static_cast<std::size_t>(panel)] = true;
    return p;
}

class BetLinesTest : public ::testing::Test {
protected:
    // The stored race has to match kKey, because the expected lines begin with that text while the
    // builder gets its race from the store through raceIndex.
    void SetUp() override
    {
        addRace(store, HeaderLine().venue("05").race(11).date(2026, 11, 29), {});
        evaluation.raceIndex = 0;
        evaluation.markedHorseNumbers = kMarks;
        evaluation.bets.winPick = "7";
        evaluation.bets.placePick = "7";
    }

    // Starts from an empty list each time but passes the fixture's axes, so a test can read them
    // after the call and sees whether leftovers from an earlier call were cleared.
    QStringList build(const OpenBetPanels& panels)
    {
        QStringList lines;
        buildBetLines(lines, store, evaluation, panels, axes);
        return lines;
    }

    RaceDayStore store;
    RaceEvaluation evaluation;
    BetLineAxes axes;
};

QString two(int horse)
{
    return QString::number(horse).rightJustified(2, u'0');
}

// Lines from rank digits ("123 124" = r1 r2 r3, r1 r2 r4) over kMarks; a trio line
// names its horses in ascending order.
QStringList linesOfRanks(int code, const char* ranks)
{
    QStringList out;
    for (const QString& triple : QString::fromLatin1(ranks).split(u' ', Qt::SkipEmptyParts)) {
        QStringList horses;
        // Ranks count from 1 and the array from 0: rank 2 is kMarks[1], horse 3, written "03".
        // With seven marks the digits 1 to 7 are valid.
        for (QChar r : triple)
            horses << two(kMarks[static_cast<std::size_t>(r.digitValue() - 1)]);
        // The order of finish does not matter in a trio, so "123" gives 03 07 12, while the
        // trifecta line for the same ranks keeps 07 03 12. Sorting texts is enough here because
        // they all have two digits.
        if (code == TrioCode)
            std::sort(horses.begin(), horses.end());
        out << kKey + QString::number(code) + horses.join(QString());
    }
    return out;
}

}  // namespace

// A win pick may name several horses separated by a comma, and each gets its own line, followed by
// the place line. Unused horse positions are filled with zeros: type 0 and horse 5 give "0050000".
TEST_F(BetLinesTest, WinLinesOfEachPickThenThePlaceLine)
{
    struct Case {
        const char* win;
        const char* place;
        QStringList expected;
    };
    const Case cases[] = {
        {"5,12", "5", {kKey + "0050000", kKey + "0120000", kKey + "1050000"}},
        {"7", "7", {kKey + "0070000", kKey + "1070000"}},
        {"10", "10", {kKey + "0100000", kKey + "1100000"}},
    };
    for (const Case& c : cases) {
        evaluation.bets.winPick = c.win;
        evaluation.bets.placePick = c.place;
        EXPECT_EQ(build(onlyPanel(WinPlacePanel)), c.expected) << c.win;
    }
}

TEST_F(BetLinesTest, PairListsStopAtTheFirstEmptySlotAndWideComesBeforeExacta)
{
    // The pair "1-7" stands after an empty slot and must not appear in the result.
    evaluation.bets.quinellaPairs = {"3-7", "7-12", "", "1-7"};
    evaluation.bets.widePairs = {"3-7", "7-12", "3-12"};
    // Exacta pairs are ordered, so "12-7" stays 12 before 7 and becomes "5120700".
    evaluation.bets.exactaPairs = {"7-3", "12-7"};
    OpenBetPanels panels{};
    panels[QuinellaPanel] = panels[ExactaPanel] = panels[WidePanel] = true;
    const QStringList expected{
        kKey + "3030700", kKey + "3071200",                      // 馬連
        kKey + "4030700", kKey + "4071200", kKey + "4031200",    // ワイド
        kKey + "5070300", kKey + "5120700",                      // 馬単, first-place horse first
    };
    EXPECT_EQ(build(panels), expected);
}

// Spells out every line of each formation, because the order of the lines is part of the result
// and not just their set.
TEST_F(BetLinesTest, EveryFormationInItsLineOrderWithItsAxes)
{
    struct Case {
        int code;
        int kind;
        const char* ranks;
        QList<int> trioAxes;
        // An axis slot is a horse number and the finishing position it is fixed to, so {7, 2}
        // means horse 7 in second place.
        QList<TrifectaAxisSlot> trifectaAxes;
    };
    // Trio kinds 0 and 1 join rank 1 with pairs of ranks 2-6 or 2-5, giving 10 and 6 lines; kinds
    // 2 and 3 are boxes of five and four ranks. Trifecta kind 2 puts rank 1 in each position among
    // five ranks, 3 × 12 = 36 lines, and after the first block it is grouped by the horse in first
    // place. Kind 5 fixes rank 1 first over six others, 6 × 5 = 30 lines.
    const Case cases[] = {
        {TrioCode, 0, "123 124 125 126 134 135 136 145 146 156", {7}, {}},
        {TrioCode, 1, "123 124 125 134 135 145", {7}, {}},
        {TrioCode, 2, "123 124 125 134 135 145 234 235 245 345", {7, 3, 12}, {}},
        {TrioCode, 3, "123 124 134 234", {7, 3}, {}},
        {TrifectaCode, 0, "123 124 125 126 132 134 135 136 142 143 145 146 152 153 154 156 162 163 164 165", {},
         {{7, 1}}},
        {TrifectaCode, 1, "123 124 125 132 134 135 142 143 145 152 153 154", {}, {{7, 1}}},
        {TrifectaCode, 2,
         "123 124 125 132 134 135 142 143 145 152 153 154 "
         "213 214 215 231 241 251 312 314 315 321 341 351 412 413 415 421 431 451 512 513 514 521 531 541",
         {}, {{7, 1}, {7, 2}, {7, 3}}},
        {TrifectaCode, 3,
         "123 124 125 126 132 134 135 136 142 143 145 146 152 153 154 156 162 163 164 165 "
         "213 214 215 216 312 314 315 316 412 413 415 416 512 513 514 516 612 613 614 615",
         {}, {{7, 1}, {7, 2}}},
        {TrifectaCode, 4,
         "123 124 125 132 134 135 142 143 145 152 153 154 "
         "213 214 215 312 314 315 412 413 415 512 513 514",
         {}, {{7, 1}, {7, 2}}},
        {TrifectaCode, 5,
         "123 124 125 126 127 132 134 135 136 137 142 143 145 146 147 152 153 154 156 157 "
         "162 163 164 165 167 172 173 174 175 176",
         {}, {{7, 1}}},
    };
    for (const Case& c : cases) {
        const bool trio = c.code == TrioCode;
        evaluation.bets.trioFormation = trio ? c.kind : 0;
        evaluation.bets.trifectaFormation = trio ? 0 : c.kind;
        const QStringList lines = build(onlyPanel(trio ? TrioPanel : TrifectaPanel));
        EXPECT_EQ(lines, linesOfRanks(c.code, c.ranks)) << c.code << " kind " << c.kind;
        // The axes object is shared by all cases, so the empty lists expected for the closed panel
        // also show that a call clears what the previous one left.
        EXPECT_EQ(axes.trioAxisHorses, c.trioAxes) << c.code << " kind " << c.kind;
        EXPECT_EQ(axes.trifectaAxisSlots, c.trifectaAxes) << c.code << " kind " << c.kind;
    }
}

// Rank 1 comes first in the first 20 lines and second in the other 20, hence the checks at indexes
// 0, 20 and 39. The trio formation is set as well, but its panel is closed, so it must leave no
// axis horses.
TEST_F(BetLinesTest, TrifectaAxisFirstOrSecondHasFortyLines)
{
    evaluation.bets.trioFormation = 2;
    evaluation.bets.trifectaFormation = 3;
    const QStringList lines = build(onlyPanel(TrifectaPanel));
    ASSERT_EQ(lines.size(), 40);
    EXPECT_EQ(lines.at(0), kKey + "7070312");   // r1 → r2 → r3
    EXPECT_EQ(lines.at(20), kKey + "7030712");  // r2 → r1 → r3
    EXPECT_EQ(lines.at(39), kKey + "7150709");  // r6 → r1 → r5
    EXPECT_TRUE(axes.trioAxisHorses.isEmpty());
    EXPECT_EQ(axes.trifectaAxisSlots, (QList<TrifectaAxisSlot>{{7, 1}, {7, 2}}));
}

// Without the leading zero, "10" would sort before "3" as text. Padded, ranks 1, 2 and 4 (horses
// 12, 3 and 10) give 03 10 12.
TEST_F(BetLinesTest, TrioHorsesAreSortedAsTwoDigitTexts)
{
    evaluation.markedHorseNumbers = {12, 3, 7, 10, 0, 0, 0};
    evaluation.bets.trioFormation = 3;
    EXPECT_EQ(build(onlyPanel(TrioPanel)),
              (QStringList{kKey + "6030712", kKey + "6031012", kKey + "6071012", kKey + "6030710"}));
}

// A rank without a horse is 0 and is written "00"; its lines are kept, not skipped, so the counts
// stay at 4 and 12. In a trio the zeros sort to the front: horses 5, 2 and 0 give "000205".
// Several missing ranks can make lines alike, as the last one shows with two of them.
TEST_F(BetLinesTest, MissingRanksGiveDoubleZero)
{
    evaluation.markedHorseNumbers = {5, 2, 8, 0, 0, 0, 0};
    evaluation.bets.trioFormation = 3;      // box of r1 … r4
    evaluation.bets.trifectaFormation = 1;  // r1 first over r2 … r5
    OpenBetPanels panels{};
    panels[TrioPanel] = panels[TrifectaPanel] = true;
    const QStringList lines = build(panels);
    ASSERT_EQ(lines.size(), 4 + 12);
    EXPECT_EQ(lines.mid(0, 4), (QStringList{kKey + "6020508", kKey + "6000205", kKey + "6000508", kKey + "6000208"}));
    EXPECT_EQ(lines.at(4), kKey + "7050208");
    EXPECT_EQ(lines.at(5), kKey + "7050200");
    EXPECT_EQ(lines.at(15), kKey + "7050000");  // r1 → r5 → r4
    EXPECT_EQ(axes.trioAxisHorses, (QList<int>{5, 2}));
}

TEST_F(BetLinesTest, NoProposalOrClosedPanelsAddNothingAndTheListIsKept)
{
    // The axes start with leftovers, so the first check proves that they are cleared even when
    // there is nothing to propose.
    axes.trioAxisHorses = {1};
    axes.trifectaAxisSlots = {{1, 1}};
    QStringList lines{"earlier"};

    evaluation.bets = noRecommendedBets();
    buildBetLines(lines, store, evaluation, kAllBetPanelsOpen, axes);
    EXPECT_EQ(lines, QStringList{"earlier"});
    EXPECT_EQ(axes, BetLineAxes{});

    // A proposal whose formations are outside the tables, with only those panels open.
    evaluation.bets.winPick = "7";
    evaluation.bets.placePick = "7";
    // The formation table above runs to kind 3 for trios, so 4 is the first value past its end.
    evaluation.bets.trioFormation = 4;
    evaluation.bets.trifectaFormation = kNoFormation;
    OpenBetPanels formations{};
    formations[TrioPanel] = formations[TrifectaPanel] = true;
    buildBetLines(lines, store, evaluation, formations, axes);
    // Here the win and place picks are set but every panel is closed, so the picks alone must add
    // no line.
    buildBetLines(lines, store, evaluation, OpenBetPanels{}, axes);
    EXPECT_EQ(lines, QStringList{"earlier"});
    EXPECT_EQ(axes, BetLineAxes{});
}

// Feeds the output of the bet rules straight into the line builder, so it covers the two working
// together, where the other tests set the picks by hand.
TEST_F(BetLinesTest, FullProposalOfTheRulesWithEveryPanelOpen)
{
    // 16 runners, seven indexed, ◎ − ○ 2.5: win "7,3", ○-▲ added, box of five,
    // trifecta マルチ.
    BetRuleInputs in;
    in.dataSufficient = true;
    in.runnerCount = 16;
    in.partnerCount = 6;
    in.markedHorseNumbers = kMarks;
    in.topGap = 2.5;
    in.secondGap = 4.0;
    evaluation.bets = buildRecommendedBets(in);

    QStringList lines{"earlier"};
    buildBetLines(lines, store, evaluation, kAllBetPanelsOpen, axes);
    // Taking the earlier entry out also makes index 0 the first bet line, which the index used
    // below for the last exacta relies on.
    ASSERT_EQ(lines.takeFirst(), "earlier");  // appended, not replaced

    // The class leaves out 2, which is not the code of any bet type here. Six digits follow for
    // the three horse positions, used or not.
    const QRegularExpression betLine("^" + kKey + "[0134567]\\d{6}$");
    QList<int> codes;
    for (const QString& line : lines) {
        EXPECT_TRUE(betLine.match(line).hasMatch()) << line.toStdString();
        // Index 12 is the bet type, right after the 12 characters of the key.
        codes << line.at(12).digitValue();
    }
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));  // 単勝 複勝 馬連 ワイド 馬単 3連複 3連単
    const auto count = [&codes](int code) { return codes.count(code); };
    EXPECT_EQ(count(WinCode), 2);
    EXPECT_EQ(count(PlaceCode), 1);
    EXPECT_EQ(count(QuinellaCode), 7);
    EXPECT_EQ(count(WideCode), 3);
    EXPECT_EQ(count(ExactaCode), 8);
    EXPECT_EQ(count(TrioCode), 10);
    EXPECT_EQ(count(TrifectaCode), 36);
    // The sum is 2 win lines, 1 place, 7 quinella, 3 wide and 7 of the 8 exactas, so index 20 is
    // the eighth exacta. It changes whenever one of the counts above does.
    EXPECT_EQ(lines.at(count(WinCode) + 1 + 7 + 3 + 7), kKey + "5120700");  // the last exacta: ▲ → ◎
    EXPECT_EQ(axes.trioAxisHorses, (QList<int>{7, 3, 12}));
    EXPECT_EQ(axes.trifectaAxisSlots.size(), 3);
}
