/*
 * Shows the famous horses' names beside their stored runs in two grids placed by explicit
 * geometry. showList() moves the list in, rebuilds both grids from it, sizes the window and brings
 * it up; later resizes only lay the grids out again from the kept list.
 */
#include "indexdb/ui/FamousHorsesWindow.h"

#include "indexdb/ui/IndexGrid.h"

#include <QResizeEvent>

namespace corvane::ui {

FamousHorsesWindow::FamousHorsesWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmMeiba"));
    setWindowTitle(QString::fromUtf8(kFamousWindowCaption));
    // One run column stays visible at the smallest width: 121 + 37 + 4 = 162 pixels.
    setMinimumSize(kIndexGridLeft + IndexGrid::kRunColumnWidth + kMargin, 120);
    nameGrid_ = new IndexGrid(QStringLiteral("grdBamei"), this);
    nameGrid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    indexGrid_ = new IndexGrid(QStringLiteral("grdQV"), this);
    resize(802, 300);
}

void FamousHorsesWindow::showList(FamousList list, bool autoResize, int autoResizeMaxWidth)
{
    list_ = std::move(list);
    const int rows = list_.rowCount();
    nameGrid_->setShape(rows, {FamousList::nameHeader()}, {kNameColumnWidth});
    for (int r = 0; r < rows; ++r) {
        // The names keep the Cell defaults: black on white, left-aligned and without a hint.
        IndexGrid::Cell cell;
        cell.text = list_.horses.at(r).name;
        nameGrid_->setCell(r, 0, cell);
    }
    const int columns = list_.famousColumns;
    indexGrid_->setShape(rows, list_.indexHeaders(), QList<int>(columns, IndexGrid::kRunColumnWidth));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const FamousCell run = list_.cell(r, c);
            IndexGrid::Cell cell;
            cell.text = run.text;
            cell.background = run.background;
            cell.alignment = CellAlignment::Right;
            cell.hint = list_.hint(r, c);
            indexGrid_->setCell(r, c, cell);
        }
    }
    indexGrid_->setVisible(list_.indexGridShown());

    // When the list gives no size the window stays as it is, which on the first call is the 802 x
    // 300 set in the constructor.
    if (const std::optional<IndexWindowSize> size = list_.shownWindowSize(autoResize, autoResizeMaxWidth))
        resize(size->width, size->height);
    // Needed even without a resize, since the new list may call for other grid sizes at an
    // unchanged window width.
    applyResizeRule();
    nameGrid_->scrollToTopLeft();
    indexGrid_->scrollToTopLeft();
    const bool wasShown = isVisible();
    show();
    if (wasShown)
        raise();  // an open window behind others comes to the front
}

// The frame is added to the name column's width on both sides, so the column itself keeps its full
// 115 pixels.
void FamousHorsesWindow::applyResizeRule()
{
    const IndexGridSizes sizes = list_.gridSizes(width());
    nameGrid_->setGeometry(kMargin, kMargin, kNameColumnWidth + 2 * nameGrid_->frameWidth(), sizes.leftGridHeight);
    indexGrid_->setGeometry(kIndexGridLeft, kMargin, sizes.indexGridWidth + 2 * indexGrid_->frameWidth(),
                            sizes.indexGridHeight);
}

void FamousHorsesWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyResizeRule();
}

}  // namespace corvane::ui
