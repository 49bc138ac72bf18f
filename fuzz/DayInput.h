#pragma once
// The input of fuzz_day: one race day in one input, its files one after another, each
// file ended by a separator line "=====" (LF or CR LF):
//
//   header lines (wux_den1.xd2)
//   =====
//   entry lines (wux_den2.xd2)
//   =====
//   horse lines (wux_uma.xd2)
//   =====
//   comment lines (wux_com1.xd2), optional
//
// A line end before a separator line stays with the file before it. The input is cut
// at the first three separator lines only: a later one is part of the comment file.
// Without a fourth part there is no comment file; a missing part of the first three is
// an empty file.

#include <QByteArray>
#include <QList>

namespace corvane::fuzz {

inline constexpr int kDayParts = 4;

inline QList<QByteArray> splitDayInput(const QByteArray& input)
{
    static const QByteArray separator = QByteArrayLiteral("=====");
    QList<QByteArray> parts;
    qsizetype start = 0;
    qsizetype lineStart = 0;
    while (parts.size() < kDayParts - 1 && lineStart < input.size()) {
        qsizetype lineEnd = input.indexOf('\n', lineStart);
        if (lineEnd < 0)
            lineEnd = input.size();
        QByteArray line = input.mid(lineStart, lineEnd - lineStart);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line == separator && lineEnd < input.size()) {
            parts.append(input.mid(start, lineStart - start));
            start = lineEnd + 1;
        }
        lineStart = lineEnd + 1;
    }
    if (start < input.size() || parts.size() == kDayParts - 1)
        parts.append(input.mid(start));
    return parts;
}

}  // namespace corvane::fuzz
