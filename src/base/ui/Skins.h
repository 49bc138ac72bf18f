#pragma once
// The two skins of the windows: 0 the standard skin "標準(&S)", 1 the gold skin
// "&Gold" (setting skin). Each is a Qt style sheet shipped as
// share/corvane-prime/skins/standard.qss and gold.qss and applied to the whole
// application, so dialogs and the progress window wear it too.

#include <QString>

namespace corvane::ui {

inline constexpr int kStandardSkin = 0;
inline constexpr int kGoldSkin = 1;
inline constexpr int kSkinCount = 2;

// A stored skin number outside 0 … 1 counts as the standard skin.
int validSkin(int skin);
// "標準(&S)", "&Gold".
QString skinMenuCaption(int skin);
// "standard", "gold": the style sheet's file name without ".qss".
QString skinFileStem(int skin);
// The skin's style sheet; empty when its file is missing (the platform's look).
QString skinStyleSheet(int skin);

}  // namespace corvane::ui
