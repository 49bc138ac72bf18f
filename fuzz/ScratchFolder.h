#pragma once
// A temporary folder that lives as long as the fuzzing process: the targets write
// each input into it as the file the program would read, so that the readers run on
// real files. Made once and reused by every input; removed when the process ends.

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace corvane::fuzz {

class ScratchFolder {
public:
    ScratchFolder() : dir_(QDir::tempPath() + QStringLiteral("/corvane-fuzz-XXXXXX"))
    {
        if (!dir_.isValid()) {
            std::fprintf(stderr, "fuzz: cannot make a temporary folder\n");
            std::abort();
        }
    }

    // The folder with its trailing '/'.
    QString path() const { return dir_.path() + u'/'; }
    QString filePath(const QString& name) const { return path() + name; }

    // Replaces the file name (relative to the folder) by bytes; aborts when it cannot,
    // since every later run would read something else than its input.
    QString write(const QString& name, QByteArrayView bytes) const
    {
        const QString target = filePath(name);
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(bytes.data(), bytes.size()) != bytes.size()) {
            std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(target));
            std::abort();
        }
        return target;
    }

    void remove(const QString& name) const { QFile::remove(filePath(name)); }

    // An empty subfolder name (made, or emptied when it is there), with its trailing '/'.
    QString emptySubfolder(const QString& name) const
    {
        QDir sub(filePath(name));
        if (sub.exists())
            sub.removeRecursively();
        if (!QDir().mkpath(sub.path())) {
            std::fprintf(stderr, "fuzz: cannot make %s\n", qPrintable(sub.path()));
            std::abort();
        }
        return sub.path() + u'/';
    }

private:
    QTemporaryDir dir_;
};

}  // namespace corvane::fuzz
