#pragma once
// The pictures of the main window, drawn by the program itself: the toolbar images
// (six buttons, each a normal and a highlighted image), the customisation button's
// pair, the confidence badges (four per skin: none, A, B, C), the title picture, the
// logo, the short comment's picture, the previous/next race buttons of each skin and
// the version window's picture.

#include <QPixmap>

namespace corvane::ui::pictures {

// The toolbar image list: 0 … 5 normal, 6 … 11 highlighted, in button order
// (data, race selection, all indices, IPAT, tools, help).
inline constexpr int kToolbarButtonCount = 6;
inline constexpr int kToolbarImageCount = 2 * kToolbarButtonCount;
inline constexpr int kToolbarIconSize = 32;
QPixmap toolbarImage(int index);
// The second image list: 0 normal, 1 highlighted (the customisation button).
QPixmap customButtonImage(int index);

// The confidence picture list: index 4 × skin + level (level 0 none, 1 "A", 2 "B", 3 "C").
inline constexpr int kConfidenceImageCount = 8;
inline constexpr int kConfidenceImageSize = 48;
QPixmap confidenceImage(int index);
inline int confidenceImageIndex(int skin, int level) { return 4 * skin + level; }

QPixmap titlePicture(int skin);             // Image1, top left
QPixmap logoPicture(int skin);              // imgLogo0, top right
QPixmap commentPicture();                   // beside the short comment
QPixmap raceStepPicture(bool next, int skin);  // 前のレース / 次のレース
QPixmap splashPicture();                    // the version window

}  // namespace corvane::ui::pictures
