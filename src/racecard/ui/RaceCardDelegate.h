#pragma once
// Paints a race card cell: its background, its text in the cell's colour and weight,
// the training picture beside the text of "調", the development bar of "展開予想" and
// the black line on the right edge of a run cell after a long rest. The cell comes from
// the card of the view's RaceCardModel; its texts are drawn from a CellTextCache, since a
// card repaints (a race shown, a header click, the pointer over it) far more often than
// its texts change.

#include "racecard/ui/CellTextCache.h"

#include <QStyledItemDelegate>

namespace corvane::ui {

// The training pictures, one per evaluation code 1 … 5 (picture = code − 1):
// 0 "↑" an arrow up, 1 "→" an arrow to the right, 2 "↓" an arrow down, 3 "良" an
// arrow rising to the right, 4 "降" an arrow falling to the right.
inline constexpr int kTrainingPictureCount = 5;
inline constexpr int kTrainingPictureWidth = 7;
inline constexpr int kTrainingPictureHeight = 9;
QColor trainingPictureColour(int picture);
// Draws a picture into a box of kTrainingPictureWidth × kTrainingPictureHeight pixels
// at topLeft; nothing for a picture outside 0 … 4.
void drawTrainingPicture(QPainter& painter, const QPoint& topLeft, int picture);

class RaceCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where a cell's training picture is drawn: left of the text, the two centred
    // together in the cell. textWidth is the text's advance.
    static QRect trainingPictureRect(const QRect& cell, int textWidth);
    // The coloured part of a development bar of value 0 … 100 in a cell: white up to
    // the value, the group colour after it.
    static QRect developmentBarRect(const QRect& cell, int value);

private:
    void drawClipped(QPainter& painter, const QRect& cell, const QRect& textRect, Qt::Alignment alignment,
                     const QString& text, const QFont& font, bool bold) const;

    mutable CellTextCache texts_;
};

}  // namespace corvane::ui
