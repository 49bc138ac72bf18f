#include "base/WholeFile.h"

#include <QFileInfo>
#include <QSaveFile>

namespace corvane {

bool writeWholeFile(const QString& path, QByteArrayView bytes, QString* reason,
                    std::optional<QFileDevice::Permissions> permissions)
{
    const bool isNew = !QFileInfo::exists(path);
    QSaveFile file(path);
    const auto failed = [&] {
        if (reason)
            *reason = file.errorString();
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    if (isNew && permissions)
        file.setPermissions(*permissions);
    if (file.write(bytes.data(), bytes.size()) != bytes.size())
        return failed();
    // QSaveFile::commit() does not report a failure of the last buffered write: flush
    // first, so a full disk never passes for a written file.
    if (!file.flush())
        return failed();
    if (!file.commit()) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    return true;
}

}  // namespace corvane
