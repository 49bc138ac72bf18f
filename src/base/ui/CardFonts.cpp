#include "base/ui/CardFonts.h"

#include <QFontDatabase>

namespace corvane::ui {
namespace {

// The installed families of the list first, in list order, so that a glyph missing in
// the first is looked for in the next; the fallback font when none is installed.
QFont cardFont(const QStringList& wanted, QFontDatabase::SystemFont fallback, bool fixedPitch)
{
    QStringList installed;
    for (const QString& family : wanted) {
        if (QFontDatabase::hasFamily(family))
            installed << family;
    }
    QFont font = installed.isEmpty() ? QFontDatabase::systemFont(fallback) : QFont(installed.first());
    if (installed.size() > 1)
        font.setFamilies(installed);
    font.setStyleHint(fixedPitch ? QFont::Monospace : QFont::SansSerif);
    font.setFixedPitch(fixedPitch);
    font.setPixelSize(kCardFontPixelSize);
    font.setBold(false);
    return font;
}

}  // namespace

QStringList fixedPitchCardFamilies()
{
    return {QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP")};
}

QStringList proportionalCardFamilies()
{
    return {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")};
}

QString firstInstalledFamily(const QStringList& families)
{
    for (const QString& family : families) {
        if (QFontDatabase::hasFamily(family))
            return family;
    }
    return {};
}

QFont cardBodyFont()
{
    return cardFont(fixedPitchCardFamilies(), QFontDatabase::FixedFont, true);
}

QFont cardHeaderFont()
{
    return cardFont(proportionalCardFamilies(), QFontDatabase::GeneralFont, false);
}

}  // namespace corvane::ui
