/*
 * Turns one rendered day into CR LF text files in a folder and, on request, packs them into
 * archives with the external jlha program. The work runs through two lambdas that share one
 * OutputResult: the first failure clears ok, and the steps after it do nothing, so the result
 * lists what was finished before it. An archive is packed only after its members are written,
 * because jlha reads them from that folder. Files and archives carry a stamp derived from the race
 * date, not from the clock.
 */
#include "DayOutput.h"

#include "Xd3Layout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace wuxgen {
namespace {

// The year keeps two digits: 5 January 2026 gives 260105.
QString yymmdd(const QDate& date) { return date.toString(QStringLiteral("yyMMdd")); }

// The .xd3 lines of .xd2 lines. A line cut short stays as short in the .xd3 file.
QList<QByteArray> toXd3(const QList<QByteArray>& lines, QByteArray (*convert)(const QByteArray&), int fullLength)
{
    QList<QByteArray> out;
    out.reserve(lines.size());
    for (const QByteArray& line : lines) {
        QByteArray xd3 = convert(line);
        // Sizes are in bytes. Only a line below fullLength is cut, back to its own size; a full
        // line keeps whatever length convert gave it.
        if (line.size() < fullLength)
            xd3.truncate(line.size());
        out.append(xd3);
    }
    return out;
}

}  // namespace

QString raceDayArchiveName(const QDate& date) { return QStringLiteral("hb") + yymmdd(date) + QStringLiteral(".lzh"); }
QString commentArchiveName(const QDate& date) { return QStringLiteral("mb") + yymmdd(date) + QStringLiteral(".lzh"); }
QString xd3RaceDayArchiveName(const QDate& date)
{
    return QStringLiteral("xd3_hz") + yymmdd(date) + QStringLiteral(".lzh");
}
QString xd3CommentArchiveName(const QDate& date)
{
    return QStringLiteral("xd3_mb") + yymmdd(date) + QStringLiteral(".lzh");
}
QString nominationArchiveName(const QDate& date) { return QStringLiteral("tk") + yymmdd(date) + QStringLiteral(".lzh"); }

QDateTime fileStamp(const QDate& date) { return QDateTime(date, QTime(0, 0), Qt::UTC); }

bool writeLines(const QString& path, const QList<QByteArray>& lines, const QDateTime& stamp, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    // The lines go out as one block, so a single size comparison detects a short write. No lines
    // give an empty file.
    QByteArray all;
    for (const QByteArray& line : lines) {
        all += line;
        all += "\r\n";
    }
    // QFile buffers its output, so a full disk may show up only at the flush.
    if (file.write(all) != all.size() || !file.flush()) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    // Set after the flush, because a later write to the disk would move the modification time
    // again.
    file.setFileTime(stamp, QFileDevice::FileModificationTime);
    return true;
}

bool packWithJlha(const QString& dir, const QString& archivePath, const QStringList& members, QString* error)
{
    // jlha runs inside dir and would resolve a relative archive path against that folder.
    const QString target = QFileInfo(archivePath).absoluteFilePath();
    // With the old archive gone, the exists check below shows that this run made the file.
    QFile::remove(target);
    QProcess jlha;
    jlha.setWorkingDirectory(dir);
    jlha.setProcessChannelMode(QProcess::MergedChannels);
    // 'c' creates a new archive; the default is -lh5- with level-2 headers, whose
    // Unix time stamps make the bytes independent of the local time zone.
    jlha.start(QStringLiteral("jlha"), QStringList{QStringLiteral("c"), target} + members);
    if (!jlha.waitForStarted(30000)) {
        if (error)
            *error = QStringLiteral("cannot start jlha (package jlha-utils): %1").arg(jlha.errorString());
        return false;
    }
    // End of input on stdin keeps jlha from waiting for an answer nobody gives.
    jlha.closeWriteChannel();
    // The exit code means something only after a normal exit, so the status is tested first.
    if (!jlha.waitForFinished(300000) || jlha.exitStatus() != QProcess::NormalExit || jlha.exitCode() != 0
        || !QFileInfo::exists(target)) {
        if (error)
            *error = QStringLiteral("jlha failed for %1: %2").arg(target, QString::fromLocal8Bit(jlha.readAll()));
        return false;
    }
    return true;
}

OutputResult writeDayFiles(const DayFiles& files, const OutputOptions& options, const QString& dir)
{
    const QDate date = files.date;
    OutputResult result;
    result.date = date;
    if (!QDir().mkpath(dir)) {
        result.ok = false;
        result.error = QStringLiteral("cannot create %1").arg(dir);
        return result;
    }
    const QDateTime stamp = fileStamp(date);
    auto write = [&](const QString& name, const QList<QByteArray>& lines) {
        if (!result.ok)
            return;
        if (!writeLines(QDir(dir).filePath(name), lines, stamp, &result.error))
            result.ok = false;
        else
            result.files.append(name);
    };
    auto pack = [&](const QString& archive, const QStringList& members) {
        if (!result.ok || !options.pack)
            return;
        if (!packWithJlha(dir, QDir(dir).filePath(archive), members, &result.error)) {
            result.ok = false;
            return;
        }
        QFile packed(QDir(dir).filePath(archive));
        // ReadWrite opens the archive without truncating it; setFileTime needs an open file.
        if (packed.open(QIODevice::ReadWrite))
            packed.setFileTime(stamp, QFileDevice::FileModificationTime);
        result.archives.append(archive);
    };

    // A nomination set ends here, so the comments and xd3 options have no effect on it.
    if (options.nomination) {
        write(kNominationHeaderFile, files.header);
        write(kNominationEntryFile, files.entry);
        write(kHorseFileXd2, files.horse);
        pack(nominationArchiveName(date), {kNominationHeaderFile, kNominationEntryFile, kHorseFileXd2});
        return result;
    }

    write(kHeaderFileXd2, files.header);
    write(kEntryFileXd2, files.entry);
    write(kHorseFileXd2, files.horse);
    pack(raceDayArchiveName(date), {kHeaderFileXd2, kEntryFileXd2, kHorseFileXd2});
    if (options.comments) {
        write(kCommentFileXd2, files.comment);
        pack(commentArchiveName(date), {kCommentFileXd2});
    }
    if (options.xd3) {
        write(kHeaderFileXd3, toXd3(files.header, headerXd3Line, kHeaderLength));
        write(kEntryFileXd3, toXd3(files.entry, entryXd3Line, kEntryLength));
        // Horse and comment lines are the same in both generations; only header and entry lines
        // are converted.
        write(kHorseFileXd3, files.horse);
        pack(xd3RaceDayArchiveName(date), {kHeaderFileXd3, kEntryFileXd3, kHorseFileXd3});
        if (options.comments) {
            write(kCommentFileXd3, files.comment);
            pack(xd3CommentArchiveName(date), {kCommentFileXd3});
        }
    }
    return result;
}

OutputResult generateAndWrite(const GeneratorOptions& generator, const OutputOptions& options, const QString& dir)
{
    // The same flag picks the model here and the file names in writeDayFiles, so both must get the
    // same options.
    const DayModel day = options.nomination ? generateNomination(generator) : generateDay(generator);
    return writeDayFiles(renderDay(day), options, dir);
}

}  // namespace wuxgen
