/*
 * Feeds a RaceCard to Qt's views. setCard swaps in another card and reports the difference as
 * removed, inserted and changed rows; data and headerData answer from the stored copy, and
 * sortByHeader lets the card work out its own order. shownRows_ is the row count the views have
 * been told. It can differ from the card's count inside setCard, so bounds checks go by it.
 */
#include "racecard/ui/RaceCardModel.h"

#include <QBrush>
#include <QFont>

namespace corvane::ui {
namespace {

Qt::Alignment toQt(CellAlignment a)
{
    switch (a) {
    case CellAlignment::Centre: return Qt::AlignHCenter | Qt::AlignVCenter;
    case CellAlignment::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case CellAlignment::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

QString hintForDisplay(const QString& hint)
{
    // The view cuts a hint into lines at "\n" alone, so a "\r\n" left as it is would leave a stray
    // "\r" at the end of each line.
    QString text = hint;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

RaceCardModel::RaceCardModel(QObject* parent) : QAbstractTableModel(parent) {}

void RaceCardModel::setCard(const RaceCard& card)
{
    // The columns stay: runners that leave go as removed rows, those that come as
    // inserted ones, and the rows both cards have change their data. A reset would make
    // the view and its headers start again from nothing for every race shown.
    const bool headersChange = card.headers() != card_.headers();
    // Surplus rows go while the old card is still stored, so shownRows_ never exceeds the rows
    // card_ holds. From 18 runners to 12, rows 12 to 17 are removed first.
    if (card.rowCount() < shownRows_) {
        beginRemoveRows({}, card.rowCount(), shownRows_ - 1);
        shownRows_ = card.rowCount();
        endRemoveRows();
    }
    card_ = card;
    // Added rows are announced after the new card is stored, because views read them as soon as
    // endInsertRows runs. From 12 runners to 18, rows 12 to 17 are inserted.
    if (card_.rowCount() > shownRows_) {
        beginInsertRows({}, shownRows_, card_.rowCount() - 1);
        shownRows_ = card_.rowCount();
        endInsertRows();
    }
    // An empty card has no cell for index(0, 0) to name, so no change is reported.
    if (shownRows_ > 0)
        emit dataChanged(index(0, 0), index(shownRows_ - 1, kRaceCardColumnCount - 1));
    if (headersChange)
        emit headerDataChanged(Qt::Horizontal, 0, kRaceCardColumnCount - 1);
}

int RaceCardModel::horseNumberAt(int row) const
{
    return row >= 0 && row < shownRows_ ? card_.order().at(row) : 0;
}

int RaceCardModel::rowOfHorse(int horseNumber) const
{
    return static_cast<int>(card_.order().indexOf(horseNumber));
}

void RaceCardModel::sortByHeader(int column)
{
    if (column < 0 || column >= kRaceCardColumnCount || card_.isEmpty())
        return;
    // sortOrder only works out the order. If it equals the present one, no layout signal goes out.
    const QList<int> order = card_.sortOrder(column);
    if (order == card_.order())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    card_.setOrder(order);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int RaceCardModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : shownRows_;
}

int RaceCardModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kRaceCardColumnCount;
}

QVariant RaceCardModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= shownRows_ || index.column() >= kRaceCardColumnCount)
        return {};
    const RaceCardRow& row = card_.rowAt(index.row());
    const int column = index.column();
    const RaceCardCell& cell = row.cells[static_cast<std::size_t>(column)];
    switch (role) {
    case Qt::DisplayRole: return cell.text;
    case Qt::TextAlignmentRole: return static_cast<int>(toQt(cell.alignment));
    case Qt::BackgroundRole: return QBrush(toQColor(cell.screen.background));
    case Qt::ForegroundRole: return QBrush(toQColor(cell.screen.text));
    case Qt::FontRole: {
        QFont font;  // only the weight is set: the family and size are the view's
        font.setBold(cell.screen.bold);
        return font;
    }
    case Qt::ToolTipRole: {
        const QString hint = card_.hint(row.horseNumber, column);
        // A cell without a hint gives an invalid value, which the view reads as empty text.
        return hint.isEmpty() ? QVariant() : QVariant(hintForDisplay(hint));
    }
    case RightBorderRole: return cell.rightBorder;
    case TrainingPictureRole: return cell.picture;
    case DevelopmentBarRole:
        // An invalid value means no bar, which keeps it apart from a shown bar of value 0.
        return column == CardColumn::Development && row.bar.shown ? QVariant(row.bar.value) : QVariant();
    case DevelopmentBarColourRole:
        return column == CardColumn::Development && row.bar.shown ? QVariant(toQColor(row.bar.colour)) : QVariant();
    case HorseNumberRole: return row.horseNumber;
    default: return {};
    }
}

QVariant RaceCardModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kRaceCardColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole: return card_.headers()[static_cast<std::size_t>(section)];
    case Qt::TextAlignmentRole: return static_cast<int>(Qt::AlignCenter);
    default: return {};
    }
}

Qt::ItemFlags RaceCardModel::flags(const QModelIndex& index) const
{
    // Cells are enabled but neither selectable nor editable.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

}  // namespace corvane::ui
