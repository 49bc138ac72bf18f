/*
 * Paints fixed-layout pictures with QPainter into pixmaps made by blank() and hands them back by
 * value, keeping no cache. The toolbar and badge functions check a flat list index, split it into
 * picture and variant, and pass these to unchecked helpers in the anonymous namespace; the larger
 * pictures are drawn directly in their public functions. Coordinates are logical units, so the
 * numbers stay the same at any screen scale. Where a skin is taken, 1 selects the gold colours and
 * any other value the default ones. Later drawing covers earlier drawing, so the order of steps
 * matters.
 */
#include "app/ui/Pictures.h"

#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>

namespace corvane::ui::pictures {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A w × h picture (in the windows' pixels) with as many device pixels as the sharpest
// screen shows: at a scale of 2 (QT_SCALE_FACTOR=2, a high-resolution screen) it holds
// 2w × 2h pixels and the painter draws every figure and text at that resolution, so
// the picture is sharp instead of a blown-up small one. Its size for layouts is
// deviceIndependentSize().
QPixmap blank(int w, int h, const QColor& fill = Qt::transparent)
{
    // Without an application object the ratio falls back to 1. QSize rounds the product, so a 22 ×
    // 18 picture at 1.25 gets 28 × 23 pixels.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(w, h) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's pixels are undefined until filled, so this is needed even for a transparent
    // picture.
    pixmap.fill(fill);
    return pixmap;
}

// The size is set in pixels, not points, so text keeps its proportion to the fixed boxes it is
// drawn in, whatever the screen's DPI.
QFont pictureFont(int pixelSize, bool bold = false, bool italic = false,
                  const QString& family = QStringLiteral("DejaVu Sans"))
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont japaneseFont(int pixelSize, bool bold = false)
{
    QFont font = pictureFont(pixelSize, bold, false, QStringLiteral("Noto Sans CJK JP"));
    // The list replaces the single family set above; the second name is tried when the first is
    // not installed.
    font.setFamilies({QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAPGothic")});
    return font;
}

// --- toolbar glyphs, drawn into a 32 × 32 square --------------------------------------

void drawFolder(QPainter& p, const QColor& c)
{
    // The tab goes first: it reaches down to y = 13, and the body starting at y = 10 covers its
    // lower edge.
    p.setPen(QPen(c.darker(150), 1.2));
    p.setBrush(c.darker(115));
    p.drawRoundedRect(QRectF(3, 7, 12, 6), 1.5, 1.5);
    QLinearGradient g(0, 10, 0, 28);
    g.setColorAt(0, c.lighter(130));
    g.setColorAt(1, c);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(3, 10, 26, 17), 2, 2);
    // an arrow going into the folder
    QPainterPath arrow;
    arrow.moveTo(14, 12);
    arrow.lineTo(18, 12);
    arrow.lineTo(18, 18);
    arrow.lineTo(22, 18);
    arrow.lineTo(16, 25);
    arrow.lineTo(10, 18);
    arrow.lineTo(14, 18);
    arrow.closeSubpath();
    p.setPen(QPen(c.darker(170), 1));
    p.setBrush(Qt::white);
    p.drawPath(arrow);
}

void drawHorseshoe(QPainter& p, const QColor& c)
{
    // The shoe is only a stroke 6 units wide. drawArc counts sixteenths of a degree anticlockwise
    // from three o'clock, so the arc runs from -50° to 230° and leaves an 80° gap centred on 270°,
    // the bottom.
    QPen pen(c, 6, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // open at the bottom
    p.drawArc(QRectF(6, 4, 20, 22), -50 * 16, 280 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int i = 0; i < 6; ++i) {
        // The nail holes sit at -35°, 15° … 215° on the arc's own centre line: centre (16, 15),
        // radii 10 and 11. The sine is subtracted because y grows downwards; the first hole lands
        // near (24.2, 21.3) and the last mirrors it near (7.8, 21.3).
        const double a = (-35 + i * 50) * kPi / 180.0;
        p.drawEllipse(QPointF(16 + 10 * std::cos(a), 15 - 11 * std::sin(a)), 1.1, 1.1);
    }
}

void drawChart(QPainter& p, const QColor& c)
{
    p.setPen(QPen(c.darker(160), 1.5));
    p.drawLine(QPointF(4, 4), QPointF(4, 28));
    p.drawLine(QPointF(4, 28), QPointF(29, 28));
    const std::array<int, 4> heights{9, 15, 12, 20};
    for (int i = 0; i < 4; ++i) {
        // The gradient starts at the bar's own top, so a short bar shows the full colour range
        // too. The last bar, 20 high, spans y = 8 to 28 and ends at x = 27.5, just inside the
        // axis.
        QLinearGradient g(0, 28 - heights[i], 0, 28);
        g.setColorAt(0, c.lighter(140));
        g.setColorAt(1, c);
        p.setPen(QPen(c.darker(150), 1));
        p.setBrush(g);
        p.drawRect(QRectF(7 + i * 5.5, 28 - heights[i], 4, heights[i]));
    }
    // The trend line comes after the bars so that it lies over them.
    p.setPen(QPen(QColor(220, 40, 40), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF line[] = {{8, 17}, {14, 11}, {19, 14}, {26, 5}};
    p.drawPolyline(line, 4);
}

void drawTicket(QPainter& p, const QColor& c)
{
    QPainterPath ticket;
    ticket.addRoundedRect(QRectF(3, 8, 26, 16), 2, 2);
    QPainterPath notches;
    // The circles are centred on the left and right edges, so subtracting them bites a half circle
    // out of each side.
    notches.addEllipse(QPointF(3, 16), 3, 3);
    notches.addEllipse(QPointF(29, 16), 3, 3);
    ticket = ticket.subtracted(notches);
    QLinearGradient g(0, 8, 0, 24);
    g.setColorAt(0, c.lighter(130));
    g.setColorAt(1, c);
    p.setPen(QPen(c.darker(150), 1));
    p.setBrush(g);
    p.drawPath(ticket);
    // The dashed line at x = 21 is also the right edge of the box in which the sign is centred.
    p.setPen(QPen(Qt::white, 1, Qt::DashLine));
    p.drawLine(QPointF(21, 9), QPointF(21, 23));
    p.setPen(Qt::white);
    p.setFont(pictureFont(9, true));
    p.drawText(QRectF(5, 8, 16, 16), Qt::AlignCenter, QStringLiteral("¥"));
}

void drawGear(QPainter& p, const QColor& c)
{
    QPainterPath gear;
    const QPointF centre(16, 16);
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        // The outline takes 16 steps of 22.5°, alternating between tooth (radius 13) and gap
        // (radius 10). Each step covers 18° around its middle: step 0 runs from -9° to 9° and step
        // 1 from 13.5° to 31.5°, and the 4.5° between them becomes the sloping flank.
        const double a0 = (i * 180.0 / teeth - 9) * kPi / 180.0;
        const double a1 = (i * 180.0 / teeth + 9) * kPi / 180.0;
        const double r = (i % 2 == 0) ? 13.0 : 10.0;
        const QPointF p0 = centre + QPointF(r * std::cos(a0), r * std::sin(a0));
        const QPointF p1 = centre + QPointF(r * std::cos(a1), r * std::sin(a1));
        // The first point must be a moveTo, or the outline would start with a line from (0, 0).
        if (i == 0)
            gear.moveTo(p0);
        else
            gear.lineTo(p0);
        gear.lineTo(p1);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(centre, 4.5, 4.5);
    // Subtracting the hole, rather than painting over it, lets the background or the highlight
    // glow show through.
    gear = gear.subtracted(hole);
    QRadialGradient g(centre, 14);
    g.setColorAt(0, c.lighter(140));
    g.setColorAt(1, c);
    p.setPen(QPen(c.darker(160), 1));
    p.setBrush(g);
    p.drawPath(gear);
}

void drawHelp(QPainter& p, const QColor& c)
{
    // The gradient's centre lies up and left of the disc's centre (16, 16), which makes the disc
    // look lit from that side.
    QRadialGradient g(QPointF(13, 11), 16);
    g.setColorAt(0, c.lighter(150));
    g.setColorAt(1, c);
    p.setPen(QPen(c.darker(150), 1));
    p.setBrush(g);
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.setPen(Qt::white);
    p.setFont(pictureFont(19, true));
    p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("?"));
}

using Glyph = void (*)(QPainter&, const QColor&);
// Indexed by button number, in step with kGlyphColours. A new button needs an entry in both: a
// shorter list still compiles, but leaves a null function pointer that toolbarIcon() would call.
const std::array<Glyph, kToolbarButtonCount> kGlyphs{drawFolder, drawHorseshoe, drawChart,
                                                     drawTicket, drawGear, drawHelp};
// Base colours only; the glyph functions derive their outlines and gradients from them with
// darker() and lighter().
const std::array<QColor, kToolbarButtonCount> kGlyphColours{
    QColor(214, 160, 40), QColor(120, 120, 132), QColor(50, 110, 190),
    QColor(200, 70, 60),  QColor(96, 110, 128),  QColor(40, 120, 200)};

QPixmap toolbarIcon(int button, bool highlighted)
{
    // button must be 0 … 5, which toolbarImage() ensures. The glyphs use fixed 32 × 32
    // coordinates, so changing kToolbarIconSize alone would crop or pad them, not scale them.
    QPixmap pixmap = blank(kToolbarIconSize, kToolbarIconSize);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QColor colour = kGlyphColours[static_cast<std::size_t>(button)];
    // The glow is painted before the glyph so that it stays behind it, and fades to full
    // transparency at the rim so that no edge shows.
    if (highlighted) {
        QRadialGradient glow(QPointF(16, 16), 16);
        glow.setColorAt(0, QColor(255, 250, 200, 230));
        glow.setColorAt(0.7, QColor(255, 230, 120, 110));
        glow.setColorAt(1, QColor(255, 230, 120, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(QRectF(0, 0, 32, 32));
        colour = colour.lighter(135);
    }
    // The glyph inherits antialiasing from this painter but must set its own pen and brush, since
    // the glow leaves others behind.
    kGlyphs[static_cast<std::size_t>(button)](p, colour);
    return pixmap;
}

// A three-sliders picture for the customisation button.
QPixmap customIcon(bool highlighted)
{
    QPixmap pixmap = blank(kToolbarIconSize, kToolbarIconSize);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = highlighted ? QColor(90, 170, 90) : QColor(60, 130, 60);
    for (int i = 0; i < 3; ++i) {
        // The tracks stand at x = 8, 16 and 24, and the knobs step down with them to y = 8, 14 and
        // 20. Both pens are set again in each round because track and knob use different ones.
        const double x = 8 + i * 8;
        p.setPen(QPen(c.darker(140), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x, 5), QPointF(x, 27));
        p.setPen(QPen(c.darker(160), 1));
        p.setBrush(c.lighter(130));
        p.drawRoundedRect(QRectF(x - 3.5, 8 + i * 6, 7, 5), 1.5, 1.5);
    }
    return pixmap;
}

// --- confidence badges ---------------------------------------------------------------------

QPixmap confidenceBadge(int skin, int level)
{
    // level indexes four-entry tables without a check, so it must be 0 … 3; confidenceImage()
    // guarantees this.
    const int s = kConfidenceImageSize;
    QPixmap pixmap = blank(s, s);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Inset by one unit because the rim's pen is 2 wide and centred on the outline: the stroke
    // then just reaches the picture's edge without being clipped.
    const QRectF box(1, 1, s - 2, s - 2);
    const bool gold = skin == 1;

    QLinearGradient face(0, 0, 0, s);
    if (gold) {
        face.setColorAt(0, QColor(70, 52, 16));
        face.setColorAt(1, QColor(24, 16, 4));
    } else {
        face.setColorAt(0, QColor(252, 252, 252));
        face.setColorAt(1, QColor(196, 199, 205));
    }
    QLinearGradient rim(0, 0, s, s);
    if (gold) {
        rim.setColorAt(0, QColor(255, 226, 130));
        rim.setColorAt(0.5, QColor(190, 140, 40));
        rim.setColorAt(1, QColor(255, 214, 100));
    } else {
        rim.setColorAt(0, QColor(150, 154, 162));
        rim.setColorAt(1, QColor(96, 100, 110));
    }
    p.setPen(QPen(QBrush(rim), 2));
    p.setBrush(face);
    p.drawRoundedRect(box, 7, 7);

    p.setFont(japaneseFont(9, true));
    p.setPen(gold ? QColor(240, 210, 120) : QColor(70, 74, 84));
    p.drawText(QRectF(0, 3, s, 11), Qt::AlignCenter, QString::fromUtf8("勝負度"));

    // Indexed by level, as are the two colour tables below; the orders must agree.
    static const char* const letters[] = {"-", "A", "B", "C"};
    QColor letterColour;
    if (gold) {
        const QColor goldLetters[] = {QColor(120, 100, 60), QColor(255, 222, 96), QColor(236, 196, 110),
                                      QColor(200, 176, 130)};
        letterColour = goldLetters[level];
    } else {
        const QColor letters0[] = {QColor(150, 150, 150), QColor(206, 26, 26), QColor(30, 80, 190),
                                   QColor(30, 130, 60)};
        letterColour = letters0[level];
    }
    // The dash of level 0 is set smaller than the letters and gets no shadow.
    p.setFont(pictureFont(level == 0 ? 20 : 27, true));
    const QRectF letterBox(0, 13, s, s - 14);
    // The shadow is the same letter moved by (1, 1) and must be drawn first, so that the real
    // letter covers all but its edge. It is dark on the gold skin and light on the other.
    if (level > 0) {
        p.setPen(gold ? QColor(0, 0, 0, 160) : QColor(255, 255, 255, 200));
        p.drawText(letterBox.translated(1, 1), Qt::AlignCenter, QString::fromLatin1(letters[level]));
    }
    p.setPen(letterColour);
    p.drawText(letterBox, Qt::AlignCenter, QString::fromLatin1(letters[level]));
    return pixmap;
}

// --- a horse's head in profile, for the title picture and the splash -----------------------

QPainterPath horseHead(const QRectF& r)
{
    // Drawn in a 100 × 100 box, then scaled into r.
    QPainterPath path;
    // The outline runs from the top down the left side, so the head faces left, then along a flat
    // lower edge at y = 98 and back up the right.
    path.moveTo(62, 4);
    path.cubicTo(58, 10, 56, 14, 55, 18);
    path.cubicTo(40, 22, 22, 38, 10, 62);
    path.cubicTo(6, 70, 10, 78, 18, 76);
    path.cubicTo(26, 74, 34, 66, 44, 62);
    path.cubicTo(48, 70, 46, 84, 38, 98);
    path.lineTo(92, 98);
    path.cubicTo(96, 70, 92, 40, 76, 22);
    path.cubicTo(74, 14, 70, 8, 62, 4);
    path.closeSubpath();
    QTransform t;
    // QTransform applies the later call first, so points are scaled and then moved. For r = (132,
    // 6, 40 × 44) the start (62, 4) becomes (156.8, 7.76); with the calls swapped the offset would
    // be scaled as well. Width and height scale separately, so r decides the proportions.
    t.translate(r.left(), r.top());
    t.scale(r.width() / 100.0, r.height() / 100.0);
    return t.map(path);
}

}  // namespace

// Index 8 gives button 2, highlighted. An index outside the list gives a null pixmap, and the
// check also keeps a negative remainder away from the glyph tables.
QPixmap toolbarImage(int index)
{
    if (index < 0 || index >= kToolbarImageCount)
        return {};
    return toolbarIcon(index % kToolbarButtonCount, index >= kToolbarButtonCount);
}

// Any index other than 1 gives the normal picture; there is no null result here.
QPixmap customButtonImage(int index)
{
    return customIcon(index == 1);
}

// Undoes confidenceImageIndex(): 6 splits into skin 1 and level 2, a gold "B". An index outside
// the list gives a null pixmap.
QPixmap confidenceImage(int index)
{
    if (index < 0 || index >= kConfidenceImageCount)
        return {};
    return confidenceBadge(index / 4, index % 4);
}

QPixmap titlePicture(int skin)
{
    const int w = 176, h = 52;
    QPixmap pixmap = blank(w, h);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const bool gold = skin == 1;
    QLinearGradient bg(0, 0, 0, h);
    if (gold) {
        bg.setColorAt(0, QColor(40, 30, 10));
        bg.setColorAt(1, QColor(10, 6, 0));
    } else {
        bg.setColorAt(0, QColor(44, 74, 128));
        bg.setColorAt(1, QColor(16, 32, 70));
    }
    p.setPen(gold ? QPen(QColor(200, 160, 60), 1.5) : QPen(QColor(150, 170, 210), 1.5));
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 6, 6);

    // The head is translucent and has no outline, so it reads as a watermark. It comes before the
    // text, whose boxes reach x = 150 and 152 and so overlap its left part.
    p.setPen(Qt::NoPen);
    p.setBrush(gold ? QColor(210, 170, 70, 120) : QColor(255, 255, 255, 60));
    p.drawPath(horseHead(QRectF(132, 6, 40, 44)));

    // The gradient is laid out in picture coordinates, not relative to the text, so it has to move
    // along with the title's box.
    QLinearGradient text(0, 8, 0, 34);
    if (gold) {
        text.setColorAt(0, QColor(255, 236, 160));
        text.setColorAt(1, QColor(200, 150, 40));
    } else {
        text.setColorAt(0, QColor(255, 255, 255));
        text.setColorAt(1, QColor(190, 205, 230));
    }
    p.setFont(pictureFont(22, true, true, QStringLiteral("DejaVu Serif")));
    p.setPen(QPen(QBrush(text), 1));
    p.drawText(QRectF(10, 3, 140, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Corvane"));
    p.setFont(pictureFont(11, true));
    p.setPen(gold ? QColor(236, 200, 100) : QColor(255, 208, 80));
    p.drawText(QRectF(12, 30, 140, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("PRIME  QV指数"));
    return pixmap;
}

QPixmap logoPicture(int skin)
{
    const int w = 112, h = 40;
    QPixmap pixmap = blank(w, h);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const bool gold = skin == 1;
    QRadialGradient emblem(QPointF(18, 16), 20);
    if (gold) {
        emblem.setColorAt(0, QColor(255, 230, 140));
        emblem.setColorAt(1, QColor(170, 120, 30));
    } else {
        emblem.setColorAt(0, QColor(120, 170, 240));
        emblem.setColorAt(1, QColor(30, 70, 150));
    }
    p.setPen(QPen(gold ? QColor(120, 84, 20) : QColor(20, 50, 110), 1));
    p.setBrush(emblem);
    p.drawEllipse(QRectF(3, 3, 34, 34));
    p.setPen(gold ? QColor(60, 40, 0) : Qt::white);
    p.setFont(pictureFont(20, true, true, QStringLiteral("DejaVu Serif")));
    p.drawText(QRectF(3, 3, 34, 34), Qt::AlignCenter, QStringLiteral("C"));
    // This pen serves both lines of text; only the font changes between them.
    p.setPen(gold ? QColor(230, 196, 100) : QColor(40, 60, 100));
    p.setFont(pictureFont(12, true));
    p.drawText(QRectF(41, 4, 70, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Corvane"));
    p.setFont(japaneseFont(10));
    p.drawText(QRectF(41, 20, 70, 16), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("サポート"));
    return pixmap;
}

QPixmap commentPicture()
{
    const int s = 18;
    QPixmap pixmap = blank(s, s);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(1, 1, 16, 11), 3, 3);
    QPainterPath tail;
    // The tail starts one unit above the bubble's lower edge at y = 12. That overlap lets united()
    // merge the two into one outline with no line between them.
    tail.moveTo(4, 11);
    tail.lineTo(4, 16);
    tail.lineTo(9, 11);
    tail.closeSubpath();
    bubble = bubble.united(tail);
    p.setPen(QPen(QColor(170, 120, 20), 1));
    p.setBrush(QColor(255, 236, 150));
    p.drawPath(bubble);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(170, 120, 20));
    // The dots at x = 5, 9 and 13 are centred in the bubble, whose middle is (9, 6.5).
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(5 + i * 4, 6.5), 1.1, 1.1);
    return pixmap;
}

QPixmap raceStepPicture(bool next, int skin)
{
    const int w = 22, h = 18;
    QPixmap pixmap = blank(w, h);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const bool gold = skin == 1;
    QPainterPath arrow;
    // The two triangles mirror each other in the 22-unit width (x becomes 22 - x, so 4 and 18
    // swap), which keeps the buttons aligned as a pair.
    if (next) {
        arrow.moveTo(4, 2);
        arrow.lineTo(18, 9);
        arrow.lineTo(4, 16);
    } else {
        arrow.moveTo(18, 2);
        arrow.lineTo(4, 9);
        arrow.lineTo(18, 16);
    }
    arrow.closeSubpath();
    QLinearGradient g(0, 2, 0, 16);
    if (gold) {
        g.setColorAt(0, QColor(255, 230, 140));
        g.setColorAt(1, QColor(170, 120, 30));
    } else {
        g.setColorAt(0, QColor(120, 170, 240));
        g.setColorAt(1, QColor(30, 70, 150));
    }
    p.setPen(QPen(gold ? QColor(110, 76, 10) : QColor(20, 40, 100), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(g);
    p.drawPath(arrow);
    return pixmap;
}

QPixmap splashPicture()
{
    const int w = 380, h = 210;
    QPixmap pixmap = blank(w, h, QColor(16, 32, 70));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient bg(0, 0, 0, h);
    bg.setColorAt(0, QColor(52, 86, 146));
    bg.setColorAt(1, QColor(12, 24, 56));
    p.fillRect(QRect(0, 0, w, h), bg);
    // the track: two bands across the foot of the picture
    p.setPen(Qt::NoPen);
    // The green band fills y = 176 to 210, and the white line sits on top of it from 174 to 176.
    // The head's lower edge ends near y = 171, just clear of both.
    p.setBrush(QColor(40, 120, 60, 170));
    p.drawRect(QRectF(0, h - 34, w, 34));
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawRect(QRectF(0, h - 36, w, 2));
    p.setBrush(QColor(255, 255, 255, 50));
    p.drawPath(horseHead(QRectF(250, 34, 120, 140)));

    // Text comes last because the title's box, x = 22 to 362, runs across the head that begins at
    // x = 250.
    p.setPen(QColor(255, 255, 255));
    p.setFont(pictureFont(38, true, true, QStringLiteral("DejaVu Serif")));
    p.drawText(QRectF(22, 34, 340, 52), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Corvane"));
    p.setPen(QColor(255, 208, 80));
    p.setFont(pictureFont(20, true));
    p.drawText(QRectF(26, 84, 340, 28), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("PRIME"));
    p.setPen(QColor(220, 228, 245));
    p.setFont(japaneseFont(12));
    p.drawText(QRectF(26, 114, 340, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8("QV指数による競馬予想"));
    return pixmap;
}

}  // namespace corvane::ui::pictures
