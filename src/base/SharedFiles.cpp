#include "base/SharedFiles.h"

#include "base/AppPaths.h"

#include <QDir>
#include <QFileInfo>

namespace corvane {

QString sharedFilePath(const QString& relative, const QString& programFolder)
{
    const QString folder = withTrailingSlash(programFolder.isEmpty() ? corvane::programFolder() : programFolder);
    const QString installed = QDir::cleanPath(folder + QStringLiteral("../share/corvane-prime/") + relative);
    if (QFileInfo::exists(installed))
        return installed;
#ifdef CORVANE_SOURCE_SHARE
    const QString source = QDir::cleanPath(QStringLiteral(CORVANE_SOURCE_SHARE "/corvane-prime/") + relative);
    if (QFileInfo::exists(source))
        return source;
#endif
    return installed;
}

}  // namespace corvane
