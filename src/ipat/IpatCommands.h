#pragma once
// The three things the IPAT window and `corvane ipat` do with the servers: the balance
// refresh, the odds retrieval and the vote. Each takes the session, the account and an
// IpatPrompts of its caller (the window answers with message boxes and its status bar,
// the command line with stderr and its options), and reports what became of it.

#include "export/BetLines.h"
#include "ipat/BetList.h"
#include "ipat/IpatSession.h"
#include "ipat/Vote.h"
#include "ipat/VoteJournal.h"

#include <QString>

#include <functional>

namespace corvane::ipat {

// The account of the settings (frmOption gIpatInetid, gIpatId, gIpatPass, gIpatPars,
// gIpatWaitTime, gIpatAutoTohyo), read by the caller.
struct IpatAccount {
    QString inetId;
    QString subscriberNumber;
    QString pin;
    QString parsNumber;
    int waitMilliseconds = 0;
    bool automaticVote = false;

    // subscriber number + PIN + P-ARS number, the login value "u"
    QString loginValue() const { return subscriberNumber + pin + parsNumber; }
    // the texts IpatSession::setSecrets must blank out
    QStringList secrets() const { return {pin, parsNumber}; }
};

// What a command asks of its caller. Unset functions do nothing (confirm: answers no).
struct IpatPrompts {
    std::function<void(const QString& message)> error;     // a message that ends the command
    std::function<bool(const QString& question)> confirm;  // Yes / Cancel
    std::function<void(const QString& path)> openInBrowser;
    std::function<void(int percent)> gauge;           // 0-100; 0 again at the end
    std::function<void(const QString& text)> status;  // the status bar's panel 1
};

enum class IpatOutcome {
    Done,
    Refused,     // stopped before any request (a check, a question answered Cancel)
    OutOfHours,  // the service said its hours are over ("時間")
    Failed,      // a failed request or a page without what the next request needs
};

struct BalanceResult {
    IpatOutcome outcome = IpatOutcome::Failed;
    QString balanceText = QStringLiteral("--円");  // lblZandaka: the amount, or "--円"
    QString message;                               // what was told to the user, if anything
};

// The balance refresh: front page, pw_080_i.cgi, pw_020_i.cgi (saved as "zandaka.htm"),
// the notice page when one stands before the menu, and the purchase limit cut from the
// page. A cut that is not an amount keeps "--円" and says the balance could not be read.
BalanceResult refreshBalance(IpatSession& session, const IpatAccount& account, const IpatPrompts& prompts);

struct OddsResult {
    IpatOutcome outcome = IpatOutcome::Failed;
    QString message;
};

// Fills the list's odds from the pages saved under folder for its race key, without any
// request (what the window does when it is shown), then recalculates the list.
void showSavedOdds(const QString& folder, BetList& list);

// The odds retrieval with fetching: login.html and /p/s on the information server, one
// page per bet type of the list and per trio / trifecta axis (the gauge runs over them),
// each saved under the session's folder; then showSavedOdds. meetingDayCode: the
// race's MeetingDayCode (for the odds request's meeting code).
OddsResult retrieveOdds(IpatSession& session, const IpatAccount& account, const QString& meetingDayCode, BetList& list,
                        const IpatPrompts& prompts);

// The axis pages a list needs when the caller has no axes of the bet-line expansion:
// the fewest trio axis horses and trifecta axis slots (picked greedily, the one that
// covers most rows first) whose pages cover every 3連複 and 3連単 row.
BetLineAxes oddsAxes(const BetList& list);

// The same two with the axes the bet-line expansion left (buildBetLines), one page per
// trio axis horse and per trifecta axis slot as they stand there; the overloads without
// axes use oddsAxes(list).
void showSavedOdds(const QString& folder, const BetLineAxes& axes, BetList& list);
OddsResult retrieveOdds(IpatSession& session, const IpatAccount& account, const QString& meetingDayCode,
                        const BetLineAxes& axes, BetList& list, const IpatPrompts& prompts);

// The state of voting of one list, kept by the window (or the command) for its life.
// Once a vote request has started, no second one can be sent: after an accepted vote
// the list stays voted; after a request that failed once the entries may have reached
// the server, or an answer that could not be judged, the state is Uncertain and the user
// is told to check the vote history first (kUncertainVoteMessage).
enum class VoteState { Ready, Sending, Accepted, Uncertain, Rejected };

inline constexpr const char* kUncertainVoteMessage =
    "投票結果を確認できませんでした。投票履歴を確認してから、必要な場合のみ再度投票してください。";

// outcome is Done whenever the server answered the vote request (answer tells how: a
// refusal of the server is Done with RejectedAtStart, CancelledOrClosed or
// PurchaseLimit), and in browser mode once the confirmation page was prepared; Failed
// also after a vote request that got no answer (state Uncertain).
struct VoteResult {
    IpatOutcome outcome = IpatOutcome::Failed;
    VoteAnswer answer = VoteAnswer::Unknown;  // automatic mode, when an answer was judged
    QString message;
};

class IpatVoter {
public:
    // journal: Ipat/votes.log of the data folder.
    explicit IpatVoter(VoteJournal journal);

    VoteState state() const { return state_; }
    // Whether the vote button may be enabled: Ready or Rejected (nothing reached the
    // server's books).
    bool canVote() const;

    // The journal's last entry of the race when it is accepted, pending or unknown: what
    // the window shows first and what `corvane ipat vote` refuses without --again.
    std::optional<VoteJournalEntry> earlierVote(const QString& raceKey) const;

    // The vote of the whole list (the checks of voteRefusal first, then the front page,
    // then automatic or browser mode by account.automaticVote). Returns at once, Refused,
    // unless canVote(). Marks the rows voted after an accepted automatic vote. Writes the
    // journal entry before the vote request and completes it after.
    //
    // The state is Sending from the first request on, so a vote() called from the
    // window's events while a request runs sends nothing; a stop before the vote request
    // (hours over, a missing uh or u, Cancel, a journal that cannot be written) gives the
    // state back. Browser mode journals the prepared vote as unknown (the user may
    // complete it in the browser) and leaves the state as it was.
    VoteResult vote(IpatSession& session, const IpatAccount& account, BetList& list, const IpatPrompts& prompts);

private:
    VoteJournal journal_;
    VoteState state_ = VoteState::Ready;
};

// Deletes the files directly in folder (not in its sub-folders) last written more than
// 8 days before now, except the vote journal; and, at any time, "ipatreg.htm" and
// "ipatresult.htm" when removeVotePages is set (the window's close, the next start).
void cleanIpatFolder(const QString& folder, bool removeVotePages);

}  // namespace corvane::ipat
