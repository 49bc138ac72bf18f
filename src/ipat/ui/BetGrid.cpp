/*
 * Sets up the bet tables and fills their rows. setUpBetGrid must run first, because it stores each
 * column's alignment in the header item, where setBetGridText looks it up when it creates a cell.
 * Cells are created on first use and reused afterwards, so showBetRow sets or clears the colours
 * and tips that depend on the row every time.
 */
#include "ipat/ui/BetGrid.h"

#include "ipat/Vote.h"

#include <QBrush>
#include <QHeaderView>
#include <QTableWidget>

namespace corvane::ui {

namespace {

constexpr char16_t kYen = u'\u00A5';
const QColor kUnvotableBackground(0xFF, 0xC8, 0xC8);
constexpr const char* kUnvotableTip = "この買い目は投票できません（馬番が1～18でないか、同じ馬番が重なっています）。";

}  // namespace

void setUpBetGrid(QTableWidget* grid, const QList<BetGridColumn>& columns, bool multiSelection)
{
    grid->setColumnCount(static_cast<int>(columns.size()));
    QStringList headers;
    for (const BetGridColumn& c : columns)
        headers << QString::fromUtf8(c.header);
    grid->setHorizontalHeaderLabels(headers);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(20);
    for (int i = 0; i < columns.size(); ++i) {
        grid->setColumnWidth(i, columns[i].width);
        // The header items exist only because setHorizontalHeaderLabels created them above; this
        // line must stay after that call.
        grid->horizontalHeaderItem(i)->setData(Qt::UserRole, static_cast<int>(columns[i].alignment));
    }
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(multiSelection ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->setWordWrap(false);
}

void setBetGridText(QTableWidget* grid, int row, int column, const QString& text)
{
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        const QTableWidgetItem* header = grid->horizontalHeaderItem(column);
        // Alignment is set only when the cell is created. A column without a header item gets just
        // the vertical centring.
        item->setTextAlignment(Qt::Alignment(header ? header->data(Qt::UserRole).toInt() : 0) | Qt::AlignVCenter);
        if (column > 0)
            item->setBackground(QBrush(Qt::white));
        // The grid owns the item from here on and deletes it.
        grid->setItem(row, column, item);
    }
    item->setText(text);
}

QColor oddsTextColour(const std::optional<int>& oddsTenths)
{
    switch (ipat::oddsColour(oddsTenths)) {
    case ipat::OddsColour::Red: return QColor(0xFF, 0x00, 0x00);
    case ipat::OddsColour::Green: return QColor(0x00, 0x80, 0x00);
    case ipat::OddsColour::Blue: return QColor(0x00, 0x00, 0xFF);
    case ipat::OddsColour::Default: break;
    }
    return {};
}

QString shownWithYen(const QString& text)
{
    // In Japanese Shift_JIS fonts the code of the backslash is drawn as a yen sign, so a leading
    // backslash is replaced by the real character. Text without one passes unchanged.
    if (text.startsWith(u'\\'))
        return QChar(kYen) + text.mid(1);
    return text;
}

QList<BetGridColumn> betRowColumns()
{
    // These are columns 0 to 4. showBetRow also writes the payout to column 5, so a grid it fills
    // needs one more column after these.
    return {{"No.", 40, Qt::AlignRight},
            {"券種", 55, Qt::AlignHCenter},
            {"買い目", 70, Qt::AlignHCenter},
            {"オッズ", 65, Qt::AlignRight},
            {"掛け金", 65, Qt::AlignRight}};
}

void showBetRow(QTableWidget* grid, int r, const ipat::BetListRow& row)
{
    setBetGridText(grid, r, 0, QString::number(row.number));
    setBetGridText(grid, r, 1, row.betTypeName());
    setBetGridText(grid, r, 2, row.combinationText());
    setBetGridText(grid, r, 3, row.oddsText());
    const QColor colour = oddsTextColour(row.oddsTenths);
    if (colour.isValid())
        grid->item(r, 3)->setForeground(QBrush(colour));
    else
        grid->item(r, 3)->setData(Qt::ForegroundRole, QVariant());
    setBetGridText(grid, r, 4, shownWithYen(row.stakeText()));
    setBetGridText(grid, r, 5, shownWithYen(row.payoutText()));
    // A bet IPAT does not sell (a horse outside 1-18, a horse twice) stands out, so that
    // the user sees which row refuses the vote before pressing the button.
    const bool votable = ipat::rowVotable(row);
    // Both states are written each time, so a cell that was marked turns white and loses its tip
    // once a votable row takes its place.
    for (int column : {1, 2}) {
        QTableWidgetItem* item = grid->item(r, column);
        item->setBackground(QBrush(votable ? QColor(Qt::white) : kUnvotableBackground));
        item->setToolTip(votable ? QString() : QString::fromUtf8(kUnvotableTip));
    }
}

}  // namespace corvane::ui
