// corvane ipat: what the command refuses before it sends anything (bad usage, the
// feature switched off, no INET-ID, a vote whose total was not confirmed, a race of an
// earlier day), and balance, odds and vote against the fake IPAT servers.

#include "app/CredentialCipher.h"
#include "base/DeploySettings.h"
#include "base/FolderLock.h"
#include "fixtures/CliRun.h"
#include "fixtures/FakeIpatService.h"
#include "fixtures/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// Runs the command-line program against fake servers and judges it from outside: by its exit code,
// its two output streams, the requests the servers logged and the files in the data folder. SetUp
// stores a day, starts the servers and writes two ini files that work, so a test changes just the
// setting, server mode or journal line it is about. Runs within one test share a data folder, so
// saved odds pages and the vote journal of one run decide what the next one does. The exit codes
// expected are 0 for success, 1 for a refusal or failure, 2 for bad usage and 3 for a server
// outside its hours.
const QString kRaceDay = QStringLiteral("2026-11-29");

// Race 2 of the sample day with the panels 単勝・複勝, 馬連 and 3連複 open: 14 bets.
constexpr int kRace = 2;
// The 14 bets at 100 yen each. The same figure serves as the confirmed total of a vote and,
// divided by 100, as the number of odds rows.
constexpr int kRaceTotal = 1400;

// Expected both when the answer to a vote never arrives and when it arrives but cannot be judged.
const QString kUncertainVote = QStringLiteral(
    "投票結果を確認できませんでした。投票履歴を確認してから、必要な場合のみ再度投票してください。");

// gtest makes a new fixture object for each test, so folders, journal and request log start fresh
// and the tests do not depend on their order.
class IpatCliTest : public ::testing::Test {
protected:
    // The day is opened before deploy.ini exists, so that run cannot know the fake servers'
    // addresses and the request log is still empty when a test body begins. A fatal failure here
    // keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        ASSERT_TRUE(QDir().mkpath(config() + "/Tallowmere"));
        const CliRun opened = run({"open", sampleArchive("hb")});
        ASSERT_EQ(opened.exitCode, 0) << opened.err.toStdString();
        ASSERT_TRUE(fake_.started()) << fake_.startError().toStdString();
        writeDeploy(1, fake_.memberServer(), fake_.informationServer(), fake_.caBundle());
        writeSettings(QString::fromLatin1(FakeIpatAccount::inetId));
    }

    QString config() const { return home_.filePath(QStringLiteral("config")); }
    QString data() const { return home_.filePath(QStringLiteral("data")); }

    // Replaces the whole file, so a call without caBundle also drops the [Network] section. A
    // failed ASSERT returns from this helper but does not stop the calling test.
    void writeDeploy(int enabled, const QString& member, const QString& information, const QString& caBundle = {})
    {
        QFile deploy(config() + "/Tallowmere/deploy.ini");
        ASSERT_TRUE(deploy.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The first arg() fills %1, the lowest marker; the two-argument call then fills %2 and %3
        // in a single pass, so nothing inside an address is taken for a marker.
        QString text = QStringLiteral("[Ipat]\nEnabled=%1\nMemberServer=%2\nInformationServer=%3\n")
                           .arg(enabled)
                           .arg(member, information);
        if (!caBundle.isEmpty())
            text += QStringLiteral("[Network]\nCaBundle=%1\n").arg(caBundle);
        deploy.write(text.toUtf8());
    }

    // The fake's account as the options dialog stores it (PIN and P-ARS number
    // protected), browser mode chosen; the panels 単勝・複勝 (0), 馬連 (1) and 3連複 (4) open.
    void writeSettings(const QString& inetId, const QString& pin = QString::fromLatin1(FakeIpatAccount::pin))
    {
        // writeDeploy names no key, so the values have to be encrypted with the default key text
        // for the program to read them back.
        CredentialCipher cipher(QString::fromLatin1(kDefaultCredentialKeyText));
        QFile store(config() + "/Tallowmere/QVP.ini");
        ASSERT_TRUE(store.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // For race 2 the open panels give 2 win and place bets, 6 quinellas and 6 trios, together
        // the 14 of kRaceTotal. An empty PIN is written as an empty value, not as encrypted empty
        // text, so that it counts as not set.
        store.write(QStringLiteral("[Main]\nframeIsOpen[0]=1\nframeIsOpen[1]=1\nframeIsOpen[2]=0\n"
                                   "frameIsOpen[3]=0\nframeIsOpen[4]=1\nframeIsOpen[5]=0\n"
                                   "[frmOption]\ngIpatInetid=%1\ngIpatId=%2\ngIpatPass=%3\ngIpatPars=%4\n"
                                   "gIpatWaitTime=0\ngIpatAutoTohyo=0\n")
                        .arg(inetId, QString::fromLatin1(FakeIpatAccount::subscriberNumber),
                             pin.isEmpty() ? QString() : cipher.encryptCredential(pin),
                             cipher.encryptCredential(QString::fromLatin1(FakeIpatAccount::parsNumber)))
                        .toUtf8());
    }

    // The day taken as today is passed in because a vote for an earlier day is refused; with the
    // real date the vote tests would depend on when they are run.
    CliRun run(const QStringList& args, const QString& today = kRaceDay)
    {
        return runCli(QStringList{"--data-dir", data()} + args, config(), today);
    }

    // The logged requests whose path ends in path.
    int requestsTo(const QString& path) const
    {
        // endsWith() adds 1 for a match and 0 otherwise, so the page's name is enough, whatever
        // folder it is served from.
        int count = 0;
        for (const QJsonObject& r : fake_.requests())
            count += r.value(QStringLiteral("path")).toString().endsWith(path);
        return count;
    }

    // A vote that is right in race and total, so whatever stops it comes from the server mode, the
    // lock or the journal. Further options such as --again go at the end.
    CliRun vote(const QStringList& more = {})
    {
        return run(QStringList{"ipat", "vote", "--race", QString::number(kRace), "--confirm-total",
                               QString::number(kRaceTotal)}
                   + more);
    }

    // Declared before fake_, so it is destroyed after it and the folder outlives the fake servers.
    QTemporaryDir home_;
    FakeIpatService fake_;
};

// The line `ipat odds` prints for a row, from the odds the fake's pages carry.
QString expectedLine(const QJsonObject& odds, int number, const QString& type, const QString& combination,
                     const QString& table, int first, int second = 0)
{
    // Odds come in tenths: 35 gives "3.5" and a payout of 350 for the 100 yen staked. A value of
    // -2 prints the cancelled mark without a payout, and other negative values leave both columns
    // empty.
    const int tenths = expectedTenths(odds, table, first, second);
    QString oddsText, payout;
    if (tenths == -2)
        oddsText = QStringLiteral("取消");
    else if (tenths >= 0) {
        // Integer division and remainder keep the one decimal exact: 1234 becomes "123.4" and pays
        // 12340.
        oddsText = QString::number(tenths / 10) + u'.' + QString::number(tenths % 10);
        payout = QString::number(tenths * 10);
    }
    // An empty payout still leaves its tab in place, so a row has five tabs whatever its odds are.
    return QStringLiteral("%1\t%2\t%3\t%4\t100\t%5").arg(number).arg(type, combination, oddsText, payout);
}

}  // namespace

// The account and servers from SetUp are in order here, so the arguments alone can be the reason
// for the refusal.
TEST_F(IpatCliTest, BadUsageExitsTwoBeforeAnything)
{
    // The cases cover a missing, unknown or doubled subcommand, options that do not belong to the
    // subcommand given, values that are no valid number, a vote without its total and a race
    // number out of range.
    const QList<QStringList> cases = {
        {"ipat"},
        {"ipat", "fly"},
        {"ipat", "balance", "odds"},
        {"ipat", "balance", "--race", "1"},
        {"ipat", "balance", "--saved"},
        {"ipat", "odds", "--again"},
        {"ipat", "odds", "--confirm-total", "1400"},
        {"ipat", "odds", "--race", "x"},
        {"ipat", "odds", "--password", "secret"},
        {"ipat", "vote"},
        {"ipat", "vote", "--confirm-total", "abc"},
        {"ipat", "vote", "--confirm-total", "-1400"},
        {"ipat", "vote", "--race", "99", "--confirm-total", "1400"},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const CliRun r = run(args);
        EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("corvane ipat: "))) << r.err.toStdString();
    }
    // Checked once after the loop: the log covers all the runs above.
    EXPECT_TRUE(fake_.requests().isEmpty()) << fake_.requestLog().toStdString();
}

// Each step breaks one setting and leaves the others valid, so the message can be tied to that
// setting.
TEST_F(IpatCliTest, SwitchedOffOrWithoutAccountRefusesBeforeAnyRequest)
{
    writeDeploy(0, fake_.memberServer(), fake_.informationServer(), fake_.caBundle());
    // The saved odds are refused as well, although reading them needs no server: the switch covers
    // the whole command.
    for (const QStringList& args : QList<QStringList>{{"ipat", "balance"}, {"ipat", "odds", "--saved"}}) {
        const CliRun off = run(args);
        EXPECT_EQ(off.exitCode, 1);
        EXPECT_TRUE(off.err.contains(QStringLiteral("[Ipat] Enabled=1"))) << off.err.toStdString();
    }

    writeDeploy(1, fake_.memberServer(), fake_.informationServer(), fake_.caBundle());
    // The PIN keeps its valid default here, so the refusal has to be about the INET-ID.
    writeSettings(QString());
    const CliRun noId = run({"ipat", "vote", "--confirm-total", "1400"});
    EXPECT_EQ(noId.exitCode, 1);
    // Compared in full, not with contains(): nothing else may appear on the error stream.
    EXPECT_EQ(noId.err, QStringLiteral("corvane ipat: INET-IDが設定されていません。ツールボタンの\"設定\"でIPATの"
                                       "設定をしてください。\n"));

    // The INET-ID is put back first, otherwise its own refusal would come before the one for the
    // PIN.
    writeSettings(QString::fromLatin1(FakeIpatAccount::inetId), QString());
    for (const QStringList& args :
         QList<QStringList>{{"ipat", "balance"}, {"ipat", "vote", "--confirm-total", "1400"}}) {
        const CliRun noPin = run(args);
        EXPECT_EQ(noPin.exitCode, 1);
        EXPECT_TRUE(noPin.err.contains(QStringLiteral("暗証番号"))) << noPin.err.toStdString();
    }
    EXPECT_TRUE(fake_.requests().isEmpty()) << fake_.requestLog().toStdString();
}

TEST_F(IpatCliTest, BalancePrintsThePurchaseLimitAndOutOfHoursExitsThree)
{
    const CliRun balance = run({"ipat", "balance"});
    ASSERT_EQ(balance.exitCode, 0) << balance.err.toStdString();
    EXPECT_EQ(balance.out, QStringLiteral("50,000円\n"));

    struct Case {
        const char* outOfHours;
        QStringList args;
        QString message;
    };
    // Each command is paired with the server whose closing it has to report. The vote has the
    // right total and day, so nothing but the closed server can stop it.
    const QList<Case> cases = {
        {"member", {"ipat", "balance"}, QStringLiteral("現在の時間、IPAT情報サービスは停止しています。")},
        {"information", {"ipat", "odds", "--race", "2"}, QStringLiteral("オッズ取得処理を中止します。")},
        {"front",
         {"ipat", "vote", "--race", "2", "--confirm-total", "1400"},
         QStringLiteral("ただいまの時間帯は投票を受け付けておりません。 投票処理を中止します。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outOfHours);
        ASSERT_TRUE(fake_.setMode(QJsonObject{{"outOfHours", QJsonArray{c.outOfHours}}}));
        const CliRun r = run(c.args);
        EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    // The vote run ended before the request that carries the bets.
    EXPECT_EQ(requestsTo("pw_070_i.cgi"), 0);
}

TEST_F(IpatCliTest, OddsRowsCarryTheServersOddsAndTheSavedPagesGiveThemAgain)
{
    // The information server answers only the race 東京 3R of the 2nd meeting's 6th day
    // of 2026: meeting code 52626, race code 3.
    ASSERT_TRUE(fake_.setMode(QJsonObject{{"race", "526263"}}));
    const CliRun r = run({"ipat", "odds", "--race", QString::number(kRace)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // One row for each 100 yen bet: 1400 / 100 = 14.
    ASSERT_EQ(lines.size(), kRaceTotal / 100);
    const QJsonObject odds = fake_.expectedOdds();
    // The win and place rows, a quinella, and a trio read from the page of its axis 4.
    EXPECT_EQ(lines.at(0), expectedLine(odds, 1, "単勝", " 4", "Ota01/win", 4));
    // A place bet has a range of odds; the row shows the lower end.
    EXPECT_EQ(lines.at(1), expectedLine(odds, 2, "複勝", " 4", "Ota01/placeLower", 4));
    EXPECT_EQ(lines.at(2), expectedLine(odds, 3, "馬連", " 4- 7", "Oum01", 4, 7));
    // Numbers are padded to two places and the smaller comes first, so the pair of 4 and 1 prints
    // as " 1- 4".
    EXPECT_EQ(lines.at(7), expectedLine(odds, 8, "馬連", " 1- 4", "Oum01", 1, 4));
    EXPECT_EQ(lines.at(8), expectedLine(odds, 9, "3連複", " 4- 7- 8", "Osa01/4", 7, 8));
    EXPECT_EQ(lines.at(13), expectedLine(odds, 14, "3連複", " 4- 9-10", "Osa01/4", 9, 10));
    for (const QString& line : lines) {
        EXPECT_EQ(line.count(u'\t'), 5) << line.toStdString();
        EXPECT_FALSE(line.contains(u'\\')) << line.toStdString();
    }

    // Taken after the live fetch, so a single request by the --saved run would make the last
    // comparison fail.
    const int requests = fake_.requests().size();
    const CliRun saved = run({"ipat", "odds", "--race", QString::number(kRace), "--saved"});
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    EXPECT_EQ(saved.out, r.out);
    EXPECT_EQ(fake_.requests().size(), requests);
}

TEST_F(IpatCliTest, VoteIsRefusedBeforeAnyRequestUnlessTotalAndDayAreRight)
{
    struct Case {
        QStringList args;
        QString today;
        QString message;
    };
    // One reason for refusal at a time: a wrong total on the right day, the right total a day
    // late, and a race without bets whose total of 0 does match.
    const QList<Case> cases = {
        {{"--race", "2", "--confirm-total", "1300"}, kRaceDay, QStringLiteral("totals 1400円 (14 bets), not 1300円")},
        {{"--race", "2", "--confirm-total", "1400"},
         QStringLiteral("2026-11-30"),
         QStringLiteral("過去のレースに投票できません")},
        {{"--race", "4", "--confirm-total", "0"}, kRaceDay, QStringLiteral("race 4 has no bet to vote")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliRun r = run(QStringList{"ipat", "vote"} + c.args, c.today);
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    EXPECT_TRUE(fake_.requests().isEmpty()) << fake_.requestLog().toStdString();
    // A refused vote leaves no journal entry, so it cannot make a later, correct vote need
    // --again.
    EXPECT_FALSE(QFileInfo::exists(data() + "/Ipat/votes.log"));
}

TEST_F(IpatCliTest, AcceptedVoteIsSentOnceAndASecondNeedsAgain)
{
    const CliRun first = vote();
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, QStringLiteral("投票が正常に行われました\n"));
    // The list sent whatever gIpatAutoTohyo says: its 14 entries, the total confirmed.
    ASSERT_EQ(fake_.votes().size(), 1);
    const QJsonObject taken = fake_.votes().first();
    EXPECT_EQ(taken.value("s").toString(), QStringLiteral("1400"));
    int entries = 0;
    // Unused places in the list hold "0", so the others are the bets.
    for (const QJsonValue& e : taken.value("entries").toArray())
        entries += e.toString() != u"0";
    EXPECT_EQ(entries, 14);

    const CliRun second = vote();
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.err.contains("--again")) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains("accepted")) << second.err.toStdString();
    // Still the one request of the first vote: the second was stopped by the journal, before the
    // server.
    EXPECT_EQ(requestsTo("pw_070_i.cgi"), 1);

    const CliRun again = vote({"--again"});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(fake_.votes().size(), 2);
}

TEST_F(IpatCliTest, DroppedAnswerIsUncertainAndNeverSentTwice)
{
    ASSERT_TRUE(fake_.setMode(QJsonObject{{"vote", "drop"}}));
    const CliRun dropped = vote();
    EXPECT_EQ(dropped.exitCode, 1);
    EXPECT_TRUE(dropped.out.isEmpty());
    EXPECT_TRUE(dropped.err.contains(kUncertainVote)) << dropped.err.toStdString();
    // The request reached the server although no answer came back, and it was not repeated on its
    // own.
    EXPECT_EQ(requestsTo("pw_070_i.cgi"), 1);

    // The journal holds the vote as unknown: the next run refuses it without --again.
    const CliRun next = vote();
    EXPECT_EQ(next.exitCode, 1);
    EXPECT_TRUE(next.err.contains("--again")) << next.err.toStdString();
    EXPECT_EQ(requestsTo("pw_070_i.cgi"), 1);
}

TEST_F(IpatCliTest, AnswerThatIsNoAcceptanceExitsOneWithItsJudgement)
{
    struct Case {
        const char* vote;
        QString message;
        bool againNeeded;  // the journal keeps the race from a plain second vote
    };
    const QList<Case> cases = {
        {"rejected", QStringLiteral("投票できませんでした。投票処理を中止します。"), false},
        {"cancelled", QStringLiteral("取り消しまたは締め切りのため、全ての投票が受け付けられませんでした。"), false},
        {"limit", QStringLiteral("購入限度額を超えています。投票処理を中止します。"), false},
        {"unknown", kUncertainVote, true},
    };
    // Counts the votes that should have reached the server. The first three answers add two each,
    // the --again vote and the plain one after it; "unknown" adds one, as its plain vote is held
    // back: 2 + 2 + 2 + 1 = 7.
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vote);
        ASSERT_TRUE(fake_.setMode(QJsonObject{{"vote", c.vote}}));
        // With --again the vote goes out whatever the journal holds, so a case does not depend on
        // the one before it.
        const CliRun r = vote({"--again"});
        ++sent;
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        // The page that could not be judged is named, not opened.
        EXPECT_EQ(r.err.contains(data() + "/Ipat/ipatresult.htm"), c.againNeeded) << r.err.toStdString();
        const CliRun next = vote();
        sent += !c.againNeeded;
        EXPECT_EQ(next.err.contains("--again"), c.againNeeded) << next.err.toStdString();
        EXPECT_EQ(requestsTo("pw_070_i.cgi"), sent);
    }
}

TEST_F(IpatCliTest, VoteWhileAnotherIsBeingSentSendsNothing)
{
    // The test process holds the lock itself, so the program started next finds it taken.
    FolderLock other(data() + "/Temp/ipatvote.lock");
    ASSERT_TRUE(other.tryLock()) << other.errorString().toStdString();
    const CliRun r = vote();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("another vote")) << r.err.toStdString();
    EXPECT_TRUE(fake_.requests().isEmpty()) << fake_.requestLog().toStdString();
    other.unlock();
    // Without --again this succeeds just if the refused attempt left no journal entry and the lock
    // was released.
    EXPECT_EQ(vote().exitCode, 0);
}

TEST_F(IpatCliTest, EarlierRunsJournalDecidesWhetherAgainIsNeeded)
{
    // A real vote writes the entry, so the test needs no knowledge of the fields before the
    // outcome.
    ASSERT_EQ(vote().exitCode, 0);
    QFile journal(data() + "/Ipat/votes.log");
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const QByteArray line = journal.readAll().trimmed();
    // Closed here because the loop opens the same QFile again, and opening an open one fails.
    journal.close();
    ASSERT_TRUE(line.endsWith("\taccepted")) << line.toStdString();
    // Keeps the last tab: an entry ending in "\taccepted" is cut to end in "\t", ready for another
    // outcome.
    const QByteArray entry = line.left(line.lastIndexOf('\t') + 1);

    struct Case {
        const char* outcome;
        bool refused;
    };
    // A vote that was killed before its answer stays pending: as unsure as an answer
    // that could not be judged.
    for (const Case& c :
         {Case{"accepted", true}, Case{"pending", true}, Case{"unknown", true}, Case{"rejected", false}}) {
        SCOPED_TRACE(c.outcome);
        // Truncating leaves one entry, so the outcome written here is the sole one the program can
        // judge by.
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly | QIODevice::Truncate));
        journal.write(entry + c.outcome + "\r\n");
        journal.close();
        // Counted anew in each pass, since the first vote and any vote let through stay in the
        // log.
        const int sent = requestsTo("pw_070_i.cgi");
        const CliRun r = vote();
        EXPECT_EQ(r.exitCode, c.refused ? 1 : 0) << r.err.toStdString();
        EXPECT_EQ(r.err.contains(QLatin1String(c.outcome)), c.refused) << r.err.toStdString();
        EXPECT_EQ(requestsTo("pw_070_i.cgi"), sent + (c.refused ? 0 : 1));
    }
}
