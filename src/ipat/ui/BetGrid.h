#pragma once
// What the IPAT list and the allocation table share: seven columns with their headers,
// widths and alignments, whole-row selection, the look of a data cell (white outside
// column 0, the odds in the colour of their range) and the yen sign. The stake and
// payout texts of the bet list begin with the byte 0x5C, which Japanese fonts draw as
// the yen sign; on screen it is shown as "¥".

#include "ipat/BetList.h"

#include <QColor>
#include <QString>

#include <optional>

class QTableWidget;

namespace corvane::ui {

struct BetGridColumn {
    const char* header;
    int width;
    Qt::Alignment alignment;
};

// Makes grid a list of these columns: header row centred, no row header, whole rows
// selected (several at once when multiSelection), not editable, vertical scroll bar.
void setUpBetGrid(QTableWidget* grid, const QList<BetGridColumn>& columns, bool multiSelection);

// Sets the text of a cell, creating it with the column's alignment and the data cell's
// background when missing.
void setBetGridText(QTableWidget* grid, int row, int column, const QString& text);

// The odds text colour of ipat::oddsColour: red, green (#008000), blue (#0000FF), or an
// invalid colour for the default.
QColor oddsTextColour(const std::optional<int>& oddsTenths);

// text with a leading 0x5C shown as "¥".
QString shownWithYen(const QString& text);

// The columns 0-4 both tables begin with: "No." (40, right), "券種" (55, centre),
// "買い目" (70, centre), "オッズ" (65, right), "掛け金" (65, right).
QList<BetGridColumn> betRowColumns();

// Shows a row's number, bet type, combination, odds (in the colour of their range),
// stake and payout in columns 0-5 of grid row r; a row IPAT cannot take (ipat::rowVotable)
// has its bet type and combination on a pale red with a tooltip saying why.
void showBetRow(QTableWidget* grid, int r, const ipat::BetListRow& row);

}  // namespace corvane::ui
