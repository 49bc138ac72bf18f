#pragma once
// Spreading an amount of money over selected rows of the bet list by one of three
// rules, every stake rounded to 100 yen.

#include <QList>
#include <QString>

#include <cstdint>

namespace corvane::ipat {

// The amount is whole yen (the settings value frmIpat/Shikin), at most this much.
inline constexpr std::int64_t kMaxAllocationAmount = 10'000'000;

enum class AllocationRule {
    SameStake,   // 同じ金額: the amount shared equally
    SamePayout,  // 同じ配当: every row pays about the amount
    SameReturn,  // 同じ回収率: every row pays amount x combined odds; stakes add up to about the amount
};

// The combined odds 1 / sum(1 / odds) over the odds (tenths) that are positive; 0 when
// there is none.
double combinedOdds(const QList<int>& oddsTenths);

// The stake of one row: the raw stake (SameReturn: amount x combined x 10 / tenths;
// SamePayout: amount x 10 / tenths; SameStake, or a row without positive odds: amount /
// rows) rounded to the nearest 100 yen, halves up; at least 100.
int allocateStake(std::int64_t amount, AllocationRule rule, int oddsTenths, double combined, int rowCount);

// The stakes of all rows for the amount and rule.
QList<int> allocateStakes(std::int64_t amount, AllocationRule rule, const QList<int>& oddsTenths);

// The return rate of a row: payout / total stake x 100, formatted "##.0" and followed by
// "%"; a rate below 100 is shown in red.
QString returnRateText(std::int64_t payout, std::int64_t totalStake);
bool returnRateBelowPar(std::int64_t payout, std::int64_t totalStake);

// The amount box's text as whole yen: digits with optional thousands separators
// ("10,000"), at most kMaxAllocationAmount; 0 for anything else.
std::int64_t parseAllocationAmount(const QString& text);

}  // namespace corvane::ipat
