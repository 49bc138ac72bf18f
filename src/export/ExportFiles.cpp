/*
 * Builds ExportOutcome values and writes export files, as raw bytes or as Shift_JIS text. Text
 * passes through withCrLf when asked, then through encodedText, and is written only if all its
 * characters could be encoded. A single file goes on to writeFileBytes; a list is encoded first
 * and then handed to one writeWholeFiles call, so a failure can leave earlier files written.
 */
#include "export/ExportFiles.h"

#include "base/WholeFile.h"
#include "base/SjisCodec.h"

#include <QDir>
#include <QFileInfo>

#include <optional>
#include <vector>

namespace corvane {

ExportOutcome ExportOutcome::wrote(const QString& path)
{
    ExportOutcome outcome;
    outcome.status = Status::Written;
    outcome.written << path;
    return outcome;
}

namespace {

ExportOutcome withMessage(ExportOutcome::Status status, const QString& message)
{
    ExportOutcome outcome;
    outcome.status = status;
    outcome.message = message;
    return outcome;
}

}  // namespace

ExportOutcome ExportOutcome::failed(const QString& message)
{
    return withMessage(Status::Failed, message);
}

ExportOutcome ExportOutcome::nothingToOutput(const QString& message)
{
    return withMessage(Status::NothingToOutput, message);
}

ExportOutcome ExportOutcome::refused(const QString& message)
{
    return withMessage(Status::Refused, message);
}

ExportOutcome ExportOutcome::cancelledBeforeWriting()
{
    ExportOutcome outcome;
    outcome.status = Status::Cancelled;
    outcome.cancelled = true;
    return outcome;
}

ExportOutcome writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QString reason;
    if (!writeWholeFile(path, bytes, &reason))
        return ExportOutcome::failed(path + QStringLiteral(": ") + reason);
    return ExportOutcome::wrote(path);
}

// Lone CR and lone LF become CR LF and existing pairs stay, so a second call changes nothing. Two
// scans find the first index to change, and copying starts there. In "a LF b CR LF c" the CR scan
// finds no fault, the LF scan stops at index 1, and both line ends come out as CR LF.
QString withCrLf(const QString& text)
{
    const char16_t* const src = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    // Most texts are composed with CR LF already: up to the first line end that is not a
    // CR LF pair nothing changes, and a text without one is returned as it is (shared).
    // The line ends are found with indexOf, which looks at many characters at a time.
    const QStringView view(text);
    qsizetype first = size;
    for (qsizetype i = view.indexOf(u'\r'); i >= 0; i = view.indexOf(u'\r', i + 1)) {
        if (i + 1 >= size || src[i + 1] != u'\n') {
            first = i;
            break;
        }
    }
    // Only the earliest lone line end counts, so the scan stops at first. An LF at index 0 has no
    // CR before it and counts as lone.
    for (qsizetype i = view.indexOf(u'\n'); i >= 0 && i < first; i = view.indexOf(u'\n', i + 1)) {
        if (i == 0 || src[i - 1] != u'\r') {
            first = i;
            break;
        }
    }
    if (first == size)
        return text;
    QString out;
    out.reserve(size + size / 20);
    out.append(QStringView(src, first));
    for (qsizetype i = first; i < size; ++i) {
        const char16_t c = src[i];
        if (c == u'\r') {
            out += QStringLiteral("\r\n");
            // Skips the LF of an existing pair, which would otherwise add a second line end.
            if (i + 1 < size && src[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += QStringLiteral("\r\n");
        } else {
            out += QChar(c);
        }
    }
    return out;
}

namespace {

// The Shift_JIS bytes of a file's text; nullopt with the failure in outcome when a
// character cannot be written.
std::optional<QByteArray> encodedText(const QString& path, const QString& text, bool crlf, ExportOutcome* outcome)
{
    // badIndex counts in the converted text, so the message must cut the character from content:
    // each lone LF before it has moved it by one.
    const QString content = crlf ? withCrLf(text) : text;
    sjis::EncodeResult encoded = sjis::encode(content);
    if (!encoded.ok()) {
        *outcome = ExportOutcome::failed(path + QString::fromUtf8(": Shift_JISで書けない文字があります: 「")
                                         + content.mid(encoded.badIndex, 1) + QString::fromUtf8("」"));
        return std::nullopt;
    }
    return std::move(encoded.bytes);
}

}  // namespace

ExportOutcome writeShiftJisText(const QString& path, const QString& text, bool crlf)
{
    ExportOutcome outcome;
    const std::optional<QByteArray> bytes = encodedText(path, text, crlf, &outcome);
    if (!bytes)
        return outcome;
    return writeFileBytes(path, *bytes);
}

// If the second of three texts cannot be encoded, the first is written and listed, the third is
// not tried, and the outcome is Failed with the second's message. If writing the first fails as
// well, the write message is reported instead, as it is tested first.
ExportOutcome writeShiftJisTexts(const QList<ExportText>& files, bool crlf)
{
    ExportOutcome outcome;
    outcome.status = ExportOutcome::Status::Written;
    // Encoded up to the first text that cannot be: the files before it are written all the same.
    std::vector<QByteArray> encoded;
    encoded.reserve(size_t(files.size()));
    // Keeps its default state when all texts encode. The message test at the end tells that from a
    // real failure, whose message is never empty.
    ExportOutcome encodeFailure;
    for (const ExportText& file : files) {
        std::optional<QByteArray> bytes = encodedText(file.path, file.text, crlf, &encodeFailure);
        if (!bytes)
            break;
        encoded.push_back(std::move(*bytes));
    }
    std::vector<WholeFileWrite> writes;
    writes.reserve(encoded.size());
    for (size_t i = 0; i < encoded.size(); ++i)
        writes.push_back(WholeFileWrite{files.at(qsizetype(i)).path, encoded[i]});
    QString reason;
    // inPlace counts files from the front of the list, so it also serves as the index of the first
    // one not written.
    const qsizetype inPlace = writeWholeFiles(writes, &reason);
    for (qsizetype i = 0; i < inPlace; ++i)
        outcome.written << files.at(i).path;
    if (inPlace < qsizetype(writes.size())) {
        outcome.status = ExportOutcome::Status::Failed;
        outcome.message = files.at(inPlace).path + QStringLiteral(": ") + reason;
    } else if (encodeFailure.status == ExportOutcome::Status::Failed && !encodeFailure.message.isEmpty()) {
        outcome.status = ExportOutcome::Status::Failed;
        outcome.message = encodeFailure.message;
    }
    return outcome;
}

}  // namespace corvane
