/*
 * Cuts one quoted attribute value out of the raw bytes of a page by plain text search, without
 * parsing the HTML, and returns it ready to stand as a line of the next request.
 */
#include "ipat/FormValue.h"

namespace corvane::ipat {

QString extractFormValue(QByteArrayView page, QByteArrayView marker, QByteArrayView prefix, QByteArrayView valueMarker)
{
    if (marker.isEmpty())
        return QString();
    const qsizetype at = page.indexOf(marker);
    if (at < 0)
        return QString();
    // The searched part includes the marker's first byte, so a marker that itself starts with "<"
    // finds its own bracket.
    const qsizetype open = page.first(at + 1).lastIndexOf('<');
    const qsizetype close = page.indexOf('>', at);
    if (open < 0 || close < 0)
        return QString();
    const QByteArrayView tag = page.sliced(open, close - open + 1);
    const qsizetype valueAt = tag.indexOf(valueMarker);
    if (valueMarker.isEmpty() || valueAt < 0)
        return QString();
    const qsizetype start = valueAt + valueMarker.size();
    qsizetype end = start;
    while (end < tag.size() && tag[end] != ' ' && tag[end] != '>')
        ++end;
    // The character before the blank or ">" is the closing quote.
    const qsizetype length = end - start - 1;
    // For VALUE="" the scan stops one byte after start: length is 0, and no bare prefix is
    // returned.
    if (length <= 0)
        return QString();
    return QString::fromLatin1(prefix) + QString::fromLatin1(tag.sliced(start, length));
}

QString extractFormValue(QByteArrayView page, const FormMarker& marker)
{
    return extractFormValue(page, QByteArrayView(marker.marker), QByteArrayView(marker.prefix),
                            QByteArrayView(marker.valueMarker));
}

}  // namespace corvane::ipat
