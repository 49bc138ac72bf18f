#pragma once
// Listing and extracting LHA archives (liblhasa), never trusting a member header:
// names are checked before anything is written, symbolic links and names that
// would leave the destination folder are refused, and every member is checked
// against its CRC.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace corvane::lha {

struct Member {
    QString name;          // folder part and file name as stored, '/' separated
    bool isDirectory = false;
    bool isLink = false;
    qint64 length = 0;
};

// One error of the extractor: a code and a message.
struct Error {
    int code = 0;
    QString message;
};

enum ErrorCode {
    kCannotOpen = 1,     // the archive cannot be opened
    kBroken = 2,         // a header is damaged or the archive ends early
    kCrc = 3,            // a member's data does not match its CRC
    kWrite = 4,          // a file cannot be written
    kUnsafeName = 5,     // absolute name, "..", or empty name
    kLink = 6,           // symbolic link
    kReservedName = 7,   // a name the caller keeps for files of its own
    kTooLarge = 8,       // a member or the whole archive is larger than allowed
};

// Sizes an archive may unpack to; 0 means no limit.
struct Limits {
    qint64 memberBytes = 0;  // the largest member
    qint64 totalBytes = 0;   // the sum of all members
};

struct Listing {
    QList<Member> members;
    QList<Error> errors;  // listing stops at the first damaged header
};

Listing listMembers(const QString& archivePath);

// Safe form of a member name relative to a destination; empty when the name is
// absolute, contains a ".." component, or is empty.
QString safeRelativePath(const QString& memberName);

// The members that break the limits, by their stored lengths (which extraction
// holds them to): one error per member too large, and one when the sum is.
QList<Error> checkLimits(const QList<Member>& members, const Limits& limits);

// Extracts every member into destFolder (which must exist). progress gets 0..100.
// Returns the errors; the destination may hold part of the files when there are any.
// A member beyond the limits is not written and ends the extraction. The files are
// written without flushing them to the disk: the destination is a staging folder and
// whoever keeps the files flushes them where they end.
QList<Error> extractAll(const QString& archivePath, const QString& destFolder,
                        const std::function<void(int percent)>& progress = {}, const Limits& limits = {});

// The CRC-16 of LHA (polynomial 0xA001, reflected, initial 0).
quint16 crc16(QByteArrayView data, quint16 crc = 0);

}  // namespace corvane::lha
