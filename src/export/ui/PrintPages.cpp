/*
 * Paints a race card or a run of race texts onto a paged device, and can make that device a PDF
 * built in memory and then saved. Layout is reckoned in card pixels, and PageWriter scales the
 * painter so that these units suit the device. paintPages runs the same layout function twice,
 * first to count and then to paint, so page breaks must not depend on the paint flag. A card job
 * is made from the current evaluation, while a text job keeps one block per race so that breaks
 * can fall between races.
 */
#include "export/ui/PrintPages.h"

#include "base/WholeFile.h"
#include "base/ui/CardFonts.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <functional>

namespace corvane::print {
namespace {

constexpr double kScreenDpi = 96.0;
constexpr double kMinimumScale = 0.75;  // of the card's size on a 96-dpi screen
constexpr double kMaximumScale = 2.0;
constexpr int kCellPadding = 2;       // card pixels between a cell's edge and its text
constexpr int kTitleLineHeight = 16;  // card pixels per title or text line
constexpr int kTitleGap = 8;          // between the title and the grid
constexpr int kFooterHeight = 18;     // the page number's band at the bottom
constexpr int kPdfResolution = 300;

const QColor kHeaderBackground(240, 240, 240);
const QColor kGridLine(160, 160, 160);

QColor qcolor(const RgbColour& c)
{
    return QColor(c.red, c.green, c.blue);
}

Qt::Alignment qalignment(CellAlignment a)
{
    switch (a) {
    case CellAlignment::Left: return Qt::AlignLeft | Qt::AlignVCenter;
    case CellAlignment::Centre: return Qt::AlignHCenter | Qt::AlignVCenter;
    case CellAlignment::Right: return Qt::AlignRight | Qt::AlignVCenter;
    }
    // Reached only by a value outside the enumerators; such text falls back to the left.
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QStringList linesOf(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = t.split(u'\n');
    // Trailing empty lines go and inner ones stay: "A\r\n\r\nB\r\n" gives "A", "" and "B".
    // Otherwise the closing CR LF would count as a further line in heights and page breaks.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A page of the device in card pixels: the painter scaled so that one unit is one card
// pixel at the chosen scale, the drawable size in those units.
struct PageFrame {
    double scale = 1.0;  // device pixels per card pixel
    double width = 0;    // card pixels
    double height = 0;   // card pixels, without the page number's band
};

// Device pixels per card pixel: as wide as fits, smaller when the content then fits on
// one page in height, not below the minimum.
double chooseScale(const QRectF& paintRect, double resolution, double contentWidth, double contentHeight)
{
    // At 300 dpi the limits are 300 / 96 * 0.75 = 2.34 and 300 / 96 * 2 = 6.25. A paint area of
    // 2100 by 3000 with content of 700 by 582 gives 3 by width and 3000 / (582 + 18) = 5 by
    // height, so 3 is taken. The lower bound of 1 on the content keeps an empty width from
    // dividing by zero.
    const double minimum = resolution / kScreenDpi * kMinimumScale;
    const double byWidth = paintRect.width() / std::max(1.0, contentWidth);
    const double byHeight = paintRect.height() / std::max(1.0, contentHeight + kFooterHeight);
    const double maximum = resolution / kScreenDpi * kMaximumScale;
    return std::clamp(std::min(byWidth, byHeight), minimum, maximum);
}

// Walks the pages of one printout: starts the painter, scales every page and numbers
// each page as it is left (the page count comes from a dry run of the same layout).
class PageWriter {
public:
    PageWriter(QPagedPaintDevice& device, double contentWidth, double contentHeight) : device_(device)
    {
        // Page layout and resolution are read once, here, so they must be set on the device before
        // the writer is built.
        const QPageLayout layout = device.pageLayout();
        paintRect_ = layout.paintRectPixels(device.logicalDpiX());
        frame_.scale = chooseScale(paintRect_, device.logicalDpiX(), contentWidth, contentHeight);
        frame_.width = paintRect_.width() / frame_.scale;
        // The number's band is taken off here, so the layouts can fill the whole frame height
        // without running into it.
        frame_.height = paintRect_.height() / frame_.scale - kFooterHeight;
    }

    const PageFrame& frame() const { return frame_; }

    bool begin()
    {
        // Has to succeed before anything is painted; on failure paintPages gives up and returns 0.
        if (!painter_.begin(&device_))
            return false;
        preparePage();
        pages_ = 1;
        return true;
    }
    QPainter& painter() { return painter_; }
    // Must be set before the first page is left, as the total is printed on each page.
    void setPageCount(int count) { pageCount_ = count; }
    // The page painted so far gets its number, and the next one starts.
    void newPage()
    {
        // The number is drawn while the old page is still the device's current one; after the
        // device's newPage it would land on the next page.
        numberPage();
        device_.newPage();
        preparePage();
        ++pages_;
    }
    int pages() const { return pages_; }
    void end()
    {
        // newPage numbers only pages that are followed by another, so the last page gets its
        // number here.
        numberPage();
        painter_.end();
    }

private:
    void numberPage()
    {
        // Saving and restoring protects the layout's font and pen: layOutText sets them once and
        // goes on painting with them after a page change.
        painter_.save();
        painter_.setFont(ui::cardBodyFont());
        painter_.setPen(Qt::black);
        painter_.drawText(QRectF(0, frame_.height, frame_.width, kFooterHeight), Qt::AlignRight | Qt::AlignBottom,
                          QStringLiteral("%1 / %2").arg(pages_).arg(std::max(pages_, pageCount_)));
        painter_.restore();
    }
    void preparePage()
    {
        // scale multiplies into the current transform, so without the reset the factor would build
        // up from page to page.
        painter_.resetTransform();
        painter_.scale(frame_.scale, frame_.scale);
    }

    QPagedPaintDevice& device_;
    QPainter painter_;
    QRectF paintRect_;
    PageFrame frame_;
    int pages_ = 0;
    int pageCount_ = 0;
};

// --- race card -----------------------------------------------------------------------

int printedWidth(const CardPrint& job)
{
    // A column of width 0 adds nothing here and is skipped when painting, so the sum matches the x
    // that a row reaches.
    int w = 0;
    for (int c = job.printout.firstColumn; c <= job.printout.lastColumn; ++c)
        w += job.widths[static_cast<std::size_t>(c)];
    return w;
}

void paintCell(QPainter& p, const QRectF& rect, const QString& text, Qt::Alignment alignment, const QColor& background,
               const QColor& foreground, bool bold, bool rightBorder, const QFont& font)
{
    // Background, grid line, black border and text are laid over each other in this order. The
    // grid pen of width 0 is one device pixel at any scale, while the border pen of width 1 grows
    // with the card.
    p.fillRect(rect, background);
    p.setPen(QPen(kGridLine, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect);
    if (rightBorder) {
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(QPointF(rect.right(), rect.top()), QPointF(rect.right(), rect.bottom()));
    }
    QFont f = font;
    f.setBold(bold);
    p.setFont(f);
    p.setPen(foreground);
    p.save();
    // Long text is cut at the cell's edge; the restore lifts the clip before the next cell is
    // drawn.
    p.setClipRect(rect);
    p.drawText(rect.adjusted(kCellPadding, 0, -kCellPadding, 0), alignment, text);
    p.restore();
}

void paintHeaderRow(QPainter& p, const CardPrint& job, double top)
{
    const QFont font = ui::cardHeaderFont();
    double x = 0;
    for (int c = job.printout.firstColumn; c <= job.printout.lastColumn; ++c) {
        const int w = job.widths[static_cast<std::size_t>(c)];
        // A skipped column does not advance x. paintRunnerRow follows the same rule with the same
        // widths, which keeps the headers above their cells.
        if (w <= 0)
            continue;
        paintCell(p, QRectF(x, top, w, kCardHeaderRowHeight), job.card.headers()[static_cast<std::size_t>(c)],
                  qalignment(kHeaderAlignment), kHeaderBackground, Qt::black, false, false, font);
        x += w;
    }
}

void paintRunnerRow(QPainter& p, const CardPrint& job, const RaceCardRow& row, double top)
{
    const QFont font = ui::cardBodyFont();
    double x = 0;
    for (int c = job.printout.firstColumn; c <= job.printout.lastColumn; ++c) {
        const int w = job.widths[static_cast<std::size_t>(c)];
        if (w <= 0)
            continue;
        // Colours and boldness come from the cell's print look, alignment and right border from
        // the cell itself.
        const RaceCardCell& cell = row.cells[static_cast<std::size_t>(c)];
        paintCell(p, QRectF(x, top, w, kCardRowHeight), cell.text, qalignment(cell.alignment),
                  qcolor(cell.print.background), qcolor(cell.print.text), cell.print.bold, cell.rightBorder, font);
        x += w;
    }
}

// The race card's pages; with paint false only counts them.
int layOutCard(PageWriter& pages, const CardPrint& job, bool paint)
{
    // y runs down the page and grows in both modes; only the drawing hangs on paint. A height
    // added under paint alone would make the counted total differ from the pages painted.
    QPainter& p = pages.painter();
    const PageFrame& frame = pages.frame();
    const QStringList title = linesOf(job.printout.title);
    double y = 0;
    if (paint)
        p.setFont(ui::cardBodyFont());
    for (const QString& line : title) {
        if (paint) {
            p.setPen(Qt::black);
            p.drawText(QRectF(0, y, frame.width, kTitleLineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        }
        y += kTitleLineHeight;
    }
    y += kTitleGap;

    int pageCount = 1;
    // The count goes up in both modes, but the device gets a new page only when painting. The
    // title is laid out before any break, so it is not repeated on later pages.
    const auto startPage = [&] {
        if (paint)
            pages.newPage();
        ++pageCount;
        y = 0;
    };
    // The header row and at least one runner together.
    if (y + kCardHeaderRowHeight + kCardRowHeight > frame.height && y > 0)
        startPage();
    if (paint)
        paintHeaderRow(p, job, y);
    y += kCardHeaderRowHeight;
    const int runners = job.card.rowCount();
    for (int i = 0; i < runners; ++i) {
        // A row that ends exactly at the frame height still fits. After a break the header is
        // repeated and the row is placed without a second test, so the new page holds at least one
        // runner.
        if (y + kCardRowHeight > frame.height) {
            startPage();
            if (paint)
                paintHeaderRow(p, job, y);
            y += kCardHeaderRowHeight;
        }
        if (paint)
            paintRunnerRow(p, job, job.card.rowAt(i), y);
        y += kCardRowHeight;
    }
    return pageCount;
}

double cardContentHeight(const CardPrint& job)
{
    // The height of the card as one unbroken page with a single header row; chooseScale adds the
    // footer band itself.
    return linesOf(job.printout.title).size() * kTitleLineHeight + kTitleGap + kCardHeaderRowHeight
           + job.card.rowCount() * kCardRowHeight;
}

// --- bulk texts ------------------------------------------------------------------------

// Card pixels of a line of the fixed-pitch font: 6 per Shift_JIS byte (half the 12-pixel
// height; a full-width character is two bytes).
int textLineWidth(const QString& line)
{
    int bytes = 0;
    // The conditional applies to the whole || expression. ASCII and the half-width katakana count
    // 1, the rest 2: "東京11" is 6 bytes, which makes 36 card pixels at a font size of 12.
    for (const QChar ch : line)
        bytes += ch.unicode() < 0x80 || (ch.unicode() >= 0xFF61 && ch.unicode() <= 0xFF9F) ? 1 : 2;
    return bytes * ui::kCardFontPixelSize / 2;
}

int layOutText(PageWriter& pages, const TextPrint& job, bool paint)
{
    QPainter& p = pages.painter();
    const PageFrame& frame = pages.frame();
    // Whole lines only: a frame height of 1000 gives 1000 / 16 = 62. The minimum of 1 gives even a
    // very low frame room for a line.
    const int linesPerPage = std::max(1, static_cast<int>(frame.height / kTitleLineHeight));
    if (paint) {
        p.setFont(ui::cardBodyFont());
        p.setPen(Qt::black);
    }
    int pageCount = 1;
    int line = 0;  // on the page
    for (const QString& block : job.blocks) {
        const QStringList lines = linesOf(block);
        // A race that does not fit into the rest of the page moves to a new one as a whole: with
        // 62 lines to a page and 41 used, a block of 30 would need 71. A block longer than a page
        // starts at the top and is broken by the loop below; the test for line > 0 keeps a fresh
        // page from being left empty.
        if (line > 0 && line + lines.size() > linesPerPage) {
            if (paint)
                pages.newPage();
            ++pageCount;
            line = 0;
        }
        for (const QString& text : lines) {
            if (line >= linesPerPage) {
                if (paint)
                    pages.newPage();
                ++pageCount;
                line = 0;
            }
            if (paint)
                p.drawText(QRectF(0, line * kTitleLineHeight, frame.width, kTitleLineHeight),
                           Qt::AlignLeft | Qt::AlignVCenter, text);
            ++line;
        }
        // Only counted, not drawn, so after the last race it starts no page of its own.
        ++line;  // the empty line after a race
    }
    return pageCount;
}

double textContentWidth(const TextPrint& job)
{
    int widest = 0;
    for (const QString& block : job.blocks)
        for (const QString& line : linesOf(block))
            widest = std::max(widest, textLineWidth(line));
    return widest;
}

// Lays the pages out twice: once to count them, once to paint them with their numbers.
int paintPages(QPagedPaintDevice& device, double contentWidth, double contentHeight,
               const std::function<int(PageWriter&, bool paint)>& layOut)
{
    PageWriter pages(device, contentWidth, contentHeight);
    if (!pages.begin())
        return 0;
    // The dry run draws nothing and leaves the writer's own page count at 1, so the painting run
    // starts on the page that begin prepared.
    pages.setPageCount(layOut(pages, false));
    layOut(pages, true);
    pages.end();
    return pages.pages();
}

ExportOutcome writePdf(const QString& path, const std::function<int(QPagedPaintDevice&)>& paint)
{
    // The document is built in memory, so a failure while painting leaves the file at path
    // untouched. The inner block ends the writer before the buffer is read.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Portrait);
        writer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
        writer.setCreator(QStringLiteral("Corvane Prime"));
        writer.setTitle(QString::fromLatin1(kPrintJobName));
        if (paint(writer) == 0)
            return ExportOutcome::failed(path + QStringLiteral(": the pages could not be painted"));
    }
    QString reason;
    if (!writeWholeFile(path, buffer.data(), &reason))
        return ExportOutcome::failed(path + QStringLiteral(": ") + reason);
    return ExportOutcome::wrote(path);
}

}  // namespace

std::optional<CardPrint> currentCardPrint(const RaceSource& source, const RaceCard* shownCard,
                                          const PrintedWidths& widths)
{
    // Prints only an evaluation that already exists; nothing is evaluated here, unlike in the text
    // export.
    const RaceEvaluation* ev = source.currentEvaluation();
    if (!ev || !source.store().isRaceIndexValid(source.currentRace()))
        return std::nullopt;
    CardPrint job;
    // The window's card keeps its row order in print, but counts only when it is of the evaluated
    // race and has rows. The job holds its own copy.
    job.card = shownCard && shownCard->raceIndex() == ev->raceIndex && !shownCard->isEmpty() ? *shownCard
                                                                                             : cardOf(source, *ev);
    // Made from job.card rather than shownCard, so the printed row range fits the card that is
    // painted.
    job.printout = printoutOf(source.store(), *ev, job.card, source.openPanels());
    job.widths = widths;
    return job;
}

std::optional<TextPrint> bulkTextPrint(RaceSource& source)
{
    const std::optional<QStringList> items = collectBulkItems(source, [&](int, const RaceEvaluation& ev) {
        // The blocks stay separate instead of being joined as for the bulk file, because
        // layOutText decides on page breaks race by race.
        return composeRaceText(source.store(), ev, cardOf(source, ev), source.openPanels(), true);
    });
    if (!items)
        return std::nullopt;
    TextPrint job;
    job.blocks = *items;
    return job;
}

int paintCardPages(QPagedPaintDevice& device, const CardPrint& job)
{
    // The job is captured by reference, which holds because paintPages has finished with the
    // layout function when it returns.
    return paintPages(device, printedWidth(job), cardContentHeight(job),
                      [&job](PageWriter& pages, bool paint) { return layOutCard(pages, job, paint); });
}

int paintTextPages(QPagedPaintDevice& device, const TextPrint& job)
{
    // A content height of 0 keeps the number of lines from shrinking the text; longer jobs simply
    // take more pages. A job without blocks still gives one page, which carries only its number.
    return paintPages(device, textContentWidth(job), 0,
                      [&job](PageWriter& pages, bool paint) { return layOutText(pages, job, paint); });
}

ExportOutcome writeCardPdf(const QString& path, const CardPrint& job)
{
    return writePdf(path, [&job](QPagedPaintDevice& device) { return paintCardPages(device, job); });
}

ExportOutcome writeTextPdf(const QString& path, const TextPrint& job)
{
    return writePdf(path, [&job](QPagedPaintDevice& device) { return paintTextPages(device, job); });
}

}  // namespace corvane::print
