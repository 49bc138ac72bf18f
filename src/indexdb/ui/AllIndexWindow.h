#pragma once
// The all-index window "全指数一覧 - [race]": for every runner of a race the run indices
// stored in the index database before the race date, as two grids side by side — the
// runners (grdBamei: "枠", "馬", "馬　　名", the bracket in its colours) and the runs
// (grdQV: one column per run, headed "n前", the newest run rightmost), coloured against
// the class of today's race, the font black for runs on today's surface and grey for the
// others, a black right edge where a long rest follows, the run's summary and comment as
// the hint. Above them the filters "今回のコースで抽出" and "距離で抽出" with
// "今回の距離±" [0 … 5000 in steps of 100] "m以内"; a filter that is down greys the runs
// it leaves out.
//
// Sizes follow AllIndexList: when shown the window fits its grids (if the user's
// autoResize allows, at most autoResizeMaxWidth wide), and on every resize the run grid
// takes the room beside the runners, with a scroll bar when it does not fit. A race
// without any stored run hides the run grid.
//
// The window only shows a list; the main window builds it (showAllIndices) for the race
// shown and again for every race shown while the window is open.

#include "indexdb/AllIndexList.h"

#include <QWidget>

class QLabel;
class QSpinBox;
class QToolButton;

namespace corvane::ui {

class IndexGrid;

class AllIndexWindow : public QWidget {
    Q_OBJECT
public:
    // Layout of the window, in pixels: the filter row on top, the grids below it, the
    // runners' grid at the left margin and the run grid beside it.
    static constexpr int kMargin = 4;
    static constexpr int kGridTop = 34;
    static constexpr int kIndexGridLeft = 162;  // window width − 166 leaves 4 on the right

    explicit AllIndexWindow(QWidget* parent = nullptr);

    // Shows list: caption, both grids, the cells under the filters that are down; the
    // window's size when autoResize is on (else the size it has), the resize rule, both
    // grids scrolled to the top left; then the window is shown.
    void showList(AllIndexList list, bool autoResize, int autoResizeMaxWidth);
    const AllIndexList& list() const { return list_; }

    AllIndexFilters filters() const;

    IndexGrid* nameGrid() const { return nameGrid_; }
    IndexGrid* indexGrid() const { return indexGrid_; }
    QToolButton* sameCourseButton() const { return sameCourseButton_; }
    QToolButton* distanceButton() const { return distanceButton_; }
    QSpinBox* distanceRange() const { return distanceRange_; }

signals:
    // The window was shown (true) or hidden (false).
    void shownChanged(bool shown);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void fillNameGrid();
    void fillIndexGrid();  // the run cells under the current filters
    void filtersChanged();
    void applyResizeRule();

    AllIndexList list_;
    bool sized_ = false;  // the window had a size of its own before
    IndexGrid* nameGrid_ = nullptr;
    IndexGrid* indexGrid_ = nullptr;
    QWidget* filterRow_ = nullptr;
    QToolButton* sameCourseButton_ = nullptr;
    QToolButton* distanceButton_ = nullptr;
    QLabel* rangeLabel_ = nullptr;
    QSpinBox* distanceRange_ = nullptr;
    QLabel* rangeUnit_ = nullptr;
};

}  // namespace corvane::ui
