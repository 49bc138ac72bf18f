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
};

struct Listing {
    QList<Member> members;
    QList<Error> errors;  // listing stops at the first damaged header
};

Listing listMembers(const QString& archivePath);

// Safe form of a member name relative to a destination; empty when the name is
// absolute, contains a ".." component, or is empty.
QString safeRelativePath(const QString& memberName);

// Extracts every member into destFolder (which must exist). progress gets 0..100.
// Returns the errors; the destination may hold part of the files when there are any.
QList<Error> extractAll(const QString& archivePath, const QString& destFolder,
                        const std::function<void(int percent)>& progress = {});

// The CRC-16 of LHA (polynomial 0xA001, reflected, initial 0).
quint16 crc16(QByteArrayView data, quint16 crc = 0);

}  // namespace corvane::lha
