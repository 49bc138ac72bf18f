#pragma once
// The fonts of the race card and the bet-type panels: 12-pixel Japanese fonts, a
// fixed-pitch one for the cells and the panel texts, a proportional one for the header
// row. The families are the first of a short list that is installed; when none is,
// the system's fixed or general font takes their place at the same pixel size, so a
// missing font never stops the window.

#include <QFont>
#include <QStringList>

namespace corvane::ui {

inline constexpr int kCardFontPixelSize = 12;

// Families tried in order.
QStringList fixedPitchCardFamilies();    // "IPAGothic", "Noto Sans Mono CJK JP"
QStringList proportionalCardFamilies();  // "IPAPGothic", "Noto Sans CJK JP"

// The first installed family of the list; empty when none is installed.
QString firstInstalledFamily(const QStringList& families);

QFont cardBodyFont();    // fixed pitch, 12 px
QFont cardHeaderFont();  // proportional, 12 px

}  // namespace corvane::ui
