#pragma once
// Writing generated days: the data files (Shift_JIS lines, CR LF after every line),
// their .xd3 generation, nomination sets, and the LHA archives under the names the
// data service uses, packed with jlha.

#include "DayGenerator.h"
#include "RecordWriter.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace wuxgen {

// Data file names.
inline const QString kHeaderFileXd2 = QStringLiteral("wux_den1.xd2");
inline const QString kEntryFileXd2 = QStringLiteral("wux_den2.xd2");
inline const QString kHorseFileXd2 = QStringLiteral("wux_uma.xd2");
inline const QString kCommentFileXd2 = QStringLiteral("wux_com1.xd2");
inline const QString kHeaderFileXd3 = QStringLiteral("wux_den1.xd3");
inline const QString kEntryFileXd3 = QStringLiteral("wux_den2.xd3");
inline const QString kHorseFileXd3 = QStringLiteral("wux_uma.xd3");
inline const QString kCommentFileXd3 = QStringLiteral("wux_com1.xd3");
inline const QString kNominationHeaderFile = QStringLiteral("wux_tok1.xd2");
inline const QString kNominationEntryFile = QStringLiteral("wux_tok2.xd2");

// Archive names: "hb" + YYMMDD + ".lzh" and so on.
QString raceDayArchiveName(const QDate& date);      // hbYYMMDD.lzh: den1, den2, uma
QString commentArchiveName(const QDate& date);      // mbYYMMDD.lzh: com1
QString xd3RaceDayArchiveName(const QDate& date);   // xd3_hzYYMMDD.lzh: the .xd3 den1, den2, uma
QString xd3CommentArchiveName(const QDate& date);   // xd3_mbYYMMDD.lzh: com1.xd3
QString nominationArchiveName(const QDate& date);   // tkYYMMDD.lzh: tok1, tok2, uma

// The time stamp given to every written file and archive member, so that archives
// are the same bytes on every run: midnight UTC of the race date.
QDateTime fileStamp(const QDate& date);

// Writes the lines to path, each followed by CR LF, and stamps the file. On failure
// returns false with a message in *error.
bool writeLines(const QString& path, const QList<QByteArray>& lines, const QDateTime& stamp, QString* error);

// Packs the members (file names inside dir) into archivePath with jlha, run in dir so
// that the member names carry no folder. Replaces an existing archive.
bool packWithJlha(const QString& dir, const QString& archivePath, const QStringList& members, QString* error);

struct OutputOptions {
    bool xd3 = false;         // also write the .xd3 generation (and with pack its archives)
    bool nomination = false;  // write a nomination set instead of the race day
    bool comments = true;     // write the comment file (and with pack its archive)
    bool pack = false;        // pack the archives into the same folder
};

struct OutputResult {
    bool ok = true;
    QString error;
    QDate date;
    QStringList files;     // names of the data files written
    QStringList archives;  // names of the archives written
};

// Writes the files of one rendered day into dir (created when missing).
OutputResult writeDayFiles(const DayFiles& files, const OutputOptions& options, const QString& dir);

// Generates (generateDay or, with options.nomination, generateNomination), renders and writes.
OutputResult generateAndWrite(const GeneratorOptions& generator, const OutputOptions& options, const QString& dir);

}  // namespace wuxgen
