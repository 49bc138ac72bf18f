#include "indexdb/DayLog.h"

#include "base/SjisCodec.h"
#include "base/WholeFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace corvane {

LogAppend appendLogLine(const QString& text, const QString& path, QString* error)
{
    const sjis::EncodeResult encoded = sjis::encode(text);
    if (!encoded.ok()) {
        if (error)
            *error = path + QStringLiteral(": the character \"") + text.mid(encoded.badIndex, 1)
                     + QStringLiteral("\" cannot be written in Shift_JIS");
        return LogAppend::Failed;
    }
    const QFileInfo info(path);
    if (info.exists()) {
        // The owner's write bit is the file's read-only attribute; it counts for root too.
        if (!(info.permissions() & QFileDevice::WriteOwner) || !info.isWritable())
            return LogAppend::ReadOnly;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (error)
            *error = path + QStringLiteral(": ") + file.errorString();
        return LogAppend::Failed;
    }
    const QByteArray line = encoded.bytes + QByteArrayLiteral("\r\n");
    const qint64 before = file.size();
    errno = 0;
    if (file.write(line) != line.size() || !file.flush()) {
        // The system's words: Qt says "Unknown error" for a full disk.
        const int reason = errno;
        if (error)
            *error = path + QStringLiteral(": ") + (reason ? systemErrorText(reason) : file.errorString());
        file.resize(before);  // no half line
        return LogAppend::Failed;
    }
    return LogAppend::Appended;
}

}  // namespace corvane
