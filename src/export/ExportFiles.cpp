#include "export/ExportFiles.h"

#include "racedata/SjisCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace corvane {

WriteResult WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, path + QStringLiteral(": ") + file.errorString()};
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return {false, path + QStringLiteral(": ") + reason};
    }
    if (!file.commit())
        return {false, path + QStringLiteral(": ") + file.errorString()};
    return {true, QString()};
}

QString WithCrLf(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 20);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            out += QStringLiteral("\r\n");
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += QStringLiteral("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

WriteResult WriteShiftJisText(const QString& path, const QString& text, bool crlf)
{
    const QString content = crlf ? WithCrLf(text) : text;
    const sjis::EncodeResult encoded = sjis::encode(content);
    if (!encoded.ok()) {
        return {false, path + QString::fromUtf8(": Shift_JISで書けない文字があります: 「")
                           + content.mid(encoded.badIndex, 1) + QString::fromUtf8("」")};
    }
    return WriteFileBytes(path, encoded.bytes);
}

}  // namespace corvane
