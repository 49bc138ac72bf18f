#pragma once
// The grids of the all-index and famous-horse windows: rows of 17 pixels under a header
// row of 17, fixed column widths, no selection and no editing, every cell with its own
// background, text colour, alignment and hint, and an optional black line one pixel
// wide on its right edge (the rest marker of the all-index window). The cells and the
// header are set in the race card's fonts.

#include "analysis/Development.h"
#include "racecard/RaceCard.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTableWidget>

namespace corvane::ui {

class IndexGrid : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 17;
    static constexpr int kHeaderHeight = 17;
    static constexpr int kRunColumnWidth = 37;
    // The item role of the right-edge marker (bool).
    static constexpr int kRightBorderRole = Qt::UserRole + 1;

    IndexGrid(const QString& objectName, QWidget* parent);

    // Empties the grid and gives it rows data rows under the headers, one column of
    // widths[c] pixels per header.
    void setShape(int rows, const QStringList& headers, const QList<int>& widths);

    struct Cell {
        QString text;
        RgbColour background{255, 255, 255};
        RgbColour textColour{0, 0, 0};
        CellAlignment alignment = CellAlignment::Left;
        QString hint;  // lines may end with CR LF
        bool rightBorder = false;
    };
    void setCell(int row, int column, const Cell& cell);

    // The pixels the header and the rows take (frame included), without a scroll bar.
    int contentHeight() const;
    void scrollToTopLeft();
};

}  // namespace corvane::ui
