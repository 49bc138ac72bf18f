/*
 * Holds an exclusive flock(2) on a file that tryLock() opens on first use and keeps open until
 * destruction. lock() repeats tryLock() and reads heldElsewhere_ to tell a busy lock, worth
 * another try, from any other failure, which ends the wait.
 */
#include "base/FolderLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace corvane {

FolderLock::FolderLock(QString lockFilePath) : path_(std::move(lockFilePath)) {}

FolderLock::~FolderLock()
{
    unlock();
    if (fd_ >= 0)
        ::close(fd_);
}

bool FolderLock::open()
{
    if (fd_ >= 0)
        return true;
    // O_CLOEXEC keeps the descriptor out of programs started later, which would otherwise share
    // the lock and could hold it past this process; O_NOFOLLOW makes a symbolic link at this path
    // fail.
    fd_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        error_ = path_ + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

bool FolderLock::tryLock()
{
    heldElsewhere_ = false;
    if (locked_)
        return true;
    if (!open())
        return false;
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        locked_ = true;
        return true;
    }
    heldElsewhere_ = errno == EWOULDBLOCK;
    error_ = path_ + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool FolderLock::lock(const std::function<bool()>& keepWaiting)
{
    while (!tryLock()) {
        if (!heldElsewhere_ || (keepWaiting && !keepWaiting()))
            return false;
        ::usleep(100 * 1000);
    }
    return true;
}

void FolderLock::unlock()
{
    if (!locked_)
        return;
    ::flock(fd_, LOCK_UN);
    locked_ = false;
}

}  // namespace corvane
