#pragma once
// The texts of the race card's cells, laid out once and drawn from their layouts.
//
// Laying a text out (finding the font's glyphs for its characters and placing them) is
// most of what drawing it with QPainter::drawText costs, and a card repeats most of its
// texts from row to row and from race to race: brackets, horse numbers, weights, marks,
// run indices, jockeys. A text is laid out the first time it is drawn in a font (the
// card's font, plain or bold, on the paint device's resolution) and drawn from that
// layout afterwards, at the very place drawText(rect, alignment, text) puts it: the line
// centred on the rectangle's height, left, right or centred in its width, clipped to the
// rectangle when it does not fit.
//
// Texts of blanks alone leave no ink and are not drawn; texts of more than one line,
// with tabs or with blanks at either end are left to drawText itself (a card has none).
// The cache forgets everything when the font or the resolution changes, and starts
// again when it holds more texts than a day of cards.

#include <QFont>
#include <QString>
#include <QTextLayout>

#include <array>
#include <memory>
#include <unordered_map>

class QPainter;
class QPaintDevice;
class QRect;

namespace corvane::ui {

class CellTextCache {
public:
    // Draws text in rect with the alignment (horizontal and vertical flags) in the
    // cache's font for base, bold or not, with the painter's pen.
    void draw(QPainter& painter, const QRect& rect, Qt::Alignment alignment, const QString& text, const QFont& base,
              bool bold);
    // The text's advance in the font, as QFontMetrics(font).horizontalAdvance gives it.
    int advance(const QPainter& painter, const QString& text, const QFont& base, bool bold);

    int size() const { return static_cast<int>(texts_[0].size() + texts_[1].size()); }

    // More texts than this and the cache starts again (a day of 36 races of 18 runners
    // has fewer distinct cell texts).
    static constexpr int kLimit = 4096;

private:
    struct Text {
        QTextLayout layout;
        qreal width = 0;          // the line's natural width
        qreal height = 0;         // ascent and descent
        qreal advance = 0;        // the line's horizontal advance
        int metricsAdvance = -1;  // QFontMetrics' advance, when asked for
    };

    // Follows the card's font and the resolution of the device painted on (the one the
    // layouts are made for while it paints): a change empties the cache.
    void follow(const QFont& base, const QPaintDevice* device);
    Text& text(const QString& text, bool bold);

    QFont base_;
    int dpi_ = 0;
    const QPaintDevice* device_ = nullptr;
    std::array<QFont, 2> fonts_;  // plain, bold
    std::array<std::unordered_map<QString, std::unique_ptr<Text>>, 2> texts_;
};

}  // namespace corvane::ui
