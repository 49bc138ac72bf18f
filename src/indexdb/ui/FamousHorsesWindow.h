#pragma once
// The famous-horse window "過去有名馬指数一覧": the thirteen famous horses (left grid
// "馬　　名") and their stored run indices (right grid, one column per run headed "n前",
// the most recent run rightmost), 120-129 light cyan, 130-139 light yellow, 140 and
// above light red, the run's summary as the hint. Both grids are 240 pixels high;
// the window fits them when shown (if the user's autoResize allows, at most
// autoResizeMaxWidth wide) and keeps the run grid beside the names on every resize.
// No stored run hides the right grid.

#include "indexdb/FamousHorses.h"

#include <QWidget>

namespace corvane::ui {

class IndexGrid;

class FamousHorsesWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMargin = 4;
    static constexpr int kNameColumnWidth = 115;
    static constexpr int kIndexGridLeft = 121;  // window width − 125 leaves 4 on the right

    explicit FamousHorsesWindow(QWidget* parent = nullptr);

    // Shows list: the names, the runs, the size (autoResize) or the resize rule, both
    // grids scrolled to the top left; then the window is shown.
    void showList(FamousList list, bool autoResize, int autoResizeMaxWidth);
    const FamousList& list() const { return list_; }

    IndexGrid* nameGrid() const { return nameGrid_; }
    IndexGrid* indexGrid() const { return indexGrid_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyResizeRule();

    FamousList list_;
    IndexGrid* nameGrid_ = nullptr;
    IndexGrid* indexGrid_ = nullptr;
};

}  // namespace corvane::ui
