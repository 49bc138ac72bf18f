/*
 * Builds six collapsible panels in a column, each a header button over a grid of labels, and keeps
 * them in step with an open flag per panel and a copy of the last bets. Header clicks and the
 * open-state setters all end in setPanelOpen, which updates the widgets, records the flag, fills a
 * newly opened panel and emits panelToggled. New bets are written to open panels only. The labels
 * are created once in the constructor; later fills only replace their texts.
 */
#include "analysis/ui/BetPanelsWidget.h"

#include "base/ui/CardFonts.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane::ui {
namespace {

// The texts the panels show before any race: "なし" for win and place, the bet
// type's name over the trifecta.
RecommendedBets initialTexts()
{
    RecommendedBets bets;
    bets.winPick = QString::fromUtf8(kNoBet);
    bets.placePick = QString::fromUtf8(kNoBet);
    bets.trifectaLabel = QStringLiteral("3連単");
    return bets;
}

}  // namespace

BetPanelsWidget::BetPanelsWidget(QWidget* parent) : QWidget(parent)
{
    const QFont font = cardBodyFont();
    // Room for the widest pair text plus 6 pixels, so the pair columns keep their width while
    // slots are empty.
    const int pairWidth = QFontMetrics(font).horizontalAdvance(QStringLiteral("00-00")) + 6;
    const RecommendedBets initial = initialTexts();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2);
    for (int p = 0; p < kBetPanelCount; ++p) {
        // Holds plain pointers; the widgets belong to their Qt parents and are deleted with them.
        Panel& panel = panels_[static_cast<std::size_t>(p)];
        auto* frame = new QFrame(this);
        frame->setFrameShape(QFrame::StyledPanel);
        auto* column = new QVBoxLayout(frame);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);

        panel.header = new QToolButton(frame);
        panel.header->setObjectName(QStringLiteral("betPanelHeader%1").arg(p));
        panel.header->setText(betPanelCaption(p));
        panel.header->setCheckable(true);
        panel.header->setChecked(true);
        panel.header->setArrowType(Qt::DownArrow);
        panel.header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        panel.header->setAutoRaise(true);
        panel.header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // p is captured by value because the loop variable is gone by the time the button is
        // clicked.
        connect(panel.header, &QToolButton::toggled, this, [this, p](bool open) { setPanelOpen(p, open); });
        column->addWidget(panel.header);

        panel.body = new QWidget(frame);
        auto* grid = new QGridLayout(panel.body);
        grid->setContentsMargins(8, 2, 4, 4);
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(2);
        // The shape of the initial texts fixes the number of labels for good, so empty slots need
        // a label too.
        const QList<QStringList> texts = betPanelTexts(initial, p);
        for (int r = 0; r < texts.size(); ++r) {
            QList<QLabel*> row;
            for (int c = 0; c < texts[r].size(); ++c) {
                auto* label = new QLabel(texts[r][c], panel.body);
                label->setObjectName(QStringLiteral("betPanel%1Label%2_%3").arg(p).arg(r).arg(c));
                label->setFont(font);
                label->setTextFormat(Qt::PlainText);
                if (texts[r].size() > 1)
                    label->setMinimumWidth(pairWidth);
                grid->addWidget(label, r, c);
                row << label;
            }
            panel.rows << row;
        }
        // columnCount() is one past the last used column: with four pairs in a row, empty column 4
        // takes the spare width and the labels stay on the left.
        grid->setColumnStretch(grid->columnCount(), 1);
        column->addWidget(panel.body);
        outer->addWidget(frame);
    }
    outer->addStretch(1);
}

bool BetPanelsWidget::isPanelOpen(int panel) const
{
    return panel >= 0 && panel < kBetPanelCount && open_[static_cast<std::size_t>(panel)];
}

void BetPanelsWidget::setOpenStates(const std::array<int, kBetPanelCount>& frameIsOpen)
{
    const OpenBetPanels open = openBetPanelsOf(frameIsOpen);
    for (int p = 0; p < kBetPanelCount; ++p)
        setPanelOpen(p, open[static_cast<std::size_t>(p)]);
}

// Settings values come back normalised: {1, 0, -1, 2, 1, 1} passed to setOpenStates is returned as
// {1, 0, 0, 1, 1, 1}.
std::array<int, kBetPanelCount> BetPanelsWidget::openStates() const
{
    std::array<int, kBetPanelCount> states{};
    for (int p = 0; p < kBetPanelCount; ++p)
        states[static_cast<std::size_t>(p)] = open_[static_cast<std::size_t>(p)] ? 1 : 0;
    return states;
}

void BetPanelsWidget::setAllPanelsOpen(bool open)
{
    // Emits panelToggled once for each panel that changes, not for those already in the requested
    // state.
    for (int p = 0; p < kBetPanelCount; ++p)
        setPanelOpen(p, open);
}

void BetPanelsWidget::setPanelOpen(int panel, bool open)
{
    if (panel < 0 || panel >= kBetPanelCount)
        return;
    Panel& p = panels_[static_cast<std::size_t>(panel)];
    bool& state = open_[static_cast<std::size_t>(panel)];
    {
        // Without the blocker, setChecked would emit toggled and re-enter this method. After a
        // click the button already has the state, so the call changes nothing.
        const QSignalBlocker block(p.header);
        p.header->setChecked(open);
    }
    p.header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    p.body->setVisible(open);
    if (state == open)
        return;
    // Recorded before the signal, so that a slot reading openPanels() sees the new state.
    state = open;
    // showBets skipped this panel while it was closed, so its labels may hold older bets.
    if (open)
        fill(panel);
    emit panelToggled(panel, open);
}

void BetPanelsWidget::showBets(const RecommendedBets& bets)
{
    bets_ = bets;
    for (int p = 0; p < kBetPanelCount; ++p) {
        if (open_[static_cast<std::size_t>(p)])
            fill(p);
    }
}

void BetPanelsWidget::fill(int panel)
{
    // Before the first showBets and after clearBets the labels keep their present texts.
    if (!bets_)
        return;
    Panel& p = panels_[static_cast<std::size_t>(panel)];
    const QList<QStringList> texts = betPanelTexts(*bets_, panel);
    for (int r = 0; r < p.rows.size() && r < texts.size(); ++r) {
        for (int c = 0; c < p.rows[r].size() && c < texts[r].size(); ++c)
            p.rows[r][c]->setText(texts[r][c]);
    }
}

QToolButton* BetPanelsWidget::headerButton(int panel) const
{
    return panel >= 0 && panel < kBetPanelCount ? panels_[static_cast<std::size_t>(panel)].header : nullptr;
}

QLabel* BetPanelsWidget::label(int panel, int row, int column) const
{
    if (panel < 0 || panel >= kBetPanelCount)
        return nullptr;
    const Panel& p = panels_[static_cast<std::size_t>(panel)];
    return row >= 0 && row < p.rows.size() && column >= 0 && column < p.rows[row].size() ? p.rows[row][column]
                                                                                          : nullptr;
}

// Reads the labels themselves, not bets_, so a closed panel gives the texts of its last fill.
QList<QStringList> BetPanelsWidget::labelTexts(int panel) const
{
    QList<QStringList> texts;
    if (panel < 0 || panel >= kBetPanelCount)
        return texts;
    for (const QList<QLabel*>& row : panels_[static_cast<std::size_t>(panel)].rows) {
        QStringList line;
        for (const QLabel* label : row)
            line << label->text();
        texts << line;
    }
    return texts;
}

}  // namespace corvane::ui
