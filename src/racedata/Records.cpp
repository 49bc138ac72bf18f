/*
 * Reads numbers and blanks from fixed-width record lines, and reorders older .xd3 lines to fit the
 * current layout.
 */
#include "racedata/Records.h"

#include "base/TextHelpers.h"

#include <initializer_list>
#include <utility>

namespace corvane {

int RawRecord::number(int pos, int len) const
{
    return toIntOrZero(text(pos, len));
}

bool RawRecord::isBlank(int pos, int len) const
{
    for (char c : raw(pos, len)) {
        if (c != ' ')
            return false;
    }
    return true;
}

bool PastRunBlock::hasDate() const
{
    const QString d = date();
    return d.size() == 8 && !d.contains(QLatin1Char(' '));
}

namespace {

using Range = std::pair<int, int>;  // first and last byte, 1-based, inclusive

QByteArray concatenateRanges(QByteArrayView line, std::initializer_list<Range> ranges)
{
    QByteArray out;
    out.reserve(900);
    for (const auto& [first, last] : ranges)
        out.append(sjis::field(line, first, last - first + 1));
    return out;
}

}  // namespace

QByteArray convertXd3HeaderLine(QByteArrayView xd3Line)
{
    // The order of the ranges sets the new positions: 73 + 276 + 8 bytes come first, so old byte
    // 74 lands at 358, jpnFlag.
    return concatenateRanges(xd3Line, {{1, 73}, {75, 350}, {419, 426}, {74, 74}, {428, 846}, {351, 418}});
}

QByteArray convertXd3EntryLine(QByteArrayView xd3Line)
{
    // Old byte 256 lands at 742, serviceMark2, and the last 60 bytes become restReason at 776 to
    // 835.
    return concatenateRanges(xd3Line, {{1, 255}, {257, 694}, {728, 742}, {844, 855}, {856, 876},
                                       {256, 256}, {695, 727}, {784, 843}});
}

}  // namespace corvane
