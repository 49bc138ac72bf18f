#pragma once
// The pictures of the horse detail window, drawn by the program itself: the eleven coat
// pictures (a horse's head in the coat's colours) and the arrow beside today's
// distance row.

#include <QPixmap>
#include <QSize>

namespace corvane::ui::detailpictures {

inline constexpr QSize kCoatPictureSize{48, 48};
inline constexpr int kCoatPictureCount = 11;

// Picture n (1 "栗毛" … 11 "白毛"); picture 3 for a number outside 1 … 11.
QPixmap coatPicture(int n);
QPixmap distanceArrow();

}  // namespace corvane::ui::detailpictures
