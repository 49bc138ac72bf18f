// `corvane ipat balance|odds|vote`: what the IPAT window does, for scripts. The account
// comes from the settings store only (never from the command line or the environment,
// which a process listing, a shell history or every child process would carry); the
// servers from the deployment settings. A vote is always sent in automatic mode, and only when the
// caller has named the total it is about to spend.

#include "cli/IpatCommand.h"

#include "base/Clock.h"
#include "base/FolderLock.h"
#include "cli/CliSession.h"
#include "cli/TerminalText.h"
#include "export/BetLines.h"
#include "ipat/IpatCommands.h"
#include "ipat/RaceCodes.h"

#include <QDir>

#include <algorithm>
#include <optional>

namespace corvane::cli {
namespace {

using namespace corvane::ipat;

const QString kCommand = QStringLiteral("ipat");
constexpr int kOutOfHours = 3;  // the service said its hours are over
const QString kNoInetIdMessage = QStringLiteral(
    "INET-IDが設定されていません。ツールボタンの\"設定\"でIPATの設定をしてください。");
const QString kPastRaceMessage = QStringLiteral("過去のレースに投票できません");
const QString kVoteAcceptedText = QStringLiteral("投票が正常に行われました");
// Held by a vote from its journal check to its journal's last entry, so that two runs
// of the same data folder never both find the race unvoted and send it twice.
constexpr const char* kVoteLockFile = "Temp/ipatvote.lock";

QString oneLine(QString text)
{
    text.replace(QStringLiteral("\r\n\r\n"), QStringLiteral(" "));
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return withoutControls(text.trimmed());
}

int fail(CliContext& ctx, const QString& message, int status = kFailure)
{
    ctx.err << "corvane ipat: " << oneLine(message) << Qt::endl;
    return status;
}

// The command line's answers to a command's prompts: messages on stderr, the vote's
// question answered yes (its total was confirmed with --confirm-total before), no
// browser: the page a browser would show is named instead.
struct CliIpatPrompts {
    explicit CliIpatPrompts(CliContext& ctx) : ctx_(ctx) {}

    IpatPrompts prompts(bool voteConfirmed)
    {
        IpatPrompts p;
        p.error = [this](const QString& message) {
            fail(ctx_, message);
            ++messages;
        };
        p.confirm = [this, voteConfirmed](const QString& question) {
            ctx_.err << "corvane ipat: " << oneLine(question)
                     << (voteConfirmed ? " -> yes (--confirm-total)" : " -> no") << Qt::endl;
            return voteConfirmed;
        };
        p.openInBrowser = [this](const QString& path) {
            ctx_.err << "corvane ipat: the answer page is saved as " << path << Qt::endl;
        };
        return p;
    }

    int messages = 0;

private:
    CliContext& ctx_;
};

// A command's outcome as the exit status; its message goes to stderr unless a prompt
// has told it already.
int statusOf(CliContext& ctx, IpatOutcome outcome, const QString& message, const CliIpatPrompts& prompts)
{
    if (outcome == IpatOutcome::Done)
        return kOk;
    if (prompts.messages == 0 && !message.isEmpty())
        fail(ctx, message);
    else if (prompts.messages == 0)
        fail(ctx, QStringLiteral("the request failed"));
    return outcome == IpatOutcome::OutOfHours ? kOutOfHours : kFailure;
}

IpatAccount accountOf(const Settings& settings)
{
    IpatAccount account;
    account.inetId = settings.ipatInetId;
    account.subscriberNumber = settings.ipatUserId;
    account.pin = settings.ipatPassword;
    account.parsNumber = settings.ipatParsNumber;
    account.waitMilliseconds = settings.ipatWaitTime;
    account.automaticVote = true;  // the command line has no browser to finish a vote in
    return account;
}

// One bet per line, TAB-separated: No., 券種, 買い目, オッズ, 掛け金, 予定配当 as the
// window's list shows them, the stake and the payout as plain yen amounts.
void printList(QTextStream& out, const BetList& list)
{
    for (const BetListRow& row : list.rows()) {
        QString payout = row.payoutText();
        if (payout.startsWith(u'\\'))
            payout.remove(0, 1);
        out << row.number << '\t' << row.betTypeName() << '\t' << row.combinationText() << '\t' << row.oddsText()
            << '\t' << row.stake << '\t' << payout << '\n';
    }
    out.flush();
}

struct IpatArguments {
    QString action;
    int raceIndex = 0;
    bool saved = false;
    bool again = false;
    std::optional<qint64> confirmTotal;
};

// kOk, or kUsage after saying what is wrong.
int parseArguments(CliContext& ctx, IpatArguments* a)
{
    QStringList& args = ctx.args;
    const bool hasRace = std::any_of(args.begin(), args.end(), [](const QString& word) {
        return word == u"--race" || word.startsWith(QStringLiteral("--race="));
    });
    if (!takeRaceOption(ctx, kCommand, &a->raceIndex))
        return kUsage;
    QString totalText;
    const bool hasTotal = takeOption(args, QStringLiteral("--confirm-total"), &totalText);
    a->saved = takeFlag(args, QStringLiteral("--saved"));
    a->again = takeFlag(args, QStringLiteral("--again"));
    for (const QString& word : args)
        if (word.startsWith(u'-'))
            return fail(ctx, QStringLiteral("unknown option %1").arg(word), kUsage);
    if (args.size() != 1)
        return fail(ctx, QStringLiteral("give one of balance, odds or vote"), kUsage);
    a->action = args.takeFirst();
    if (a->action != u"balance" && a->action != u"odds" && a->action != u"vote")
        return fail(ctx, QStringLiteral("unknown action %1 (balance, odds or vote)").arg(a->action), kUsage);
    if (hasRace && a->action == u"balance")
        return fail(ctx, QStringLiteral("ipat balance takes no race"), kUsage);
    if (a->saved && a->action != u"odds")
        return fail(ctx, QStringLiteral("--saved belongs to ipat odds"), kUsage);
    if ((hasTotal || a->again) && a->action != u"vote")
        return fail(ctx, QStringLiteral("--confirm-total and --again belong to ipat vote"), kUsage);
    if (a->action == u"vote") {
        if (!hasTotal)
            return fail(ctx, QStringLiteral("ipat vote needs --confirm-total YEN, the total stake of the list"),
                        kUsage);
        bool ok = false;
        const qint64 total = totalText.toLongLong(&ok);
        if (!ok || total < 0 || totalText.startsWith(u'+'))
            return fail(ctx, QStringLiteral("--confirm-total takes an amount in yen"), kUsage);
        a->confirmTotal = total;
    }
    return kOk;
}

QString outcomeWord(VoteOutcome outcome)
{
    switch (outcome) {
    case VoteOutcome::Pending: return QStringLiteral("pending: its answer never came");
    case VoteOutcome::Accepted: return QStringLiteral("accepted");
    case VoteOutcome::Rejected: return QStringLiteral("rejected");
    case VoteOutcome::Unknown: return QStringLiteral("unknown: its answer could not be judged");
    }
    return {};
}

int runBalance(CliContext& ctx, IpatSession& session, const IpatAccount& account)
{
    CliIpatPrompts prompts(ctx);
    const BalanceResult result = refreshBalance(session, account, prompts.prompts(false));
    if (result.outcome == IpatOutcome::Done) {
        ctx.out << result.balanceText << Qt::endl;
        return kOk;
    }
    return statusOf(ctx, result.outcome, result.message, prompts);
}

}  // namespace

int runIpat(CliContext& ctx)
{
    IpatArguments a;
    if (const int status = parseArguments(ctx, &a); status != kOk)
        return status;

    CliSession s(ctx);
    if (!s.start())
        return kFailure;
    const DeploySettings& deploy = s.session.deploy();
    if (deploy.ipatEnabled != 1)
        return fail(ctx, QStringLiteral("IPAT voting is not enabled in this installation ([Ipat] Enabled=1 in "
                                        "deploy.ini)"));
    const IpatAccount account = accountOf(s.session.settings());
    if (account.inetId.isEmpty())
        return fail(ctx, kNoInetIdMessage);
    // The member server's login takes the whole account: without one part (a PIN the
    // settings could not decrypt, say) every request would only fail at the server.
    if (a.action != u"odds"
        && (account.subscriberNumber.isEmpty() || account.pin.isEmpty() || account.parsNumber.isEmpty()))
        return fail(ctx, QStringLiteral("the IPAT account of the settings is incomplete: 加入者番号, 暗証番号 and "
                                        "P-ARS番号 are needed (IPATの設定)"));

    const QString folder = QDir(s.session.dataFolder()).filePath(QStringLiteral("Ipat")) + u'/';
    IpatSession session({deploy.ipatMemberServer, deploy.ipatInformationServer, deploy.caBundle}, folder,
                        account.waitMilliseconds);
    session.setSecrets(account.secrets());
    // What the window's close does: pages older than 8 days go. The vote pages stay:
    // the command names the answer page it could not judge.
    struct Cleanup {
        QString folder;
        ~Cleanup() { cleanIpatFolder(folder, false); }
    } cleanup{folder};

    if (a.action == u"balance")
        return runBalance(ctx, session, account);

    if (const int status = checkDayAndRace(ctx, s, kCommand, a.raceIndex); status != kOk)
        return status;
    RaceSource& source = s.session.raceSource();
    if (!source.evaluate(a.raceIndex))
        return fail(ctx, QStringLiteral("race %1 could not be evaluated").arg(a.raceIndex));
    QStringList lines;
    BetLineAxes axes;
    buildBetLines(lines, source, axes);
    BetList list;
    list.fill(lines);
    if (list.size() == 0)
        return fail(ctx, QStringLiteral("race %1 has no bet to vote (no recommended bet, or every bet-type panel "
                                        "closed)")
                             .arg(a.raceIndex));
    const bool pastRace = raceKeyDate(list.raceKey()) < today();

    CliIpatPrompts prompts(ctx);
    if (a.action == u"odds") {
        if (a.saved) {
            showSavedOdds(folder, axes, list);
        } else {
            if (pastRace)
                return fail(ctx, kPastRaceMessage);
            const OddsResult result = retrieveOdds(session, account, s.session.store().race(a.raceIndex).meetingDayCode,
                                                   axes, list, prompts.prompts(false));
            if (const int status = statusOf(ctx, result.outcome, result.message, prompts); status != kOk)
                return status;
        }
        printList(ctx.out, list);
        return kOk;
    }

    // vote: every check before the first request.
    if (const QString refusal = voteRefusal(list); !refusal.isEmpty())
        return fail(ctx, refusal);
    if (pastRace)
        return fail(ctx, kPastRaceMessage);
    if (*a.confirmTotal != list.totalStake())
        return fail(ctx, QStringLiteral("the bet list of race %1 totals %2円 (%3 bets), not %4円: nothing was sent")
                             .arg(a.raceIndex)
                             .arg(list.totalStake())
                             .arg(list.size())
                             .arg(*a.confirmTotal));
    FolderLock voteLock(QDir(s.session.dataFolder()).filePath(QLatin1String(kVoteLockFile)));
    if (!voteLock.tryLock())
        return fail(ctx, voteLock.heldElsewhere()
                             ? QStringLiteral("another vote of this data folder is being sent: nothing was sent")
                             : voteLock.errorString());
    IpatVoter voter(VoteJournal(folder + QString::fromLatin1(VoteJournal::kFileName)));
    if (const std::optional<VoteJournalEntry> earlier = voter.earlierVote(list.raceKey()); earlier && !a.again)
        return fail(ctx, QStringLiteral("race %1 was voted on %2 (%3, %4円): check the vote history; give --again to "
                                        "vote it again")
                             .arg(a.raceIndex)
                             .arg(earlier->time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                  outcomeWord(earlier->outcome))
                             .arg(earlier->totalStake));
    const VoteResult result = voter.vote(session, account, list, prompts.prompts(true));
    if (result.outcome == IpatOutcome::Done && result.answer == VoteAnswer::Accepted) {
        ctx.out << kVoteAcceptedText << Qt::endl;
        return kOk;
    }
    if (result.outcome == IpatOutcome::Done) {
        // An answer that is not an acceptance: its message, or the uncertain one.
        if (prompts.messages == 0)
            fail(ctx, result.message.isEmpty() ? QString::fromUtf8(kUncertainVoteMessage) : result.message);
        return kFailure;
    }
    return statusOf(ctx, result.outcome, result.message, prompts);
}

}  // namespace corvane::cli
