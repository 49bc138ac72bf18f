#pragma once
// The race card as a table model: one row per runner in the card's display order and
// the seventeen columns. The texts, alignments, screen colours, bold cells and hints
// come from the RaceCard; the right borders, the training pictures and the
// development bars are given in roles of their own for the card's delegate.
//
// The model never sorts by itself: a header click is handed to sortByHeader, which
// re-orders the rows by the card's own rules.

#include "racecard/RaceCard.h"

#include <QAbstractTableModel>
#include <QColor>

namespace corvane::ui {

// Colour of the card's (red, green, blue).
inline QColor toQColor(const RgbColour& c) { return QColor(c.red, c.green, c.blue); }

class RaceCardModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        RightBorderRole = Qt::UserRole + 1,  // bool: a black line one pixel wide on the right edge
        TrainingPictureRole,                 // int: picture of the training picture list; −1 none
        DevelopmentBarRole,                  // int 0 … 100 for a bar shown; invalid otherwise
        DevelopmentBarColourRole,            // QColor of the bar's coloured part
        HorseNumberRole,                     // int: the row's horse number
    };

    explicit RaceCardModel(QObject* parent = nullptr);

    void setCard(const RaceCard& card);
    const RaceCard& card() const { return card_; }

    // The horse shown in a display row; 0 outside the rows.
    int horseNumberAt(int row) const;
    // The display row of a horse; −1 when it is not on the card.
    int rowOfHorse(int horseNumber) const;

    // Re-orders the rows after a click on a column's header (stable; some columns
    // leave the order as it is).
    void sortByHeader(int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    RaceCard card_;
    int shownRows_ = 0;  // the rows the views know of: the card's while no card is being set
};

// A hint as the pop-up shows it: "\n" line ends.
QString hintForDisplay(const QString& hint);

}  // namespace corvane::ui
