// Stake allocation: the three rules and their rounding to 100 yen.

#include "ipat/StakeAllocation.h"

#include <gtest/gtest.h>

using namespace corvane::ipat;

namespace {

TEST(StakeAllocationTest, RulesAndRounding)
{
    // Same payout divides the amount by each row's odds: 10000 / 3.0 = 3333, rounded to 3300. Same
    // return splits it by the combined odds: 10000 * 1.333 / 2.0 = 6667, rounded to 6700. Stakes
    // are multiples of 100 and at least 100, so their sum can differ from the amount.
    const struct {
        const char* name;
        std::int64_t amount;
        AllocationRule rule;
        QList<int> oddsTenths;
        QList<int> stakes;
    } cases[] = {
        {"same stake: 333.3 each", 1000, AllocationRule::SameStake, {40, 30, 20}, {300, 300, 300}},
        {"same payout: odds 4.0 and 3.0", 10000, AllocationRule::SamePayout, {40, 30}, {2500, 3300}},
        {"same return: odds 2.0 and 4.0", 10000, AllocationRule::SameReturn, {20, 40}, {6700, 3300}},
        {"a row without odds takes the equal share", 900, AllocationRule::SamePayout, {30, -1}, {300, 500}},
        {"scratched row in same return", 1000, AllocationRule::SameReturn, {20, -2}, {1000, 500}},
        {"amount 0 gives the minimum", 0, AllocationRule::SameStake, {20, 40}, {100, 100}},
        {"49 yen becomes 100", 98, AllocationRule::SameStake, {20, 40}, {100, 100}},
        {"150 yen rounds up to 200", 300, AllocationRule::SameStake, {20, 40}, {200, 200}},
        {"the largest amount", kMaxAllocationAmount, AllocationRule::SamePayout, {10, 10}, {10000000, 10000000}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(allocateStakes(c.amount, c.rule, c.oddsTenths), c.stakes) << c.name;
}

TEST(StakeAllocationTest, SameReturnPaysAlike)
{
    const QList<int> odds = {20, 40};
    // The combined odds are 1 / (1/2.0 + 1/4.0) = 4/3.
    EXPECT_NEAR(combinedOdds(odds), 4.0 / 3.0, 1e-12);
    // With no usable odds the sum of reciprocals is empty, and the result is 0.0 instead of a
    // division by zero.
    EXPECT_EQ(combinedOdds({-1, 0, -2}), 0.0);
    const QList<int> stakes = allocateStakes(10000, AllocationRule::SameReturn, odds);
    // Unrounded, both rows would return 13333 yen; rounding the stakes to 6700 and 3300 leaves the
    // 200 yen between them.
    EXPECT_EQ(stakes[0] * odds[0] / 10, 13400);
    EXPECT_EQ(stakes[1] * odds[1] / 10, 13200);
}

TEST(StakeAllocationTest, ReturnRatesAndAmountText)
{
    EXPECT_EQ(returnRateText(950, 1000), QStringLiteral("95.0%"));
    EXPECT_TRUE(returnRateBelowPar(950, 1000));
    EXPECT_EQ(returnRateText(1000, 1000), QStringLiteral("100.0%"));
    EXPECT_FALSE(returnRateBelowPar(1000, 1000));
    // The rate is 99.996%, so the comparison has to use the rounded value to agree with the text.
    EXPECT_FALSE(returnRateBelowPar(99996, 100000));  // shown as 100.0%
    // Nothing staked must not divide by zero; the text then has no digit before the point.
    EXPECT_EQ(returnRateText(0, 0), QStringLiteral(".0%"));

    // Refused text gives 0, as does an amount over the limit. Commas may stand only between
    // digits. A 0 passed on to allocateStakes() still yields 100 yen a row.
    const struct {
        const char* text;
        std::int64_t amount;
    } amounts[] = {
        {"10000", 10000},
        {"10,000", 10000},
        {" 1,000,000 ", 1000000},
        {"10000000", 10000000},
        {"10000001", 0},
        {"-100", 0},
        {"1e4", 0},
        {"", 0},
        {",100", 0},
        {"100,", 0},
    };
    for (const auto& a : amounts)
        EXPECT_EQ(parseAllocationAmount(QLatin1String(a.text)), a.amount) << a.text;
}

}  // namespace
