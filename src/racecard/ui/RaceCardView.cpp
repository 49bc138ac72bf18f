/*
 * Sets up the race card grid and turns pointer, click and key events into signals, scrolling and
 * hints. Each new card goes to the model first, then column widths and the view's fixed size are
 * worked out again from it. Hints bypass Qt's tooltip event: every mouse move over the viewport
 * goes through scheduleHint, which starts a timer, and showHint looks up the cell when it fires.
 * hintIndex_ links the two by remembering the cell whose hint was last put up.
 */
#include "racecard/ui/RaceCardView.h"

#include "base/ui/CardFonts.h"
#include "base/ui/UserPrompt.h"
#include "racecard/ui/RaceCardDelegate.h"
#include "racecard/ui/RaceCardModel.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

namespace corvane::ui {
namespace {

// A hint as rich text set in the card's fixed-pitch font: the training sheet is a table
// laid out with blanks, whose columns line up only when every character takes its
// Shift_JIS width. The tooltip's own font is proportional, so the family is named here.
QString hintRichText(const QString& hint)
{
    // The size below is taken in pixels, so this font must be set in pixels: pixelSize() gives −1
    // for one set in points.
    const QFont font = cardBodyFont();
    QStringList families = font.families();
    if (families.isEmpty())
        families << font.family();
    QStringList quoted;
    // Quotes keep a family name with blanks in one piece, and escaping keeps it from ending the
    // style attribute.
    for (const QString& family : families)
        quoted << u'\'' + family.toHtmlEscaped() + u'\'';
    // The hint is split before it is escaped and joined with <br> afterwards, so only these breaks
    // act as markup. The three-argument arg() fills all places in one pass, so a "%1" inside a
    // hint stays as written.
    QStringList lines = hint.split(u'\n');
    for (QString& line : lines)
        line = line.toHtmlEscaped();
    return QStringLiteral("<p style=\"white-space:pre; font-family:%1; font-size:%2px\">%3</p>")
        .arg(quoted.join(u','), QString::number(font.pixelSize()), lines.join(QStringLiteral("<br>")));
}

}  // namespace

RaceCardView::RaceCardView(QWidget* parent) : QTableView(parent), model_(new RaceCardModel(this))
{
    setModel(model_);
    setItemDelegate(new RaceCardDelegate(this));
    setFont(cardBodyFont());

    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    QHeaderView* header = horizontalHeader();
    header->setFont(cardHeaderFont());
    // A style's own minimum could be wider than the narrow columns and would override their
    // widths; the row minimum below is lifted for the same reason.
    header->setMinimumSectionSize(0);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setFixedHeight(kCardHeaderRowHeight);
    connect(header, &QHeaderView::sectionClicked, this, &RaceCardView::headerClicked);

    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(0);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(kCardRowHeight);

    connect(this, &QAbstractItemView::clicked, this, &RaceCardView::cellClickedAt);

    // Hints: shown by the view itself, 10 ms after the pointer rests, for 60 seconds.
    viewport()->setMouseTracking(true);
    // Single shot, and started again by each move, so the delay counts from the last movement of
    // the pointer.
    hintTimer_.setSingleShot(true);
    hintTimer_.setInterval(kHintDelayMs);
    connect(&hintTimer_, &QTimer::timeout, this, &RaceCardView::showHint);

    applyColumnWidths();
    fitToRows();
}

void RaceCardView::setCard(const RaceCard& card)
{
    // A hint still waiting belongs to the old card's layout and must not appear over the new one.
    hintTimer_.stop();
    if (hintIndex_.isValid())
        QToolTip::hideText();  // the hint of a runner of the race shown before
    hintIndex_ = QPersistentModelIndex();
    model_->setCard(card);
    applyColumnWidths();
    fitToRows();
}

const RaceCard& RaceCardView::card() const
{
    return model_->card();
}

QRect RaceCardView::cellRect(int row, int column) const
{
    // visualRect counts from the viewport, which starts below the header; adding the viewport's
    // position gives the view's own coordinates.
    const QRect r = visualRect(model_->index(row, column));
    return r.translated(viewport()->pos());
}

void RaceCardView::setDevelopmentShown(bool shown)
{
    developmentShown_ = shown;
    applyColumnWidths();
}

void RaceCardView::applyColumnWidths()
{
    const auto widths = columnWidths(developmentShown_);
    for (int c = 0; c < kRaceCardColumnCount; ++c) {
        const int w = widths[static_cast<std::size_t>(c)];
        // Width 0 marks a column that the current layout leaves out. It is hidden, and a column
        // coming back is shown again before it gets its width.
        setColumnHidden(c, w == 0);
        if (w > 0)
            setColumnWidth(c, w);
    }
}

void RaceCardView::setRowLimit(int rows)
{
    // A negative limit becomes 0, which means no limit.
    rowLimit_ = std::max(0, rows);
    fitToRows();
}

void RaceCardView::fitToRows()
{
    const int rows = model_->rowCount();
    for (int r = 0; r < rows; ++r)
        setRowHeight(r, kCardRowHeight);
    // With 18 runners and a limit of 12, 12 rows show and the card scrolls; with a limit of 0 or
    // 20 all 18 show and it does not.
    const int shown = rowLimit_ > 0 ? std::min(rows, rowLimit_) : rows;
    const bool scrolls = shown < rows;
    setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The bar's width is added to the card's, so that it stands beside the columns and covers none
    // of them.
    const int bar = scrolls ? verticalScrollBar()->sizeHint().width() : 0;
    setFixedSize(kCardWidth + bar, cardHeight(shown));
    // An offset left from a card that scrolled would keep the first rows out of sight with no bar
    // to bring them back.
    if (!scrolls)
        verticalScrollBar()->setValue(0);
}

void RaceCardView::headerClicked(int column)
{
    // Taken as a copy, since sortByHeader changes the card's order and returns nothing; comparing
    // the two shows whether rows moved.
    const QList<int> before = model_->card().order();
    model_->sortByHeader(column);
    if (model_->card().order() != before)
        emit rowsReordered();
}

void RaceCardView::cellClickedAt(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const int horse = model_->horseNumberAt(index.row());
    const int column = index.column();
    // The signals carry the horse number rather than the row, because a header click can move a
    // horse to another row. A click on a name sends both, cellClicked first.
    emit cellClicked(horse, column);
    if (column == CardColumn::Name)
        emit horseNameClicked(horse);
    if (developerMode_) {
        // A cell without clipboard text leaves the clipboard as it was and makes no sound.
        if (const auto text = model_->card().clipboardText(horse, column)) {
            QGuiApplication::clipboard()->setText(*text);
            beep(this);
        }
    }
}

bool RaceCardView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip:
        return true;  // the view shows its hints itself, without the platform's delay
    case QEvent::Leave:
        // Without this, a hint already scheduled would appear after the pointer has gone.
        hintTimer_.stop();
        hintIndex_ = QPersistentModelIndex();
        break;
    default: break;
    }
    return QTableView::viewportEvent(event);
}

void RaceCardView::mouseMoveEvent(QMouseEvent* event)
{
    QTableView::mouseMoveEvent(event);
    // A horse name opens the detail window: the pointer says so over it.
    const QModelIndex under = indexAt(event->position().toPoint());
    const bool overName = under.isValid() && under.column() == CardColumn::Name;
    viewport()->setCursor(overName ? Qt::PointingHandCursor : Qt::ArrowCursor);
    scheduleHint(event->position().toPoint());
}

void RaceCardView::keyPressEvent(QKeyEvent* event)
{
    // Scrolling is per pixel, so one row is kCardRowHeight steps. The bar clamps values to its
    // range, so on a card that does not scroll these keys move nothing, yet they still count as
    // handled.
    QScrollBar* bar = verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Up: bar->setValue(bar->value() - kCardRowHeight); break;
    case Qt::Key_Down: bar->setValue(bar->value() + kCardRowHeight); break;
    case Qt::Key_Home: bar->setValue(bar->minimum()); break;
    case Qt::Key_End: bar->setValue(bar->maximum()); break;
    default: QTableView::keyPressEvent(event); return;
    }
    event->accept();
}

void RaceCardView::scheduleHint(const QPoint& viewportPos)
{
    const QModelIndex index = indexAt(viewportPos);
    // Small moves within the cell leave its hint standing. isVisible is needed too: a hint that
    // has timed out leaves hintIndex_ set, and the next move should bring it back.
    if (index.isValid() && index == QModelIndex(hintIndex_) && QToolTip::isVisible())
        return;  // this cell's hint is up
    hintPos_ = viewportPos;
    hintTimer_.start();
}

void RaceCardView::showHint()
{
    // The cell is looked up now, not when the timer started, so rows re-ordered in between give
    // the hint of the runner now under the pointer.
    const QModelIndex index = indexAt(hintPos_);
    const QString text = index.isValid() ? index.data(Qt::ToolTipRole).toString() : QString();
    // Covers both a position outside the cells and a cell without a hint; either way the previous
    // hint is taken down.
    if (text.isEmpty()) {
        hintIndex_ = QPersistentModelIndex();
        QToolTip::hideText();
        return;
    }
    // The tooltip is tied to this cell's rectangle, so Qt removes it once the pointer leaves the
    // cell.
    hintIndex_ = index;
    // Hints are plain text: markup in one is shown as it is written.
    QToolTip::showText(viewport()->mapToGlobal(hintPos_), hintRichText(text), viewport(), visualRect(index),
                       kHintDurationMs);
}

}  // namespace corvane::ui
