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
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);  // the font with the cell's weight, the text, the alignment
    const QRect cell = option.rect;

    painter->save();
    painter->setClipRect(cell);
    const QVariant background = index.data(Qt::BackgroundRole);
    painter->fillRect(cell, background.isValid() ? qvariant_cast<QBrush>(background) : QBrush(Qt::white));

    // "展開予想": the bar from its value to the right edge.
    const QVariant bar = index.data(RaceCardModel::DevelopmentBarRole);
    if (bar.isValid() && cell.width() > 0)
        painter->fillRect(developmentBarRect(cell, bar.toInt()),
                          qvariant_cast<QColor>(index.data(RaceCardModel::DevelopmentBarColourRole)));

    const QString text = opt.text;
    const QVariant foreground = index.data(Qt::ForegroundRole);
    painter->setFont(opt.font);
    painter->setPen(foreground.isValid() ? qvariant_cast<QBrush>(foreground).color() : QColor(Qt::black));
    const int picture = index.data(RaceCardModel::TrainingPictureRole).toInt();
    if (picture >= 0 && picture < kTrainingPictureCount && index.column() == CardColumn::Training) {
        const int textWidth = text.isEmpty() ? 0 : QFontMetrics(opt.font).horizontalAdvance(text);
        const QRect box = trainingPictureRect(cell, textWidth);
        drawTrainingPicture(*painter, box.topLeft(), picture);
        if (!text.isEmpty()) {
            const QRect textRect(box.right() + 1 + kPictureSpacing, cell.top(), textWidth + 1, cell.height());
            painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
        }
    } else if (!text.isEmpty()) {
        const Qt::Alignment alignment = opt.displayAlignment;
        QRect textRect = cell;
        if (alignment & Qt::AlignLeft)
            textRect.adjust(kTextMargin, 0, 0, 0);
        else if (alignment & Qt::AlignRight)
            textRect.adjust(0, 0, -kTextMargin, 0);
        painter->drawText(textRect, static_cast<int>(alignment), text);
    }

    if (index.data(RaceCardModel::RightBorderRole).toBool()) {
        painter->setPen(QPen(Qt::black, 0));
        painter->drawLine(cell.topRight(), cell.bottomRight());
    }
    painter->restore();
}

}  // namespace corvane::ui
