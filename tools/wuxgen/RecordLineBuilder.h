#pragma once
// Builds fixed-width record lines field by field (1-based byte positions, Shift_JIS).

#include <QByteArray>
#include <QString>

namespace wuxgen {

class RecordLineBuilder {
public:
    explicit RecordLineBuilder(int length) : line_(length, ' ') {}
    // Writes text at pos, blank-padded or cut (never splitting a character) to len bytes.
    RecordLineBuilder& text(int pos, int len, const QString& value);
    // Writes a number right-aligned in len bytes, zero-padded.
    RecordLineBuilder& number(int pos, int len, long long value);
    // Writes a number right-aligned in len bytes, blank-padded (" 9").
    RecordLineBuilder& rightAligned(int pos, int len, long long value);
    // Writes one byte at pos.
    RecordLineBuilder& character(int pos, char value) { return raw(pos, QByteArray(1, value)); }
    // Writes raw bytes at pos (the line grows when needed).
    RecordLineBuilder& raw(int pos, const QByteArray& bytes);
    const QByteArray& bytes() const { return line_; }
private:
    QByteArray line_;
};

}  // namespace wuxgen
