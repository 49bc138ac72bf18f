#pragma once
// The IPAT window "IPAT投票" (frmIpat): the current race's bets as a list with a stake
// per row, the balance, the odds and the vote at the IPAT member server. Modal; it
// lives for one look at one race.
//
//   top       lblName1 / lblName2 (the race's title lines), imgA / imgB (confidence A / B),
//             "残高：" lblZandaka ("--円" until a balance refresh)
//   buttons   btnZandaka "残高情報更新(&M)", btnGetOdds "最新オッズ取得(&O)", sBitBtn1
//             "投票する(&I)", btnDeleteRow, btnChangeMoney, btnHaibun "資金配分(&F)"; two
//             hidden buttons "オッズ参照(&V)", "最新投票履歴(&H)" that do nothing
//   list      grdIpat: No., 券種, 買い目, オッズ, 掛け金, 予定配当, 投票; lblTensu, lblKingaku
//   status    Bar1: the gauge gauData, the connection texts, the clock (every 500 ms) or
//             "過去のレースに投票できません"
//
// A race whose date is before today cannot be voted or fetched: the vote and odds
// buttons stay disabled and the clock stays stopped.
//
// Requests block the window's thread and let its events run in between, so every
// command first marks the window busy: while one runs the command buttons are
// disabled, a second click or a key repeat does nothing and the window does not close.
// The vote button goes off the moment its click is taken, before any request, and comes
// back only while the voter says a vote can still be sent (never after an accepted vote
// or one whose fate is uncertain).
//
// Shown: the odds of the pages saved earlier for the race (no request), then a notice
// when the vote journal holds an earlier vote of the race that was accepted, is pending
// or has an unknown outcome. Closed: the place is stored under frmIpat, then the Ipat
// folder is cleaned and the vote pages that hold the account's values are removed.

#include "analysis/RaceEvaluation.h"
#include "export/BetLines.h"
#include "ipat/BetList.h"
#include "ipat/IpatCommands.h"
#include "ipat/IpatSession.h"
#include "racedata/RaceDayStore.h"

#include <QDateTime>
#include <QDialog>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTableWidget;
class QTimer;

namespace corvane::ui {

// What the window is opened with.
struct IpatWindowSetup {
    QStringList betLines;  // the race's BetLines (19 digits each)
    BetLineAxes axes;      // the axes their expansion left: one odds page each
    QString titleLine1;
    QString titleLine2;
    QString confidence;      // "A", "B", "C" or empty
    QString raceDateText;    // "2026/12/20(日)"
    QString meetingDayCode;  // the race's meeting number and day ("0510")
    ipat::IpatAccount account;
    ipat::IpatEndpoints endpoints;
    QString folder;     // IpatFolder: DataFolder + "Ipat/"
    QString storePath;  // the settings store (QVP.ini)
    QPixmap pictureA;   // imgA, imgB
    QPixmap pictureB;
};

// The race's part of the setup: its bet lines and axes, title lines, confidence, date
// text and meeting-day code. The caller adds the account, servers, folders and pictures.
IpatWindowSetup raceWindowSetup(const RaceTexts& race, const RaceEvaluation& evaluation, QStringList betLines,
                                BetLineAxes axes);

// "現在： yyyy/mm/dd(aaa)  hh:nn:ss" with the Japanese short weekday name.
QString ipatClockText(const QDateTime& time);

// The notice shown on opening a race whose journal holds an earlier vote.
QString earlierVoteMessage(const ipat::VoteJournalEntry& entry);

class IpatWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 605;
    static constexpr int kMinimumHeight = 487;
    static constexpr int kDefaultHeight = 492;

    explicit IpatWindow(IpatWindowSetup setup, QWidget* parent = nullptr);
    ~IpatWindow() override;

    const ipat::BetList& list() const { return list_; }
    bool pastRace() const { return pastRace_; }
    bool busy() const { return busy_; }
    const ipat::IpatVoter& voter() const { return voter_; }

    // The commands of the buttons.
    void refreshBalance();  // btnZandaka
    void retrieveOdds();    // btnGetOdds
    void vote();            // sBitBtn1
    void deleteRows();      // btnDeleteRow
    void changeStake();     // btnChangeMoney
    void allocateStakes();  // btnHaibun

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildWidgets();
    void showList();
    void showRow(int row);
    void updateButtons();
    QList<int> selectedPositions() const;
    void tick();
    void firstShown();
    ipat::IpatPrompts prompts();

    IpatWindowSetup setup_;
    ipat::BetList list_;
    ipat::IpatVoter voter_;
    std::unique_ptr<ipat::IpatSession> session_;
    bool pastRace_ = false;
    bool busy_ = false;
    bool shownOnce_ = false;
    bool closed_ = false;
    QStringList shownMessages_;  // of the command running

    QLabel* name1_ = nullptr;
    QLabel* name2_ = nullptr;
    QLabel* pictureA_ = nullptr;
    QLabel* pictureB_ = nullptr;
    QLabel* balance_ = nullptr;
    QPushButton* balanceButton_ = nullptr;
    QPushButton* oddsButton_ = nullptr;
    QPushButton* voteButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QPushButton* stakeButton_ = nullptr;
    QPushButton* allocateButton_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLabel* points_ = nullptr;
    QLabel* amount_ = nullptr;
    QStatusBar* bar_ = nullptr;
    QProgressBar* gauge_ = nullptr;
    QLabel* connection_ = nullptr;
    QLabel* clock_ = nullptr;
    QTimer* timer_ = nullptr;
};

}  // namespace corvane::ui
