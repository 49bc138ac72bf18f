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

bool writeWholeFile(const QString& path, QByteArrayView bytes, QString* reason, FileAccess access)
{
    const auto failed = [&](int error) {
        if (reason)
            *reason = systemErrorText(error);
        return false;
    };
    const QByteArray target = QFile::encodeName(replacedFile(path));
    if (target.isEmpty())
        return failed(ENOENT);

    // What the new file's permission bits will be. A file that exists keeps its own
    // unless it is to be owner-only; the temporary file is made 0600 and widened only
    // for a file that was wider before and holds nothing to protect.
    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return failed(EISDIR);
    const bool keepExisting = exists && access == FileAccess::Kept;
    const mode_t createMode = access == FileAccess::OwnerOnly || keepExisting ? kOwnerOnlyMode : kNewFileMode;

    QByteArray temporary;
    const int fd = createTemporary(target, createMode, &temporary);
    if (fd < 0)
        return failed(errno);
    const auto discard = [&](int error) {
        ::close(fd);
        ::unlink(temporary.constData());
        return failed(error);
    };
    // fchmod also for the owner-only case: an odd umask (0200) could have taken away
    // the owner's write bit at creation.
    const mode_t finalMode = keepExisting ? mode_t(existing.st_mode & 07777) : createMode;
    if ((keepExisting || access == FileAccess::OwnerOnly) && ::fchmod(fd, finalMode) != 0)
        return discard(errno);
    if (!writeAll(fd, bytes))
        return discard(errno);
    // A full disk may show only when the data reaches it.
    if (::fdatasync(fd) != 0)
        return discard(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return failed(error);
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return failed(error);
    }
    return true;
}

}  // namespace corvane
