#include "racecard/ui/RaceCardDelegate.h"

#include "racecard/RaceCard.h"
#include "racecard/ui/RaceCardModel.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>

namespace corvane::ui {
namespace {

constexpr int kTextMargin = 2;     // between the text and a left or right cell edge
constexpr int kPictureSpacing = 1;  // between a training picture and its text

Qt::Alignment cellAlignment(const RaceCardCell& cell)
{
    switch (cell.alignment) {
    case CellAlignment::Centre: return Qt::AlignHCenter | Qt::AlignVCenter;
    case CellAlignment::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case CellAlignment::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

QColor trainingPictureColour(int picture)
{
    switch (picture) {
    case 0: return QColor(220, 0, 0);     // ↑
    case 1: return QColor(0, 128, 0);     // →
    case 2: return QColor(0, 0, 220);     // ↓
    case 3: return QColor(230, 110, 0);   // 良
    case 4: return QColor(110, 110, 110);  // 降
    default: return QColor();
    }
}

void drawTrainingPicture(QPainter& painter, const QPoint& topLeft, int picture)
{
    if (picture < 0 || picture >= kTrainingPictureCount)
        return;
    painter.save();
    painter.translate(topLeft);
    const QColor colour = trainingPictureColour(picture);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // Box 7 × 9: x 0 … 6, y 0 … 8.
    switch (picture) {
    case 0:  // up: head over a shaft
        painter.drawPolygon(QPolygon({QPoint(3, 0), QPoint(6, 3), QPoint(0, 3)}));
        painter.drawRect(2, 4, 3, 5);
        break;
    case 1:  // right: shaft and head
        painter.drawRect(0, 3, 4, 3);
        painter.drawPolygon(QPolygon({QPoint(3, 0), QPoint(6, 4), QPoint(3, 8)}));
        break;
    case 2:  // down: shaft over a head
        painter.drawRect(2, 0, 3, 5);
        painter.drawPolygon(QPolygon({QPoint(0, 5), QPoint(6, 5), QPoint(3, 8)}));
        break;
    case 3:    // rising to the right
    case 4: {  // falling to the right
        const bool rising = picture == 3;
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPen shaft(colour, 2.0, Qt::SolidLine, Qt::FlatCap);
        painter.setPen(shaft);
        painter.drawLine(rising ? QPointF(0.5, 8.0) : QPointF(0.5, 1.0), rising ? QPointF(4.5, 3.5) : QPointF(4.5, 5.5));
        painter.setPen(Qt::NoPen);
        const QPolygonF head = rising ? QPolygonF({QPointF(7, 0.5), QPointF(7, 5.5), QPointF(2, 0.5)})
                                      : QPolygonF({QPointF(7, 8.5), QPointF(7, 3.5), QPointF(2, 8.5)});
        painter.drawPolygon(head);
        break;
    }
    default: break;
    }
    painter.restore();
}

QRect RaceCardDelegate::trainingPictureRect(const QRect& cell, int textWidth)
{
    const int total = kTrainingPictureWidth + (textWidth > 0 ? kPictureSpacing + textWidth : 0);
    const int left = cell.left() + std::max(0, (cell.width() - total) / 2);
    const int top = cell.top() + (cell.height() - kTrainingPictureHeight) / 2;
    return QRect(left, top, kTrainingPictureWidth, kTrainingPictureHeight);
}

QRect RaceCardDelegate::developmentBarRect(const QRect& cell, int value)
{
    const int v = std::clamp(value, 0, 100);
    const int start = cell.left() + (cell.width() * v + 50) / 100;
    return QRect(QPoint(start, cell.top()), cell.bottomRight());
}

void RaceCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The cell is read from the card itself: the roles' variants, brushes and fonts would
    // be made and thrown away again for every cell of every paint.
    const auto* model = qobject_cast<const RaceCardModel*>(index.model());
    if (!model || index.row() < 0 || index.row() >= model->rowCount() || index.column() < 0
        || index.column() >= kRaceCardColumnCount) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const RaceCardRow& row = model->card().rowAt(index.row());
    const int column = index.column();
    const RaceCardCell& c = row.cells[static_cast<std::size_t>(column)];
    const QRect cell = option.rect;
    const QPen pen = painter->pen();

    painter->fillRect(cell, toQColor(c.screen.background));

    // "展開予想": the bar from its value to the right edge.
    if (column == CardColumn::Development && row.bar.shown && cell.width() > 0)
        painter->fillRect(developmentBarRect(cell, row.bar.value), toQColor(row.bar.colour));

    const QString& text = c.text;
    const bool bold = c.screen.bold;
    if (!text.isEmpty() || c.picture >= 0)
        painter->setPen(toQColor(c.screen.text));
    if (c.picture >= 0 && c.picture < kTrainingPictureCount && column == CardColumn::Training) {
        const int textWidth = texts_.advance(*painter, text, option.font, bold);
        const QRect box = trainingPictureRect(cell, textWidth);
        const bool clip = !cell.contains(box);
        if (clip) {
            painter->save();
            painter->setClipRect(cell);
        }
        drawTrainingPicture(*painter, box.topLeft(), c.picture);
        if (clip)
            painter->restore();
        if (!text.isEmpty()) {
            const QRect textRect(box.right() + 1 + kPictureSpacing, cell.top(), textWidth + 1, cell.height());
            drawClipped(*painter, cell, textRect, Qt::AlignLeft | Qt::AlignVCenter, text, option.font, bold);
        }
    } else if (!text.isEmpty()) {
        const Qt::Alignment alignment = cellAlignment(c);
        QRect textRect = cell;
        if (alignment & Qt::AlignLeft)
            textRect.adjust(kTextMargin, 0, 0, 0);
        else if (alignment & Qt::AlignRight)
            textRect.adjust(0, 0, -kTextMargin, 0);
        drawClipped(*painter, cell, textRect, alignment, text, option.font, bold);
    }

    if (c.rightBorder) {
        painter->setPen(QPen(Qt::black, 0));
        painter->drawLine(cell.topRight(), cell.bottomRight());
    }
    painter->setPen(pen);
}

void RaceCardDelegate::drawClipped(QPainter& painter, const QRect& cell, const QRect& textRect, Qt::Alignment alignment,
                                   const QString& text, const QFont& font, bool bold) const
{
    // The text stays inside its cell: a text wider than the cell is cut at its edges.
    // The text rectangle lies inside the cell but for the training text, which is as
    // wide as its advance, so only a rectangle reaching out of the cell needs the clip.
    const bool clip = !cell.contains(textRect);
    if (clip) {
        painter.save();
        painter.setClipRect(cell);
    }
    texts_.draw(painter, textRect, alignment, text, font, bold);
    if (clip)
        painter.restore();
}

}  // namespace corvane::ui
