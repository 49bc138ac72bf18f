#pragma once
// Writing export files: whole or not at all (a temporary file renamed into place), in
// Shift_JIS, with CR LF line ends where the format says so. A failure leaves an
// existing file of that name as it was and is reported with the file name and the reason.
//
// Every export answers with an ExportOutcome, which the desktop and the command line
// report alike (see ExportCatalog.h).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace corvane {

// What an export did.
struct ExportOutcome {
    enum class Status {
        Written,          // the files listed in written (none for a day without races)
        NothingToOutput,  // nothing written: the file would be empty; message says so
        Refused,          // nothing done: the export cannot run as things are; message says why
        Cancelled,        // cancelled before anything was written
        Failed,           // message "<file>: <reason>"; the files before the failure stay
                          // written. Empty when the failure has been shown already (an
                          // evaluation that stopped).
    };
    Status status = Status::Failed;
    QString message;
    QStringList written;     // the files written, in order
    int lineCount = 0;       // the bet-list and index files: the lines written
    bool cancelled = false;  // a cancel stopped the walk over the races; with Written the
                             // files hold the races done before it

    bool ok() const { return status == Status::Written; }

    static ExportOutcome wrote(const QString& path);
    static ExportOutcome failed(const QString& message);
    static ExportOutcome nothingToOutput(const QString& message);
    static ExportOutcome refused(const QString& message);
    static ExportOutcome cancelledBeforeWriting();
};

// Writes bytes as they are.
ExportOutcome writeFileBytes(const QString& path, const QByteArray& bytes);
// Encodes text to Shift_JIS; with crlf, every line end ("\n" or "\r\n") becomes CR LF.
// A character Shift_JIS cannot hold is a failure naming it.
ExportOutcome writeShiftJisText(const QString& path, const QString& text, bool crlf = true);

// One file of several written together: where it goes and its text.
struct ExportText {
    QString path;
    QString text;
};
// Several texts written as writeShiftJisText writes each, in order, their data flushed
// to the disk together (base/WholeFile's writeWholeFiles). Stops at the first failure:
// written lists the files before it, which are in place; that file and those after it
// keep the files of their names as they were.
ExportOutcome writeShiftJisTexts(const QList<ExportText>& files, bool crlf = true);

// Text with every line end as CR LF.
QString withCrLf(const QString& text);

}  // namespace corvane
