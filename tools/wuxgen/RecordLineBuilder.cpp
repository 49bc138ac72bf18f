/*
 * Places each field in a byte line that starts out blank. The text and number writers turn a value
 * into bytes for their field and pass them to raw, the one place here that changes the line.
 */
#include "RecordLineBuilder.h"

#include "base/SjisCodec.h"

namespace wuxgen {

RecordLineBuilder& RecordLineBuilder::raw(int pos, const QByteArray& bytes)
{
    const int start = pos - 1;
    // Blanks first extend a short line: 4 bytes at pos 9 of a 10-byte line need 12, so 2 are
    // added.
    if (line_.size() < start + bytes.size())
        line_.append(QByteArray(start + bytes.size() - line_.size(), ' '));
    line_.replace(start, bytes.size(), bytes);
    return *this;
}

RecordLineBuilder& RecordLineBuilder::text(int pos, int len, const QString& value)
{
    QByteArray bytes = corvane::sjis::encodeKnown(corvane::sjis::leftBytes(value, len));
    bytes.append(QByteArray(len - bytes.size(), ' '));
    return raw(pos, bytes);
}

RecordLineBuilder& RecordLineBuilder::number(int pos, int len, long long value)
{
    QByteArray digits = QByteArray::number(value);
    if (digits.size() < len)
        digits.prepend(QByteArray(len - digits.size(), '0'));
    return raw(pos, digits.right(len));
}

RecordLineBuilder& RecordLineBuilder::rightAligned(int pos, int len, long long value)
{
    QByteArray digits = QByteArray::number(value);
    if (digits.size() < len)
        digits.prepend(QByteArray(len - digits.size(), ' '));
    return raw(pos, digits.right(len));
}

}  // namespace wuxgen
