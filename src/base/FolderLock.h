#pragma once
// An advisory lock between processes on one file (flock(2)): held while a process
// changes files that another one must not change at the same time. The lock goes with
// the process, so a killed program never leaves it taken.

#include <QString>

#include <functional>

namespace corvane {

class FolderLock {
public:
    // lockFilePath: the file to lock; made (empty, owner-only) when missing.
    explicit FolderLock(QString lockFilePath);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock when it is free; false when another process holds it or the file
    // cannot be opened (errorString() tells which).
    bool tryLock();
    // Takes the lock, waiting while another process holds it: keepWaiting is called
    // about ten times a second and ends the wait by returning false. False when the
    // wait ended or the file cannot be opened.
    bool lock(const std::function<bool()>& keepWaiting);
    void unlock();
    bool isLocked() const { return locked_; }
    // True after a tryLock() that found the lock held by another process.
    bool heldElsewhere() const { return heldElsewhere_; }
    QString errorString() const { return error_; }
    const QString& path() const { return path_; }

private:
    bool open();

    QString path_;
    int fd_ = -1;
    bool locked_ = false;
    bool heldElsewhere_ = false;
    QString error_;
};

}  // namespace corvane
