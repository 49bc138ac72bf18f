// The vote against the fake member server: the entries and totals exactly as encoded,
// each kind of answer, the journal around the vote request, never a vote twice (a lost
// answer, a second click, a click from inside the request), and browser mode's filled-in
// confirmation page with its scripts kept inside Ipat/tmpl.

#include "IpatServerTestBase.h"

#include "ipat/BetList.h"
#include "ipat/PageEncoding.h"
#include "ipat/Vote.h"
#include "ipat/VoteJournal.h"

#include <QDirIterator>
#include <QFileInfo>

using namespace corvane::ipat;
using namespace corvane::ipat::test;

namespace {

// Drives the vote from a list of bets to the server's answer and checks four things after it: the
// requests the fake logged, the voter's state, the journal on disk and what the user was told. A
// voter may vote again only while it is certain that nothing was taken, so each failure is sorted
// by whether the vote request had already gone out. With automatic voting off, the command ends
// with a page for the browser instead of a vote request.
const QString kKey = QStringLiteral("042026122011");  // 東京 11R, Sunday 2026-12-20

// Win on horses 1-18, place on 1-18, then quinellas 1-2, 1-3, ...
BetList rows(int count)
{
    QStringList lines;
    // The first 18 rows are wins and the next 18 places. From row 36 on, i - 34 gives the second
    // horse: row 36 is 1-2, row 49 is 1-15 and row 50 is 1-16, so no row repeats even at 51.
    for (int i = 0; i < count; ++i) {
        const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
        if (i < 36)
            lines.append(kKey + (i < 18 ? u'0' : u'1') + two(i % 18 + 1) + QStringLiteral("0000"));
        else
            lines.append(kKey + u'3' + two(1) + two(i - 34) + QStringLiteral("00"));
    }
    BetList list;
    list.fill(lines);
    return list;
}

struct Recorder {
    QStringList errors;
    QStringList status;
    QStringList opened;
    QStringList questions;
    // The reply to the vote's question, read when the question is asked.
    bool answer = true;
    IpatPrompts prompts()
    {
        IpatPrompts p;
        p.error = [this](const QString& message) { errors.append(message); };
        p.status = [this](const QString& text) { status.append(text); };
        p.openInBrowser = [this](const QString& path) { opened.append(path); };
        p.confirm = [this](const QString& question) {
            questions.append(question);
            return answer;
        };
        return p;
    }
};

// Prompts that answer the vote's question with yes and nothing else.
IpatPrompts yes()
{
    // With the other callbacks unset, these prompts also show that a vote runs with nobody
    // listening.
    IpatPrompts p;
    p.confirm = [](const QString&) { return true; };
    return p;
}

// A request to pw_070_i.cgi is the vote itself, so votePosts tells how many votes were sent,
// whatever became of them.
class IpatVoterTest : public IpatServerTest {
protected:
    QString journalPath() const { return folder() + QLatin1String(VoteJournal::kFileName); }
    // Each voter starts with fresh state in memory but on the same journal file, much as after a
    // restart of the program.
    IpatVoter voter() const { return IpatVoter(VoteJournal(journalPath())); }
    QList<QJsonObject> votePosts() const
    {
        return requestsTo(QStringLiteral("member"), QStringLiteral("/pw_070_i.cgi"));
    }
};

// The largest list allowed, followed from the encoded entries through the form and the fake's
// record to the journal's digest.
TEST_F(IpatVoterTest, FiftyRowsSendTheirEntriesAndTotalsAsEncoded)
{
    BetList list = rows(50);
    list.setStake(0, 1000);
    // The other 48 rows keep 100 yen each, so the total is 4,800 + 1,000 + 6,553,500 = 6,559,300.
    list.setStake(49, 6553500);
    list.recalculate();
    const QStringList entries = encodeVoteEntries(list);
    ASSERT_EQ(entries.size(), 50);
    auto ipat = session();
    IpatVoter v = voter();
    Recorder recorder;
    const VoteResult result = v.vote(*ipat, fakeAccount(), list, recorder.prompts());
    ASSERT_EQ(result.outcome, IpatOutcome::Done) << qPrintable(result.message);
    EXPECT_EQ(result.answer, VoteAnswer::Accepted);
    EXPECT_EQ(v.state(), VoteState::Accepted);
    EXPECT_FALSE(v.canVote());
    EXPECT_EQ(recorder.questions, QStringList{voteQuestion(list.totalStake())});
    EXPECT_EQ(recorder.status, QStringList{QStringLiteral("投票が正常に行われました")});
    for (const BetListRow& row : list.rows())
        EXPECT_TRUE(row.voted);

    const QList<QJsonObject> posts = votePosts();
    ASSERT_EQ(posts.size(), 1);
    const QStringList lines = formLines(posts[0]);
    ASSERT_EQ(lines.size(), 10 + 50);
    const QString total = QString::number(list.totalStake());
    // The test can't know t, so the value received is compared with itself once its name is right;
    // with any other name "t=?" makes the comparison fail and shows the place.
    EXPECT_EQ(lines.mid(0, 6), (QStringList{"inetid=AB12CD34", "i=31415926", "p=8642", "r=9753", "g=060",
                                            lines[5].startsWith(QLatin1String("t=")) ? lines[5] : "t=?"}));
    EXPECT_TRUE(lines[6].startsWith(QLatin1String("uh=")) && lines[6].size() > 3) << qPrintable(lines[6]);
    // u is i, p and r joined, as 31415926, 8642 and 9753. The total stands in both s and l.
    EXPECT_EQ(lines.mid(7, 3), (QStringList{"u=3141592686429753", "s=" + total, "l=" + total}));
    EXPECT_EQ(lines.mid(10), voteEntryFormLines(entries));
    const QList<QJsonObject> votes = fake_.votes();
    ASSERT_EQ(votes.size(), 1);
    EXPECT_EQ(votes[0].value(QLatin1String("s")).toString(), total);

    expectFilesOwnerOnlyWithoutSecrets(folder());

    const auto earlier = v.earlierVote(kKey);
    ASSERT_TRUE(earlier);
    EXPECT_EQ(earlier->outcome, VoteOutcome::Accepted);
    // The digest ties the journal's record to these exact entries, not just to the race.
    EXPECT_EQ(earlier->digest, VoteJournal::entriesDigest(entries));

    // The same list again: refused without a request.
    const qsizetype before = fake_.requests().size();
    // The voter is in the Accepted state now, so it refuses by itself; the request count proves
    // that the server wasn't asked.
    EXPECT_EQ(v.vote(*ipat, fakeAccount(), list, recorder.prompts()).outcome, IpatOutcome::Refused);
    EXPECT_EQ(fake_.requests().size(), before);
}

// One row too many and none at all. A refusal for the list's size leaves the voter free, so the
// user can change the list and try again.
TEST_F(IpatVoterTest, ListsOutsideOneToFiftyRowsAreRefusedBeforeAnyRequest)
{
    const struct {
        int rows;
        const char* message;
    } cases[] = {
        {51, "一度に投票できる点数は50点までです。点数を減らしてください。\r\n\r\n投票処理を中止します。"},
        {0, "投票する内容がありません。投票処理を中止します。"},
    };
    for (const auto& c : cases) {
        BetList list = rows(c.rows);
        auto ipat = session();
        IpatVoter v = voter();
        Recorder recorder;
        const VoteResult result = v.vote(*ipat, fakeAccount(), list, recorder.prompts());
        EXPECT_EQ(result.outcome, IpatOutcome::Refused);
        EXPECT_EQ(recorder.errors, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(ipat->requestCount(), 0);
        EXPECT_TRUE(v.canVote());
    }
    EXPECT_TRUE(fake_.requests().isEmpty());
}

// The form has 50 places whatever the list's length, and unused ones hold "0". A filled entry
// begins with 1 and its row number from zero in three digits: the third row begins with "1002".
TEST_F(IpatVoterTest, ThreeRowsThenZeroEntries)
{
    BetList list = rows(3);
    auto ipat = session();
    IpatVoter v = voter();
    ASSERT_EQ(v.vote(*ipat, fakeAccount(), list, yes()).answer, VoteAnswer::Accepted);
    const QList<QJsonObject> votes = fake_.votes();
    ASSERT_EQ(votes.size(), 1);
    const QJsonArray entries = votes[0].value(QLatin1String("entries")).toArray();
    ASSERT_EQ(entries.size(), 50);
    for (int i = 0; i < 50; ++i) {
        if (i < 3)
            EXPECT_EQ(entries[i].toString().left(4), QStringLiteral("1%1").arg(i, 3, 10, QLatin1Char('0')));
        else
            EXPECT_EQ(entries[i].toString(), QLatin1String("0")) << i;
    }
    EXPECT_EQ(votes[0].value(QLatin1String("s")).toString(), QLatin1String("300"));
}

// Done means that an answer was received and read, even a rejection; what it said is in answer.
// Only a clear rejection sets the voter free again. An answer that can't be read counts as a
// possible vote and opens the saved page for the user to judge.
TEST_F(IpatVoterTest, EachAnswerSetsStateJournalAndMessage)
{
    const struct {
        const char* mode;
        VoteAnswer answer;
        VoteState state;
        VoteOutcome journal;
        QString message;
        bool opensPage;
    } cases[] = {
        {R"({"vote": "accepted"})", VoteAnswer::Accepted, VoteState::Accepted, VoteOutcome::Accepted, {}, false},
        {R"({"vote": "rejected"})", VoteAnswer::RejectedAtStart, VoteState::Rejected, VoteOutcome::Rejected,
         QStringLiteral("投票できませんでした。投票処理を中止します。"), false},
        {R"({"vote": "cancelled"})", VoteAnswer::CancelledOrClosed, VoteState::Rejected, VoteOutcome::Rejected,
         QStringLiteral("取り消しまたは締め切りのため、全ての投票が受け付けられませんでした。"), false},
        {R"({"vote": "limit"})", VoteAnswer::PurchaseLimit, VoteState::Rejected, VoteOutcome::Rejected,
         QStringLiteral("購入限度額を超えています。投票処理を中止します。"), false},
        {R"({"vote": "unknown"})", VoteAnswer::Unknown, VoteState::Uncertain, VoteOutcome::Unknown,
         QString::fromUtf8(kUncertainVoteMessage), true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(fake_.setMode(QByteArray(c.mode)));
        // The cases share one race, and an entry left by an earlier case could stand in for the
        // one this vote should write.
        QFile::remove(journalPath());
        BetList list = rows(2);
        auto ipat = session();
        IpatVoter v = voter();
        Recorder recorder;
        const VoteResult result = v.vote(*ipat, fakeAccount(), list, recorder.prompts());
        EXPECT_EQ(result.outcome, IpatOutcome::Done) << c.mode;
        EXPECT_EQ(result.answer, c.answer) << c.mode;
        EXPECT_EQ(v.state(), c.state) << c.mode;
        EXPECT_EQ(v.canVote(), c.state == VoteState::Rejected) << c.mode;
        EXPECT_EQ(result.message, c.message) << c.mode;
        EXPECT_EQ(recorder.errors, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.mode;
        EXPECT_EQ(recorder.opened,
                  c.opensPage ? QStringList{folder() + QStringLiteral("ipatresult.htm")} : QStringList())
            << c.mode;
        EXPECT_EQ(list.rows()[0].voted, c.answer == VoteAnswer::Accepted) << c.mode;
        const auto last = VoteJournal(journalPath()).lastEntry(kKey);
        ASSERT_TRUE(last) << c.mode;
        EXPECT_EQ(last->outcome, c.journal) << c.mode;
        // A rejected vote doesn't count as an earlier vote, whereas an unknown one does, because
        // it may have been taken.
        EXPECT_EQ(v.earlierVote(kKey).has_value(), c.journal != VoteOutcome::Rejected) << c.mode;
        EXPECT_EQ(fileMode(folder() + QStringLiteral("ipatresult.htm")), 0600) << c.mode;
        EXPECT_FALSE(fileBytes(folder() + QStringLiteral("ipatresult.htm")).contains(FakeIpatAccount::pin));
    }
}

// In both cases the vote request has gone out, so the voter can't know whether it counted. It has
// to assume that it may have, and tell the user so.
TEST_F(IpatVoterTest, LostAnswerLeavesTheVoteUncertainAndNothingIsSentAgain)
{
    const struct {
        const char* mode;
        int votesTaken;
    } cases[] = {
        {R"({"vote": "drop"})", 1},            // taken, then the connection closes unanswered
        {R"({"fail": ["pw_070_i.cgi"]})", 0},  // an HTTP error: whether it was taken is unknown
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(fake_.setMode(QByteArray(c.mode)));
        // The fake keeps its log across the cases, so both checks are on the difference.
        const qsizetype postsBefore = votePosts().size();
        const qsizetype votesBefore = fake_.votes().size();
        BetList list = rows(3);
        auto ipat = session();
        IpatVoter v = voter();
        Recorder recorder;
        const VoteResult result = v.vote(*ipat, fakeAccount(), list, recorder.prompts());
        EXPECT_EQ(result.outcome, IpatOutcome::Failed) << c.mode;
        EXPECT_EQ(v.state(), VoteState::Uncertain) << c.mode;
        EXPECT_TRUE(result.message.contains(QString::fromUtf8(kUncertainVoteMessage))) << qPrintable(result.message);
        EXPECT_EQ(recorder.errors, QStringList{result.message}) << c.mode;
        EXPECT_EQ(votePosts().size(), postsBefore + 1) << c.mode;
        EXPECT_EQ(fake_.votes().size(), votesBefore + c.votesTaken) << c.mode;
        EXPECT_EQ(VoteJournal(journalPath()).lastEntry(kKey)->outcome, VoteOutcome::Unknown) << c.mode;
        ASSERT_TRUE(v.earlierVote(kKey)) << c.mode;

        // The server would now accept a vote, so if the voter sent one again it would show in the
        // log; the refusal must come from the Uncertain state.
        ASSERT_TRUE(fake_.setMode(QByteArray(R"({"vote": "accepted"})")));
        const qsizetype before = fake_.requests().size();
        EXPECT_EQ(v.vote(*ipat, fakeAccount(), list, recorder.prompts()).outcome, IpatOutcome::Refused) << c.mode;
        EXPECT_EQ(fake_.requests().size(), before) << c.mode;
    }
}

// The hook calls vote on the same voter and session while the outer vote is running, which is what
// a click in the window would do.
TEST_F(IpatVoterTest, ClickFromInsideTheVoteRequestSendsNothing)
{
    // A slow vote answer: the window's events run many times while the vote is on its way.
    ASSERT_TRUE(fake_.setMode(QByteArray(R"({"delay": {"pw_070_i.cgi": 300}})")));
    BetList list = rows(2);
    IpatVoter v = voter();
    IpatSession* self = nullptr;
    int clicksDuringVote = 0;
    QList<IpatOutcome> inner;
    // Every idle call is a click on the vote button.
    IpatSession ipat(endpoints(), folder(), 0, {{}, [&] {
                                                    // No session to click on before self is set, and a
                                                    // limit on the number of clicks so that the list
                                                    // stays small.
                                                    if (!self || inner.size() > 50)
                                                        return;
                                                    // The front page is the first request and the vote
                                                    // the second, so a count of two means that the vote
                                                    // is on its way.
                                                    if (self->requestCount() == 2)
                                                        ++clicksDuringVote;
                                                    inner.append(v.vote(*self, fakeAccount(), list, yes()).outcome);
                                                }});
    self = &ipat;
    const VoteResult outer = v.vote(ipat, fakeAccount(), list, yes());
    EXPECT_EQ(outer.answer, VoteAnswer::Accepted);
    EXPECT_GT(clicksDuringVote, 0);
    EXPECT_EQ(inner.count(IpatOutcome::Refused), inner.size());
    EXPECT_EQ(votePosts().size(), 1);
    // A single front page shows that the refused clicks didn't even begin a vote of their own.
    EXPECT_EQ(requestsTo(QStringLiteral("member"), QStringLiteral("/")).size(), 1);
}

TEST_F(IpatVoterTest, NoVoteWithoutTheJournalOrTheServersToken)
{
    // A journal that cannot be written: a folder stands where the file would be.
    {
        // The journal entry has to be written before the vote request, since a vote without a
        // record could be repeated unnoticed. With the file blocked by a folder, nothing may be
        // sent.
        ASSERT_TRUE(QDir().mkpath(journalPath()));
        BetList list = rows(2);
        auto ipat = session();
        IpatVoter v = voter();
        Recorder recorder;
        const VoteResult result = v.vote(*ipat, fakeAccount(), list, recorder.prompts());
        EXPECT_EQ(result.outcome, IpatOutcome::Failed);
        EXPECT_TRUE(result.message.contains(QLatin1String("votes.log"))) << qPrintable(result.message);
        EXPECT_TRUE(votePosts().isEmpty());
        EXPECT_TRUE(v.canVote());
        // Cleared away so that the last check below can show that the second vote wrote no
        // journal.
        ASSERT_TRUE(QDir(journalPath()).removeRecursively());
    }
    // A front page without uh (the information server's login page stands in for it):
    // no empty token is sent.
    {
        BetList list = rows(2);
        // The "#" makes anything put after it a fragment, which is not sent to the server, so the
        // request is for /login.html.
        const QString noToken = fake_.informationServer() + QStringLiteral("login.html#");
        IpatSession ipat({noToken, fake_.informationServer(), fake_.caBundle()}, folder(), 0);
        IpatVoter v = voter();
        Recorder recorder;
        const VoteResult result = v.vote(ipat, fakeAccount(), list, recorder.prompts());
        EXPECT_EQ(result.outcome, IpatOutcome::Failed);
        EXPECT_TRUE(result.message.contains(QStringLiteral("（uh）"))) << qPrintable(result.message);
        EXPECT_EQ(recorder.errors, QStringList{result.message});
        EXPECT_EQ(requestsTo(QStringLiteral("information"), QStringLiteral("/login.html")).size(), 1);
        EXPECT_EQ(ipat.requestCount(), 1);
        EXPECT_TRUE(v.canVote());
        EXPECT_FALSE(QFile::exists(journalPath()));
    }
}

// The front page and the vote menu are fetched, but without u the confirmation page can't be asked
// for. No page may be written or opened, and the voter stays free.
TEST_F(IpatVoterTest, BrowserModeVoteMenuWithoutUStopsBeforeTheConfirmationPage)
{
    ASSERT_TRUE(fake_.setMode(QByteArray(R"({"voteMenu": "noU"})")));
    BetList list = rows(2);
    auto ipat = session();
    IpatVoter v = voter();
    Recorder recorder;
    const VoteResult result = v.vote(*ipat, fakeAccount(false), list, recorder.prompts());
    EXPECT_EQ(result.outcome, IpatOutcome::Failed);
    EXPECT_EQ(recorder.errors, QStringList{QStringLiteral(
                                   "IPATの応答に必要な値（u）がありませんでした。\r\n\r\n投票処理を中止します。")});
    EXPECT_EQ(requestsTo(QStringLiteral("member"), QStringLiteral("/pw_020_i.cgi")).size(), 1);
    EXPECT_TRUE(requestsTo(QStringLiteral("member"), QStringLiteral("/pw_060_i.cgi")).isEmpty());
    EXPECT_TRUE(recorder.opened.isEmpty());
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("ipatreg.htm")));
    EXPECT_FALSE(QFile::exists(journalPath())) << "nothing was sent that needs a record";
    EXPECT_TRUE(v.canVote());
}

// Out of hours is seen on the front page, the first request, so no vote is on its way and the
// voter may be used again later.
TEST_F(IpatVoterTest, OutOfHoursFrontPageStopsTheVote)
{
    ASSERT_TRUE(fake_.setMode(QByteArray(R"({"outOfHours": ["front"]})")));
    BetList list = rows(2);
    auto ipat = session();
    IpatVoter v = voter();
    Recorder recorder;
    const VoteResult result = v.vote(*ipat, fakeAccount(), list, recorder.prompts());
    EXPECT_EQ(result.outcome, IpatOutcome::OutOfHours);
    EXPECT_EQ(recorder.errors, QStringList{QStringLiteral(
                                   "ただいまの時間帯は投票を受け付けておりません。\r\n\r\n投票処理を中止します。")});
    EXPECT_EQ(ipat->requestCount(), 1);
    EXPECT_TRUE(v.canVote());
}

// Follows browser mode from the vote menu through the confirmation page to the files on disk. The
// page is opened from disk but must work as if it came from the server.
TEST_F(IpatVoterTest, BrowserModeWritesTheFilledInPageAndItsScriptsOwnerOnly)
{
    BetList list = rows(3);
    auto ipat = session();
    IpatVoter v = voter();
    Recorder recorder;
    const VoteResult result = v.vote(*ipat, fakeAccount(false), list, recorder.prompts());
    ASSERT_EQ(result.outcome, IpatOutcome::Done) << qPrintable(result.message);
    const QString reg = folder() + QStringLiteral("ipatreg.htm");
    EXPECT_EQ(recorder.opened, QStringList{reg});
    EXPECT_TRUE(votePosts().isEmpty()) << "the user votes in the browser";
    const QList<QJsonObject> menu = requestsTo(QStringLiteral("member"), QStringLiteral("/pw_020_i.cgi"));
    ASSERT_EQ(menu.size(), 1);
    const QStringList menuLines = formLines(menu[0]);
    ASSERT_EQ(menuLines.size(), 4);
    EXPECT_EQ(menuLines.mid(0, 3), (QStringList{"inetid=AB12CD34", "g=010", "p=Mnu02"}));
    EXPECT_TRUE(menuLines[3].startsWith(QLatin1String("uh=")) && menuLines[3].size() > 3);
    const QList<QJsonObject> confirm = requestsTo(QStringLiteral("member"), QStringLiteral("/pw_060_i.cgi"));
    ASSERT_EQ(confirm.size(), 1);
    const QStringList lines = formLines(confirm[0]);
    // Five lines come before the 50 entries, and the account is not among them: the PIN and the
    // P-ARS number are only put into the local page.
    ASSERT_EQ(lines.size(), 5 + 50);
    EXPECT_EQ(lines.mid(0, 2), (QStringList{"inetid=AB12CD34", "g=050"}));
    EXPECT_TRUE(lines[3].startsWith(QLatin1String("uh=")) && lines[4].startsWith(QLatin1String("u=")));
    EXPECT_EQ(lines.mid(5), voteEntryFormLines(encodeVoteEntries(list)));

    const QByteArray page = fileBytes(reg);
    EXPECT_EQ(fileMode(reg), 0600);
    EXPECT_TRUE(decodeAsEucJp(page).contains(QStringLiteral("合計金額")));
    EXPECT_TRUE(page.contains("charset=EUC-JP")) << "the page says what it is written in";
    // Both functions run when the page loads, autoinput last; it fills in the PIN, the P-ARS
    // number and the total of 300, three rows at 100 yen.
    EXPECT_TRUE(page.contains("onLoad=\"init();autoinput();\""));
    EXPECT_TRUE(page.contains("document.s.p.value = \"8642\";"));
    EXPECT_TRUE(page.contains("document.s.r.value = \"9753\";"));
    EXPECT_TRUE(page.contains("document.s.s.value = \"300\";"));
    EXPECT_TRUE(page.contains("</SCRIPT>\r\n</HEAD>"));
    // Relative addresses would point into the local folder, so they become full addresses on the
    // member server, in the page as well as in its scripts.
    EXPECT_TRUE(page.contains((fake_.memberServer() + QStringLiteral("tmpl/images/logo.jpg")).toLatin1()));
    const QString first = folder() + QStringLiteral("tmpl/000_2612.js");
    const QString second = folder() + QStringLiteral("tmpl/060_2612.js");
    EXPECT_EQ(fileMode(first), 0600);
    EXPECT_EQ(fileMode(second), 0600);
    EXPECT_TRUE(
        fileBytes(first).contains(("href=\"" + fake_.memberServer() + QStringLiteral("pw_010_i.cgi")).toLatin1()));
    EXPECT_TRUE(fileBytes(second).contains(('"' + fake_.memberServer() + QStringLiteral("pw_070_i.cgi\"")).toLatin1()));
    // Whether the user goes on to vote in the browser can't be seen from here, so the record stays
    // Unknown.
    EXPECT_EQ(VoteJournal(journalPath()).lastEntry(kKey)->outcome, VoteOutcome::Unknown);
    // The filled-in page is the one file allowed to hold the PIN, which is why the clean-up at
    // close removes it.
    expectFilesOwnerOnlyWithoutSecrets(folder(), {QStringLiteral("ipatreg.htm")});

    // At the window's close the pages with the account go.
    cleanIpatFolder(folder(), true);
    EXPECT_FALSE(QFile::exists(reg));
    EXPECT_TRUE(QFile::exists(journalPath()));
}

// In both modes the page names script paths that don't fit the expected form. They are skipped,
// and the vote still goes on to write its page.
TEST_F(IpatVoterTest, HostileScriptPathsAreNeitherFetchedNorSaved)
{
    for (const char* mode : {R"({"script": "traversal"})", R"({"script": "oddchars"})"}) {
        ASSERT_TRUE(fake_.setMode(QByteArray(mode)));
        // The second mode runs in the same folder as the first, so only files that weren't there
        // before are judged.
        const QSet<QString> before = [&] {
            QSet<QString> files;
            QDirIterator it(data_.path(), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files.insert(it.next());
            return files;
        }();
        BetList list = rows(2);
        auto ipat = session();
        IpatVoter v = voter();
        const VoteResult result = v.vote(*ipat, fakeAccount(false), list, {});
        EXPECT_EQ(result.outcome, IpatOutcome::Done) << mode;
        for (const QJsonObject& request : fake_.requests())
            EXPECT_FALSE(request.value(QLatin1String("path")).toString().startsWith(QLatin1String("/tmpl")))
                << mode << " " << qPrintable(request.value(QLatin1String("path")).toString());
        // The walk covers the whole temporary folder, not just Ipat, so a file written outside it
        // would be found too.
        QDirIterator it(data_.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!before.contains(path)) {
                // A new file must lie directly in the Ipat folder, so one in tmpl fails as well.
                EXPECT_EQ(QFileInfo(path).path() + u'/', folder()) << mode << " " << qPrintable(path);
            }
        }
        EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("ipatreg.htm"))) << mode;
    }
}

}  // namespace
