// The bet list as data: filling from bet lines, the texts of its rows, deleting rows,
// changing stakes, odds colours and the odds written in from parsed pages.

#include "ipat/BetList.h"
#include "ipat/ListOdds.h"

#include <gtest/gtest.h>

using namespace corvane::ipat;

namespace {

// Twelve digits: 04, the day 20261220 and race 11. With the seven digits of a tail behind it, a
// bet line has 19 characters.
const QString kKey = QStringLiteral("042026122011");

// A tail is one digit for the bet type and three horse numbers of two digits, 00 where the type
// needs no more: "3031200" is type 3 on horses 3 and 12.
QStringList lines(std::initializer_list<const char*> tails)
{
    QStringList result;
    for (const char* tail : tails)
        result.append(kKey + QLatin1String(tail));
    return result;
}

TEST(BetListTest, FillsRowsWithTypesCombinationsAndTotals)
{
    BetList list;
    list.fill(lines({"0070000", "1070000", "3031200", "4030700", "5120300", "6030712", "7071203", "2010200"})
              + QStringList{QStringLiteral("05202612201130312"), QStringLiteral("0520261220113031200")});
    ASSERT_EQ(list.size(), 8);  // the short line and the other race's line are left out
    EXPECT_EQ(list.raceKey(), kKey);
    // Horse numbers are padded to two places with a space, joined by "-" where the order does not
    // matter and by ">" where it does, so "7071203" must stay 7, 12, 3 and not be sorted.
    const struct {
        const char* type;
        const char* combination;
    } expected[] = {
        {"単勝", " 7"},    {"複勝", " 7"},        {"馬連", " 3-12"},     {"ワイド", " 3- 7"},
        {"馬単", "12> 3"}, {"3連複", " 3- 7-12"}, {"3連単", " 7>12> 3"}, {"不明", "不明"},
    };
    for (int i = 0; i < 8; ++i) {
        const BetListRow& row = list.rows()[i];
        EXPECT_EQ(row.number, i + 1);
        EXPECT_EQ(row.betTypeName(), QString::fromUtf8(expected[i].type));
        EXPECT_EQ(row.combinationText(), QString::fromUtf8(expected[i].combination));
        // The text holds a single backslash before the amount. A filled row starts with a stake of
        // 100, so eight rows make the 800 below.
        EXPECT_EQ(row.stakeText(), QStringLiteral("\\100"));
    }
    EXPECT_EQ(list.totalStake(), 800);
    EXPECT_EQ(list.pointsText(), QStringLiteral("合計点数： 8点"));
    EXPECT_EQ(list.amountText(), QStringLiteral("合計金額： 800円"));
    EXPECT_TRUE(list.hasBetType(6));
    // The row with type digit 2 is kept, named 不明 and counted in points and amount, yet type 2 is
    // not reported as present.
    EXPECT_FALSE(list.hasBetType(2));
}

TEST(BetListTest, DeletedRowsLeaveTheOthersTheirNumbers)
{
    BetList list;
    list.fill(lines({"0010000", "0020000", "0030000", "0040000", "0050000"}));
    // These are indices from zero, not row numbers: 1 and 3 take out the rows numbered 2 and 4.
    // They come unsorted and with a repeat, which must neither shift the later index nor delete a
    // third row.
    list.deleteRows({3, 1, 1});
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.rows()[0].number, 1);
    EXPECT_EQ(list.rows()[1].number, 3);
    EXPECT_EQ(list.rows()[2].number, 5);
    EXPECT_EQ(list.totalStake(), 300);
    EXPECT_EQ(list.pointsText(), QStringLiteral("合計点数： 3点"));
}

TEST(BetListTest, StakeChangeTakesOnlyWholeHundreds)
{
    // Leading zeros are allowed, but a sign, a space or an exponent is not. The last text is a
    // whole number of hundreds and is refused all the same; it is too large for a 32-bit int.
    const struct {
        const char* typed;
        int stake;  // 0: refused
    } cases[] = {
        {"100", 100}, {"0100", 100}, {"1200", 1200}, {"150", 0},   {"99", 0},   {"abc", 0},
        {"00", 0},    {"000", 0},    {"-100", 0},    {"1e300", 0}, {" 100", 0}, {"99999999900", 0},
    };
    for (const auto& c : cases) {
        // A fresh list for each text, so that a stake accepted earlier cannot pass for the
        // unchanged 100 of a refusal.
        BetList list;
        list.fill(lines({"0010000", "0020000", "0030000"}));
        const bool accepted = list.changeStake({0, 2}, QLatin1String(c.typed));
        EXPECT_EQ(accepted, c.stake > 0) << c.typed;
        const int expected = c.stake > 0 ? c.stake : 100;
        EXPECT_EQ(list.rows()[0].stake, expected) << c.typed;
        EXPECT_EQ(list.rows()[1].stake, 100) << c.typed;
        EXPECT_EQ(list.rows()[2].stake, expected) << c.typed;
        // Two rows change and the middle one keeps 100: "1200" gives 2 * 1200 + 100 = 2500, a
        // refused text 300.
        EXPECT_EQ(list.totalStake(), 2 * expected + 100) << c.typed;
    }
}

TEST(BetListTest, OddsColoursFollowTheirThresholds)
{
    // Odds are in tenths, and each threshold is tried on both sides: red from 1.0 to 9.9, green
    // from 10.0 to 49.9, blue from 100.0.
    const struct {
        std::optional<int> tenths;
        OddsColour colour;
    } cases[] = {
        {9, OddsColour::Default},
        {10, OddsColour::Red},
        {99, OddsColour::Red},
        {100, OddsColour::Green},
        {499, OddsColour::Green},
        {500, OddsColour::Default},
        {999, OddsColour::Default},
        {1000, OddsColour::Blue},
        {0, OddsColour::Default},
        {kScratched, OddsColour::Default},
        {std::nullopt, OddsColour::Default},
    };
    for (const auto& c : cases)
        EXPECT_EQ(oddsColour(c.tenths), c.colour) << c.tenths.value_or(-99);
}

TEST(BetListTest, OddsFromThePagesAndTheirPayouts)
{
    BetList list;
    list.fill(lines({"0070000", "1070000", "3031200", "3120300", "5031200", "5120300", "4030700", "6030712", "6071214",
                     "7071203"}));
    RaceOdds odds;
    WinPlaceTable winPlace;
    // Win odds 3.5 and place odds from 1.2 to 1.8; the place row shows the lower bound.
    winPlace.set(7, {35, 12, 18});
    odds.winPlace = winPlace;
    OddsTable quinella;
    // Both orders are set because the rows include 3-12 and 12-3, and both must show 15.7.
    quinella.set(3, 12, 157);
    quinella.set(12, 3, 157);
    odds.quinella = quinella;
    OddsTable exacta;
    exacta.set(3, 12, 300);
    exacta.set(12, 3, 120);
    odds.exacta = exacta;
    // No wide page. Trio axis 7 has no odds for 3-12; axis 12 would have them, but the
    // first axis page that covers a row decides.
    OddsTable axis7;
    axis7.set(12, 14, kScratched);
    OddsTable axis12;
    axis12.set(3, 7, 999);
    odds.trioAxes = {{7, axis7}, {12, axis12}};
    OddsTable slot;
    // For the row 7>12>3 the axis is horse 7 in first place, and the other two in their order, 12
    // then 3, find 12345 tenths.
    slot.set(12, 3, 12345);
    odds.trifectaAxes = {{7, 2, slot}, {7, 1, slot}};
    fillOdds(list, odds);

    const char* expectedOdds[] = {"3.5", "1.2", "15.7", "15.7", "30.0", "12.0", "", "", "取消", "1234.5"};
    // The payout is for the row's stake of 100: 35 tenths give 350. Without numeric odds it stays
    // empty, also for a scratched row.
    const char* expectedPayout[] = {"\\350", "\\120", "\\1570", "\\1570", "\\3000", "\\1200", "", "", "", "\\123450"};
    for (int i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list.rows()[i].oddsText(), QString::fromUtf8(expectedOdds[i])) << i;
        EXPECT_EQ(list.rows()[i].payoutText(), QLatin1String(expectedPayout[i])) << i;
    }
    EXPECT_TRUE(list.canAllocate({0, 2}));
    EXPECT_FALSE(list.canAllocate({0, 8}));  // scratched
    EXPECT_FALSE(list.canAllocate({0, 6}));  // no odds
    // A single row is refused although it has odds.
    EXPECT_FALSE(list.canAllocate({0}));
}

}  // namespace
