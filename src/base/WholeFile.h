#pragma once
// Writing a file whole or not at all: a temporary file beside it, written, synced, then
// renamed into place. A failure leaves an existing file of that name byte for byte as it
// was and removes the temporary file.
//
// The reason of a failure is the system's own text for the error (strerror: "No space
// left on device", "File too large", "Permission denied"), never a generic one.

#include <QByteArrayView>
#include <QString>

#include <span>

namespace corvane {

enum class FileAccess {
    // An existing file keeps its permission bits; a new one gets 0666 less the umask.
    Kept,
    // Read and write for the owner alone (0600), also when the file existed with wider
    // permissions. The temporary file is created 0600, so the bytes are never readable
    // by anyone else, not even for a moment.
    OwnerOnly,
};

// False with the reason (without the file name) when the file could not be written.
// A symbolic link is followed: its target is replaced and the link stays.
bool writeWholeFile(const QString& path, QByteArrayView bytes, QString* reason, FileAccess access = FileAccess::Kept);

// One file of a batch: where it goes and its bytes.
struct WholeFileWrite {
    QString path;
    QByteArrayView bytes;
};

// Several files written whole, in order, each as writeWholeFile writes one: every
// temporary file is written and its write-out to the disk started before the first is
// waited for, so the disk takes the files together rather than one after the other;
// only then are they renamed into place, in order. Returns how many files are in place:
// all of them, or the files before the first that failed (its reason in reason). That
// file and those after it leave the files of their names as they were, and no temporary
// file is left.
qsizetype writeWholeFiles(std::span<const WholeFileWrite> files, QString* reason, FileAccess access = FileAccess::Kept);

// The system's text for an errno value, in the locale's language.
QString systemErrorText(int error);

}  // namespace corvane
