#pragma once
// Writing a file whole or not at all: a temporary file beside it, written, synced, then
// renamed into place. A failure leaves an existing file of that name byte for byte as it
// was and removes the temporary file.
//
// The reason of a failure is the system's own text for the error (strerror: "No space
// left on device", "File too large", "Permission denied"), never a generic one.

#include <QByteArrayView>
#include <QString>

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

// The system's text for an errno value, in the locale's language.
QString systemErrorText(int error);

}  // namespace corvane
