// The IPAT window against the fake IPAT servers: the balance shown, the odds filled with
// the gauge back at 0, an automatic vote accepted (every row "済", the vote button off
// for good), a vote whose answer never came (one vote request, the button off, the user
// told to check the vote history), and browser mode's page removed when the window
// closes.

#include "base/Clock.h"
#include "base/ui/DesktopOpen.h"
#include "base/ui/UserPrompt.h"
#include "fixtures/FakeIpatService.h"
#include "ipat/BetList.h"
#include "ipat/IpatCommands.h"
#include "ipat/VoteJournal.h"
#include "ipat/ui/IpatWindow.h"

#include <QFileInfo>
#include <QItemSelectionModel>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "PromptRecorder.h"
#include "WidgetEvents.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace corvane;
using namespace corvane::ui;
using namespace corvane::test;
using namespace corvane::test::widgets;

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// Twelve digits. setup() puts a seven-digit tail behind them to make a bet line, and the vote
// journal finds the race by the same twelve.
const QString kKey = QStringLiteral("042026122011");  // 東京 11R, Sunday 2026-12-20

// A cell without an item gives a null string, which QString compares equal to an empty one, so an
// unset cell and a blank cell read alike.
QStringList column(const QTableWidget* grid, int c)
{
    QStringList texts;
    for (int r = 0; r < grid->rowCount(); ++r)
        texts << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
    return texts;
}

// GoogleTest builds this fixture anew for each test, so the folder with the vote journal starts
// empty. The windows are locals of the test bodies and go before the servers, the folder and the
// recorder they use.
class IpatWindowServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        ASSERT_TRUE(fake_.started()) << qPrintable(fake_.startError());
        // The race day itself: the window treats an earlier race date as past and switches voting
        // and fetching off.
        setTodayForTests(QDate(2026, 12, 20));
    }
    void TearDown() override { setTodayForTests(std::nullopt); }

    // A tail is one digit for the bet type and three two-digit horse numbers, 00 where unused:
    // 3031200 is a quinella on 3 and 12.
    IpatWindowSetup setup(const QStringList& tails, bool automaticVote = true) const
    {
        IpatWindowSetup s;
        for (const QString& tail : tails)
            s.betLines << kKey + tail;
        s.titleLine1 = u8("2026/12/20(日) 発走15:40 18頭");
        s.titleLine2 = u8("東京11R サラ3歳以上 オープン");
        s.raceDateText = u8("2026/12/20(日)");
        s.meetingDayCode = QStringLiteral("0510");
        s.account.inetId = QLatin1String(FakeIpatAccount::inetId);
        s.account.subscriberNumber = QLatin1String(FakeIpatAccount::subscriberNumber);
        s.account.pin = QLatin1String(FakeIpatAccount::pin);
        s.account.parsNumber = QLatin1String(FakeIpatAccount::parsNumber);
        s.account.automaticVote = automaticVote;
        s.endpoints = {fake_.memberServer(), fake_.informationServer(), fake_.caBundle()};
        s.folder = data_.path() + QStringLiteral("/Ipat/");
        s.storePath = data_.path() + QStringLiteral("/QVP.ini");
        return s;
    }
    // Counts by path alone what reached the fake, so a vote whose answer was dropped counts as
    // well and a second sending shows up as 2.
    int votePosts() const
    {
        int count = 0;
        for (const QJsonObject& request : fake_.requests())
            if (request.value(QLatin1String("path")).toString() == QLatin1String("/pw_070_i.cgi"))
                ++count;
        return count;
    }

    FakeIpatService fake_;
    QTemporaryDir data_;
    PromptRecorder prompts_;
};

// Win on 3, place on 3 and quinella 3-12. At the opening stake of 100 yen a row they come to the
// 300 yen of the vote question.
const QStringList kLines = {QStringLiteral("0030000"), QStringLiteral("1030000"), QStringLiteral("3031200")};

}  // namespace

TEST_F(IpatWindowServerTest, BalanceAndOddsAreShown)
{
    IpatWindow w(setup(kLines));
    w.show();
    auto* balance = w.findChild<QLabel*>(QStringLiteral("lblZandaka"));
    w.findChild<QPushButton*>(QStringLiteral("btnZandaka"))->click();
    EXPECT_EQ(balance->text(), u8("50,000円"));

    QList<int> gauge;
    auto* bar = w.findChild<QProgressBar*>(QStringLiteral("gauData"));
    // Connected before the fetch because the bar is back at 0 when it ends; only the signal shows
    // that it went up to 100.
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) { gauge << v; });
    w.findChild<QPushButton*>(QStringLiteral("btnGetOdds"))->click();
    EXPECT_TRUE(prompts_.texts().isEmpty()) << prompts_.texts().join(u'\n').toStdString();
    const QJsonObject odds = fake_.expectedOdds();
    QStringList expected;
    // In the order of the bet lines: win on 3, the lower place odds on 3, quinella 3-12, taken
    // from what the fake serves.
    for (const int tenths : {expectedTenths(odds, "Ota01/win", 3), expectedTenths(odds, "Ota01/placeLower", 3),
                             expectedTenths(odds, "Oum01", 3, 12)}) {
        ipat::BetListRow row;
        row.oddsTenths = tenths == ipat::kNoOdds ? std::nullopt : std::optional<int>(tenths);
        expected << row.oddsText();
    }
    auto* grid = w.findChild<QTableWidget*>(QStringLiteral("grdIpat"));
    EXPECT_EQ(column(grid, 3), expected);
    // Without this, a fake with no odds and an empty column would agree and the comparison would
    // prove nothing.
    EXPECT_FALSE(expected[0].isEmpty());
    EXPECT_EQ(bar->value(), 0);
    ASSERT_FALSE(gauge.isEmpty());
    EXPECT_TRUE(gauge.contains(100));
    EXPECT_TRUE(w.findChild<QPushButton*>(QStringLiteral("sBitBtn1"))->isEnabled());
}

TEST_F(IpatWindowServerTest, AcceptedVoteMarksEveryRowAndTheButtonStaysOff)
{
    IpatWindow w(setup(kLines));
    w.show();
    auto* voteButton = w.findChild<QPushButton*>(QStringLiteral("sBitBtn1"));
    prompts_.answers = {PromptAnswer::Yes};
    voteButton->click();
    // Three rows of 100 yen. It is also the only prompt: the acceptance is told in the panel, not
    // in a message box.
    ASSERT_EQ(prompts_.texts(), QStringList{ipat::voteQuestion(300)});
    auto* grid = w.findChild<QTableWidget*>(QStringLiteral("grdIpat"));
    EXPECT_EQ(column(grid, 6), QStringList(3, u8("済")));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("pnlConnection"))->text(), u8("投票が正常に行われました"));
    EXPECT_EQ(w.voter().state(), ipat::VoteState::Accepted);
    EXPECT_FALSE(voteButton->isEnabled());
    w.vote();  // the button's handler itself refuses
    // Still one request and one prompt: vote(), called past the disabled button, neither sends nor
    // asks again.
    EXPECT_EQ(votePosts(), 1);
    EXPECT_EQ(prompts_.prompts.size(), 1);

    // The window opened again on the race tells of the vote first.
    prompts_.prompts.clear();
    // Same folder, so this window reads the journal the first one wrote. The message may come only
    // after show() has returned, hence the wait; with the old prompts cleared, the wait can't end
    // on the vote question.
    IpatWindow again(setup(kLines));
    again.show();
    ASSERT_TRUE(waitUntil([&] { return !prompts_.prompts.isEmpty(); }, 2000));
    EXPECT_TRUE(prompts_.texts().value(0).contains(u8("受付済み")));
}

TEST_F(IpatWindowServerTest, VoteWithoutAnAnswerIsNeverSentAgain)
{
    // The fake takes the vote and then gives no answer. The window can't know that it arrived, and
    // sending it again could buy the same bets twice.
    ASSERT_TRUE(fake_.setMode(QByteArray(R"({"vote": "drop"})")));
    IpatWindow w(setup(kLines));
    w.show();
    auto* voteButton = w.findChild<QPushButton*>(QStringLiteral("sBitBtn1"));
    prompts_.answers = {PromptAnswer::Yes};
    voteButton->click();
    EXPECT_EQ(votePosts(), 1);
    EXPECT_EQ(fake_.votes().size(), 1);
    EXPECT_EQ(w.voter().state(), ipat::VoteState::Uncertain);
    EXPECT_FALSE(voteButton->isEnabled());
    const QString uncertain = QString::fromUtf8(ipat::kUncertainVoteMessage);
    int told = 0;
    for (const QString& text : prompts_.texts())
        told += text.contains(uncertain) ? 1 : 0;
    EXPECT_EQ(told, 1) << prompts_.texts().join(u'\n').toStdString();
    // A Yes lies ready, so a question asked once more would lead to a second request and show in
    // the count. The direct call goes round the disabled button, the click goes through it.
    prompts_.answers = {PromptAnswer::Yes};
    w.vote();
    voteButton->click();
    EXPECT_EQ(votePosts(), 1);
    // Read from the file and not from the window: the unknown outcome has to outlast the window so
    // that the next opening can tell of the vote.
    const auto entry = ipat::VoteJournal(data_.path() + QStringLiteral("/Ipat/votes.log")).lastEntry(kKey);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->outcome, ipat::VoteOutcome::Unknown);
}

TEST_F(IpatWindowServerTest, BrowserModePageIsOpenedAndGoneAfterTheWindowCloses)
{
    QList<QUrl> opened;
    // Catches the address instead of starting a browser; returning true reports the page as
    // opened. It is declared outside the window's block and so outlives the window.
    ScopedUrlOpener opener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    const QString page = data_.path() + QStringLiteral("/Ipat/ipatreg.htm");
    {
        IpatWindow w(setup(kLines, false));
        w.show();
        w.findChild<QPushButton*>(QStringLiteral("sBitBtn1"))->click();
        EXPECT_TRUE(prompts_.texts().isEmpty()) << prompts_.texts().join(u'\n').toStdString();
        EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(page)});
        EXPECT_TRUE(QFileInfo::exists(page));
        EXPECT_EQ(votePosts(), 0);  // the user votes in the browser
        // The file is looked for while w still exists, so the removal has to happen in the closing
        // and not in the destructor.
        w.reject();
        EXPECT_FALSE(QFileInfo::exists(page));
    }
}

namespace {

// Goes through the selection model because selectRow() in an extended-selection table replaces the
// rows chosen before. The Rows flag widens the cell in column 0 to the full row.
void selectRows(QTableWidget* grid, const QList<int>& rows)
{
    grid->clearSelection();
    for (int r : rows)
        grid->selectionModel()->select(grid->model()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

QList<int> selectedRows(const QTableWidget* grid)
{
    QList<int> rows;
    for (const QModelIndex& index : grid->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

}  // namespace

TEST_F(IpatWindowServerTest, StoppedBalanceRefreshLeavesTheDashes)
{
    // Three stops: out of hours at the menu, a notice where the balance should be, and a page that
    // fails. They share one window, so a refresh must also work again after a stop.
    const struct {
        const char* mode;
        const char* message;  // the start of the message shown
    } cases[] = {
        {R"({"outOfHours": ["menu"]})", "現在の時間、IPAT情報サービスは停止しています。\r\n\r\n処理を中止します。"},
        {R"({"limit": "ただいま照会できません"})", "残高を読み取れませんでした。"},
        {R"({"fail": ["pw_020_i.cgi"]})", ""},
    };
    IpatWindow w(setup(kLines));
    w.show();
    auto* balance = w.findChild<QLabel*>(QStringLiteral("lblZandaka"));
    auto* button = w.findChild<QPushButton*>(QStringLiteral("btnZandaka"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // A good refresh first: a new window already shows dashes, so only a fall from 50,000
        // proves that the stopped refresh put them there.
        ASSERT_TRUE(fake_.setMode(QByteArray()));
        button->click();
        ASSERT_EQ(balance->text(), u8("50,000円"));
        ASSERT_TRUE(fake_.setMode(QByteArray(c.mode)));
        prompts_.prompts.clear();
        button->click();
        EXPECT_EQ(balance->text(), u8("--円"));
        ASSERT_EQ(prompts_.texts().size(), 1);
        EXPECT_TRUE(prompts_.texts()[0].startsWith(u8(c.message))) << prompts_.texts()[0].toStdString();
        EXPECT_TRUE(button->isEnabled());
    }
}

TEST_F(IpatWindowServerTest, FetchBrokenOffHalfWayLeavesNoOldOddsTheGaugeAtZeroAndTheSelection)
{
    const QStringList lines = {QStringLiteral("0030000"), QStringLiteral("1030000"), QStringLiteral("3031200"),
                               QStringLiteral("4031200")};
    IpatWindow w(setup(lines));
    w.show();
    auto* grid = w.findChild<QTableWidget*>(QStringLiteral("grdIpat"));
    auto* bar = w.findChild<QProgressBar*>(QStringLiteral("gauData"));
    auto* odds = w.findChild<QPushButton*>(QStringLiteral("btnGetOdds"));
    auto* allocate = w.findChild<QPushButton*>(QStringLiteral("btnHaibun"));
    // Allocation needs at least two chosen rows with odds. With these two kept throughout, its
    // button depends on the odds alone.
    selectRows(grid, {0, 2});
    odds->click();
    ASSERT_TRUE(prompts_.texts().isEmpty()) << prompts_.texts().join(u'\n').toStdString();
    ASSERT_FALSE(column(grid, 3).value(0).isEmpty());
    EXPECT_EQ(selectedRows(grid), (QList<int>{0, 2})) << "the odds keep the rows chosen";
    EXPECT_TRUE(allocate->isEnabled());

    // The wide page fails after the win/place and quinella pages have come.
    ASSERT_TRUE(fake_.setMode(QByteArray(R"({"failPages": ["Owi01"]})")));
    QList<int> gauge;
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) { gauge << v; });
    odds->click();
    EXPECT_EQ(prompts_.texts().size(), 1);
    EXPECT_TRUE(gauge.contains(50)) << "two of four pages had come";
    EXPECT_EQ(bar->value(), 0);
    // All four rows are blank, even those whose pages did arrive: a broken fetch shows nothing in
    // part.
    EXPECT_EQ(column(grid, 3), QStringList(4, QString())) << "no odds of the earlier fetch stay";
    EXPECT_EQ(column(grid, 5), QStringList(4, QString()));
    EXPECT_EQ(selectedRows(grid), (QList<int>{0, 2}));
    EXPECT_FALSE(allocate->isEnabled()) << "no odds, no allocation";
    EXPECT_TRUE(odds->isEnabled());
    EXPECT_TRUE(w.findChild<QPushButton*>(QStringLiteral("btnDeleteRow"))->isEnabled());
}

TEST_F(IpatWindowServerTest, AnythingThrownInsideACommandLeavesTheWindowUsableAndClosable)
{
    ASSERT_TRUE(fake_.setMode(QByteArray(R"({"outOfHours": ["menu"]})")));
    IpatWindow w(setup(kLines));
    w.show();
    bool thrown = false;
    {
        // The out-of-hours message box itself fails, with something that is no std::exception.
        ScopedPromptHandler failing([&](QWidget*, const UserPrompt&) {
            // One throw only: later prompts get a plain Ok, and the flag proves below that the
            // message box was reached.
            if (!thrown) {
                thrown = true;
                // An int slips past handlers for std::exception, and Qt doesn't support exceptions
                // that pass through its signal delivery, so the command has to catch everything
                // itself.
                throw 1;
            }
            return PromptAnswer::Ok;
        });
        w.findChild<QPushButton*>(QStringLiteral("btnZandaka"))->click();
    }
    ASSERT_TRUE(thrown);
    EXPECT_TRUE(w.findChild<QPushButton*>(QStringLiteral("btnZandaka"))->isEnabled());
    EXPECT_TRUE(w.findChild<QPushButton*>(QStringLiteral("sBitBtn1"))->isEnabled());
    auto* timer = w.findChild<QTimer*>(QStringLiteral("Timer1"));
    EXPECT_TRUE(timer->isActive());
    w.reject();
    EXPECT_FALSE(w.isVisible()) << "a window left busy refuses to close";
    EXPECT_FALSE(timer->isActive()) << "the clock stops with the window";
}
