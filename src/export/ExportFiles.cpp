#include "export/ExportFiles.h"

#include "base/WholeFile.h"
#include "base/SjisCodec.h"

#include <QDir>
#include <QFileInfo>

namespace corvane {

WriteResult writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QString reason;
    if (!writeWholeFile(path, bytes, &reason))
        return {false, path + QStringLiteral(": ") + reason};
    return {true, QString()};
}

QString withCrLf(const QString& text)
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

WriteResult writeShiftJisText(const QString& path, const QString& text, bool crlf)
{
    const QString content = crlf ? withCrLf(text) : text;
    const sjis::EncodeResult encoded = sjis::encode(content);
    if (!encoded.ok()) {
        return {false, path + QString::fromUtf8(": Shift_JISで書けない文字があります: 「")
                           + content.mid(encoded.badIndex, 1) + QString::fromUtf8("」")};
    }
    return writeFileBytes(path, encoded.bytes);
}

}  // namespace corvane
