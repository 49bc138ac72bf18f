/*
 * Paints small pixmaps in memory with QPainter: a horse's head coloured from a fixed table of
 * coats, and a red arrow. For the head, the coat's number picks a row of colours, then the
 * outline, mane, optional sprinkle, eye and nostril are laid on in that order, each over what is
 * already there. Both pictures start from a transparent pixmap, so only the shapes cover the
 * window behind them. The path coordinates are plain pixels and have to stay within the pixmap's
 * size. The constant colour table is the only state shared between calls.
 */
#include "racecard/ui/HorseDetailPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace corvane::ui::detailpictures {
namespace {

// The colours of a coat: body, mane and the roan's sprinkle (transparent for none).
struct Coat {
    QColor body;
    QColor mane;
    QColor sprinkle;
};

const std::array<Coat, kCoatPictureCount>& coats()
{
    // The row's position is the picture number less one, so rows must not be reordered. Picture 8
    // repeats the body and mane of picture 1, and picture 9 those of picture 3, with a sprinkle
    // added.
    static const std::array<Coat, kCoatPictureCount> table = {{
        {QColor(178, 94, 40), QColor(214, 140, 70), Qt::transparent},        // 栗毛
        {QColor(120, 58, 30), QColor(160, 100, 60), Qt::transparent},        // 栃栗毛
        {QColor(140, 80, 40), QColor(30, 20, 15), Qt::transparent},          // 鹿毛
        {QColor(90, 50, 30), QColor(20, 14, 10), Qt::transparent},           // 黒鹿毛
        {QColor(55, 40, 35), QColor(12, 10, 10), Qt::transparent},           // 青鹿毛
        {QColor(28, 28, 34), QColor(8, 8, 10), Qt::transparent},             // 青毛
        {QColor(170, 170, 175), QColor(120, 120, 125), Qt::transparent},     // 芦毛
        {QColor(178, 94, 40), QColor(214, 140, 70), QColor(240, 235, 230)},  // 栗粕毛
        {QColor(140, 80, 40), QColor(30, 20, 15), QColor(240, 235, 230)},    // 鹿粕毛
        {QColor(40, 36, 40), QColor(10, 10, 12), QColor(225, 225, 230)},     // 青粕毛
        {QColor(246, 244, 240), QColor(225, 222, 215), Qt::transparent},     // 白毛
    }};
    return table;
}

QPainterPath headPath()
{
    // A head in profile facing left: ears, forehead, muzzle, jaw and neck.
    QPainterPath p;
    p.moveTo(30, 4);
    p.lineTo(33, 11);
    p.cubicTo(28, 12, 20, 16, 14, 24);
    p.cubicTo(10, 29, 6, 33, 6, 37);
    p.cubicTo(6, 41, 10, 43, 14, 41);
    p.cubicTo(18, 39, 22, 36, 27, 35);
    p.cubicTo(30, 38, 32, 42, 33, 46);
    p.lineTo(46, 46);
    p.cubicTo(44, 34, 42, 22, 36, 12);
    p.lineTo(37, 3);
    p.lineTo(34, 9);
    p.closeSubpath();
    return p;
}

QPainterPath manePath()
{
    // The strip starts next to the crest of headPath and ends at its lower right corner (46, 46),
    // so a change to the neck there has to be made here too.
    QPainterPath p;
    p.moveTo(36, 11);
    p.cubicTo(41, 18, 44, 30, 46, 46);
    p.lineTo(42, 46);
    p.cubicTo(41, 32, 38, 20, 33, 12);
    p.closeSubpath();
    return p;
}

}  // namespace

QPixmap coatPicture(int n)
{
    // Keeps the index below within 0 … 10: picture 11 reads row 10, while 0 or 12 becomes picture
    // 3 and reads row 2.
    if (n < 1 || n > kCoatPictureCount)
        n = 3;
    const Coat& coat = coats()[static_cast<std::size_t>(n - 1)];
    QPixmap pixmap(kCoatPictureSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 48, 48);
    shade.setColorAt(0, coat.body.lighter(125));
    shade.setColorAt(1, coat.body.darker(115));
    p.setPen(QPen(coat.body.darker(170), 1));
    p.setBrush(shade);
    const QPainterPath head = headPath();
    p.drawPath(head);
    p.setPen(Qt::NoPen);
    p.setBrush(coat.mane);
    p.drawPath(manePath());
    // Qt::transparent has alpha 0, which is how a coat without a sprinkle is told apart.
    if (coat.sprinkle.alpha() > 0) {
        // Roan: white hairs sprinkled over the body.
        p.setClipPath(head);
        // The clip keeps the dots off the transparent background. Every second row is shifted by
        // half the spacing: y = 6 starts at x = 6, y = 10 at x = 4.
        p.setBrush(coat.sprinkle);
        for (int y = 6; y < 48; y += 4)
            for (int x = 4 + (y / 4) % 2 * 2; x < 48; x += 4)
                p.drawEllipse(QPointF(x, y), 0.9, 0.9);
        p.setClipping(false);
    }
    // The eye and the nostril.
    p.setBrush(coat.body.lightness() > 160 ? QColor(60, 50, 45) : QColor(245, 240, 230));
    p.drawEllipse(QPointF(24, 20), 1.8, 1.8);
    p.setBrush(coat.body.darker(200));
    p.drawEllipse(QPointF(9, 36), 1.2, 1.2);
    return pixmap;
}

QPixmap distanceArrow()
{
    // The arrow spans x 1 … 13 and y 1 … 11, which leaves room at the edges for the outline.
    QPixmap pixmap(14, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;  // pointing right, at the row's label
    arrow.moveTo(1, 4);
    arrow.lineTo(7, 4);
    arrow.lineTo(7, 1);
    arrow.lineTo(13, 6);
    arrow.lineTo(7, 11);
    arrow.lineTo(7, 8);
    arrow.lineTo(1, 8);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(160, 0, 0), 1));
    p.setBrush(QColor(230, 30, 30));
    p.drawPath(arrow);
    return pixmap;
}

}  // namespace corvane::ui::detailpictures
