#pragma once
// The race card grid of the main window: seventeen columns of fixed widths (two
// layouts, switched by the "展開" toggle), a header row of 19 pixels and data rows of
// 17, 568 pixels wide and 17 × runners + 20 high, no scroll bars. A field larger than
// the row limit (where the screen has no room for more) shows that many rows and a
// vertical scroll bar beside them, so the wheel, the bar and the arrow keys reach every
// runner. The cells are drawn by RaceCardDelegate from a RaceCardModel.
//
// A header click re-orders the rows by the card's rules (the view's own sorting is
// off). Hints appear 10 ms after the pointer rests on a cell and stay for 60 seconds,
// set in the card's fixed-pitch font so that the columns of a table hint line up.
// A click on a horse name reports the horse (the pointer is a hand over the names); in
// developer mode a click on "枠", "馬", "5前" or "総合" also copies the cell's text to the
// clipboard and beeps.
//
// The view does not hide itself: the window keeps it hidden until a race has been
// evaluated.

#include "racecard/RaceCard.h"

#include <QModelIndex>
#include <QPoint>
#include <QTableView>
#include <QTimer>

namespace corvane::ui {

class RaceCardModel;

class RaceCardView : public QTableView {
    Q_OBJECT
public:
    explicit RaceCardView(QWidget* parent = nullptr);

    // Shows a card (horse-number order after each evaluation) and fits the height to
    // its runners.
    void setCard(const RaceCard& card);
    const RaceCard& card() const;
    RaceCardModel* cardModel() const { return model_; }

    bool developmentShown() const { return developmentShown_; }

    // At most rows data rows are shown at once (0: all); beyond them the card scrolls.
    void setRowLimit(int rows);
    int rowLimit() const { return rowLimit_; }

    void setDeveloperMode(bool on) { developerMode_ = on; }
    bool developerMode() const { return developerMode_; }

    // The cell of a display row and column in the view's coordinates (header included).
    QRect cellRect(int row, int column) const;

public slots:
    // "展開": columns "ブ" … "調" 21 pixels and "展開予想" hidden, or the four hidden
    // and "展開予想" 84 pixels.
    void setDevelopmentShown(bool shown);

signals:
    // A click on the horse name (column "馬　　名") of a data row.
    void horseNameClicked(int horseNumber);
    // Any click on a data cell.
    void cellClicked(int horseNumber, int column);
    // The rows were re-ordered by a header click.
    void rowsReordered();

protected:
    bool viewportEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // Up and Down scroll a scrolling card by a row, Home and End to its ends.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyColumnWidths();
    void fitToRows();
    void headerClicked(int column);
    void cellClickedAt(const QModelIndex& index);
    void scheduleHint(const QPoint& viewportPos);
    void showHint();

    RaceCardModel* model_ = nullptr;
    bool developmentShown_ = false;
    bool developerMode_ = false;
    int rowLimit_ = 0;
    QTimer hintTimer_;
    QPoint hintPos_;
    QPersistentModelIndex hintIndex_;  // the cell whose hint is shown
};

}  // namespace corvane::ui
