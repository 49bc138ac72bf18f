#include "base/SharedFiles.h"

#include "base/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace corvane {

QString buildTreeShareFolder(const QString& programFolder)
{
    const QString folder = withTrailingSlash(programFolder.isEmpty() ? corvane::programFolder() : programFolder);
    QFile marker(folder + QLatin1String(kBuildTreeMarker));
    if (!marker.open(QIODevice::ReadOnly))
        return {};
    // One line: the absolute path of the source tree's share folder.
    const QString share = QString::fromUtf8(marker.readLine(4096)).trimmed();
    if (share.isEmpty() || !QDir::isAbsolutePath(share))
        return {};
    return QDir::cleanPath(share);
}

QString sharedFilePath(const QString& relative, const QString& programFolder)
{
    const QString folder = withTrailingSlash(programFolder.isEmpty() ? corvane::programFolder() : programFolder);
    const QString installed = QDir::cleanPath(folder + QStringLiteral("../share/corvane-prime/") + relative);
    if (QFileInfo::exists(installed))
        return installed;
    // The source tree's files serve a program of the build tree: its tests also give
    // folders of their own as programFolder, so the running program decides.
    const QString sourceShare = buildTreeShareFolder();
    if (!sourceShare.isEmpty()) {
        const QString source = QDir::cleanPath(sourceShare + QStringLiteral("/corvane-prime/") + relative);
        if (QFileInfo::exists(source))
            return source;
    }
    return installed;
}

}  // namespace corvane
