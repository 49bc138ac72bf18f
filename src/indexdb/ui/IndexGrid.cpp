/*
 * Provides a read-only table with small fixed rows in which each cell carries its own look.
 * Callers first give the grid its shape with setShape(), which drops the old contents, and then
 * fill it through setCell(). The rest marker travels as item data under kRightBorderRole, which
 * the grid's delegate reads when it paints the cell.
 */
#include "indexdb/ui/IndexGrid.h"

#include "base/ui/CardFonts.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace corvane::ui {
namespace {

QColor colourOf(const RgbColour& c)
{
    return QColor(c.red, c.green, c.blue);
}

// Left leaves the switch and shares the final return, which also covers a value outside the
// enumeration.
Qt::Alignment alignmentOf(CellAlignment a)
{
    switch (a) {
    case CellAlignment::Centre: return Qt::AlignCenter;
    case CellAlignment::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case CellAlignment::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Draws the cell as usual, then the rest marker on its right edge.
class RightBorderDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class paints the background too, so it has to run first or it would cover the
        // line.
        QStyledItemDelegate::paint(painter, option, index);
        if (!index.data(IndexGrid::kRightBorderRole).toBool())
            return;
        painter->save();
        painter->setPen(QPen(Qt::black, 1));
        // QRect::right() is left + width - 1, so the line lies inside the cell: a rectangle 36
        // pixels wide starting at 0 gets it at 35.
        const int x = option.rect.right();
        painter->drawLine(x, option.rect.top(), x, option.rect.bottom());
        painter->restore();
    }
};

}  // namespace

IndexGrid::IndexGrid(const QString& objectName, QWidget* parent) : QTableWidget(parent)
{
    setObjectName(objectName);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    verticalHeader()->hide();
    // Qt raises section sizes to the header's minimum, and a style's own minimum can exceed 17
    // pixels, so it is lowered before the row height is set.
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = horizontalHeader();
    // Lets narrow columns such as the 24-pixel ones keep their width.
    header->setMinimumSectionSize(8);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setFixedHeight(kHeaderHeight);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    // The view does not take ownership of a delegate; passing the grid as parent gets it deleted.
    setItemDelegate(new RightBorderDelegate(this));
    // The race card's fonts: 12 pixels, fixed pitch in the cells, so the indices line up.
    setFont(cardBodyFont());
    header->setFont(cardHeaderFont());
}

void IndexGrid::setShape(int rows, const QStringList& headers, const QList<int>& widths)
{
    // clear() removes items and header labels but keeps the dimensions. The column count must be
    // set before the labels, because labels for columns that do not exist are dropped.
    clear();
    setColumnCount(static_cast<int>(headers.size()));
    setRowCount(rows);
    setHorizontalHeaderLabels(headers);
    for (int c = 0; c < headers.size(); ++c)
        setColumnWidth(c, widths.value(c, kRunColumnWidth));
    for (int r = 0; r < rows; ++r)
        setRowHeight(r, kRowHeight);
}

// The position must lie within the shape given by setShape(). The grid takes over the new item and
// deletes the one it replaces.
void IndexGrid::setCell(int row, int column, const Cell& cell)
{
    auto* it = new QTableWidgetItem(cell.text);
    it->setFlags(Qt::ItemIsEnabled);
    it->setBackground(colourOf(cell.background));
    it->setForeground(colourOf(cell.textColour));
    it->setTextAlignment(alignmentOf(cell.alignment));
    if (!cell.hint.isEmpty()) {
        QString hint = cell.hint;
        hint.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        it->setToolTip(hint);
    }
    // An item without this data reads as false in the delegate, so unmarked cells need no entry.
    if (cell.rightBorder)
        it->setData(kRightBorderRole, true);
    setItem(row, column, it);
}

// Ten rows take 17 + 17 * 10 = 187 pixels, plus the frame at top and bottom.
int IndexGrid::contentHeight() const
{
    return kHeaderHeight + kRowHeight * rowCount() + 2 * frameWidth();
}

void IndexGrid::scrollToTopLeft()
{
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

}  // namespace corvane::ui
