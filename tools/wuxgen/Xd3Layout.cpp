/*
 * Spreads an .xd2 line over the longer .xd3 layout. The range lists say where each successive
 * piece belongs, and xd2ToXd3 cuts the pieces off the front in that order.
 */
#include "Xd3Layout.h"

#include <algorithm>

namespace wuxgen {

const QList<Xd3Range>& headerXd3Ranges()
{
    static const QList<Xd3Range> ranges = {{1, 73}, {75, 350}, {419, 426}, {74, 74}, {428, 846}, {351, 418}};
    return ranges;
}

const QList<Xd3Range>& entryXd3Ranges()
{
    static const QList<Xd3Range> ranges = {{1, 255},   {257, 694}, {728, 742}, {844, 855},
                                           {856, 876}, {256, 256}, {695, 727}, {784, 843}};
    return ranges;
}

QByteArray xd2ToXd3(const QByteArray& xd2, const QList<Xd3Range>& ranges)
{
    int length = 0;
    // The last range need not reach furthest: the header's ends at 418, yet its line has 846
    // bytes.
    for (const Xd3Range& r : ranges)
        length = std::max(length, r.to);
    QByteArray xd3(length, ' ');
    int at = 0;  // position in the .xd2 line
    for (const Xd3Range& r : ranges) {
        const int len = r.to - r.from + 1;
        const QByteArray part = xd2.mid(at, len);
        xd3.replace(r.from - 1, int(part.size()), part);
        at += len;
    }
    return xd3;
}

}  // namespace wuxgen
