#pragma once
// The older .xd3 generation of the header and entry files. The program builds a .xd2
// line by concatenating byte ranges of the .xd3 line; the generator does the exact
// inverse, so that converting a generated .xd3 line gives back the .xd2 line byte for
// byte. The .xd3 bytes the conversion drops are written as blanks.

#include <QByteArray>
#include <QList>

namespace wuxgen {

struct Xd3Range {
    int from;  // 1-based, inclusive, in the .xd3 line
    int to;
};

// The .xd3 ranges in .xd2 order.
const QList<Xd3Range>& headerXd3Ranges();  // wux_den1: 845 .xd2 bytes from an 846-byte .xd3 line
const QList<Xd3Range>& entryXd3Ranges();   // wux_den2: 835 .xd2 bytes from an 876-byte .xd3 line

// The .xd3 line whose conversion is `xd2`.
QByteArray xd2ToXd3(const QByteArray& xd2, const QList<Xd3Range>& ranges);
inline QByteArray headerXd3Line(const QByteArray& xd2) { return xd2ToXd3(xd2, headerXd3Ranges()); }
inline QByteArray entryXd3Line(const QByteArray& xd2) { return xd2ToXd3(xd2, entryXd3Ranges()); }

}  // namespace wuxgen
