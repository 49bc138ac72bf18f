/*
 * Formats the record of one purchase and appends it to the log through POSIX file calls.
 * chargeLogLine builds the text; appendChargeLog tests the file mode, opens the log, adds the line
 * end and reports success only once the line has been synced to the disk.
 */
#include "download/ChargeLog.h"

#include "base/SjisCodec.h"
#include "base/WholeFile.h"
#include "download/Catalogue.h"

#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace corvane {

QString chargeLogLine(const QDateTime& when, const QString& fileName, const QString& priceWithYen,
                      const QString& userId, const QString& provider)
{
    const QString gap = QStringLiteral("    ");
    const QString at = provider == kProviderBiglobe ? QStringLiteral("@BIGLOBE") : QStringLiteral("@nifty");
    return when.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")) + gap + fileName + gap + priceWithYen + gap + userId
           + at;
}

ChargeLogResult appendChargeLog(const QString& dataFolder, const QDateTime& when, const QString& fileName,
                                const QString& priceWithYen, const QString& userId, const QString& provider,
                                QString* reason)
{
    const QByteArray path = QFile::encodeName(dataFolder + QLatin1String(kChargeLogName));
    // Read-only by its mode, also for a user (root) whom the system would let write it.
    struct stat st {};
    // A missing log makes stat fail, which skips this test and lets open create the file. Mode
    // 0444 has no write bit and ends here, while 0644 goes on.
    if (::stat(path.constData(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return ChargeLogResult::ReadOnly;
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        // errno is copied at once, because building the message may change it.
        const int error = errno;
        if (reason)
            *reason = systemErrorText(error);
        return error == EACCES || error == EROFS ? ChargeLogResult::ReadOnly : ChargeLogResult::Failed;
    }
    const QByteArray line = sjis::encodeKnown(chargeLogLine(when, fileName, priceWithYen, userId, provider))
                            + QByteArray("\r\n");
    qsizetype done = 0;
    // write may take only part of the line, so the next turn goes on from done; a call interrupted
    // by a signal is repeated.
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.constData() + done, static_cast<size_t>(line.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (reason)
                *reason = systemErrorText(errno);
            ::close(fd);
            return ChargeLogResult::Failed;
        }
        done += n;
    }
    // Written means that the data reached the disk, not just the system's cache.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced ? ChargeLogResult::Written : ChargeLogResult::Failed;
}

}  // namespace corvane
