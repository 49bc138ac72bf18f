/*
 * Finds a shipped file by trying the installed share folder first, then, where
 * CORVANE_SOURCE_SHARE is defined, the source tree.
 */
#include "app/ui/SharedFiles.h"

#include "app/AppPaths.h"

#include <QDir>
#include <QFileInfo>

namespace corvane::ui {

QString SharedFilePath(const QString& relative)
{
    // The literal starts with "../", so ProgramFolder() has to end in a slash.
    const QString installed =
        QDir::cleanPath(ProgramFolder() + QStringLiteral("../share/corvane-prime/") + relative);
    if (QFileInfo::exists(installed))
        return installed;
#ifdef CORVANE_SOURCE_SHARE
    const QString source = QDir::cleanPath(QStringLiteral(CORVANE_SOURCE_SHARE "/corvane-prime/") + relative);
    if (QFileInfo::exists(source))
        return source;
#endif
    return {};
}

}  // namespace corvane::ui
