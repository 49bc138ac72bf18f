/*
 * Shows one race's index list as two grids under a row of filter controls, placed by explicit
 * geometry. showList() moves the list into the window, and everything drawn afterwards is read
 * from it: the fill methods copy its cells into the grids and applyResizeRule() asks it for the
 * grid sizes. A filter change refills the run grid alone, while a new list refills both grids
 * under the filters as the user left them.
 */
#include "indexdb/ui/AllIndexWindow.h"

#include "indexdb/ui/IndexGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>

namespace corvane::ui {
namespace {

// "枠", "馬", "馬　　名": with the frame the runners' grid is 158 pixels wide.
const QList<int> kNameColumnWidths{24, 24, 108};

// The button belongs to parent, which deletes it. Without keyboard focus a click changes the
// filter but leaves the focus where it was.
QToolButton* toggle(const char* caption, const char* hint, const char* name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(QString::fromUtf8(caption));
    b->setToolTip(QString::fromUtf8(hint));
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

AllIndexWindow::AllIndexWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmDB"));
    setWindowTitle(QString::fromUtf8(kAllIndexCaptionPrefix) + QString::fromUtf8(kAllIndexCaptionSuffix));
    // Leaves room for one run column: 162 + 37 + 4 = 203 pixels.
    setMinimumSize(kIndexGridLeft + IndexGrid::kRunColumnWidth + kMargin, 120);

    filterRow_ = new QWidget(this);
    filterRow_->setObjectName(QStringLiteral("pnlFilter"));
    auto* row = new QHBoxLayout(filterRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* filterLabel = new QLabel(QString::fromUtf8(kIndexFilterLabel), filterRow_);
    filterLabel->setObjectName(QStringLiteral("lblFilter"));
    sameCourseButton_ = toggle(kSameCourseFilterCaption, kSameCourseFilterHint, "btnCourse", filterRow_);
    distanceButton_ = toggle(kDistanceFilterCaption, kDistanceFilterHint, "btnKyori", filterRow_);
    rangeLabel_ = new QLabel(QString::fromUtf8(kDistanceRangeLabel), filterRow_);
    rangeLabel_->setObjectName(QStringLiteral("lblKyori"));
    distanceRange_ = new QSpinBox(filterRow_);
    distanceRange_->setObjectName(QStringLiteral("speKyori"));
    distanceRange_->setRange(kDistanceRangeMin, kDistanceRangeMax);
    distanceRange_->setSingleStep(kDistanceRangeStep);
    // The value is set before valueChanged is connected, so filtersChanged() cannot run while the
    // grids do not exist yet.
    distanceRange_->setValue(kDistanceRangeDefault);
    rangeUnit_ = new QLabel(QString::fromUtf8(kDistanceRangeUnit), filterRow_);
    rangeUnit_->setObjectName(QStringLiteral("lblKyoriUnit"));
    row->addWidget(filterLabel);
    row->addWidget(sameCourseButton_);
    row->addWidget(distanceButton_);
    row->addSpacing(4);
    row->addWidget(rangeLabel_);
    row->addWidget(distanceRange_);
    row->addWidget(rangeUnit_);
    row->addStretch(1);
    // The distance button starts up, so the range controls start disabled; from then on its
    // toggled handler keeps the two in step.
    rangeLabel_->setEnabled(false);
    distanceRange_->setEnabled(false);
    rangeUnit_->setEnabled(false);

    nameGrid_ = new IndexGrid(QStringLiteral("grdBamei"), this);
    nameGrid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    indexGrid_ = new IndexGrid(QStringLiteral("grdQV"), this);

    connect(sameCourseButton_, &QToolButton::toggled, this, &AllIndexWindow::filtersChanged);
    connect(distanceButton_, &QToolButton::toggled, this, [this](bool down) {
        rangeLabel_->setEnabled(down);
        distanceRange_->setEnabled(down);
        rangeUnit_->setEnabled(down);
        filtersChanged();
    });
    connect(distanceRange_, &QSpinBox::valueChanged, this, &AllIndexWindow::filtersChanged);
    resize(802, 400);
}

// The range is reported even while the distance button is up; nearDistance tells whether that
// button is down.
AllIndexFilters AllIndexWindow::filters() const
{
    AllIndexFilters f;
    f.sameCourse = sameCourseButton_->isChecked();
    f.nearDistance = distanceButton_->isChecked();
    f.distanceRange = distanceRange_->value();
    return f;
}

void AllIndexWindow::showList(AllIndexList list, bool autoResize, int autoResizeMaxWidth)
{
    list_ = std::move(list);
    setWindowTitle(list_.caption);
    // Both fills read list_, so they must come after the move above.
    fillNameGrid();
    fillIndexGrid();
    indexGrid_->setVisible(list_.indexGridShown());

    if (const std::optional<IndexWindowSize> size = list_.shownWindowSize(autoResize, autoResizeMaxWidth)) {
        resize(size->width, size->height);
    } else if (!sized_) {
        // Without autoResize the window keeps its size; the first time it gets the
        // height of its rows with room for the run grid's scroll bar.
        resize(width(), IndexGrid::kRowHeight * list_.rowCount() + 19 + 106);
    }
    // Set whichever branch ran, so the row-based height is used at most once, and a size the list
    // gave earlier also survives later calls without autoResize.
    sized_ = true;
    // Called directly because a new list can need other grid sizes while the window's size stays
    // the same, and then no resize event arrives.
    applyResizeRule();
    nameGrid_->scrollToTopLeft();
    indexGrid_->scrollToTopLeft();
    // Has to be read before show(), after which the window counts as visible in either case.
    const bool wasShown = isVisible();
    show();
    if (wasShown)
        raise();  // an open window behind others comes to the front
}

// The runners' cells do not depend on the filters, so this runs for a new list and not when a
// filter changes.
void AllIndexWindow::fillNameGrid()
{
    const int rows = list_.rowCount();
    nameGrid_->setShape(rows, AllIndexList::nameHeaders(), kNameColumnWidths);
    for (int r = 0; r < rows; ++r) {
        // The three columns match the entries of kNameColumnWidths; adding one means changing both
        // places.
        for (int c = 0; c < 3; ++c) {
            const CellLook look = list_.nameLook(r, c);
            IndexGrid::Cell cell;
            cell.text = list_.nameCell(r, c);
            cell.background = look.background;
            cell.textColour = look.text;
            cell.alignment = AllIndexList::nameAlignment(c);
            nameGrid_->setCell(r, c, cell);
        }
    }
}

void AllIndexWindow::fillIndexGrid()
{
    const int rows = list_.rowCount();
    const int columns = list_.indexColumns;
    indexGrid_->setShape(rows, list_.indexHeaders(), QList<int>(columns, IndexGrid::kRunColumnWidth));
    // Read once, so the whole pass uses the same filters.
    const AllIndexFilters f = filters();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const AllIndexCell run = list_.cell(r, c, f);
            IndexGrid::Cell cell;
            cell.text = run.text;
            cell.background = run.background;
            cell.textColour = run.textColour;
            cell.alignment = CellAlignment::Right;
            // The hint is asked for without the filters, so a run that is filtered out still has
            // it.
            cell.hint = list_.hint(r, c);
            cell.rightBorder = run.rightBorder;
            indexGrid_->setCell(r, c, cell);
        }
    }
}

// Refilling rebuilds the run grid from empty, so the horizontal position is saved first and put
// back once the columns exist again. The column count comes from the list and not from the
// filters, so the old position still fits.
void AllIndexWindow::filtersChanged()
{
    const int scrolled = indexGrid_->horizontalScrollBar()->value();
    fillIndexGrid();
    indexGrid_->horizontalScrollBar()->setValue(scrolled);
}

void AllIndexWindow::applyResizeRule()
{
    const IndexGridSizes sizes = list_.gridSizes(width());
    // The row is 34 - 2 * 4 = 26 pixels high, which leaves one margin above it and one between it
    // and the grids.
    filterRow_->setGeometry(kMargin, kMargin, width() - 2 * kMargin, kGridTop - 2 * kMargin);
    // 156 is the sum of the column widths 24 + 24 + 108 and has to follow any change to
    // kNameColumnWidths.
    nameGrid_->setGeometry(kMargin, kGridTop, nameGrid_->frameWidth() * 2 + 156, sizes.leftGridHeight);
    indexGrid_->setGeometry(kIndexGridLeft, kGridTop, sizes.indexGridWidth + 2 * indexGrid_->frameWidth(),
                            sizes.indexGridHeight);
}

void AllIndexWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyResizeRule();
}

// Spontaneous events come from the window system, for example when a minimized window is restored.
// They are left out, so shownChanged follows the program's own showing and hiding.
void AllIndexWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        emit shownChanged(true);
}

// Closing the window hides it from within Qt, so that is reported as false, while minimizing is
// not.
void AllIndexWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        emit shownChanged(false);
}

}  // namespace corvane::ui
