// The hit rules of the bet types against one finishing order.

#include "backtest/BetHits.h"

#include <QHash>

#include <gtest/gtest.h>

using namespace corvane;

namespace {

// Horse 5 won, 2 second, 9 third, 1 fourth; 7 fell; horses not listed have no result.
int finishOf(int horse)
{
    static const QHash<int, int> finishes{{5, 1}, {2, 2}, {9, 3}, {1, 4}, {7, kUnplacedFinish}};
    return finishes.value(horse, kUnplacedFinish);
}

}  // namespace

TEST(BetHits, EachBetTypeAgainstTheFinishingOrder)
{
    const struct {
        const char* line;
        int runners;
        bool hit;
    } cases[] = {
        {"0050000", 16, true},                           // 単勝 the winner
        {"0020000", 16, false},                          // 単勝 the second
        {"1090000", 16, true},                           // 複勝 third of sixteen
        {"1090000", 7, false},                           // 複勝 pays two places below eight runners
        {"1020000", 7, true},   {"3020500", 16, true},   // 馬連 either order
        {"3050900", 16, false}, {"4050900", 16, true},   // ワイド two of the first three
        {"4050100", 16, false}, {"5050200", 16, true},   // 馬単 in order only
        {"5020500", 16, false}, {"6020509", 16, true},   // 3連複 any order
        {"6020501", 16, false}, {"7050209", 16, true},   // 3連単 in order only
        {"7050902", 16, false}, {"7050200", 16, false},  // a formation naming a mark without a runner ("00")
        {"3050500", 16, false},                          // the same horse twice is no pair
        {"2050200", 16, false},                          // no bet type 2
        {"00", 16, false},                               // short line
    };
    for (const auto& c : cases)
        EXPECT_EQ(betLineHits(QByteArrayView(c.line), c.runners, finishOf), c.hit) << c.line << " of " << c.runners;
}

TEST(BetHits, DeadHeatForFirstCountsEitherWinnerFirst)
{
    const auto deadHeat = [](int horse) { return horse == 3 || horse == 4 ? 1 : horse == 6 ? 3 : kUnplacedFinish; };
    EXPECT_TRUE(betLineHits("5030400", 12, deadHeat));
    EXPECT_TRUE(betLineHits("5040300", 12, deadHeat));
    EXPECT_TRUE(betLineHits("7040306", 12, deadHeat));
    EXPECT_FALSE(betLineHits("7060304", 12, deadHeat));
}
