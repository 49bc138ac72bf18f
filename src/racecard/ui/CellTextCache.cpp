#include "racecard/ui/CellTextCache.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QRect>
#include <QTextLine>

#include <algorithm>

namespace corvane::ui {
namespace {

// drawText lays a line out as wide as this when the text is not wrapped.
constexpr qreal kUnwrappedLineWidth = 0x01000000;

// Texts drawText lays out otherwise than one plain line: several lines, tab stops, and
// blanks at either end (kept or not by its flags).
bool drawnAsItIs(const QString& text)
{
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return true;
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return true;
    }
    return false;
}

}  // namespace

void CellTextCache::follow(const QFont& base, const QPaintDevice* device)
{
    const bool sameFont = base.isCopyOf(base_) || base == base_;
    if (sameFont && device == device_ && (!device || device->logicalDpiY() == dpi_))
        return;
    const int dpi = device ? device->logicalDpiY() : 0;
    if (!sameFont || dpi != dpi_) {
        base_ = base;
        fonts_[0] = base;
        fonts_[0].setBold(false);
        fonts_[1] = base;
        fonts_[1].setBold(true);
        texts_[0].clear();
        texts_[1].clear();
    }
    device_ = device;
    dpi_ = dpi;
}

CellTextCache::Text& CellTextCache::text(const QString& s, bool bold)
{
    auto& texts = texts_[bold ? 1 : 0];
    if (const auto found = texts.find(s); found != texts.end())
        return *found->second;
    if (size() >= kLimit) {
        texts_[0].clear();
        texts_[1].clear();
    }
    // Laid out as drawText does: one line, as wide as an unwrapped one, at the origin.
    auto t = std::make_unique<Text>();
    t->layout.setText(s);
    t->layout.setFont(device_ ? QFont(fonts_[bold ? 1 : 0], device_) : fonts_[bold ? 1 : 0]);
    t->layout.setCacheEnabled(true);
    QTextOption option;
    option.setAlignment(Qt::AlignLeft);
    option.setTextDirection(Qt::LeftToRight);
    t->layout.setTextOption(option);
    t->layout.beginLayout();
    QTextLine line = t->layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(kUnwrappedLineWidth);
        line.setPosition(QPointF(0, 0));
    }
    t->layout.endLayout();
    if (line.isValid()) {
        t->width = line.naturalTextWidth();
        t->height = line.ascent() + line.descent();
        t->advance = line.horizontalAdvance();
    }
    Text& made = *t;
    texts.emplace(s, std::move(t));
    return made;
}

void CellTextCache::draw(QPainter& painter, const QRect& rect, Qt::Alignment alignment, const QString& s,
                         const QFont& base, bool bold)
{
    // Blanks leave no ink (the marks' columns hold a full-width blank for no mark).
    if (std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.isSpace(); }))
        return;
    follow(base, painter.device());
    if (drawnAsItIs(s) || painter.layoutDirection() != Qt::LeftToRight) {
        painter.setFont(fonts_[bold ? 1 : 0]);
        painter.drawText(rect, static_cast<int>(alignment), s);
        return;
    }
    const Text& t = text(s, bold);
    if (t.layout.lineCount() != 1)
        return;
    // The line's place in the rectangle, as drawText computes it.
    const QRectF r(rect);
    qreal top = 0;
    if (alignment & Qt::AlignBottom)
        top = r.height() - t.height;
    else if (alignment & Qt::AlignVCenter)
        top = (r.height() - t.height) / 2;
    qreal boundsLeft = 0;
    qreal lineLeft = 0;
    if (alignment & Qt::AlignRight) {
        boundsLeft = r.width() - t.width;
        lineLeft = r.width() - t.advance;
    } else if (alignment & Qt::AlignHCenter) {
        boundsLeft = (r.width() - t.width) / 2;
        lineLeft = (r.width() - t.advance) / 2;
    }
    const bool clip = !r.contains(QRectF(r.x() + boundsLeft, r.y() + top, t.width, t.height));
    if (clip) {
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
    }
    t.layout.lineAt(0).draw(&painter, QPointF(r.x() + lineLeft, r.y() + top));
    if (clip)
        painter.restore();
}

int CellTextCache::advance(const QPainter& painter, const QString& s, const QFont& base, bool bold)
{
    follow(base, painter.device());
    if (s.isEmpty())
        return 0;
    Text& t = text(s, bold);
    if (t.metricsAdvance < 0)
        t.metricsAdvance = QFontMetrics(fonts_[bold ? 1 : 0]).horizontalAdvance(s);
    return t.metricsAdvance;
}

}  // namespace corvane::ui
