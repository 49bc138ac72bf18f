// The balance refresh and the odds retrieval against the fake servers: the requests'
// form lines in order, the balance cut from the menu (or "--円" with a message), pages
// of other encodings searched after conversion, and the odds of every page kind in the
// list, a scratched horse in each.

#include "IpatServerTestBase.h"

#include "ipat/BetList.h"

#include <QDirIterator>

using namespace corvane::ipat;
using namespace corvane::ipat::test;
using corvane::BetLineAxes;

namespace {

// Runs the balance refresh and the odds retrieval against the fake servers: a test may put the
// fake in a mode, then opens a session, calls one command and compares its result with the
// messages a Recorder collected, the requests the fake logged and the files left in the folder.
// Lists are built from short row tails, all for the race in kKey. The last test needs no server
// and checks which axis horses a list asks for.
const QString kKey = QStringLiteral("042026122011");  // 東京 11R, Sunday 2026-12-20
const QString kMeetingDay = QStringLiteral("0510");   // meeting 5, day 10: meeting code "5265a"

// A tail is one digit for the bet kind and three two-digit horse numbers, 00 where the kind needs
// fewer: "3031200" is kind 3 with horses 3 and 12.
BetList listOf(const QStringList& tails)
{
    QStringList lines;
    for (const QString& tail : tails)
        lines.append(kKey + tail);
    BetList list;
    list.fill(lines);
    return list;
}

struct Recorder {
    QStringList errors;
    QList<int> gauge;
    // The callbacks hold this, so the recorder must stay in place for as long as the prompts are
    // in use.
    IpatPrompts prompts()
    {
        IpatPrompts p;
        p.error = [this](const QString& message) { errors.append(message); };
        p.gauge = [this](int percent) { gauge.append(percent); };
        return p;
    }
};

// Names alone, in the order sent, for requests with values the test can't know beforehand, such as
// uh.
QStringList fieldNames(const QJsonObject& request)
{
    QStringList names;
    for (const auto& field : requestForm(request))
        names.append(field.first);
    return names;
}

// --- balance -----------------------------------------------------------------------

class IpatBalanceTest : public IpatServerTest {};

// Outcome, balance text and message have to agree in each case, so "--円" is accepted only together
// with a reason.
TEST_F(IpatBalanceTest, BalanceOfEachMenuKind)
{
    const QString outOfHours = QStringLiteral(
        "現在の時間、IPAT情報サービスは停止しています。\r\n\r\n処理を中止します。");
    const struct {
        const char* mode;
        const char* pin;
        IpatOutcome outcome;
        const char* balance;
        QString message;
    } cases[] = {
        {R"({"balance": "normal"})", "8642", IpatOutcome::Done, "50,000円", {}},
        {R"({"balance": "notice", "limit": 1234567})", "8642", IpatOutcome::Done, "1,234,567円", {}},
        // EUC-JP pages that say "時間": found after the conversion
        {R"({"outOfHours": ["menu"]})", "8642", IpatOutcome::OutOfHours, "--円", outOfHours},
        // a start-over page instead of the menu: no amount to cut
        {R"({})", "9999", IpatOutcome::Failed, "--円", QStringLiteral("残高を読み取れませんでした。")},
        {R"({"limit": "ただいま照会できません"})", "8642", IpatOutcome::Failed, "--円",
         QStringLiteral("残高を読み取れませんでした。")},
        {R"({"redirect": true})", "8642", IpatOutcome::Done, "50,000円", {}},
        {R"({"fail": ["pw_020_i.cgi"]})", "8642", IpatOutcome::Failed, "--円",
         QStringLiteral("IPATサーバーがエラーを返しました: HTTP 503")},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(fake_.setMode(QByteArray(c.mode)));
        IpatAccount account = fakeAccount();
        account.pin = QLatin1String(c.pin);
        Recorder recorder;
        auto ipat = session();
        const BalanceResult result = refreshBalance(*ipat, account, recorder.prompts());
        EXPECT_EQ(result.outcome, c.outcome) << c.mode;
        EXPECT_EQ(result.balanceText, QString::fromUtf8(c.balance)) << c.mode;
        // Any text starts with an empty one, so the prefix test alone would let a message through
        // where none is due; comparing the two isEmpty results rules that out.
        EXPECT_TRUE(result.message.startsWith(c.message) && result.message.isEmpty() == c.message.isEmpty())
            << c.mode << " " << qPrintable(result.message);
        EXPECT_EQ(recorder.errors, result.message.isEmpty() ? QStringList() : QStringList{result.message}) << c.mode;
        EXPECT_FALSE(result.message.contains(QLatin1String(c.pin))) << c.mode;
    }
}

// The notice mode puts a page between the account and the menu, which gives the chain of four
// requests: front page, INET-ID, account and the step past the notice.
TEST_F(IpatBalanceTest, RequestsCarryTheirLinesInOrderAndTheFilesHideTheAccount)
{
    ASSERT_TRUE(fake_.setMode(QByteArray(R"({"balance": "notice"})")));
    auto ipat = session();
    ASSERT_EQ(refreshBalance(*ipat, fakeAccount(), {}).outcome, IpatOutcome::Done);

    const QList<QJsonObject> requests = fake_.requests();
    ASSERT_EQ(requests.size(), 4);
    for (const QJsonObject& request : requests)
        EXPECT_TRUE(request.value(QLatin1String("refused")).isUndefined()
                    || request.value(QLatin1String("refused")).isNull())
            << qPrintable(request.value(QLatin1String("refused")).toString());
    EXPECT_EQ(requests[0].value(QLatin1String("method")).toString(), QLatin1String("GET"));
    EXPECT_EQ(fieldNames(requests[1]), (QStringList{"inetid", "uh", "g"}));
    EXPECT_EQ(requestField(requests[1], QStringLiteral("g")), QLatin1String("010"));
    const QStringList accountFields = {"i", "p", "r", "inetid", "g", "u", "uh"};
    EXPECT_EQ(fieldNames(requests[2]), accountFields);
    // Here u is i, p and r joined: 31415926, 8642 and 9753 give 3141592686429753. The seventh
    // line, uh, is left out because its value comes from the server.
    EXPECT_EQ(formLines(requests[2]).mid(0, 6),
              (QStringList{"i=31415926", "p=8642", "r=9753", "inetid=AB12CD34", "g=080", "u=3141592686429753"}));
    EXPECT_EQ(fieldNames(requests[3]), accountFields);
    EXPECT_EQ(requestField(requests[3], QStringLiteral("g")), QLatin1String("021"));
    EXPECT_NE(requestField(requests[3], QStringLiteral("u")), requestField(requests[2], QStringLiteral("u")))
        << "the notice page's own u";

    EXPECT_TRUE(fileBytes(folder() + QStringLiteral("zandaka.htm")).contains("50,000"));
    EXPECT_TRUE(fileBytes(folder() + QStringLiteral("RowHeader.tmp")).startsWith("HTTP/1."));
    expectFilesOwnerOnlyWithoutSecrets(folder());
}

// --- odds --------------------------------------------------------------------------

class IpatOddsTest : public IpatServerTest {
protected:
    // options is static because it runs before the base class is built, when no member function
    // may yet be called on the object.
    IpatOddsTest() : IpatServerTest(options()) {}
    static FakeIpatOptions options()
    {
        FakeIpatOptions o;
        o.scratched = QStringLiteral("5");
        return o;
    }
};

// The fake's table marks a missing price with kNoOdds while a list row leaves its value empty;
// this maps the one to the other.
std::optional<int> shown(int tenths)
{
    return tenths == kNoOdds ? std::nullopt : std::optional<int>(tenths);
}

TEST_F(IpatOddsTest, EveryPageKindFillsItsRowsAndTheSavedPagesShowThemAgain)
{
    // Each kind once with live horses and once with the scratched horse 5.
    BetList list = listOf({"0030000", "0050000", "1030000", "1050000", "3031200", "3030500", "4031200", "4030500",
                           "5120300", "5050300", "6010312", "6030512", "7030112", "7030512"});
    // The axes decide which trio and trifecta pages are fetched: here one trio page for horse 3
    // and one trifecta page for horse 3 in slot 1.
    BetLineAxes axes;
    axes.trioAxisHorses = {3};
    axes.trifectaAxisSlots = {{3, 1}};
    Recorder recorder;
    auto ipat = session();
    const OddsResult result = retrieveOdds(*ipat, fakeAccount(), kMeetingDay, axes, list, recorder.prompts());
    ASSERT_EQ(result.outcome, IpatOutcome::Done) << qPrintable(result.message);

    const QJsonObject odds = fake_.expectedOdds();
    using corvane::test::expectedTenths;
    // In the order of the rows, live and scratched in turn. On an axis page the axis horse belongs
    // to the page and the other two pick the cell: 1-3-12 is looked up as 1 and 12 under
    // "Osa01/3".
    const QList<std::optional<int>> expected = {
        shown(expectedTenths(odds, "Ota01/win", 3)),        kScratched,
        shown(expectedTenths(odds, "Ota01/placeLower", 3)), kScratched,
        shown(expectedTenths(odds, "Oum01", 3, 12)),        kScratched,
        shown(expectedTenths(odds, "Owi01/lower", 3, 12)),  kScratched,
        shown(expectedTenths(odds, "Out01", 12, 3)),        kScratched,
        shown(expectedTenths(odds, "Osa01/3", 1, 12)),      kScratched,
        shown(expectedTenths(odds, "Ost01/3_1", 1, 12)),    kScratched,
    };
    ASSERT_EQ(list.size(), expected.size());
    for (int i = 0; i < list.size(); ++i)
        EXPECT_EQ(list.rows()[i].oddsTenths, expected[i]) << qPrintable(list.rows()[i].combinationText());
    // Without this the live rows could all match as empty against empty.
    EXPECT_TRUE(list.rows()[0].oddsTenths.has_value()) << "the fixture's horse 3 has win odds";

    const QList<QJsonObject> pages = requestsTo(QStringLiteral("information"), QStringLiteral("/p/s"));
    // One menu request and six odds pages: win and place share Ota01, while Oum01, Owi01, Out01,
    // Osa01 and Ost01 serve one kind each.
    ASSERT_EQ(pages.size(), 1 + 6);
    EXPECT_EQ(formLines(pages[0]), (QStringList{"g=Mnu02", "i=AB12CD34"}));
    const QStringList trifecta = formLines(pages[6]);
    ASSERT_EQ(trifecta.size(), 5);
    // The test can't know w, so it only asks for a value; j is the meeting code 5265a followed by
    // the page's name.
    EXPECT_TRUE(trifecta[0].startsWith(QLatin1String("w=")) && trifecta[0].size() > 2);
    EXPECT_EQ(trifecta.mid(1), (QStringList{"j=5265aOst01", "s=5265ab3", "g=Ost01", "c=1"}));
    EXPECT_EQ(formLines(pages[1]).mid(1), (QStringList{"j=5265aOta01", "s=5265ab0", "g=Ota01", "c=1"}));
    // Six pages make steps of a sixth, rounded: 1/6 gives 17 and 2/6 gives 33. The closing 0
    // resets the gauge.
    EXPECT_EQ(recorder.gauge, (QList<int>{0, 17, 33, 50, 67, 83, 100, 0}));

    // Shown again from the saved pages, without a request.
    const qsizetype before = fake_.requests().size();
    BetList again = listOf({"0030000", "0050000", "1030000", "1050000", "3031200", "3030500", "4031200", "4030500",
                            "5120300", "5050300", "6010312", "6030512", "7030112", "7030512"});
    showSavedOdds(folder(), axes, again);
    EXPECT_EQ(fake_.requests().size(), before);
    for (int i = 0; i < again.size(); ++i)
        EXPECT_EQ(again.rows()[i].oddsTenths, expected[i]) << i;
    // The same pages found through the axes the list itself needs.
    BetList derived = again;
    // The copy already holds the odds, so without clearing them the loop below would pass with
    // nothing read. Horses 3 and 12 both stand in both trio rows, but the pages were fetched for
    // horse 3, so the derived axes must lead there.
    derived.clearOdds();
    showSavedOdds(folder(), derived);
    for (int i = 0; i < derived.size(); ++i)
        EXPECT_EQ(derived.rows()[i].oddsTenths, expected[i]) << i;
}

// Four pages are fetched whatever the list holds, here one quinella and one trio row, so each is
// worth 25. Two trio axes add two pages, which makes six steps.
TEST_F(IpatOddsTest, GaugeRunsOverTheFixedPagesAndOnePerAxis)
{
    const struct {
        QList<int> trioAxes;
        QList<int> gauge;
    } cases[] = {
        {{}, {0, 25, 50, 75, 100, 0}},
        {{3, 12}, {0, 17, 33, 50, 67, 83, 100, 0}},
    };
    for (const auto& c : cases) {
        BetList list = listOf({"3031200", "6010312"});
        BetLineAxes axes;
        axes.trioAxisHorses = c.trioAxes;
        Recorder recorder;
        auto ipat = session();
        ASSERT_EQ(retrieveOdds(*ipat, fakeAccount(), kMeetingDay, axes, list, recorder.prompts()).outcome,
                  IpatOutcome::Done);
        EXPECT_EQ(recorder.gauge, c.gauge);
    }
}

// Each failure must end the command with a single message and after two requests at the latest,
// before an odds page is asked for.
TEST_F(IpatOddsTest, LoginFailuresStopBeforeAnyOddsPage)
{
    const struct {
        const char* mode;
        IpatOutcome outcome;
        QString message;
    } cases[] = {
        {R"({"outOfHours": ["information"]})", IpatOutcome::OutOfHours,
         QStringLiteral("現在の時間、IPAT情報サービスは停止しています。\r\n\r\nオッズ取得処理を中止します。")},
        {R"({"login": "empty"})", IpatOutcome::Failed,
         QStringLiteral("接続できませんでした。オッズ取得処理を中止します。")},
        {R"({"infoMenu": "busy"})", IpatOutcome::Failed,
         QStringLiteral("ログインできませんでした。オッズ取得処理を中止します。")},
        {R"({"infoMenu": "none"})", IpatOutcome::Failed,
         QStringLiteral("ログインできませんでした。オッズ取得処理を中止します。")},
        {R"({"fail": ["login.html"]})", IpatOutcome::Failed,
         QStringLiteral("IPATサーバーがエラーを返しました: HTTP 503")},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(fake_.setMode(QByteArray(c.mode)));
        BetList list = listOf({"0030000"});
        Recorder recorder;
        auto ipat = session();
        const OddsResult result = retrieveOdds(*ipat, fakeAccount(), kMeetingDay, list, recorder.prompts());
        EXPECT_EQ(result.outcome, c.outcome) << c.mode;
        ASSERT_EQ(recorder.errors.size(), 1) << c.mode;
        EXPECT_TRUE(recorder.errors[0].startsWith(c.message)) << c.mode << " " << qPrintable(recorder.errors[0]);
        EXPECT_LE(ipat->requestCount(), 2) << c.mode;
        EXPECT_FALSE(QFile::exists(folder() + kKey + QStringLiteral("0.htm"))) << c.mode;
    }
}

// The three commands share this check: each refuses with the same text before a request goes out.
TEST_F(IpatOddsTest, NoCommandStartsWithoutAnInetId)
{
    const QString message = QStringLiteral(
        "INET-IDが設定されていません。ツールボタンの\"設定\"でIPATの設定をしてください。");
    IpatAccount account = fakeAccount();
    account.inetId.clear();
    auto ipat = session();
    Recorder recorder;
    EXPECT_EQ(refreshBalance(*ipat, account, recorder.prompts()).outcome, IpatOutcome::Refused);
    BetList list = listOf({"0030000"});
    EXPECT_EQ(retrieveOdds(*ipat, account, kMeetingDay, list, recorder.prompts()).outcome, IpatOutcome::Refused);
    IpatVoter voter(VoteJournal(folder() + QLatin1String(VoteJournal::kFileName)));
    EXPECT_EQ(voter.vote(*ipat, account, list, recorder.prompts()).outcome, IpatOutcome::Refused);
    EXPECT_EQ(recorder.errors, (QStringList{message, message, message}));
    EXPECT_EQ(ipat->requestCount(), 0);
}

// The trio rows are 1-2-5, 1-3-6 and 2-3-7: no horse is in all three, horse 1 covers the first two
// and horse 2 the last. Horse 3 in slot 1 covers 3-1-2 and 3-2-1, and 1-3-2 is left to horse 1 in
// slot 1. A win row needs no axis.
TEST(IpatOddsAxesTest, FewestAxesThatCoverEveryTrioAndTrifectaRow)
{
    BetList list;
    list.fill({kKey + "6010205", kKey + "6010306", kKey + "6020307", kKey + "7030102", kKey + "7030201",
               kKey + "7010302", kKey + "0030000"});
    const BetLineAxes axes = oddsAxes(list);
    EXPECT_EQ(axes.trioAxisHorses, (QList<int>{1, 2}));
    EXPECT_EQ(axes.trifectaAxisSlots, (QList<corvane::TrifectaAxisSlot>{{3, 1}, {1, 1}}));
    EXPECT_EQ(oddsAxes(listOf({"0030000"})), BetLineAxes{});
}

}  // namespace
