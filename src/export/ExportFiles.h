#pragma once
// Writing export files: whole or not at all (a temporary file renamed into place), in
// Shift_JIS, with CR LF line ends where the format says so. A failure leaves an
// existing file of that name as it was and is reported with the file name and the reason.

#include <QByteArray>
#include <QString>

namespace corvane {

struct WriteResult {
    bool ok = false;
    QString error;  // "<file>: <reason>" when not ok
};

// Writes bytes as they are.
WriteResult writeFileBytes(const QString& path, const QByteArray& bytes);
// Encodes text to Shift_JIS; with crlf, every line end ("\n" or "\r\n") becomes CR LF.
// A character Shift_JIS cannot hold is a failure naming it.
WriteResult writeShiftJisText(const QString& path, const QString& text, bool crlf = true);

// Text with every line end as CR LF.
QString withCrLf(const QString& text);

}  // namespace corvane
