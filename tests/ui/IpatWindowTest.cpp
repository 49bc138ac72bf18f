// The IPAT window and the allocation dialog on the offscreen platform: the list's
// columns and texts, row deletion, the stake box through the real input dialog, the
// allocation rules through the dialog, the past-race rule, the clock, the stored
// places; and the main window's IPAT button, which the deployment shows, with its
// refusals. Messages and questions go to a recorder.

#include "ipat/ui/IpatWindow.h"
#include "analysis/ui/BetPanelsWidget.h"
#include "app/ui/MainWindow.h"
#include "app/ui/OptionsDialog.h"
#include "base/Clock.h"
#include "base/IniFile.h"
#include "base/SjisCodec.h"
#include "base/ui/ImageButton.h"
#include "base/ui/UserPrompt.h"
#include "fixtures/TestPaths.h"
#include "ipat/VoteJournal.h"
#include "ipat/ui/BetGrid.h"
#include "ipat/ui/HaibunDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "ModalDriver.h"
#include "PromptRecorder.h"
#include "WidgetEvents.h"

#include <gtest/gtest.h>

#include <functional>

using namespace corvane;
using namespace corvane::ui;
using namespace corvane::test::widgets;

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

const QString kKey = QStringLiteral("042026122011");  // 東京 2026/12/20 race 11
const QString kYen = QString(QChar(0x00A5));

// One digit of bet type, then three two-digit horse numbers with 00 for none. 7071203 is type 7 on
// 7, 12 and 3, listed as the trifecta 7>12>3.
QStringList lines(std::initializer_list<const char*> tails)
{
    QStringList result;
    for (const char* tail : tails)
        result.append(kKey + QLatin1String(tail));
    return result;
}

// Unset cells give a null string, equal to an empty one, so QStringList(5) stands for a blank
// column of five rows.
QStringList column(const QTableWidget* grid, int c)
{
    QStringList texts;
    for (int r = 0; r < grid->rowCount(); ++r)
        texts << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
    return texts;
}

void selectRows(QTableWidget* grid, std::initializer_list<int> rows)
{
    grid->clearSelection();
    for (int r : rows)
        grid->selectionModel()->select(grid->model()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Windows opened in one test share the settings file and the folder under root, so one can read
// what another stored; the next test gets a new root.
class IpatWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        ASSERT_TRUE(root.isValid());
        // Fixes the day of the race, since the window takes an earlier date for a past race.
        // TearDown() lifts it again so that later tests don't inherit it.
        setTodayForTests(QDate(2026, 12, 20));
    }
    void TearDown() override { setTodayForTests(std::nullopt); }

    IpatWindowSetup setup(const QStringList& betLines, const QString& dateText = u8("2026/12/20(日)")) const
    {
        IpatWindowSetup s;
        s.betLines = betLines;
        s.titleLine1 = u8("第70回 有馬記念 (G1)");
        s.titleLine2 = u8("東京 11R 芝2500m");
        s.confidence = QStringLiteral("A");
        s.raceDateText = dateText;
        s.meetingDayCode = QStringLiteral("0508");
        // Filled by position. The third value, 9876, is the PIN that a later test looks for in the
        // messages, and the closing true is the automatic vote.
        s.account = {QStringLiteral("INET1234"),
                     QStringLiteral("12345678"),
                     QStringLiteral("9876"),
                     QStringLiteral("5555"),
                     0,
                     true};
        // Nothing listens there: these tests send no request.
        s.endpoints = {QStringLiteral("https://127.0.0.1:9/"), QStringLiteral("https://127.0.0.1:9/"), {}};
        s.folder = root.path() + QStringLiteral("/Ipat/");
        s.storePath = storePath();
        return s;
    }
    // Nothing creates the config folder here. A test that writes the file itself has to make the
    // folder first.
    QString storePath() const { return root.path() + QStringLiteral("/config/QVP.ini"); }

    // ASSERT can't be used in a function that returns a value, so a missing child is reported by
    // name and the null pointer still comes back. The caller needs its own check if it is to go on
    // without a crash.
    template <typename T>
    static T* child(QWidget* w, const char* name)
    {
        T* c = w->findChild<T*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    QTemporaryDir root;
    PromptRecorder prompts;
};

// The same few horses through five bet types: win 7, place 7, quinella 3-12, exacta 12>3 and
// trifecta 7>12>3.
const QStringList kFiveLines = lines({"0070000", "1070000", "3031200", "5120300", "7071203"});

}  // namespace

TEST_F(IpatWindowTest, ListShowsColumnsTextsAndTotals)
{
    IpatWindow w(setup(kFiveLines));
    w.show();
    EXPECT_EQ(w.windowTitle(), u8("IPAT投票"));
    auto* grid = child<QTableWidget>(&w, "grdIpat");
    ASSERT_NE(grid, nullptr);
    const QStringList headers = {u8("No."),    u8("券種"),     u8("買い目"), u8("オッズ"),
                                 u8("掛け金"), u8("予定配当"), u8("投票")};
    const QList<int> widths = {40, 55, 70, 65, 65, 80, 43};
    const QList<Qt::Alignment> alignments = {Qt::AlignRight, Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignRight,
                                             Qt::AlignRight, Qt::AlignRight,   Qt::AlignHCenter};
    ASSERT_EQ(grid->columnCount(), 7);
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(grid->horizontalHeaderItem(c)->text(), headers[c]);
        EXPECT_EQ(grid->columnWidth(c), widths[c]) << c;
        // The item's alignment holds the vertical part too; the mask leaves the horizontal one to
        // compare.
        EXPECT_EQ(Qt::Alignment(grid->item(0, c)->textAlignment()) & Qt::AlignHorizontal_Mask, alignments[c]) << c;
        // Only the number column has a ground other than white, so the comparison is false for
        // column 0 and true for the rest.
        EXPECT_EQ(grid->item(0, c)->background().color() == Qt::white, c > 0) << c;
    }
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(column(grid, 0), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(column(grid, 1), (QStringList{u8("単勝"), u8("複勝"), u8("馬連"), u8("馬単"), u8("3連単")}));
    // Horse numbers are padded to two places. A dash joins a pair without order, > joins horses
    // whose order counts.
    EXPECT_EQ(column(grid, 2), (QStringList{" 7", " 7", " 3-12", "12> 3", " 7>12> 3"}));
    EXPECT_EQ(column(grid, 3), QStringList(5));
    EXPECT_EQ(column(grid, 4), QStringList(5, kYen + "100"));
    EXPECT_EQ(column(grid, 6), QStringList(5));
    EXPECT_EQ(child<QLabel>(&w, "lblTensu")->text(), u8("合計点数： 5点"));
    EXPECT_EQ(child<QLabel>(&w, "lblKingaku")->text(), u8("合計金額： 500円"));
    EXPECT_EQ(child<QLabel>(&w, "lblZandaka")->text(), u8("--円"));
    EXPECT_EQ(child<QLabel>(&w, "lblName1")->text(), u8("第70回 有馬記念 (G1)"));
    EXPECT_FALSE(child<QLabel>(&w, "imgA")->isHidden());
    EXPECT_TRUE(child<QLabel>(&w, "imgB")->isHidden());
    EXPECT_EQ(child<QPushButton>(&w, "btnZandaka")->text(), u8("残高情報更新(&M)"));
    EXPECT_EQ(child<QPushButton>(&w, "btnGetOdds")->text(), u8("最新オッズ取得(&O)"));
    EXPECT_EQ(child<QPushButton>(&w, "sBitBtn1")->text(), u8("投票する(&I)"));
    EXPECT_EQ(child<QPushButton>(&w, "btnHaibun")->text(), u8("資金配分(&F)"));
    EXPECT_TRUE(child<QStatusBar>(&w, "Bar1")->isVisible());
    EXPECT_FALSE(child<QProgressBar>(&w, "gauData")->isTextVisible());
    // Nothing selected: the row commands wait for a selection; voting is open today.
    EXPECT_FALSE(child<QPushButton>(&w, "btnDeleteRow")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&w, "btnChangeMoney")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&w, "btnHaibun")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(&w, "sBitBtn1")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(&w, "btnGetOdds")->isEnabled());
    selectRows(grid, {1, 2});
    EXPECT_TRUE(child<QPushButton>(&w, "btnDeleteRow")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(&w, "btnChangeMoney")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&w, "btnHaibun")->isEnabled());  // rows without odds
}

TEST_F(IpatWindowTest, OddsColoursFollowTheirRanges)
{
    // Odds in tenths at the ends of the ranges: 1.0 to 9.9 red, 10.0 to 49.9 green, 50.0 to 99.9
    // plain, 100.0 blue. Odds under 1.0, zero, a scratched horse (-2) and no odds at all stay
    // plain.
    const struct {
        std::optional<int> tenths;
        QColor colour;
    } cases[] = {
        {5, QColor()},
        {10, QColor(Qt::red)},
        {99, QColor(Qt::red)},
        {100, QColor(0, 128, 0)},
        {499, QColor(0, 128, 0)},
        {500, QColor()},
        {999, QColor()},
        {1000, QColor(Qt::blue)},
        {0, QColor()},
        {-2, QColor()},
        {std::nullopt, QColor()},
    };
    QList<ipat::BetListRow> rows;
    for (const auto& c : cases) {
        // -99 only labels absent odds in the failure text; -2 is a case of its own.
        EXPECT_EQ(oddsTextColour(c.tenths), c.colour) << (c.tenths ? *c.tenths : -99);
        ipat::BetListRow row;
        row.number = static_cast<int>(rows.size()) + 1;
        row.betTypeCode = 0;
        row.horses = {1, 0, 0};
        row.oddsTenths = c.tenths;
        rows << row;
    }
    // And as the allocation table paints them.
    HaibunDialog dialog(rows, storePath());
    auto* grid = child<QTableWidget>(&dialog, "grdHaibun");
    ASSERT_EQ(grid->rowCount(), static_cast<int>(std::size(cases)));
    for (int r = 0; r < grid->rowCount(); ++r) {
        // No colour means that the role is not set at all, so the cell keeps the table's own text
        // colour. Testing for black would miss the difference.
        const QVariant foreground = grid->item(r, 3)->data(Qt::ForegroundRole);
        if (cases[r].colour.isValid())
            EXPECT_EQ(foreground.value<QBrush>().color(), cases[r].colour) << r;
        else
            EXPECT_FALSE(foreground.isValid()) << r;
    }
    EXPECT_EQ(column(grid, 3).mid(0, 3), (QStringList{"0.5", "1.0", "9.9"}));
    // Row 9 is the case with -2, which is written as scratched and not as -0.2.
    EXPECT_EQ(grid->item(9, 3)->text(), u8("取消"));
}

// A saved win / place page of the race: horse n has the win odds wins[n - 1].
void saveWinPlacePage(const QString& folder, const QStringList& wins)
{
    QString page = QStringLiteral("<HTML><BODY><TABLE>\r\n");
    // Only the win odds differ from row to row; the place range is 1.2 to 1.5 throughout.
    for (int i = 0; i < wins.size(); ++i)
        page += QStringLiteral(
                    "<TR class=\"bgccffcc\"><TH class=\"bgccffcc\">%1</TH><TD class=\"name\">X</TD>"
                    "<TD class=\"odds\">%2</TD><TD class=\"odds\">1.2</TD><TD class=\"odds\">1.5</TD></TR>\r\n")
                    .arg(i + 1)
                    .arg(wins[i]);
    page += QStringLiteral("</TABLE></BODY></HTML>\r\n");
    QDir().mkpath(folder);
    // The window looks for a saved page under the race key followed by 0. The page must exist by
    // the time the window opens, and mkpath() comes first because QFile does not create folders.
    QFile file(folder + kKey + QStringLiteral("0.htm"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(sjis::encode(page).bytes);
}

TEST_F(IpatWindowTest, SavedOddsAreShownInTheirColoursAndGateTheAllocation)
{
    // Win bets on horses 1 to 7 in order, so the rows of the list match the prices of the page
    // saved below one for one.
    const IpatWindowSetup s = setup(
        lines({"0010000", "0020000", "0030000", "0040000", "0050000", "0060000", "0070000"}));
    saveWinPlacePage(s.folder, {"49.9", "50.0", "99.9", "100.0", "0.0", u8("取消"), "5.0"});
    IpatWindow w(s);
    w.show();
    auto* grid = child<QTableWidget>(&w, "grdIpat");
    EXPECT_EQ(column(grid, 3), (QStringList{"49.9", "50.0", "99.9", "100.0", "0.0", u8("取消"), "5.0"}));
    const QList<QColor> colours = {QColor(0, 128, 0), QColor(), QColor(),         QColor(0, 0, 255),
                                   QColor(),          QColor(), QColor(255, 0, 0)};
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QVariant foreground = grid->item(r, 3)->data(Qt::ForegroundRole);
        EXPECT_EQ(foreground.isValid() ? foreground.value<QBrush>().color() : QColor(), colours[r]) << r;
    }
    EXPECT_EQ(grid->item(0, 5)->text(), kYen + "4990");
    EXPECT_TRUE(grid->selectedItems().isEmpty());

    auto* allocate = child<QPushButton>(&w, "btnHaibun");
    selectRows(grid, {0});
    EXPECT_FALSE(allocate->isEnabled());  // one row
    selectRows(grid, {0, 5});
    EXPECT_FALSE(allocate->isEnabled());  // a scratched horse
    selectRows(grid, {0, 6});
    EXPECT_TRUE(allocate->isEnabled());

    // Equal payout of 1,000 yen: 49.9 takes 100, 5.0 takes 200; written back in order.
    QStringList copied;
    {
        // The click below blocks in the dialog's own event loop until it closes, so the driver has
        // to be waiting beforehand and works the dialog from inside. Its block ends before the
        // next driver is made, so the two don't meet.
        ModalDriver driver(QStringLiteral("frmHaibun"), [&](QWidget* dialog) {
            copied = column(dialog->findChild<QTableWidget*>(QStringLiteral("grdHaibun")), 2);
            dialog->findChild<QRadioButton*>(QStringLiteral("rad2"))->setChecked(true);
            dialog->findChild<QLineEdit*>(QStringLiteral("txtShikin"))->setText(QStringLiteral("1000"));
            dialog->findChild<QPushButton*>(QStringLiteral("sBitBtn5"))->click();
            // In this dialog btnGetOdds takes the stakes over and closes; the window's button of
            // the same name fetches odds.
            dialog->findChild<QPushButton*>(QStringLiteral("btnGetOdds"))->click();
        });
        allocate->click();
        EXPECT_EQ(driver.seen(), 1);
        EXPECT_EQ(copied, (QStringList{" 1", " 7"}));
        // 1,000 / 5.0 is 200 exactly, while 1,000 / 49.9 is about 20 and is raised to the least
        // stake of 100. The five rows that were not chosen keep their 100.
        EXPECT_EQ(column(grid, 4), (QStringList{kYen + "100", kYen + "100", kYen + "100", kYen + "100", kYen + "100",
                                                kYen + "100", kYen + "200"}));
        EXPECT_EQ(grid->item(6, 5)->text(), kYen + "1000");
        EXPECT_EQ(child<QLabel>(&w, "lblKingaku")->text(), u8("合計金額： 800円"));
    }

    // Cancel leaves the list as it was.
    ModalDriver cancel(QStringLiteral("frmHaibun"), [&](QWidget* dialog) {
        // Far from the first amount, so stakes that got through in spite of the cancel would move
        // the total away from 800.
        dialog->findChild<QLineEdit*>(QStringLiteral("txtShikin"))->setText(QStringLiteral("100000"));
        dialog->findChild<QPushButton*>(QStringLiteral("sBitBtn5"))->click();
        dialog->findChild<QPushButton*>(QStringLiteral("sBitBtn4"))->click();
    });
    allocate->click();
    EXPECT_EQ(cancel.seen(), 1);
    EXPECT_EQ(child<QLabel>(&w, "lblKingaku")->text(), u8("合計金額： 800円"));
}

TEST_F(IpatWindowTest, DeletingRowsKeepsTheirNumbersAndAsksFirst)
{
    IpatWindow w(setup(kFiveLines));
    w.show();
    auto* grid = child<QTableWidget>(&w, "grdIpat");
    auto* remove = child<QPushButton>(&w, "btnDeleteRow");

    selectRows(grid, {1, 3});
    prompts.answers = {PromptAnswer::Cancel};
    remove->click();
    ASSERT_EQ(prompts.texts(), QStringList{u8("本当に選択行を削除してもよろしいですか？")});
    EXPECT_EQ(prompts.prompts[0].kind, UserPrompt::Kind::Question);
    EXPECT_EQ(grid->rowCount(), 5);

    prompts.answers = {PromptAnswer::Yes};
    remove->click();
    // Rows 1 and 3 of the grid carried No. 2 and 4. The rest keep their numbers, so after a
    // deletion a row's index and its number no longer go together.
    EXPECT_EQ(column(grid, 0), (QStringList{"1", "3", "5"}));
    EXPECT_EQ(column(grid, 1), (QStringList{u8("単勝"), u8("馬連"), u8("3連単")}));
    EXPECT_EQ(child<QLabel>(&w, "lblTensu")->text(), u8("合計点数： 3点"));
    EXPECT_EQ(child<QLabel>(&w, "lblKingaku")->text(), u8("合計金額： 300円"));
    EXPECT_FALSE(remove->isEnabled());  // the selection went with the rows
}

TEST_F(IpatWindowTest, BetsIpatCannotTakeAreFlaggedAndRefuseTheVoteBeforeAnyRequest)
{
    // Row 2 names horse 19, row 3 the same horse twice; rows 1 and 4 are fine.
    IpatWindow w(setup(lines({"0070000", "0190000", "3050500", "3031200"})));
    w.show();
    auto* grid = child<QTableWidget>(&w, "grdIpat");
    // A row counts as flagged only with both marks, the coloured cell and the tooltip. A row with
    // just one of them reads as false and fails where a flag is expected.
    const auto flagged = [grid](int r) {
        return grid->item(r, 2)->background().color() != Qt::white && !grid->item(r, 2)->toolTip().isEmpty();
    };
    EXPECT_EQ((QList<bool>{flagged(0), flagged(1), flagged(2), flagged(3)}), (QList<bool>{false, true, true, false}));

    // Nothing listens at the window's servers: a vote that got past its checks would fail
    // with a connection error instead of this message.
    child<QPushButton>(&w, "sBitBtn1")->click();
    // Row 3 is bad as well, but the message names only the first. It is the only prompt, so the
    // check comes before the vote question.
    ASSERT_EQ(prompts.texts(), QStringList{u8("投票できない買い目があります（No.2）。\r\n\r\n投票処理を中止します。")});
    // Nothing was sent, so the vote may be tried again once the list is mended.
    EXPECT_TRUE(child<QPushButton>(&w, "sBitBtn1")->isEnabled());

    // Deleted, the flagged rows leave no flag behind on the rows that move up.
    selectRows(grid, {1, 2});
    prompts.answers = {PromptAnswer::Yes};
    child<QPushButton>(&w, "btnDeleteRow")->click();
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_FALSE(flagged(0));
    EXPECT_FALSE(flagged(1));
}

TEST_F(IpatWindowTest, StakeBoxAcceptsHundredsAndRefusesTheRest)
{
    // A leading zero is dropped; 150 is no multiple of 100, 99 is under the least stake and abc is
    // no number.
    const struct {
        const char* typed;
        const char* shown;  // the selected rows' stake, empty when refused
    } cases[] = {{"100", "100"}, {"0100", "100"}, {"1200", "1200"}, {"150", ""}, {"99", ""}, {"abc", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        prompts.prompts.clear();
        // A new window for each case, so the stakes start at 100 again.
        IpatWindow w(setup(kFiveLines));
        w.show();
        auto* grid = child<QTableWidget>(&w, "grdIpat");
        selectRows(grid, {0, 2});
        QString title, label;
        ModalDriver driver(QStringLiteral("dlgChangeMoney"), [&](QWidget* modal) {
            auto* box = qobject_cast<QInputDialog*>(modal);
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            label = box->labelText();
            box->findChild<QLineEdit*>()->setText(QString::fromLatin1(c.typed));
            box->accept();
        });
        child<QPushButton>(&w, "btnChangeMoney")->click();
        EXPECT_EQ(driver.seen(), 1);
        EXPECT_EQ(title, u8("掛け金の変更"));
        EXPECT_EQ(label, u8("金額： ") + kYen);
        const bool accepted = *c.shown != '\0';
        const QString stake = kYen + (accepted ? QString::fromLatin1(c.shown) : QStringLiteral("100"));
        // Only the two chosen rows may change. Typing 100 leaves the same cells as a refusal does,
        // so the prompts checked next tell the two apart.
        EXPECT_EQ(column(grid, 4), (QStringList{stake, kYen + "100", stake, kYen + "100", kYen + "100"}));
        if (accepted)
            EXPECT_TRUE(prompts.texts().isEmpty());
        else
            EXPECT_EQ(prompts.texts(), QStringList{ipat::BetList::stakeRefusedMessage()});
    }
}

TEST_F(IpatWindowTest, AllocationExamplesThroughTheDialog)
{
    const auto row = [](int number, int tenths) {
        ipat::BetListRow r;
        r.number = number;
        r.betTypeCode = 0;
        r.horses = {number, 0, 0};
        r.oddsTenths = tenths;
        return r;
    };
    // rad1 splits the funds evenly: 1000 over three rows is 333, so 300 each and 900 in all. rad2
    // aims at one payout: 10000 / 4.0 is 2500 and 10000 / 3.0 is 3333, so 3300, which pays 9900.
    // rad3 shares the funds so that the payouts come close: odds of 2.0 and 4.0 take two thirds
    // and one third, 6667 and 3333, so 6700 and 3300. Stakes are whole hundreds, which is why
    // payouts differ a little and part of the funds can be left over.
    const struct {
        const char* radio;
        const char* amount;
        QList<int> odds;
        QList<int> stakes;
        QStringList payouts;
        const char* total;
        const char* label;
    } cases[] = {
        {"rad1", "1000", {20, 30, 40}, {300, 300, 300}, {"600", "900", "1200"}, "900", "合計資金："},
        {"rad2", "10000", {40, 30}, {2500, 3300}, {"10000", "9900"}, "5800", "配当金額："},
        {"rad3", "10000", {20, 40}, {6700, 3300}, {"13400", "13200"}, "10000", "合計資金："},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radio);
        QList<ipat::BetListRow> rows;
        for (int i = 0; i < c.odds.size(); ++i)
            rows << row(i + 1, c.odds[i]);
        HaibunDialog dialog(rows, storePath());
        EXPECT_EQ(dialog.windowTitle(), u8("資金配分"));
        // The rule decides what the amount means, the funds to spend or the payout to reach, and
        // the label follows at once.
        child<QRadioButton>(&dialog, c.radio)->setChecked(true);
        EXPECT_EQ(child<QLabel>(&dialog, "lblOption")->text(), u8(c.label));
        auto* amount = child<QLineEdit>(&dialog, "txtShikin");
        amount->setText(QString::fromLatin1(c.amount));
        child<QPushButton>(&dialog, "sBitBtn5")->click();
        EXPECT_EQ(dialog.stakes(), c.stakes);
        auto* grid = child<QTableWidget>(&dialog, "grdHaibun");
        QStringList payouts;
        for (const QString& p : column(grid, 5))
            payouts << p.mid(1);
        EXPECT_EQ(payouts, c.payouts);
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("pnlTotal"))->text(),
                  u8("合計金額： ") + kYen + QLatin1String(c.total));
        // The calculation writes the amount back with a comma: 1000 becomes 1,000 and 10000
        // becomes 10,000. One comma is enough for the amounts used here.
        EXPECT_EQ(amount->text(),
                  QString::fromLatin1(c.amount).size() > 3
                      ? QString::fromLatin1(c.amount).insert(QString::fromLatin1(c.amount).size() - 3, u',')
                      : QString::fromLatin1(c.amount));
        // Leaving by reject() still stores the rule and the amount, and the last case is what the
        // store holds after the loop.
        dialog.reject();
    }
    // The return rates of the last example, the one below 100 in red; the rule and the
    // amount are kept for the next opening.
    const IniFile store = IniFile::open(storePath());
    // The amount is kept without its comma, and in the window's section rather than the dialog's.
    EXPECT_EQ(store.readString(QStringLiteral("frmIpat"), QStringLiteral("Shikin")), QStringLiteral("10000"));
    EXPECT_EQ(store.readString(QStringLiteral("frmHaibun"), QStringLiteral("rad3")), QStringLiteral("1"));
    EXPECT_EQ(store.readString(QStringLiteral("frmHaibun"), QStringLiteral("rad1")), QStringLiteral("0"));
    // Neither the rule nor the amount is set on this dialog, so both come from the store.
    HaibunDialog again({row(1, 20), row(2, 40)}, storePath());
    EXPECT_TRUE(child<QRadioButton>(&again, "rad3")->isChecked());
    EXPECT_EQ(child<QLineEdit>(&again, "txtShikin")->text(), QStringLiteral("10,000"));
    child<QPushButton>(&again, "sBitBtn5")->click();
    auto* grid = child<QTableWidget>(&again, "grdHaibun");
    // Payout over the sum of the stakes: 13400 / 10000 and 13200 / 10000.
    EXPECT_EQ(column(grid, 6), (QStringList{"134.0%", "132.0%"}));
    EXPECT_FALSE(grid->item(0, 6)->data(Qt::ForegroundRole).isValid());

    HaibunDialog payout({row(1, 40), row(2, 30)}, storePath());
    child<QRadioButton>(&payout, "rad2")->setChecked(true);
    child<QLineEdit>(&payout, "txtShikin")->setText(QStringLiteral("10000"));
    child<QPushButton>(&payout, "sBitBtn5")->click();
    auto* payoutGrid = child<QTableWidget>(&payout, "grdHaibun");
    // The divisor is what is staked and not the 10000 aimed at: 10000 / 5800 is 172.4% and 9900 /
    // 5800 is 170.7%.
    EXPECT_EQ(column(payoutGrid, 6), (QStringList{"172.4%", "170.7%"}));

    HaibunDialog below({row(1, 19), row(2, 100)}, storePath());
    child<QRadioButton>(&below, "rad1")->setChecked(true);
    child<QLineEdit>(&below, "txtShikin")->setText(QStringLiteral("200"));
    child<QPushButton>(&below, "sBitBtn5")->click();
    auto* belowGrid = child<QTableWidget>(&below, "grdHaibun");
    // 200 yen over two rows is 100 each: 1.9 pays 190 on 200 staked, 10.0 pays 1000.
    EXPECT_EQ(column(belowGrid, 6), (QStringList{"95.0%", "500.0%"}));
    EXPECT_EQ(belowGrid->item(0, 6)->data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_FALSE(belowGrid->item(1, 6)->data(Qt::ForegroundRole).isValid());
}

TEST_F(IpatWindowTest, AmountBoxKeepsWholeYenUpToTenMillion)
{
    HaibunDialog dialog({}, storePath());
    auto* amount = child<QLineEdit>(&dialog, "txtShikin");
    EXPECT_EQ(amount->text(), QStringLiteral("0"));
    // A typed comma is accepted, an amount over ten million is cut to it, and an empty box counts
    // as 0.
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"1234567", "1,234,567"}, {"10,000", "10,000"}, {"99999999", "10,000,000"}, {"", "0"}};
    for (const auto& c : cases) {
        amount->setText(QString::fromLatin1(c.typed));
        child<QPushButton>(&dialog, "sBitBtn5")->click();
        EXPECT_EQ(amount->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
    dialog.accept();
    EXPECT_EQ(IniFile::open(storePath()).readString(QStringLiteral("frmIpat"), QStringLiteral("Shikin")),
              QStringLiteral("0"));
}

TEST_F(IpatWindowTest, PastRaceCannotBeVotedNorFetched)
{
    // The race day itself is still open, the day before is past, and a date that can't be read
    // counts as past.
    const struct {
        const char* date;
        bool open;
    } cases[] = {{"2026/12/20(日)", true}, {"2026/12/19(土)", false}, {"----/--/--", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        IpatWindow w(setup(kFiveLines, u8(c.date)));
        w.show();
        EXPECT_EQ(w.pastRace(), !c.open);
        EXPECT_EQ(child<QPushButton>(&w, "sBitBtn1")->isEnabled(), c.open);
        EXPECT_EQ(child<QPushButton>(&w, "btnGetOdds")->isEnabled(), c.open);
        EXPECT_TRUE(child<QPushButton>(&w, "btnZandaka")->isEnabled());
        auto* timer = w.findChild<QTimer*>(QStringLiteral("Timer1"));
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->isActive(), c.open);
        // The interval is set even where the timer doesn't run. At half a second the clock shows a
        // new second with little delay.
        EXPECT_EQ(timer->interval(), 500);
        // Read straight after show(), so the clock is filled without waiting for the first tick.
        // Only the start is compared, as the time of day moves on.
        const QString clock = w.findChild<QLabel*>(QStringLiteral("pnlClock"))->text();
        if (c.open)
            EXPECT_TRUE(clock.startsWith(u8("現在： 2026/12/20(日)  "))) << clock.toStdString();
        else
            EXPECT_EQ(clock, u8("過去のレースに投票できません"));
    }
}

TEST_F(IpatWindowTest, ClockTextNamesTheJapaneseWeekday)
{
    EXPECT_EQ(ipatClockText(QDateTime(QDate(2026, 12, 20), QTime(9, 5, 3))), u8("現在： 2026/12/20(日)  09:05:03"));
    EXPECT_EQ(ipatClockText(QDateTime(QDate(2027, 1, 2), QTime(23, 59, 59))), u8("現在： 2027/01/02(土)  23:59:59"));
    EXPECT_EQ(ipatClockText(QDateTime(QDate(2026, 12, 21), QTime(0, 0, 0))), u8("現在： 2026/12/21(月)  00:00:00"));
}

TEST_F(IpatWindowTest, PlaceIsStoredAtCloseAndTakenAtOpen)
{
    {
        IpatWindow w(setup(kFiveLines));
        EXPECT_EQ(w.width(), IpatWindow::kWidth);
        EXPECT_EQ(w.height(), 492);
        EXPECT_EQ(w.minimumHeight(), 487);
        // With the least and the greatest width equal, only the height can be changed.
        EXPECT_EQ(w.minimumWidth(), 605);
        EXPECT_EQ(w.maximumWidth(), 605);
        w.show();
        w.move(40, 50);
        w.resize(605, 530);
        w.reject();
    }
    const IniFile store = IniFile::open(storePath());
    // Read back from the file after the window is gone. The default of -1 would give away a
    // missing key.
    EXPECT_EQ(store.readInteger(QStringLiteral("frmIpat"), QStringLiteral("Left"), -1), 40);
    EXPECT_EQ(store.readInteger(QStringLiteral("frmIpat"), QStringLiteral("Top"), -1), 50);
    EXPECT_EQ(store.readInteger(QStringLiteral("frmIpat"), QStringLiteral("Height"), -1), 530);
    IpatWindow again(setup(kFiveLines));
    // Checked without show(): the constructor alone puts the stored place back.
    EXPECT_EQ(again.pos(), QPoint(40, 50));
    EXPECT_EQ(again.height(), 530);

    HaibunDialog dialog({}, storePath());
    EXPECT_EQ(dialog.width(), HaibunDialog::kWidth);
    EXPECT_EQ(dialog.height(), 285);
    EXPECT_EQ(dialog.maximumWidth(), 694);
}

TEST_F(IpatWindowTest, UnreadableStoredPlacesAndOptionsFallBackToTheirDefaults)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The first store holds words and blanks where numbers belong, the second numbers far out of
    // range. They end at usable values by different ways: an unreadable height gives the default,
    // one too great is cut to the screen.
    const struct {
        const char* store;
        int ipatHeight;  // 0: as high as the screen lets it be
    } cases[] = {
        {"[frmIpat]\nLeft=abc\nTop=\nHeight=tall\n[frmHaibun]\nHeight=x\nrad1=yes\nrad2=no\nrad3=\n"
         "[frmIpat]\nShikin=many\n",
         492},
        {"[frmIpat]\nLeft=-50000\nTop=90000\nHeight=99999\nShikin=-300\n[frmHaibun]\nHeight=-5\nrad1=0\n"
         "rad2=0\nrad3=0\n",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.store);
        QDir().mkpath(QFileInfo(storePath()).path());
        QFile file(storePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.store);
        file.close();

        IpatWindow w(setup(kFiveLines));
        // A height of 99999 is cut to the screen, but not below the window's least height of 487
        // on a small screen.
        const int expectedHeight = c.ipatHeight > 0 ? c.ipatHeight : std::max(487, screen.height());
        EXPECT_EQ(w.height(), expectedHeight);
        // The upper 20 pixels are what the user can drag the window by; with Left=-50000 taken as
        // it stands they would be out of reach.
        EXPECT_TRUE(screen.intersects(QRect(w.pos(), QSize(w.width(), 20)))) << "the title strip is reachable";

        HaibunDialog dialog({}, storePath());
        EXPECT_EQ(dialog.height(), 285);
        EXPECT_TRUE(screen.intersects(QRect(dialog.pos(), QSize(dialog.width(), 20))));
        // In the second store all three rules are 0, which taken literally would leave no button
        // chosen.
        EXPECT_TRUE(child<QRadioButton>(&dialog, "rad1")->isChecked()) << "one rule is always chosen";
        EXPECT_EQ(child<QLineEdit>(&dialog, "txtShikin")->text(), QStringLiteral("0"));
    }
}

// --- the main window's button ---------------------------------------------------------------

namespace {

// Takes over the date, the temporary root and the prompt recorder; the tests of the base fixture
// are not run again for it.
class IpatButtonTest : public IpatWindowTest {
protected:
    SessionOptions options(bool enabled)
    {
        const QString deploy = root.path() + QStringLiteral("/deploy.ini");
        QFile f(deploy);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(enabled ? "[Ipat]\nEnabled=1\n" : "[Ipat]\nEnabled=0\n");
        f.close();
        SessionOptions o;
        // Data, program, config and settings paths all lie under root, which keeps the main window
        // away from a real installation.
        o.dataFolderOverride = root.path() + QStringLiteral("/data/");
        o.programFolder = root.path() + QStringLiteral("/bin/");
        o.configFolder = root.path() + QStringLiteral("/config/");
        o.settingsStorePath = storePath();
        o.deploySettingsFiles = {deploy};
        return o;
    }
    static QString samplePath()
    {
        return QString::fromUtf8(test::kSourceDir) + QStringLiteral("/samples/hb261129.lzh");
    }
};

}  // namespace

TEST_F(IpatButtonTest, ButtonAndPageAreShownOnlyWhereVotingIsEnabled)
{
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "enabled" : "as delivered");
        MainWindow w(options(enabled));
        ASSERT_TRUE(w.start());
        EXPECT_EQ(w.ipatButton()->isHidden(), !enabled);
        OptionsDialog dialog(w.session().settings(), &w);
        // The page is there in both cases and keeps its index and title; only its visibility
        // changes.
        EXPECT_EQ(dialog.pages()->isTabVisible(3), enabled);
        EXPECT_EQ(dialog.pages()->tabText(3), u8("IPATの設定"));
        w.session().stop();
    }
    // A static switch that outlives the windows, so it is put back for the tests that follow.
    OptionsDialog::setIpatPageShown(false);
}

TEST_F(IpatButtonTest, WindowOpensOnTheRaceWithAnInetIdAndBetLines)
{
    MainWindow w(options(true));
    ASSERT_TRUE(w.start({samplePath()}));
    w.show();
    ASSERT_TRUE(w.session().dayLoaded());

    // No INET-ID: told where to set it, no window.
    ModalDriver driver(QStringLiteral("frmIpat"), [](QWidget* modal) { modal->close(); });
    // No window is expected. Should one open, the driver closes it, where it would otherwise block
    // the test in its event loop, and seen() reports it.
    w.showIpatWindow();
    EXPECT_EQ(driver.seen(), 0);
    EXPECT_EQ(prompts.texts(),
              QStringList{u8("INET-IDが設定されていません。ツールボタンの\"設定\"でIPATの設定をしてください。")});

    // With one: the window on the race's lines, its Ipat folder made.
    w.session().settings().ipatInetId = QStringLiteral("INET1234");
    QStringList names;
    int rows = 0;
    ModalDriver opened(QStringLiteral("frmIpat"), [&](QWidget* modal) {
        names << modal->findChild<QLabel*>(QStringLiteral("lblName2"))->text();
        rows = modal->findChild<QTableWidget*>(QStringLiteral("grdIpat"))->rowCount();
        modal->close();
    });
    prompts.prompts.clear();
    w.ipatButton()->click();
    EXPECT_EQ(opened.seen(), 1);
    EXPECT_EQ(names, QStringList{w.session().store().race(w.session().store().currentRace).titleLine2});
    EXPECT_GT(rows, 0);
    EXPECT_TRUE(QFileInfo(root.path() + QStringLiteral("/data/Ipat/tmpl")).isDir());

    // Every bet-type panel closed: no bet line, no window.
    w.betPanels()->setAllPanelsOpen(false);
    // Closed in the settings as well as in the panels, so that neither can give a bet line. The
    // driver's count stays at 1 when no window comes.
    w.session().settings().frameIsOpen.fill(0);
    w.showIpatWindow();
    EXPECT_EQ(opened.seen(), 1);
    w.session().stop();
}

TEST_F(IpatWindowTest, EarlierVoteOfTheRaceIsToldOnOpening)
{
    const IpatWindowSetup s = setup(kFiveLines);
    QDir().mkpath(s.folder);
    ipat::VoteJournal journal(s.folder + QString::fromLatin1(ipat::VoteJournal::kFileName));
    QString reason;
    const QDateTime at(QDate(2026, 12, 20), QTime(14, 2, 0));
    // The key ends in 10, so the entry belongs to race 10, while the window opens on race 11 with
    // the same journal file.
    ASSERT_TRUE(journal.begin(QStringLiteral("042026122010"), at, {QStringLiteral("1")}, 300, &reason));
    {
        IpatWindow other(s);  // another race of the day: nothing to tell
        other.show();
        // The condition is never met, so this waits out the full 50 ms and gives an unwanted
        // message time to appear.
        waitUntil([] { return false; }, 50);
        EXPECT_TRUE(prompts.texts().isEmpty());
        other.reject();
    }
    // begin() alone, with no outcome written: a vote that may or may not have gone through must be
    // told as well.
    ASSERT_TRUE(journal.begin(kKey, at, {QStringLiteral("1")}, 500, &reason));
    IpatWindow w(s);
    w.show();
    ASSERT_TRUE(waitUntil([&] { return !prompts.prompts.isEmpty(); }, 2000));
    const ipat::VoteJournalEntry entry = *journal.lastEntry(kKey);
    EXPECT_EQ(prompts.texts(), QStringList{earlierVoteMessage(entry)});
    EXPECT_TRUE(prompts.texts().value(0).contains(QStringLiteral("2026/12/20 14:02")));
    EXPECT_TRUE(prompts.texts().value(0).contains(u8("500円")));
}

TEST_F(IpatWindowTest, VoteButtonIsOffWhileTheRequestRunsAndASecondClickOrACloseDoesNothing)
{
    // Nothing listens on the member server's port: the front page fails, nothing has
    // reached the server, so the button comes back afterwards.
    IpatWindow w(setup(kFiveLines));
    w.show();
    auto* voteButton = child<QPushButton>(&w, "sBitBtn1");
    QList<bool> enabledAtMessage;
    int nested = 0;
    // Takes the place of the recorder's handler, hence the append by hand. It runs inside the vote
    // command, which is what lets the test click and close while that command is still under way.
    ScopedPromptHandler handler([&](QWidget*, const UserPrompt& p) {
        prompts.prompts.append(p);
        enabledAtMessage << voteButton->isEnabled();
        // Only the first message does this; a prompt raised by the nested calls would otherwise
        // start them again without end.
        if (nested++ == 0) {
            w.vote();  // a second click while the first runs
            voteButton->click();
            w.reject();  // and a close: the window waits for the command
        }
        return PromptAnswer::Ok;
    });
    voteButton->click();
    ASSERT_EQ(prompts.prompts.size(), 1) << prompts.texts().join(u'\n').toStdString();
    EXPECT_EQ(enabledAtMessage, QList<bool>{false});
    EXPECT_FALSE(prompts.texts().value(0).contains(QStringLiteral("9876")));  // no PIN in the message
    EXPECT_EQ(w.voter().state(), ipat::VoteState::Ready);
    EXPECT_TRUE(voteButton->isEnabled());
    // The close was dropped, not put off until the command ended.
    EXPECT_TRUE(w.isVisible());
}

TEST_F(IpatWindowTest, VotePagesAreRemovedWhenTheWindowCloses)
{
    const IpatWindowSetup s = setup(kFiveLines);
    QDir().mkpath(s.folder);
    for (const char* name : {"ipatreg.htm", "ipatresult.htm", "zandaka.htm"}) {
        // Closed at the end of the loop body, so the text is on disk before the window opens.
        QFile f(s.folder + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    IpatWindow w(s);
    w.show();
    w.reject();
    EXPECT_FALSE(QFileInfo::exists(s.folder + QStringLiteral("ipatreg.htm")));
    EXPECT_FALSE(QFileInfo::exists(s.folder + QStringLiteral("ipatresult.htm")));
    EXPECT_TRUE(QFileInfo::exists(s.folder + QStringLiteral("zandaka.htm")));  // written today
}
