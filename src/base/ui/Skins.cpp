/*
 * Maps a skin number to its caption, file stem and style sheet, each by way of validSkin, so that
 * 7 or -1 gives the standard skin's values.
 */
#include "base/ui/Skins.h"

#include "base/SharedFiles.h"

#include <QFile>
#include <QFileInfo>

namespace corvane::ui {

int validSkin(int skin)
{
    return skin == kGoldSkin ? kGoldSkin : kStandardSkin;
}

QString skinMenuCaption(int skin)
{
    return validSkin(skin) == kGoldSkin ? QStringLiteral("&Gold") : QString::fromUtf8("標準(&S)");
}

QString skinFileStem(int skin)
{
    return validSkin(skin) == kGoldSkin ? QStringLiteral("gold") : QStringLiteral("standard");
}

QString skinStyleSheet(int skin)
{
    const QString path = sharedFilePath(QStringLiteral("skins/") + skinFileStem(skin) + QStringLiteral(".qss"));
    if (!QFileInfo::exists(path))
        return {};
    QFile file(path);
    // A file that exists but cannot be opened gives the same empty text as a missing one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace corvane::ui
