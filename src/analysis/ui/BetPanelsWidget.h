#pragma once
// The six bet-type panels beside the race card: "単勝・複勝", "馬連", "馬単",
// "ワイド", "3連複", "3連単", each a header button that opens and closes it over a
// body of labels in the card's 12-pixel fixed-pitch font (betPanelTexts, row by row).
//
// A closed panel is neither shown nor filled: showBets writes the open panels only,
// and a panel opened later is filled from the last bets shown when it opens. The open
// states are kept in the settings as frameIsOpen (0 or less: closed; 1 open).

#include "analysis/RecommendedBets.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <array>
#include <optional>

class QLabel;
class QToolButton;

namespace corvane::ui {

class BetPanelsWidget : public QWidget {
    Q_OBJECT
public:
    explicit BetPanelsWidget(QWidget* parent = nullptr);

    // From the settings' frameIsOpen: a value of 0 or less closes the panel.
    void setOpenStates(const std::array<int, kBetPanelCount>& frameIsOpen);
    // For the settings' frameIsOpen: 1 open, 0 closed.
    std::array<int, kBetPanelCount> openStates() const;
    OpenBetPanels openPanels() const { return open_; }
    bool isPanelOpen(int panel) const;

    // Fills the open panels; the others when they open.
    void showBets(const RecommendedBets& bets);
    // Forgets the bets shown (no race): panels opened afterwards keep their texts.
    void clearBets() { bets_.reset(); }

    // The panel's header button and the texts of its labels, row by row.
    QToolButton* headerButton(int panel) const;
    QList<QStringList> labelTexts(int panel) const;
    QLabel* label(int panel, int row, int column) const;

public slots:
    void setPanelOpen(int panel, bool open);
    void setAllPanelsOpen(bool open);

signals:
    // A panel was opened or closed (by its header button or a setter).
    void panelToggled(int panel, bool open);

private:
    struct Panel {
        QToolButton* header = nullptr;
        QWidget* body = nullptr;
        QList<QList<QLabel*>> rows;
    };
    void fill(int panel);

    std::array<Panel, kBetPanelCount> panels_;
    OpenBetPanels open_ = kAllBetPanelsOpen;
    std::optional<RecommendedBets> bets_;
};

}  // namespace corvane::ui
