// The fake IPAT servers themselves, driven with the curl tool (an HTTP client that is
// not ours), where a fault of the fake would hide a fault of the client: the session
// rules a client must follow, the odds pages read back by the real page parsers, the
// answers judged by the real vote judgement.

#include "fixtures/FakeIpatService.h"
#include "ipat/BetList.h"
#include "ipat/FormValue.h"
#include "ipat/OddsPages.h"
#include "ipat/OddsParsers.h"
#include "ipat/PageEncoding.h"
#include "ipat/RaceCodes.h"
#include "ipat/Vote.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

namespace corvane::ipat {
namespace {

using test::FakeIpatAccount;
using test::FakeIpatOptions;
using test::FakeIpatService;

// The exit code starts at -1, a value curl itself does not return, so an unfilled result cannot
// pass for success.
struct Fetched {
    int exitCode = -1;
    QByteArray body;
};

// One curl with its own cookie jar, like one browser.
class Browser {
public:
    // Only a reference is kept, so the service must outlive the browser.
    explicit Browser(const FakeIpatService& service) : service_(service) {}

    Fetched get(const QString& address) { return run({address}); }
    Fetched post(const QString& address, const QStringList& lines)
    {
        // The lines go out as they are, joined with "&" and without percent-encoding, so each must
        // already be a valid "name=value". Unlike --data, --data-raw gives a leading "@" no
        // special meaning.
        return run({QStringLiteral("--data-raw"), lines.join(u'&'), address});
    }
    // With the jar gone the next request carries no cookie, while hidden values the caller has
    // already read stay in its hands.
    void forgetCookies() { QFile::remove(jar()); }

private:
    QString jar() const { return dir_.filePath(QStringLiteral("cookies")); }

    Fetched run(const QStringList& args)
    {
        // -L follows redirects. -c and -b name the same file, so cookies set by one curl process
        // are sent by the next, which is what makes separate processes one session.
        QStringList all{QStringLiteral("-s"), QStringLiteral("-L"),
                        QStringLiteral("-c"), jar(),
                        QStringLiteral("-b"), jar()};
        // curl does not know the issuer of the fake's certificate and would refuse the connection
        // without this bundle. The plain servers have none.
        if (!service_.caBundle().isEmpty())
            all << QStringLiteral("--cacert") << service_.caBundle();
        QProcess curl;
        curl.start(QStringLiteral("curl"), all + args);
        curl.waitForFinished(30000);
        // exitCode() means something only after a normal exit, so a crashed curl is reported as
        // -1.
        return {curl.exitStatus() == QProcess::NormalExit ? curl.exitCode() : -1, curl.readAllStandardOutput()};
    }

    const FakeIpatService& service_;
    QTemporaryDir dir_;
};

// The path is appended without a slash, so the server address has to end in one; an empty path
// asks for the front page.
QString member(const FakeIpatService& s, const char* path)
{
    return s.memberServer() + QString::fromLatin1(path);
}

QString info(const FakeIpatService& s, const char* path)
{
    return s.informationServer() + QString::fromLatin1(path);
}

const QString kInetId = QString::fromLatin1(FakeIpatAccount::inetId);
const QString kI = QString::fromLatin1(FakeIpatAccount::subscriberNumber);
const QString kP = QString::fromLatin1(FakeIpatAccount::pin);
const QString kR = QString::fromLatin1(FakeIpatAccount::parsNumber);

// The login of the balance refresh up to the answer of pw_020_i.cgi g=080.
QByteArray balancePage(Browser& b, const FakeIpatService& s)
{
    // extractFormValue returns the whole form line, "uh=" included, so its result can be posted as
    // it is. The login takes the uh of the front page and answers with a uh of its own, which the
    // last request needs; the steps cannot be swapped.
    const QString uh = extractFormValue(b.get(member(s, "")).body, kUhMarker);
    const QByteArray login = b.post(member(s, "pw_080_i.cgi"), {"inetid=" + kInetId, uh, "g=010"}).body;
    return b
        .post(member(s, "pw_020_i.cgi"), {"i=" + kI, "p=" + kP, "r=" + kR, "inetid=" + kInetId, QStringLiteral("g=080"),
                                          "u=" + kI + kP + kR, extractFormValue(login, kUhMarker)})
        .body;
}

// The text of the purchase limit as the balance refresh cuts it from the menu page.
QString limitText(const QByteArray& page)
{
    QString text = decodePage(page);
    const QString marker = QStringLiteral("購入限度額");
    // The amount follows the second occurrence of the marker, so the text is cut behind it twice.
    for (int i = 0; i < 2; ++i) {
        const qsizetype at = text.indexOf(marker);
        if (at >= 0)
            text = text.mid(at + marker.size());
    }
    // The spaces go before the end is looked up, because the position must count in the cleaned
    // text. A page without a closing tag gives an empty string, which callers read as no limit
    // shown.
    text.remove(QStringLiteral("&nbsp;"));
    const qsizetype end = text.indexOf(QStringLiteral("</p>"));
    return end < 0 ? QString() : text.left(end);
}

TEST(FakeIpatMemberServer, BalanceFollowsTheSessionOfCookieAndHiddenValues)
{
    FakeIpatService s;
    ASSERT_TRUE(s.started()) << s.startError().toStdString();
    Browser b(s);
    EXPECT_EQ(limitText(balancePage(b, s)), QStringLiteral("50,000円"));

    // Without the session cookie of the front page the same request is sent back to
    // the start, and the log says why.
    const QString uh = extractFormValue(b.get(member(s, "")).body, kUhMarker);
    // The uh was read just before from a fresh front page and is good; only the cookie is missing,
    // so nothing else can cause the refusal.
    b.forgetCookies();
    const QByteArray refused = b.post(member(s, "pw_080_i.cgi"), {"inetid=" + kInetId, uh, "g=010"}).body;
    EXPECT_TRUE(decodePage(refused).contains(QStringLiteral("初期画面から")));
    EXPECT_TRUE(extractFormValue(refused, kUhMarker).isEmpty());
    const QJsonObject last = s.requests().last();
    EXPECT_EQ(last.value("refused").toString(), "cookie");
    // The log keeps the bare value, so the three characters "uh=" are cut off for the comparison.
    EXPECT_EQ(test::requestField(last, "uh"), uh.mid(3));
}

TEST(FakeIpatMemberServer, NoticePageStandsBeforeTheMenuUntilAnsweredWithItsValue)
{
    FakeIpatService s({.mode = QJsonObject{{"balance", "notice"}, {"limit", 123400}}});
    ASSERT_TRUE(s.started()) << s.startError().toStdString();
    Browser b(s);
    const QString uh = extractFormValue(b.get(member(s, "")).body, kUhMarker);
    const QByteArray login = b.post(member(s, "pw_080_i.cgi"), {"inetid=" + kInetId, uh, "g=010"}).body;
    // This uh serves all three requests below; only the u changes between them.
    const QString loginUh = extractFormValue(login, kUhMarker);
    const QStringList account{"i=" + kI, "p=" + kP, "r=" + kR, "inetid=" + kInetId};
    const QByteArray notice =
        b.post(member(s, "pw_020_i.cgi"), account + QStringList{"g=080", "u=" + kI + kP + kR, loginUh}).body;
    ASSERT_TRUE(decodePage(notice).contains(QStringLiteral("IPATお知らせ")));
    // The notice and the out-of-hours page both appear where the menu is expected, so the one must
    // not be judged to be the other.
    EXPECT_FALSE(outsideServiceHours(notice));
    const QString u = extractFormValue(notice, kUMarker);
    ASSERT_FALSE(u.isEmpty());

    // The login value instead of the notice's u is not taken.
    EXPECT_TRUE(
        limitText(b.post(member(s, "pw_020_i.cgi"), account + QStringList{"g=021", "u=" + kI + kP + kR, loginUh}).body)
            .isEmpty());
    EXPECT_EQ(s.requests().last().value("refused").toString(), "u");
    // The refused attempt before has not used up the notice: its u and the same login uh still
    // lead to the menu.
    const QByteArray menu = b.post(member(s, "pw_020_i.cgi"), account + QStringList{"g=021", u, loginUh}).body;
    EXPECT_EQ(limitText(menu), QStringLiteral("123,400円"));
}

TEST(FakeIpatMemberServer, OutOfHoursPagesSayTimeInEucJp)
{
    FakeIpatService s;
    ASSERT_TRUE(s.started()) << s.startError().toStdString();
    Browser b(s);
    ASSERT_TRUE(s.setMode(QJsonObject{{"outOfHours", QJsonArray{"member", "information"}}}));
    // balancePage does not stop at the first unexpected answer, so its third request must get the
    // out-of-hours page too, not a refusal for lacking session values.
    for (const QByteArray& page : {b.get(member(s, "")).body, balancePage(b, s), b.get(info(s, "login.html")).body}) {
        EXPECT_EQ(detectPageEncoding(page), PageEncoding::EucJp);
        EXPECT_TRUE(outsideServiceHours(page));
    }
    // An empty mode opens the servers again without a restart.
    s.setMode(QJsonObject{});
    EXPECT_FALSE(outsideServiceHours(b.get(member(s, "")).body));
}

// The automatic vote's request up to its answer.
Fetched vote(Browser& b, const FakeIpatService& s, const QStringList& entries, int total)
{
    // The uh of the front page and its cookie are the whole session here; the vote carries the
    // account itself and needs no login request before it.
    const QString uh = extractFormValue(b.get(member(s, "")).body, kUhMarker);
    QStringList lines{"inetid=" + kInetId,
                      "i=" + kI,
                      "p=" + kP,
                      "r=" + kR,
                      QStringLiteral("g=060"),
                      QStringLiteral("t=093015"),
                      uh,
                      "u=" + kI + kP + kR,
                      "s=" + QString::number(total),
                      "l=" + QString::number(total)};
    // All 50 lines are sent, numbered with two digits. With two entries, "01=" and "02=" carry
    // them and "03=" to "50=" carry 0. Entries past the fiftieth would be left out.
    for (int n = 1; n <= 50; ++n)
        lines << QStringLiteral("%1=").arg(n, 2, 10, QLatin1Char('0'))
                     + (n <= entries.size() ? entries[n - 1] : QStringLiteral("0"));
    return b.post(member(s, "pw_070_i.cgi"), lines);
}

// The digits 000 and 001 after the leading 1 are the position counted from zero, and the end of
// each entry is its stake in hundreds: 1 and 3, so these two need a total of 400.
const QStringList kEntries{QStringLiteral("10005B104200000040000000001"),
                           QStringLiteral("10015B101020000000000000003")};

TEST(FakeIpatMemberServer, EveryVoteModeIsJudgedAsItsAnswer)
{
    const struct {
        const char* mode;
        VoteAnswer answer;
    } cases[] = {
        {"accepted", VoteAnswer::Accepted},
        {"rejected", VoteAnswer::RejectedAtStart},
        {"cancelled", VoteAnswer::CancelledOrClosed},
        {"limit", VoteAnswer::PurchaseLimit},
        {"unknown", VoteAnswer::Unknown},
    };
    FakeIpatService s;
    ASSERT_TRUE(s.started()) << s.startError().toStdString();
    Browser b(s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The mode is switched on the running server, and vote() begins each time at the front
        // page, so the answers do not depend on each other.
        s.setMode(QJsonObject{{"vote", c.mode}});
        const Fetched answer = vote(b, s, kEntries, 400);
        EXPECT_EQ(answer.exitCode, 0);
        EXPECT_EQ(judgeVoteAnswer(answer.body), c.answer);
    }
    // Each of the five is recorded as a vote, also those answered with a rejection: the mode
    // chooses the answer, not whether the entries are taken.
    EXPECT_EQ(s.votes().size(), std::size(cases));

    // What no member server takes as a vote: a total that is not the sum of the
    // stakes, a venue in lower case, a quinella of one horse twice, an entry numbered
    // out of its position, a stake of nothing.
    const struct {
        QStringList entries;
        int total;
    } bad[] = {
        {kEntries, 500},
        {{QStringLiteral("10005b104200000040000000001")}, 100},
        {{QStringLiteral("10005B104200008000000000001")}, 100},
        {{QStringLiteral("10015B104200000040000000001")}, 100},
        {{QStringLiteral("10005B104200000040000000000")}, 0},
    };
    s.setMode(QJsonObject{{"vote", "accepted"}});
    for (const auto& c : bad) {
        SCOPED_TRACE(c.entries.first().toStdString());
        EXPECT_EQ(judgeVoteAnswer(vote(b, s, c.entries, c.total).body), VoteAnswer::Unknown);
        // Unknown is also what the mode "unknown" leads to, so the answer alone would not show
        // that the entries were refused; the log and the unchanged number of votes do.
        EXPECT_EQ(s.requests().last().value("refused").toString(), "entries");
    }
    EXPECT_EQ(s.votes().size(), std::size(cases));
}

TEST(FakeIpatMemberServer, TakesTheEntriesOfEveryBetTypeAsTheCoreEncodesThem)
{
    // 東京 11R on Sunday 2026-12-20: every bet type, the first and the last horse, the
    // smallest and the largest stake an entry carries.
    BetList list;
    QStringList lines;
    for (const char* tail : {"0010000", "1180000", "3011800", "4050700", "5180100", "6010218", "7181716"})
        lines << QStringLiteral("042026122011") + QLatin1String(tail);
    list.fill(lines);
    // The stakes differ from row to row, 100, 200, the maximum, 400 and so on, so a stake encoded
    // into the wrong row would not go unnoticed where rows are compared, and the total is 2500
    // plus the maximum.
    for (qsizetype i = 0; i < list.size(); ++i)
        list.setStake(int(i), i == 2 ? kMaxRowStake : 100 * int(i + 1));
    // The server compares the total with the sum of the entries, so it is brought up to date after
    // the last stake and before totalStake() is sent.
    list.recalculate();
    const QStringList entries = encodeVoteEntries(list);
    // Seven rows still give a full set of entries; encodeVoteEntries fills up the unused places.
    ASSERT_EQ(entries.size(), kMaxVoteRows);

    FakeIpatService s;
    ASSERT_TRUE(s.started()) << s.startError().toStdString();
    Browser b(s);
    EXPECT_EQ(judgeVoteAnswer(vote(b, s, entries, list.totalStake()).body), VoteAnswer::Accepted);
    EXPECT_EQ(s.requests().last().value("refused").toString(), QString());
}

TEST(FakeIpatMemberServer, DroppedVoteIsTakenButNeverAnswered)
{
    FakeIpatService s({.mode = QJsonObject{{"vote", "drop"}}});
    ASSERT_TRUE(s.started()) << s.startError().toStdString();
    Browser b(s);
    const Fetched answer = vote(b, s, kEntries, 400);
    EXPECT_EQ(answer.exitCode, 52);  // curl: the server sent nothing
    EXPECT_TRUE(answer.body.isEmpty());
    // The vote counts although the client got no byte back, so a missing answer does not mean that
    // nothing was bought.
    ASSERT_EQ(s.votes().size(), 1);
    const QJsonObject taken = s.votes().first();
    EXPECT_EQ(taken.value("s").toString(), "400");
    EXPECT_EQ(taken.value("entries").toArray().at(1).toString(), kEntries[1]);
    EXPECT_EQ(taken.value("entries").toArray().at(2).toString(), "0");
}

// The 16 characters from "tmpl/0X0_" on, as the browser-mode vote takes a script path.
QString scriptPath(const QByteArray& page, const char* start)
{
    const QString text = decodePage(page);
    const qsizetype at = text.indexOf(QLatin1String(start));
    return at < 0 ? QString() : text.mid(at, 16);
}

TEST(FakeIpatMemberServer, ConfirmationPageCarriesWhatTheBrowserModeRewrites)
{
    FakeIpatService s;
    ASSERT_TRUE(s.started()) << s.startError().toStdString();
    Browser b(s);
    // Each call opens a new session: the front page gives uh, the menu gives u, and the
    // confirmation needs both. It is called again after the mode changes, since a page already
    // fetched would not show the new script path.
    const auto confirmation = [&] {
        const QString uh = extractFormValue(b.get(member(s, "")).body, kUhMarker);
        const QByteArray menu = b.post(member(s, "pw_020_i.cgi"),
                                       {"inetid=" + kInetId, QStringLiteral("g=010"), QStringLiteral("p=Mnu02"), uh})
                                    .body;
        const QString u = extractFormValue(menu, kUMarker);
        EXPECT_FALSE(u.isEmpty());
        QStringList lines{"inetid=" + kInetId, QStringLiteral("g=050"), QStringLiteral("t=093015"), uh, u};
        // Two entries and 48 zeros make up the 50 lines that vote() writes by hand.
        lines << voteEntryFormLines(kEntries + QStringList(48, QStringLiteral("0")));
        return b.post(member(s, "pw_060_i.cgi"), lines).body;
    };
    const QByteArray page = confirmation();
    const QString text = decodePage(page);
    for (const char* marker : {"合計金額", "onLoad=\"init();\"", "</HEAD>", "tmpl/images/logo.jpg"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(marker))) << marker;
    const QString top = scriptPath(page, "tmpl/000_");
    const QString vote = scriptPath(page, "tmpl/060_");
    // The paths are relative to the member server, and the fetched scripts must contain the texts
    // that are replaced in browser mode.
    EXPECT_TRUE(QString::fromLatin1(b.get(s.memberServer() + top).body).contains(QStringLiteral("href=\"")));
    EXPECT_TRUE(QString::fromLatin1(b.get(s.memberServer() + vote).body).contains(QStringLiteral("\"pw_070_i.cgi\"")));

    s.setMode(QJsonObject{{"script", "traversal"}});
    // The path is exactly 16 characters long, so the cut returns it whole, with both steps up out
    // of tmpl/. It is only read from the page here, not fetched.
    EXPECT_EQ(scriptPath(confirmation(), "tmpl/000_"), QStringLiteral("tmpl/000_../../x"));
}

TEST(FakeIpatMemberServer, PlainServersFollowARedirectedFrontPage)
{
    FakeIpatService s({.plain = true, .mode = QJsonObject{{"redirect", true}}});
    ASSERT_TRUE(s.started()) << s.startError().toStdString();
    EXPECT_TRUE(s.memberServer().startsWith(QStringLiteral("http://127.0.0.1:")));
    EXPECT_TRUE(s.caBundle().isEmpty());
    Browser b(s);
    EXPECT_FALSE(extractFormValue(b.get(member(s, "")).body, kUhMarker).isEmpty());
    const QList<QJsonObject> log = s.requests();
    // One get makes two log entries, as curl follows the redirect by itself; the uh above comes
    // from the second answer.
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].value("page").toString(), "redirect");
    EXPECT_EQ(log[1].value("page").toString(), "front");
    EXPECT_EQ(log[1].value("scheme").toString(), "http");
}

// The odds pages: every kind, in every encoding, read back by the parsers of src/ipat
// to the values the fake says it wrote.

struct OddsRequest {
    // Zero in axis or position means that the page kind has none.
    QString code;
    int axis = 0;
    int position = 0;
};

// Builds the form by hand, without the core, so that requests the core would not be asked for can
// be sent as well, such as an unknown page code or a missing axis.
QByteArray oddsPage(Browser& b, const FakeIpatService& s, const QString& w, const OddsRequest& r)
{
    static const QString kCodes = QStringLiteral("123456789abcdefghi");
    const QString meeting = QStringLiteral("5261a");
    // Horses are one character each: 9 is "9", 10 is "a", 12 is "c" and 18 is "i". Race 11 is
    // written the same way, as the "b" in the s line.
    const QString horse = r.axis ? QString(kCodes[r.axis - 1]) : QStringLiteral("0");
    return b
        .post(info(s, "p/s"), {w, "j=" + meeting + r.code, "s=" + meeting + "b" + horse, "g=" + r.code,
                               "c=" + QString::number(r.position ? r.position : 1)})
        .body;
}

// The same page asked for as the odds retrieval asks: the form lines of the core for
// 東京 11R of 2026-12-20, meeting 5 day 8.
const QString kOddsRaceKey = QStringLiteral("042026122011");

QByteArray coreOddsPage(Browser& b, const FakeIpatService& s, const QString& w, const OddsRequest& r)
{
    // value() turns a code that is not in the map into the enum's zero value without any error, so
    // callers may pass only these six.
    const QMap<QString, OddsPageKind> kinds{{"Ota01", OddsPageKind::WinPlace}, {"Oum01", OddsPageKind::Quinella},
                                            {"Owi01", OddsPageKind::Wide},     {"Out01", OddsPageKind::Exacta},
                                            {"Osa01", OddsPageKind::TrioAxis}, {"Ost01", OddsPageKind::TrifectaAxis}};
    const OddsPage page{kinds.value(r.code), r.axis, r.position};
    const QStringList lines = oddsPageFormLines(page, w, oddsMeetingCode(kOddsRaceKey, QStringLiteral("0508")), 11);
    EXPECT_EQ(lines.size(), 5);
    return b.post(info(s, "p/s"), lines).body;
}

QString infoLogin(Browser& b, const FakeIpatService& s)
{
    // The page itself is not used, but cookies it sets stay in the jar for the post that follows.
    b.get(info(s, "login.html"));
    const QByteArray menu = b.post(info(s, "p/s"), {QStringLiteral("g=Mnu02"), "i=" + kInetId}).body;
    EXPECT_TRUE(decodePage(menu).contains(QStringLiteral("IPAT情報メインメニュー")));
    // Returns the whole "w=" line, which goes into every odds request. It is empty if the login
    // failed, and the expectation above does not stop the caller, so a caller should check it.
    return extractFormValue(menu, kWMarker);
}

// Compares one parsed table with the expected one for every pair of horses 1-18 and
// counts the kinds of value seen (numeric, no odds, scratched).
void expectTable(const QJsonObject& odds, const QString& name, const OddsTable& parsed, int runners,
                 std::array<int, 3>& kinds)
{
    // The loop covers all 324 pairs whatever the number of runners, so values a parser puts on
    // horses that do not run are found too: past the last runner only kNoOdds is right.
    for (int a = 1; a <= kMaxHorses; ++a)
        for (int c = 1; c <= kMaxHorses; ++c) {
            const int expected = a <= runners && c <= runners ? test::expectedTenths(odds, name, a, c) : kNoOdds;
            // ASSERT leaves only this function at the first difference; the caller goes on with
            // its next page.
            ASSERT_EQ(parsed.at(a, c), expected) << name.toStdString() << " " << a << "-" << c;
            // A horse paired with itself is compared but not counted, or the diagonal alone would
            // satisfy the check that cells without odds occur. Nine runners count 72 pairs a
            // table.
            if (a != c && a <= runners && c <= runners)
                ++kinds[expected >= 0 ? 0 : expected == kNoOdds ? 1 : 2];
        }
}

void expectEveryPageReadsBack(const FakeIpatOptions& options)
{
    FakeIpatService s(options);
    ASSERT_TRUE(s.started()) << s.startError().toStdString();
    const QJsonObject odds = s.expectedOdds();
    const int n = options.runners;
    Browser b(s);
    const QString w = infoLogin(b, s);
    ASSERT_FALSE(w.isEmpty());
    // The axis pages take the first and the last runner, and the trifecta pages use each finishing
    // position once. The name of the expected table is built from both, as in "Ost01/2_1".
    const QList<OddsRequest> pages{{"Ota01"},    {"Oum01"},       {"Owi01"},       {"Out01"},      {"Osa01", 1},
                                   {"Osa01", n}, {"Ost01", 2, 1}, {"Ost01", n, 2}, {"Ost01", 1, 3}};
    for (const char* encoding : {"shift_jis", "euc-jp", "iso-2022-jp"}) {
        // Counted afresh for each encoding, so every encoding has to show all three kinds by
        // itself.
        std::array<int, 3> kinds{};
        for (const OddsRequest& r : pages) {
            SCOPED_TRACE(r.code.toStdString() + " " + encoding);
            // The encoding is set for the one page about to be asked for. Naming the race makes
            // the server refuse a form from the core that encodes another meeting or race.
            s.setMode(QJsonObject{{"encoding", QJsonObject{{r.code, encoding}}},
                                  {"race", oddsMeetingCode(kOddsRaceKey, QStringLiteral("0508")) + u'b'}});
            const QByteArray page = coreOddsPage(b, s, w, r);
            // Checked before parsing, because a refused page reads as an empty table and would
            // show up as a wall of wrong odds instead of its cause.
            ASSERT_EQ(s.requests().last().value("refused").toString(), QString());
            if (r.code == "Ota01") {
                const WinPlaceTable parsed = parseWinPlacePage(page);
                for (int h = 1; h <= kMaxHorses; ++h) {
                    // Horses past the runners must have no odds in any of the three lists. Win and
                    // place values do not enter the counts, which are for the grids.
                    const auto want = [&](const char* list) {
                        return h <= n ? test::expectedTenths(odds, QStringLiteral("Ota01/") + list, h) : kNoOdds;
                    };
                    EXPECT_EQ(parsed.at(h), (WinPlaceOdds{want("win"), want("placeLower"), want("placeUpper")}))
                        << "horse " << h;
                }
            } else if (r.code == "Oum01") {
                expectTable(odds, r.code, parsePairPage(page, PairPage::Quinella), n, kinds);
            } else if (r.code == "Owi01") {
                const WideTables wide = parseWidePage(page);
                // Wide odds are a range, so one page fills two grids, each with its own expected
                // table.
                expectTable(odds, "Owi01/lower", wide.lower, n, kinds);
                expectTable(odds, "Owi01/upper", wide.upper, n, kinds);
            } else if (r.code == "Out01") {
                expectTable(odds, r.code, parseOrderedPage(page), n, kinds);
            } else if (r.code == "Osa01") {
                expectTable(odds, "Osa01/" + QString::number(r.axis), parsePairPage(page, PairPage::TrioAxis), n,
                            kinds);
            } else {
                expectTable(odds, QStringLiteral("Ost01/%1_%2").arg(r.axis).arg(r.position), parseOrderedPage(page), n,
                            kinds);
            }
        }
        // The race shows odds, cells without odds and scratched horses on its grids.
        EXPECT_GT(kinds[0], 0);
        EXPECT_GT(kinds[1], 0);
        // This holds for the race of nine as well, although its options name no scratched horse.
        EXPECT_GT(kinds[2], 0);
    }
}

TEST(FakeIpatInformationServer, OddsPageOfEveryKindAndEncodingParsesToTheExpectedOdds)
{
    // With 18 runners the grids are full. Horse 1 is scratched and is also an axis in the page
    // list, so pages whose axis does not run are read too.
    expectEveryPageReadsBack({.runners = 18, .seed = 7, .scratched = QStringLiteral("1,11")});
    expectEveryPageReadsBack({.runners = 9, .seed = 3});
}

TEST(FakeIpatInformationServer, OddsRequestOutsideTheSessionOrRaceGivesNoOdds)
{
    FakeIpatService s({.runners = 9});
    ASSERT_TRUE(s.started()) << s.startError().toStdString();
    Browser b(s);
    const QString w = infoLogin(b, s);
    // In the first case only the w is wrong and in the others only the request, so each refusal
    // has a single cause.
    const struct {
        QString w;
        OddsRequest request;
    } cases[] = {
        {QStringLiteral("w=stale"), {"Oum01"}},  // a w the server never gave
        {w, {"Osa01", 0}},                       // a trio page without its axis
        {w, {"Ost01", 12, 1}},                   // an axis past the runners
        {w, {"Xyz01"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request.code.toStdString());
        const QByteArray page = oddsPage(b, s, c.w, c.request);
        EXPECT_FALSE(s.requests().last().value("refused").toString().isEmpty());
        // An empty table alone could also come from a page of another kind, hence the look at the
        // log before it.
        EXPECT_EQ(parseOrderedPage(page), OddsTable{});
    }

    // A race named by the mode: the same request for another race gives no odds.
    EXPECT_NE(parsePairPage(oddsPage(b, s, w, {"Oum01"}), PairPage::Quinella), OddsTable{});
    // The request asks for "5261ab". The last character, the race, is the same in both, so the
    // refusal shows that the meeting is compared as well.
    s.setMode(QJsonObject{{"race", "52658b"}});
    EXPECT_EQ(parsePairPage(oddsPage(b, s, w, {"Oum01"}), PairPage::Quinella), OddsTable{});
    EXPECT_EQ(s.requests().last().value("refused").toString(), "odds-form");
}

}  // namespace
}  // namespace corvane::ipat
