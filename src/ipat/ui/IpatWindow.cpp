/*
 * Shows the bets of one race as an editable list and sends the balance, odds and vote requests for
 * them. The grid mirrors list_ row by row: commands that change list_ call showList afterwards,
 * which also refreshes the totals and buttons. The three request commands run on the window's
 * thread through runCommand, while hooks and prompts pump the event loop; busy_ keeps a click
 * arriving meanwhile from starting a second command. pastRace_ is settled in the constructor, and
 * the Ipat folder is cleaned when the window closes or is destroyed.
 */
#include "ipat/ui/IpatWindow.h"

#include "base/Clock.h"
#include "base/ui/DesktopOpen.h"
#include "base/ui/UserPrompt.h"
#include "ipat/VoteJournal.h"
#include "ipat/ui/BetGrid.h"
#include "ipat/ui/HaibunDialog.h"
#include "ipat/ui/StoredWindowPlace.h"

#include <QApplication>
#include <QBrush>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace corvane::ui {

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

const QString kSection = QStringLiteral("frmIpat");

// The race date of a RaceDateText ("2026/12/20(日)"): characters 1-4, 6-7 and 9-10.
QDate raceDate(const QString& raceDateText)
{
    // Short or non-numeric text gives a null date, and numbers that name no calendar day, such as
    // 2026/02/30, an invalid one; the constructor treats both as past.
    bool okYear = false, okMonth = false, okDay = false;
    const int year = raceDateText.mid(0, 4).toInt(&okYear);
    const int month = raceDateText.mid(5, 2).toInt(&okMonth);
    const int day = raceDateText.mid(8, 2).toInt(&okDay);
    if (!okYear || !okMonth || !okDay)
        return {};
    return QDate(year, month, day);
}

QString outcomeText(ipat::VoteOutcome outcome)
{
    // There is no default label, so a compiler can warn when an outcome is added; Unknown and
    // values outside the enum share the text after the switch.
    switch (outcome) {
    case ipat::VoteOutcome::Accepted: return u8("受付済み");
    case ipat::VoteOutcome::Pending: return u8("結果未確認");
    case ipat::VoteOutcome::Rejected: return u8("不成立");
    case ipat::VoteOutcome::Unknown: break;
    }
    return u8("結果不明");
}

}  // namespace

IpatWindowSetup raceWindowSetup(const RaceTexts& race, const RaceEvaluation& evaluation, QStringList betLines,
                                BetLineAxes axes)
{
    IpatWindowSetup setup;
    setup.betLines = std::move(betLines);
    setup.axes = std::move(axes);
    setup.titleLine1 = race.titleLine1;
    setup.titleLine2 = race.titleLine2;
    setup.confidence = evaluation.confidence;
    setup.raceDateText = race.raceDateText;
    setup.meetingDayCode = race.meetingDayCode;
    return setup;
}

QString ipatClockText(const QDateTime& time)
{
    // The table starts on Monday because dayOfWeek runs from 1 (Monday) to 7 (Sunday): Sunday
    // reads index 6. An invalid date reports 0, which would read before the table, so 1 is used
    // for it.
    static const char* const weekdays[] = {"月", "火", "水", "木", "金", "土", "日"};
    const QDate date = time.date();
    const int weekday = date.isValid() ? date.dayOfWeek() : 1;
    return u8("現在： ") + date.toString(QStringLiteral("yyyy/MM/dd")) + u'(' + u8(weekdays[weekday - 1]) + u')'
           + QStringLiteral("  ") + time.time().toString(QStringLiteral("HH:mm:ss"));
}

QString earlierVoteMessage(const ipat::VoteJournalEntry& entry)
{
    return u8("このレースには ") + entry.time.toString(QStringLiteral("yyyy/MM/dd HH:mm")) + u8(" の投票（合計金額 ")
           + QString::number(entry.totalStake) + u8("円、") + outcomeText(entry.outcome)
           + u8("）が記録されています。\r\n\r\n投票履歴を確認してから、必要な場合のみ投票してください。");
}

// setup_ is declared before voter_, so it is already filled when the journal path is built from
// it; the parameter has been moved from and must not be read. The path is a plain concatenation,
// so folder has to end with a separator.
IpatWindow::IpatWindow(IpatWindowSetup setup, QWidget* parent)
    : QDialog(parent), setup_(std::move(setup)),
      voter_(ipat::VoteJournal(setup_.folder + QString::fromLatin1(ipat::VoteJournal::kFileName)))
{
    setObjectName(QStringLiteral("frmIpat"));
    setWindowTitle(u8("IPAT投票"));
    setModal(true);
    list_.fill(setup_.betLines);

    ipat::IpatSessionHooks hooks;
    // connection_ is still null here: buildWidgets creates it below, and no request may start
    // before that. Pumping events after the text lets the label repaint while the request blocks
    // the thread.
    hooks.status = [this](const QString& text) {
        connection_->setText(text);
        QCoreApplication::processEvents();
    };
    hooks.idle = [] { QCoreApplication::processEvents(); };
    session_ = std::make_unique<ipat::IpatSession>(setup_.endpoints, setup_.folder, setup_.account.waitMilliseconds,
                                                   std::move(hooks));
    session_->setSecrets(setup_.account.secrets());

    buildWidgets();
    showList();

    // Days are compared, not times: a race of today does not count as past, one of yesterday does.
    // The flag is not worked out again while the window is open.
    const QDate date = raceDate(setup_.raceDateText);
    // A race without a readable date is treated like a past one: nothing is sent for it.
    pastRace_ = !date.isValid() || date < today();
    if (pastRace_) {
        clock_->setText(u8("過去のレースに投票できません"));
    } else {
        // The first timeout comes half a second after the start, so the clock text is set once by
        // hand.
        tick();
        timer_->start();
    }
    // showList has already set the buttons, but with pastRace_ still false; this call takes the
    // odds and vote buttons away for a past race.
    updateButtons();

    placeStoredWindow(this, setup_.storePath, kSection, kWidth, kMinimumHeight, kDefaultHeight);
}

// Covers a window destroyed without done having closed it; done sets closed_ and cleans the folder
// itself.
IpatWindow::~IpatWindow()
{
    if (!closed_)
        ipat::cleanIpatFolder(setup_.folder, true);
}

void IpatWindow::buildWidgets()
{
    name1_ = new QLabel(setup_.titleLine1, this);
    name1_->setObjectName(QStringLiteral("lblName1"));
    name2_ = new QLabel(setup_.titleLine2, this);
    name2_->setObjectName(QStringLiteral("lblName2"));
    pictureA_ = new QLabel(this);
    pictureA_->setObjectName(QStringLiteral("imgA"));
    pictureA_->setPixmap(setup_.pictureA);
    pictureB_ = new QLabel(this);
    pictureB_->setObjectName(QStringLiteral("imgB"));
    pictureB_->setPixmap(setup_.pictureB);
    // Both pictures sit in the same layout cell, and at most one matches the confidence; "C" or an
    // empty text shows neither.
    pictureA_->setVisible(setup_.confidence == QLatin1String("A"));
    pictureB_->setVisible(setup_.confidence == QLatin1String("B"));

    auto* balanceCaption = new QLabel(u8("残高："), this);
    balanceCaption->setObjectName(QStringLiteral("Label1"));
    balance_ = new QLabel(u8("--円"), this);
    balance_->setObjectName(QStringLiteral("lblZandaka"));
    balance_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    balance_->setMinimumWidth(110);

    const auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(u8(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    balanceButton_ = button("btnZandaka", "残高情報更新(&M)");
    oddsButton_ = button("btnGetOdds", "最新オッズ取得(&O)");
    voteButton_ = button("sBitBtn1", "投票する(&I)");
    deleteButton_ = button("btnDeleteRow", "選択行を削除(&D)");
    stakeButton_ = button("btnChangeMoney", "掛け金の変更(&C)");
    allocateButton_ = button("btnHaibun", "資金配分(&F)");
    QPushButton* oddsViewButton = button("btnOdds", "オッズ参照(&V)");
    QPushButton* historyButton = button("btnHistory", "最新投票履歴(&H)");
    oddsViewButton->hide();
    historyButton->hide();

    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("grdIpat"));
    // The five shared columns come first, so the payout is column 5 and the voted mark column 6,
    // the numbers showBetRow and showRow write to.
    setUpBetGrid(grid_,
                 betRowColumns() << BetGridColumn{"予定配当", 80, Qt::AlignRight}
                                 << BetGridColumn{"投票", 43, Qt::AlignHCenter},
                 true);

    points_ = new QLabel(this);
    points_->setObjectName(QStringLiteral("lblTensu"));
    amount_ = new QLabel(this);
    amount_->setObjectName(QStringLiteral("lblKingaku"));

    bar_ = new QStatusBar(this);
    bar_->setObjectName(QStringLiteral("Bar1"));
    bar_->setSizeGripEnabled(false);
    // The gauge is placed by hand without a layout, so the panel must reserve its room: 2 + 143
    // fits the width of 150, and 4 + 14 the minimum height of 20.
    auto* gaugePanel = new QWidget(bar_);
    gaugePanel->setFixedWidth(150);
    gauge_ = new QProgressBar(gaugePanel);
    gauge_->setObjectName(QStringLiteral("gauData"));
    gauge_->setTextVisible(false);
    gauge_->setRange(0, 100);
    gauge_->setValue(0);
    gauge_->setGeometry(2, 4, 143, 14);
    gaugePanel->setMinimumHeight(20);
    connection_ = new QLabel(bar_);
    connection_->setObjectName(QStringLiteral("pnlConnection"));
    connection_->setFixedWidth(220);
    clock_ = new QLabel(bar_);
    clock_->setObjectName(QStringLiteral("pnlClock"));
    clock_->setFixedWidth(200);
    bar_->addWidget(gaugePanel);
    bar_->addWidget(connection_);
    bar_->addWidget(clock_);

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(500);
    connect(timer_, &QTimer::timeout, this, &IpatWindow::tick);

    auto* top = new QGridLayout;
    top->addWidget(pictureA_, 0, 0, 2, 1);
    top->addWidget(pictureB_, 0, 0, 2, 1);
    top->addWidget(name1_, 0, 1);
    top->addWidget(name2_, 1, 1);
    top->setColumnStretch(1, 1);
    auto* balanceRow = new QHBoxLayout;
    balanceRow->addStretch(1);
    balanceRow->addWidget(balanceCaption);
    balanceRow->addWidget(balance_);
    top->addLayout(balanceRow, 0, 2);

    auto* commands = new QHBoxLayout;
    commands->addWidget(balanceButton_);
    commands->addWidget(oddsButton_);
    commands->addWidget(oddsViewButton);
    commands->addWidget(historyButton);
    commands->addStretch(1);
    commands->addWidget(voteButton_);

    auto* edits = new QHBoxLayout;
    edits->addWidget(deleteButton_);
    edits->addWidget(stakeButton_);
    edits->addWidget(allocateButton_);
    edits->addStretch(1);
    edits->addWidget(points_);
    edits->addSpacing(16);
    edits->addWidget(amount_);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 0);
    main->addLayout(top);
    main->addLayout(commands);
    main->addWidget(grid_, 1);
    main->addLayout(edits);
    main->addWidget(bar_);

    connect(balanceButton_, &QPushButton::clicked, this, &IpatWindow::refreshBalance);
    connect(oddsButton_, &QPushButton::clicked, this, &IpatWindow::retrieveOdds);
    connect(voteButton_, &QPushButton::clicked, this, &IpatWindow::vote);
    connect(deleteButton_, &QPushButton::clicked, this, &IpatWindow::deleteRows);
    connect(stakeButton_, &QPushButton::clicked, this, &IpatWindow::changeStake);
    connect(allocateButton_, &QPushButton::clicked, this, &IpatWindow::allocateStakes);
    connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &IpatWindow::updateButtons);
}

// Writes each row anew from list_, so it has to follow a change to the list. The buttons come last
// because canAllocate is asked of the list as well as of the selection.
void IpatWindow::showList()
{
    const int count = static_cast<int>(list_.size());
    if (grid_->rowCount() != count)
        grid_->setRowCount(count);
    for (int r = 0; r < count; ++r)
        showRow(r);
    points_->setText(list_.pointsText());
    amount_->setText(list_.amountText());
    updateButtons();
}

void IpatWindow::showRow(int r)
{
    const ipat::BetListRow& row = list_.rows().at(r);
    showBetRow(grid_, r, row);
    // A row not voted gets an empty text, which clears a mark left by the bet that stood in this
    // grid row before.
    setBetGridText(grid_, r, 6, row.voted ? u8("済") : QString());
}

QList<int> IpatWindow::selectedPositions() const
{
    QList<int> positions;
    // selectedRows gives one index per fully selected row, in no promised order. Sorting from the
    // top down is what lets allocateStakes pair the k-th position with the k-th stake.
    for (const QModelIndex& index : grid_->selectionModel()->selectedRows())
        positions << index.row();
    std::sort(positions.begin(), positions.end());
    return positions;
}

void IpatWindow::updateButtons()
{
    if (!grid_)
        return;
    const QList<int> selected = selectedPositions();
    balanceButton_->setEnabled(!busy_);
    oddsButton_->setEnabled(!busy_ && !pastRace_);
    voteButton_->setEnabled(!busy_ && !pastRace_ && voter_.canVote());
    deleteButton_->setEnabled(!busy_ && !selected.isEmpty());
    stakeButton_->setEnabled(!busy_ && !selected.isEmpty());
    allocateButton_->setEnabled(!busy_ && list_.canAllocate(selected));
}

void IpatWindow::tick()
{
    clock_->setText(ipatClockText(now()));
}

ipat::IpatPrompts IpatWindow::prompts()
{
    ipat::IpatPrompts p;
    // The text is remembered as well as shown, so that vote can tell whether the user has already
    // seen the uncertain-vote message.
    p.error = [this](const QString& message) {
        shownMessages_ << message;
        showWarning(this, message);
    };
    p.confirm = [this](const QString& question) { return askYesCancel(this, question); };
    p.openInBrowser = [](const QString& path) { openUrl(QUrl::fromLocalFile(path)); };
    p.gauge = [this](int percent) {
        gauge_->setValue(percent);
        QCoreApplication::processEvents();
    };
    p.status = [this](const QString& text) { connection_->setText(text); };
    return p;
}

namespace {

// Marks the window busy for one command; a request that failed ends it with the error box.
// Whatever leaves the command, the window is not busy afterwards: a busy window refuses
// to close, and nothing may escape into the event loop of a modal window.
template <typename Command>
void runCommand(QWidget* window, bool& busy, const std::function<void()>& update, Command command)
{
    busy = true;
    update();
    // The message is held back until busy is cleared and the buttons are updated, so the window is
    // in its idle state again when the error box opens.
    std::optional<QString> failure;
    try {
        command();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QString::fromUtf8("処理を中止しました。");
    }
    busy = false;
    update();
    if (failure)
        showError(window, *failure);
}

}  // namespace

void IpatWindow::refreshBalance()
{
    if (busy_)
        return;
    shownMessages_.clear();
    // The old amount goes before the request, so a failure cannot leave it standing as if it were
    // current.
    balance_->setText(u8("--円"));
    runCommand(
        this, busy_, [this] { updateButtons(); },
        [this] {
            const ipat::BalanceResult result = ipat::refreshBalance(*session_, setup_.account, prompts());
            // A refresh that stopped (out of hours, no page, no amount) leaves "--円".
            if (result.outcome == ipat::IpatOutcome::Done)
                balance_->setText(result.balanceText);
        });
}

void IpatWindow::retrieveOdds()
{
    if (busy_ || pastRace_)
        return;
    shownMessages_.clear();
    runCommand(
        this, busy_, [this] { updateButtons(); },
        [this] {
            ipat::retrieveOdds(*session_, setup_.account, setup_.meetingDayCode, setup_.axes, list_, prompts());
        });
    // runCommand does not pass exceptions on, so this also runs after a failure and shows whatever
    // odds had reached list_ by then.
    gauge_->setValue(0);
    showList();
}

void IpatWindow::vote()
{
    // Never a second vote: the button goes off before anything is asked or sent.
    if (busy_ || pastRace_ || !voter_.canVote())
        return;
    voteButton_->setEnabled(false);
    shownMessages_.clear();
    ipat::VoteResult result;
    runCommand(
        this, busy_, [this] { updateButtons(); },
        [&] { result = voter_.vote(*session_, setup_.account, list_, prompts()); });
    showList();
    if (result.answer == ipat::VoteAnswer::Accepted && voter_.state() == ipat::VoteState::Accepted)
        connection_->setText(u8("投票が正常に行われました"));
    const ipat::VoteState state = voter_.state();
    const QString uncertain = QString::fromUtf8(ipat::kUncertainVoteMessage);
    // An error box from prompts may have carried this text already, possibly inside a longer
    // message, hence contains. The box runCommand opens is not recorded in shownMessages_, so
    // after an exception the warning still follows.
    const bool told = std::any_of(shownMessages_.begin(), shownMessages_.end(),
                                  [&](const QString& m) { return m.contains(uncertain); });
    // A state still at Sending after the command has ended gets the same warning as Uncertain.
    if ((state == ipat::VoteState::Uncertain || state == ipat::VoteState::Sending) && !told)
        showWarning(this, uncertain);
}

void IpatWindow::deleteRows()
{
    const QList<int> positions = selectedPositions();
    if (busy_ || positions.isEmpty())
        return;
    if (!askYesCancel(this, u8("本当に選択行を削除してもよろしいですか？")))
        return;
    grid_->setUpdatesEnabled(false);
    list_.deleteRows(positions);
    // The grid keeps its selection by position; if it were not cleared, bets that moved up could
    // appear selected and a second delete would hit them.
    grid_->clearSelection();
    showList();
    grid_->setUpdatesEnabled(true);
}

void IpatWindow::changeStake()
{
    const QList<int> positions = selectedPositions();
    if (busy_ || positions.isEmpty())
        return;
    QInputDialog box(this);
    box.setObjectName(QStringLiteral("dlgChangeMoney"));
    box.setWindowTitle(u8("掛け金の変更"));
    box.setLabelText(u8("金額： ") + shownWithYen(QStringLiteral("\\")));
    box.setInputMode(QInputDialog::TextInput);
    box.setOkButtonText(u8("OK"));
    box.setCancelButtonText(u8("キャンセル"));
    if (box.exec() != QDialog::Accepted)
        return;
    if (!list_.changeStake(positions, box.textValue())) {
        showWarning(this, ipat::BetList::stakeRefusedMessage());
        return;
    }
    showList();
}

void IpatWindow::allocateStakes()
{
    const QList<int> positions = selectedPositions();
    if (busy_ || !list_.canAllocate(positions))
        return;
    QList<ipat::BetListRow> rows;
    for (int p : positions)
        rows << list_.rows().at(p);
    HaibunDialog dialog(rows, setup_.storePath, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The k-th selected row from the top takes the k-th row of the allocation.
    const QList<int> stakes = dialog.stakes();
    grid_->setUpdatesEnabled(false);
    // With positions 1 and 4 selected, stakes[0] goes to row 1 and stakes[1] to row 4. recalculate
    // runs once after the last stake and before showList reads the list's texts.
    for (int k = 0; k < positions.size() && k < stakes.size(); ++k)
        list_.setStake(positions[k], stakes[k]);
    list_.recalculate();
    showList();
    grid_->setUpdatesEnabled(true);
}

void IpatWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window can get further show events, for example after being hidden; the saved odds and the
    // notice belong to the first one.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // The odds of the pages fetched earlier for the race, without a request.
    ipat::showSavedOdds(setup_.folder, setup_.axes, list_);
    showList();
    grid_->clearSelection();
    // The notice waits for the event loop, so showEvent returns first and the box does not hold up
    // the window's own appearance.
    QTimer::singleShot(0, this, &IpatWindow::firstShown);
}

void IpatWindow::firstShown()
{
    // This is a notice and blocks nothing; whether a vote can still be sent is asked of voter_ in
    // updateButtons and vote.
    if (const std::optional<ipat::VoteJournalEntry> earlier = voter_.earlierVote(list_.raceKey()))
        showInformation(this, earlierVoteMessage(*earlier));
}

// Accept, reject and the title bar's close button all lead here, so the early return is enough to
// keep a busy window open.
void IpatWindow::done(int result)
{
    if (busy_)
        return;  // a request is running: the window stays until it has ended
    // The place is stored before QDialog::done hides the window, and just once. Setting closed_
    // also tells the destructor that the folder is cleaned here.
    if (!closed_) {
        closed_ = true;
        timer_->stop();
        storeWindowPlace(setup_.storePath, kSection, this);
    }
    QDialog::done(result);
    ipat::cleanIpatFolder(setup_.folder, true);
}

}  // namespace corvane::ui
