#include "base/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

namespace corvane {

namespace {

constexpr mode_t kOwnerOnlyMode = S_IRUSR | S_IWUSR;
constexpr mode_t kNewFileMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;  // less the umask

// The file a write replaces: the target of a symbolic link, else the path itself.
QString replacedFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? info.symLinkTarget() : target;
}

// A new file beside target, named target + "." + six random letters, opened for writing
// with the given creation mode (the umask applies). -1 with errno set when none could be
// made.
int createTemporary(const QByteArray& target, mode_t mode, QByteArray* name)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray candidate = target + '.';
        for (int i = 0; i < 6; ++i)
            candidate += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
        const int fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            *name = candidate;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, QByteArrayView bytes)
{
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(std::min<qsizetype>(left, qsizetype(1) << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

}  // namespace

QString systemErrorText(int error)
{
    return QString::fromLocal8Bit(std::generic_category().message(error));
}

namespace {

// A temporary file written in full beside its target and still open, waiting for its
// data sync and its rename.
struct PendingFile {
    QByteArray target;
    QByteArray temporary;
    int fd = -1;
};

// Creates the temporary file of path with the permission bits the new file will have
// and writes bytes into it. On failure, the errno value, and nothing is left behind.
int prepareFile(const QString& path, QByteArrayView bytes, FileAccess access, PendingFile* pending)
{
    const QByteArray target = QFile::encodeName(replacedFile(path));
    if (target.isEmpty())
        return ENOENT;

    // What the new file's permission bits will be. A file that exists keeps its own
    // unless it is to be owner-only; the temporary file is made 0600 and widened only
    // for a file that was wider before and holds nothing to protect.
    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return EISDIR;
    const bool keepExisting = exists && access == FileAccess::Kept;
    const mode_t createMode = access == FileAccess::OwnerOnly || keepExisting ? kOwnerOnlyMode : kNewFileMode;

    QByteArray temporary;
    const int fd = createTemporary(target, createMode, &temporary);
    if (fd < 0)
        return errno;
    const auto discard = [&](int error) {
        ::close(fd);
        ::unlink(temporary.constData());
        return error;
    };
    // fchmod also for the owner-only case: an odd umask (0200) could have taken away
    // the owner's write bit at creation.
    const mode_t finalMode = keepExisting ? mode_t(existing.st_mode & 07777) : createMode;
    if ((keepExisting || access == FileAccess::OwnerOnly) && ::fchmod(fd, finalMode) != 0)
        return discard(errno);
    if (!writeAll(fd, bytes))
        return discard(errno);
    *pending = PendingFile{target, temporary, fd};
    return 0;
}

// Waits until the file's data are on the disk and closes it. On failure, the errno
// value; the temporary file is removed.
int syncFile(PendingFile& pending)
{
    // A full disk may show only when the data reach it.
    const int synced = ::fdatasync(pending.fd) == 0 ? 0 : errno;
    const int closed = ::close(pending.fd) == 0 ? 0 : errno;
    pending.fd = -1;
    const int error = synced ? synced : closed;
    if (error)
        ::unlink(pending.temporary.constData());
    return error;
}

// Puts the synced file in place of its target. On failure, the errno value; the
// temporary file is removed.
int renameFile(const PendingFile& pending)
{
    if (::rename(pending.temporary.constData(), pending.target.constData()) == 0)
        return 0;
    const int error = errno;
    ::unlink(pending.temporary.constData());
    return error;
}

// Drops a file that was written but will not be put in place.
void discardFile(PendingFile& pending)
{
    if (pending.fd >= 0)
        ::close(pending.fd);
    pending.fd = -1;
    ::unlink(pending.temporary.constData());
}

}  // namespace

bool writeWholeFile(const QString& path, QByteArrayView bytes, QString* reason, FileAccess access)
{
    const auto failed = [&](int error) {
        if (reason)
            *reason = systemErrorText(error);
        return false;
    };
    PendingFile pending;
    if (const int error = prepareFile(path, bytes, access, &pending))
        return failed(error);
    if (const int error = syncFile(pending))
        return failed(error);
    if (const int error = renameFile(pending))
        return failed(error);
    return true;
}

qsizetype writeWholeFiles(std::span<const WholeFileWrite> files, QString* reason, FileAccess access)
{
    // The first failure, at index failedAt: the files before it are put in place, it
    // and the files after it are not.
    qsizetype failedAt = qsizetype(files.size());
    int error = 0;
    std::vector<PendingFile> pending;
    pending.reserve(files.size());
    for (const WholeFileWrite& file : files) {
        PendingFile written;
        error = prepareFile(file.path, file.bytes, access, &written);
        if (error) {
            failedAt = qsizetype(pending.size());
            break;
        }
        // Only a start, which does not wait: whatever goes wrong, the sync below reports it.
        ::sync_file_range(written.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        pending.push_back(std::move(written));
    }
    for (qsizetype i = 0; i < qsizetype(pending.size()); ++i) {
        if (i >= failedAt) {
            discardFile(pending[size_t(i)]);
            continue;
        }
        if (const int synced = syncFile(pending[size_t(i)])) {
            error = synced;
            failedAt = i;
        }
    }
    for (qsizetype i = 0; i < failedAt; ++i) {
        if (const int renamed = renameFile(pending[size_t(i)])) {
            error = renamed;
            for (qsizetype j = i + 1; j < failedAt; ++j)
                ::unlink(pending[size_t(j)].temporary.constData());
            failedAt = i;
            break;
        }
    }
    if (failedAt < qsizetype(files.size()) && reason)
        *reason = systemErrorText(error);
    return failedAt;
}

}  // namespace corvane
