// The number texts made once and the overall index's exact quotients must write
// exactly what the general formats write, at the edges of the made ranges too.

#include "analysis/NumberTexts.h"
#include "analysis/RaceEvaluation.h"
#include "base/TextHelpers.h"

#include <climits>

#include <gtest/gtest.h>

using namespace corvane;

TEST(NumberTexts, WriteWhatTheGeneralFormatsWrite)
{
    for (int v = -3000; v <= 3000; ++v) {
        ASSERT_EQ(integerText(v), QString::number(v)) << v;
        ASSERT_EQ(tenthsText(v, true), formatOneDecimal(v / 10.0)) << v;
        ASSERT_EQ(tenthsText(v, false), formatOneDecimalNoLead(v / 10.0)) << v;
    }
    EXPECT_EQ(integerText(INT_MIN), QString::number(INT_MIN));
    EXPECT_EQ(tenthsText(-123456789012LL, true), QStringLiteral("-12345678901.2"));
}

namespace {

// Slots with the given run indices from "5走前" on, the rest without an index.
RunSlots slotsWith(std::initializer_list<int> indices)
{
    RunSlots runSlots;
    int s = 0;
    for (int index : indices)
        runSlots[static_cast<std::size_t>(s++)].runIndex = index;
    for (RunSlot& slot : runSlots) {
        slot.surface = QStringLiteral("芝");
        slot.distance = 1600;
        slot.venueName = QStringLiteral("東京");
    }
    return runSlots;
}

}  // namespace

// Every remainder of a sum by one to five runs, and of the weighted sum by 100, rounds
// half away from zero as formatOneDecimal rounds the quotient: 1 ÷ 4 = 0.25 -> "0.3",
// −0.25 -> "-0.3", 2 ÷ 3 -> "0.7", −0.04 -> "0.0".
TEST(OverallIndexOf, AveragesRoundAsTheOneDecimalFormat)
{
    const RaceConditions today{QStringLiteral("芝"), 1600, QStringLiteral("東京")};
    const EvaluationSettings plain = readEvaluationSettings(CustomProfile{});
    CustomProfile weighted;
    weighted.distribution = true;  // 20 % per run; three runs take 33 % each
    const EvaluationSettings weights = readEvaluationSettings(weighted);
    for (int sum = -250; sum <= 250; ++sum) {
        for (int runs = 1; runs <= kRunSlotCount; ++runs) {
            RunSlots runSlots = slotsWith({sum, 0, 0, 0, 0});
            for (int s = runs; s < kRunSlotCount; ++s)
                runSlots[static_cast<std::size_t>(s)].runIndex = noIndex;
            ASSERT_EQ(overallIndexOf(runSlots, plain, today), formatOneDecimal(double(sum) / runs))
                << sum << " / " << runs;
        }
        RunSlots three = slotsWith({sum, 1, 2});
        ASSERT_EQ(overallIndexOf(three, weights, today), formatOneDecimal(33.0 * (sum + 3) / 100.0)) << sum;
    }
}
