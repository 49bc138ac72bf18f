#pragma once
// Writing a file whole or not at all: a temporary file beside it, flushed, then renamed
// into place. A failure leaves an existing file of that name as it was.

#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

#include <optional>

namespace corvane {

// False with the reason (without the file name) when the file could not be written.
// permissions: given to a file that did not exist before.
bool writeWholeFile(const QString& path, QByteArrayView bytes, QString* reason,
                    std::optional<QFileDevice::Permissions> permissions = std::nullopt);

}  // namespace corvane
