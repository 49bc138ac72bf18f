/*
 * Splits an amount over bet rows, rates the result and reads the amount from text. allocateStakes
 * computes the combined odds once over all rows and passes them to allocateStake, which rounds
 * each row by itself. Nothing evens out the rounding afterwards, so the stakes can add up to
 * slightly more or less than the amount.
 */
#include "ipat/StakeAllocation.h"

#include "base/TextHelpers.h"

#include <algorithm>
#include <cmath>

namespace corvane::ipat {

double combinedOdds(const QList<int>& oddsTenths)
{
    double sum = 0;
    for (int tenths : oddsTenths) {
        if (tenths > 0)
            sum += 10.0 / tenths;
    }
    return sum > 0 ? 1.0 / sum : 0.0;
}

int allocateStake(std::int64_t amount, AllocationRule rule, int oddsTenths, double combined, int rowCount)
{
    const double total = static_cast<double>(amount);
    double raw = 0;
    // For 10,000 yen on odds of 2.0 and 4.0 (20 and 40 tenths) the combined odds are 1 / 0.75:
    // SameReturn gives 6,667 and 3,333 yen, rounded to 6,700 and 3,300, while SamePayout gives
    // 5,000 and 2,500.
    if (rule == AllocationRule::SameReturn && oddsTenths > 0)
        raw = total * combined * 10.0 / oddsTenths;
    else if (rule == AllocationRule::SamePayout && oddsTenths > 0)
        raw = total * 10.0 / oddsTenths;
    else
        raw = rowCount > 0 ? total / rowCount : total;
    const double hundreds = std::trunc(raw / 100.0 + 0.5);
    // Written as a negation so that a NaN, for which every comparison is false, also ends at the
    // 100 yen minimum.
    if (!(hundreds >= 1))
        return 100;
    // An amount within the limit never comes near int's range; the cap keeps a bad
    // amount from overflowing.
    return static_cast<int>(std::min(hundreds, 20'000'000.0)) * 100;
}

QList<int> allocateStakes(std::int64_t amount, AllocationRule rule, const QList<int>& oddsTenths)
{
    const double combined = combinedOdds(oddsTenths);
    QList<int> stakes;
    for (int tenths : oddsTenths)
        stakes.append(allocateStake(amount, rule, tenths, combined, static_cast<int>(oddsTenths.size())));
    return stakes;
}

QString returnRateText(std::int64_t payout, std::int64_t totalStake)
{
    const double rate = totalStake > 0 ? static_cast<double>(payout) / totalStake * 100.0 : 0.0;
    return formatOneDecimalNoLead(rate) + QStringLiteral("%");
}

bool returnRateBelowPar(std::int64_t payout, std::int64_t totalStake)
{
    // Judged on the shown one-decimal value: 99.96% shows as 100.0% and is not red.
    const double rate = totalStake > 0 ? static_cast<double>(payout) / totalStake * 100.0 : 0.0;
    return std::round(rate * 10.0) < 1000.0;
}

std::int64_t parseAllocationAmount(const QString& text)
{
    const QString t = text.trimmed();
    std::int64_t amount = 0;
    bool digits = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u',' && digits && i + 1 < t.size())
            continue;
        if (c < u'0' || c > u'9')
            return 0;
        digits = true;
        amount = amount * 10 + (c.unicode() - u'0');
        // Tested after each digit, so a long run of digits returns 0 before the sum can overflow.
        if (amount > kMaxAllocationAmount)
            return 0;
    }
    return amount;
}

}  // namespace corvane::ipat
