#include "base/ui/Skins.h"

#include "base/SharedFiles.h"

#include <QFile>
#include <QFileInfo>

namespace corvane::ui {

int ValidSkin(int skin)
{
    return skin == kGoldSkin ? kGoldSkin : kStandardSkin;
}

QString SkinMenuCaption(int skin)
{
    return ValidSkin(skin) == kGoldSkin ? QStringLiteral("&Gold") : QString::fromUtf8("標準(&S)");
}

QString SkinFileStem(int skin)
{
    return ValidSkin(skin) == kGoldSkin ? QStringLiteral("gold") : QStringLiteral("standard");
}

QString SkinStyleSheet(int skin)
{
    const QString path = SharedFilePath(QStringLiteral("skins/") + SkinFileStem(skin) + QStringLiteral(".qss"));
    if (!QFileInfo::exists(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace corvane::ui
