/*
 * Carries out the work with the IPAT servers: reading the balance, fetching odds pages and filling
 * them into the bet list, sending a vote directly or through a confirmation page prepared for the
 * browser, and clearing out old files. The network commands set the session's secrets, then walk a
 * chain of requests in which a form value cut from one answer goes into a later request, so the
 * order of the requests is fixed. Odds pass through page files in the session folder, which can be
 * read again without a connection. An IpatError ends a command as Failed. Votes are also held back
 * by the voter's state and recorded in the journal before their entries are sent.
 */
#include "ipat/IpatCommands.h"

#include "base/Clock.h"
#include "base/WholeFile.h"
#include "export/BetLines.h"
#include "ipat/FormValue.h"
#include "ipat/ListOdds.h"
#include "ipat/OddsPages.h"
#include "ipat/OddsParsers.h"
#include "ipat/PageEncoding.h"
#include "ipat/RaceCodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <utility>

namespace corvane::ipat {
namespace {

// Text the answer to the information server's login has to contain; retrieveOdds treats an answer
// without it as a failed login.
const QString kMenuMarker = QStringLiteral("IPAT情報メインメニュー");

// The login value joins the account's own secrets because the requests send it as u=, so it has to
// be blanked from error texts too. With both pin and parsNumber empty it is left out.
QStringList sessionSecrets(const IpatAccount& account)
{
    QStringList secrets = account.secrets();
    if (!account.pin.isEmpty() || !account.parsNumber.isEmpty())
        secrets.append(account.loginValue());
    return secrets;
}

// The callbacks of the prompts may be unset, so each one is tested before its call. Without an
// error callback the message still reaches the caller in the result.
void tell(const IpatPrompts& prompts, const QString& message)
{
    if (prompts.error)
        prompts.error(message);
}

void showStatus(const IpatPrompts& prompts, const QString& text)
{
    if (prompts.status)
        prompts.status(text);
}

// retrieveOdds sets the gauge back to 0 both after the last page and after an error, so it doesn't
// stay partly filled.
void setGauge(const IpatPrompts& prompts, int percent)
{
    if (prompts.gauge)
        prompts.gauge(percent);
}

const QString kNoInetIdMessage = QStringLiteral(
    "INET-IDが設定されていません。ツールボタンの\"設定\"でIPATの設定をしてください。");

QString missingValueMessage(const QString& name)
{
    return QStringLiteral("IPATの応答に必要な値（%1）がありませんでした。\r\n\r\n投票処理を中止します。").arg(name);
}

// An amount as the balance page writes it: digits with thousands separators, "円" or
// not ("12,300円").
bool isAmountText(const QString& text)
{
    // The pattern is compiled once and reused. The text must start with a digit, so an empty text
    // or "円" alone is refused.
    static const QRegularExpression amount(QStringLiteral("^[0-9][0-9,]*円?$"));
    return amount.match(text).hasMatch();
}

// The text after the first occurrence of marker; unchanged when it is missing.
QString cutAfter(const QString& text, const QString& marker)
{
    const qsizetype at = text.indexOf(marker);
    return at < 0 ? text : text.mid(at + marker.size());
}

// --- axis pages a list needs ---------------------------------------------------------

// The fewest axis horses (picked greedily, the horse in most uncovered rows first, ties
// by first appearance) whose pages together cover every 3連複 row of the list.
QList<int> coveringTrioAxes(const BetList& list)
{
    QList<std::array<int, 3>> open;
    for (const BetListRow& row : list.rows()) {
        if (row.betTypeCode == TrioCode)
            open.append(row.horses);
    }
    QList<int> axes;
    // Each round takes one horse and drops the rows it covers. For the rows 1-2-3, 1-4-5 and 2-4-6
    // the horses 1, 2 and 4 count two each; 1 came first and covers two rows, then 2 covers the
    // last, giving the axes 1 and 2.
    while (!open.isEmpty()) {
        QList<int> order;
        QHash<int, int> count;
        for (const auto& horses : open) {
            for (int horse : horses) {
                if (horse < 1 || horse > kMaxHorses)
                    continue;
                if (!count.contains(horse))
                    order.append(horse);
                ++count[horse];
            }
        }
        // Reached when no open row holds a number from 1 to kMaxHorses. Without the break, first()
        // would be called on an empty list.
        if (order.isEmpty())
            break;
        int best = order.first();
        for (int horse : order) {
            // The strict comparison keeps the earlier horse on a tie, so the same list gives the
            // same axes each time.
            if (count[horse] > count[best])
                best = horse;
        }
        axes.append(best);
        open.removeIf([best](const std::array<int, 3>& horses) {
            return horses[0] == best || horses[1] == best || horses[2] == best;
        });
    }
    return axes;
}

// The same for 3連単 rows over axis slots (a horse fixed to a finishing position).
QList<TrifectaAxisSlot> coveringTrifectaSlots(const BetList& list)
{
    QList<std::array<int, 3>> open;
    for (const BetListRow& row : list.rows()) {
        if (row.betTypeCode == TrifectaCode)
            open.append(row.horses);
    }
    QList<TrifectaAxisSlot> chosen;
    // For 1>2>3, 1>3>2 and 4>2>3 the slots horse 1 first, horse 2 second and horse 3 third count
    // two each. Horse 1 first is taken as the earliest and covers two rows; 4>2>3 is then left,
    // and horse 4 first covers it.
    while (!open.isEmpty()) {
        QList<TrifectaAxisSlot> order;
        QHash<int, int> count;  // horse * 4 + position
        for (const auto& horses : open) {
            for (int position = 1; position <= 3; ++position) {
                const int horse = horses[position - 1];
                if (horse < 1 || horse > kMaxHorses)
                    continue;
                // Positions run from 1 to 3 and so stay below the factor 4, which keeps the keys
                // apart: horse 5 in third place gives 23, horse 6 in first place gives 25.
                const int key = horse * 4 + position;
                if (!count.contains(key))
                    order.append({horse, position});
                ++count[key];
            }
        }
        if (order.isEmpty())
            break;
        TrifectaAxisSlot best = order.first();
        for (const TrifectaAxisSlot& slot : order) {
            if (count[slot.horseNumber * 4 + slot.position] > count[best.horseNumber * 4 + best.position])
                best = slot;
        }
        chosen.append(best);
        open.removeIf(
            [best](const std::array<int, 3>& horses) { return horses[best.position - 1] == best.horseNumber; });
    }
    return chosen;
}

// No value means that the file could not be opened; an empty file gives an empty array instead.
// showSavedOdds relies on the difference to skip pages that were not saved.
std::optional<QByteArray> readPage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// --- browser mode ------------------------------------------------------------------

// A value inside a double-quoted script string.
QString scriptString(const QString& value)
{
    QString out;
    for (QChar c : value) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        // An HTML parser ends a script element at "</SCRIPT", even inside a string. Written as
        // \x3C the character means the same to the script but can't form that tag.
        if (c == u'<') {
            out += QStringLiteral("\\x3C");
            continue;
        }
        // A quoted script string can't run over a line end, so line breaks are dropped.
        if (c == u'\r' || c == u'\n')
            continue;
        out += c;
    }
    return u'"' + out + u'"';
}

// Builds the function autoinput(), which vote() hooks into the page's onLoad. It puts the
// account's numbers and the total stake into the fields i, p, r and s of the form s. The result
// therefore holds login data, and the page that receives it has to be stored through
// saveOwnerOnly.
QByteArray fillInScript(const IpatAccount& account, int totalStake)
{
    const QStringList lines = {
        QStringLiteral("<SCRIPT TYPE=\"text/javascript\">"),
        QStringLiteral("<!--"),
        QStringLiteral("function autoinput() {"),
        QStringLiteral("document.s.i.value = ") + scriptString(account.subscriberNumber) + u';',
        QStringLiteral("document.s.p.value = ") + scriptString(account.pin) + u';',
        QStringLiteral("document.s.r.value = ") + scriptString(account.parsNumber) + u';',
        QStringLiteral("document.s.s.value = ") + scriptString(QString::number(totalStake)) + u';',
        QStringLiteral("}"),
        QStringLiteral("// -->"),
        QStringLiteral("</SCRIPT>"),
    };
    return "\r\n" + lines.join(QStringLiteral("\r\n")).toLatin1();
}

// The script path a confirmation page names at marker ("tmpl/000_", "tmpl/060_"): the
// 16 characters from there, only when they are a plain file name of the folder tmpl.
std::optional<QString> scriptPath(const QByteArray& page, QByteArrayView marker, const QString& folder)
{
    const qsizetype at = page.indexOf(marker);
    if (at < 0)
        return std::nullopt;
    // The marker takes 9 of the 16 characters, which leaves 7 for the rest: "tmpl/000_abcd.js"
    // fits exactly. After a shorter name the closing quote would be included, and the pattern
    // below refuses it.
    const QString path = QString::fromLatin1(page.mid(at, 16));
    static const QRegularExpression allowed(QStringLiteral("^tmpl/(000|060)_[A-Za-z0-9_.]+$"));
    if (!allowed.match(path).hasMatch() || path.contains(QLatin1String("..")))
        return std::nullopt;
    // The path later names a file that saveScript writes, so the cleaned target must lie directly
    // in tmpl. The slash at the end matters: without it a neighbouring folder whose name merely
    // begins with "tmpl" would pass. The folder itself has to end with a slash, because the paths
    // are simply joined.
    const QString tmpl = QDir::cleanPath(folder + QStringLiteral("tmpl")) + u'/';
    const QString target = QDir::cleanPath(folder + path);
    if (!target.startsWith(tmpl) || target.mid(tmpl.size()).contains(u'/'))
        return std::nullopt;
    return path;
}

qsizetype indexOfNoCase(const QByteArray& text, QByteArrayView marker)
{
    // Lowering changes single bytes and never the length, so a position found in the lowered copy
    // is valid in the original text.
    return text.toLower().indexOf(marker.toByteArray().toLower());
}

// Takes the result of an indexOf call directly: a negative position means not found and leaves the
// text unchanged.
void replaceFirst(QByteArray& text, qsizetype at, qsizetype length, const QByteArray& by)
{
    if (at >= 0)
        text.replace(at, length, by);
}

// The confirmation page as the browser gets it: in EUC-JP, and saying so, whatever
// encoding its META named when it came.
QByteArray asEucJpPage(const QByteArray& shiftJisPage)
{
    QByteArray page = toEucJp(shiftJisPage);
    // Only a page detected as Shift_JIS has its charset name rewritten; any other page keeps the
    // name it came with.
    if (detectPageEncoding(shiftJisPage) != PageEncoding::ShiftJis)
        return page;
    static const QRegularExpression charset(QStringLiteral("charset=[\"']?([A-Za-z0-9_-]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Latin-1 gives exactly one character per byte, so the match positions in this text are also
    // byte positions in page. Decoding as EUC-JP would shift them after the first Japanese
    // character.
    const QString latin = QString::fromLatin1(page);
    const QRegularExpressionMatch match = charset.match(latin);
    if (match.hasMatch())
        page.replace(match.capturedStart(1), match.capturedLength(1), "EUC-JP");
    return page;
}

// The browser page saved here contains the login data from fillInScript, hence the file access
// limited to the owner. A failed write is thrown as IpatError, so the handler in vote() reports it
// like a failed request.
void saveOwnerOnly(const QString& path, const QByteArray& bytes)
{
    QString reason;
    if (!writeWholeFile(path, bytes, &reason, FileAccess::OwnerOnly))
        throw IpatError(QStringLiteral("%1 に書き込めませんでした: %2").arg(path, reason).toStdString());
}

// Fetches a script of the confirmation page and saves it below the folder, edited.
void saveScript(IpatSession& session, const QString& path, const std::function<void(QByteArray&)>& edit)
{
    // The path is joined to the folder as it stands, so it must come from scriptPath. The script
    // is edited in memory first, and the file is written once in its final form.
    QByteArray script = session.get(IpatServer::Member, path);
    edit(script);
    saveOwnerOnly(session.folder() + path, script);
}

}  // namespace

// --- balance -----------------------------------------------------------------------

BalanceResult refreshBalance(IpatSession& session, const IpatAccount& account, const IpatPrompts& prompts)
{
    BalanceResult result;
    if (account.inetId.isEmpty()) {
        result.outcome = IpatOutcome::Refused;
        result.message = kNoInetIdMessage;
        tell(prompts, result.message);
        return result;
    }
    // Has to come before the first request, because the handler below blanks error texts with
    // these values.
    session.setSecrets(sessionSecrets(account));
    const auto accountLines = [&](const QString& g) {
        return QStringList{
            QStringLiteral("i=") + account.subscriberNumber,
            QStringLiteral("p=") + account.pin,
            QStringLiteral("r=") + account.parsNumber,
            QStringLiteral("inetid=") + account.inetId,
            g,
        };
    };
    try {
        // Three steps lead to the balance: the front page gives a uh for the entry request, the
        // entry answer gives the next uh, and that one goes with the account lines to
        // pw_020_i.cgi. Each uh already carries its "uh=" prefix and is sent as a whole line.
        const QByteArray front = session.get(IpatServer::Member, QStringLiteral("/"));
        QString uh = extractFormValue(front, kUhMarker);
        session.wait();
        const QByteArray entry = session.post(IpatServer::Member, QStringLiteral("pw_080_i.cgi"),
                                              {QStringLiteral("inetid=") + account.inetId, uh,
                                               QStringLiteral("g=010")});
        session.wait();
        uh = extractFormValue(entry, kUhMarker);
        QStringList lines = accountLines(QStringLiteral("g=080"));
        lines << QStringLiteral("u=") + account.loginValue() << uh;
        QByteArray answer = session.post(IpatServer::Member, QStringLiteral("pw_020_i.cgi"), lines,
                                         QStringLiteral("zandaka.htm"));
        session.wait();
        QString page = decodePage(answer);
        // Any 時間 in the answer counts as closed, and the check runs before the amount is looked
        // for, so the user reads about the service hours and not about an unreadable balance.
        if (page.contains(QStringLiteral("時間"))) {
            result.outcome = IpatOutcome::OutOfHours;
            result.message = QStringLiteral("現在の時間、IPAT情報サービスは停止しています。\r\n\r\n処理を中止します。");
            tell(prompts, result.message);
            return result;
        }
        if (page.contains(QStringLiteral("IPATお知らせ"))) {
            // A notice stands before the menu: past it with the notice page's own u.
            uh = extractFormValue(entry, kUhMarker);
            // This second request differs from the first in g and in u: the notice page's value
            // replaces the login value, while uh is still the one from the entry page.
            lines = accountLines(QStringLiteral("g=021"));
            lines << extractFormValue(toShiftJis(answer), kUMarker) << uh;
            answer = session.post(IpatServer::Member, QStringLiteral("pw_020_i.cgi"), lines,
                                  QStringLiteral("zandaka.htm"));
            page = decodePage(answer);
            session.wait();
        }
        // The amount stands after the second 購入限度額, so the text is cut twice. From "購入限度額 ...
        // 購入限度額&nbsp;12,300円</p>" the cut leaves "&nbsp;12,300円</p>", and removing the blank and
        // the end tag gives "12,300円".
        QString cut = cutAfter(cutAfter(page, QStringLiteral("購入限度額")), QStringLiteral("購入限度額"));
        cut.remove(QStringLiteral("&nbsp;"));
        const qsizetype end = cut.indexOf(QLatin1String("</p>"));
        // Without a closing </p> the amount is left empty, which isAmountText refuses, so a
        // changed page layout ends as Failed and not as a wrong balance.
        const QString amount = end < 0 ? QString() : cut.left(end).trimmed();
        if (!isAmountText(amount)) {
            result.outcome = IpatOutcome::Failed;
            result.message = QStringLiteral("残高を読み取れませんでした。");
            tell(prompts, result.message);
            return result;
        }
        result.balanceText = amount;
        result.outcome = IpatOutcome::Done;
    } catch (const IpatError& error) {
        result.outcome = IpatOutcome::Failed;
        result.message = session.blankSecrets(QString::fromStdString(error.what()));
        tell(prompts, result.message);
    }
    return result;
}

// --- odds --------------------------------------------------------------------------

BetLineAxes oddsAxes(const BetList& list)
{
    BetLineAxes axes;
    axes.trioAxisHorses = coveringTrioAxes(list);
    axes.trifectaAxisSlots = coveringTrifectaSlots(list);
    return axes;
}

// Works out the axes from the rows as they are now. After rows were deleted the choice can differ
// from the one the pages were fetched with, which is why retrieveOdds hands its own axes to the
// other overload.
void showSavedOdds(const QString& folder, BetList& list)
{
    showSavedOdds(folder, oddsAxes(list), list);
}

void showSavedOdds(const QString& folder, const BetLineAxes& axes, BetList& list)
{
    RaceOdds odds;
    QString root = folder;
    // An empty folder stays empty and gives relative paths; adding the slash would point to the
    // root of the file system.
    if (!root.isEmpty() && !root.endsWith(u'/'))
        root += u'/';
    const QString& key = list.raceKey();
    for (const OddsPage& page : oddsPages(axes)) {
        const auto bytes = readPage(root + oddsPageFileName(key, page));
        // A page that is missing is skipped and its part of odds stays empty; the pages that are
        // there are still used.
        if (!bytes)
            continue;
        switch (page.kind) {
        case OddsPageKind::WinPlace: odds.winPlace = parseWinPlacePage(*bytes); break;
        case OddsPageKind::Quinella: odds.quinella = parsePairPage(*bytes, PairPage::Quinella); break;
        case OddsPageKind::Wide: odds.wide = parseWidePage(*bytes); break;
        case OddsPageKind::Exacta: odds.exacta = parseOrderedPage(*bytes); break;
        case OddsPageKind::TrioAxis:
            // The axis horse is taken from the page list, not from the parsed page, so the file
            // name and oddsPages must agree on which axis the file belongs to.
            odds.trioAxes.append({page.axisHorse, parsePairPage(*bytes, PairPage::TrioAxis)});
            break;
        case OddsPageKind::TrifectaAxis:
            odds.trifectaAxes.append({page.axisHorse, page.axisPosition, parseOrderedPage(*bytes)});
            break;
        }
    }
    fillOdds(list, odds);
}

OddsResult retrieveOdds(IpatSession& session, const IpatAccount& account, const QString& meetingDayCode, BetList& list,
                        const IpatPrompts& prompts)
{
    // The axes are chosen once, before the first request, and then serve both for fetching the
    // pages and for reading them back.
    return retrieveOdds(session, account, meetingDayCode, oddsAxes(list), list, prompts);
}

OddsResult retrieveOdds(IpatSession& session, const IpatAccount& account, const QString& meetingDayCode,
                        const BetLineAxes& axes, BetList& list, const IpatPrompts& prompts)
{
    OddsResult result;
    // The old odds go before anything is checked, so after a refused or failed retrieval the list
    // shows no odds rather than outdated ones.
    list.clearOdds();
    list.recalculate();
    const QString meetingCode = oddsMeetingCode(list.raceKey(), meetingDayCode);
    const int raceNumber = raceKeyRaceNumber(list.raceKey());
    if (account.inetId.isEmpty()) {
        result.outcome = IpatOutcome::Refused;
        result.message = kNoInetIdMessage;
        tell(prompts, result.message);
        return result;
    }
    // Without a meeting code or a letter code for the race number no odds request can be written,
    // so the command stops before it connects.
    if (meetingCode.isEmpty() || numberCode(raceNumber, LetterCase::Lower).isNull()) {
        result.outcome = IpatOutcome::Refused;
        result.message = QStringLiteral("このレースのオッズは取得できません。");
        tell(prompts, result.message);
        return result;
    }
    session.setSecrets(sessionSecrets(account));
    try {
        const QByteArray login = session.get(IpatServer::Information, QStringLiteral("login.html"));
        if (outsideServiceHours(login)) {
            result.outcome = IpatOutcome::OutOfHours;
            result.message = QStringLiteral(
                "現在の時間、IPAT情報サービスは停止しています。\r\n\r\nオッズ取得処理を中止します。");
            tell(prompts, result.message);
            return result;
        }
        if (login.isEmpty()) {
            result.outcome = IpatOutcome::Failed;
            result.message = QStringLiteral("接続できませんでした。オッズ取得処理を中止します。");
            tell(prompts, result.message);
            return result;
        }
        const QByteArray menu = session.post(IpatServer::Information, QStringLiteral("/p/s"),
                                             {QStringLiteral("g=Mnu02"), QStringLiteral("i=") + account.inetId});
        const QString menuText = decodePage(menu);
        // The menu text alone is not enough: an answer that also mentions 混雑 (congestion) counts
        // as a failed login too.
        if (!menuText.contains(kMenuMarker) || menuText.contains(QStringLiteral("混雑"))) {
            result.outcome = IpatOutcome::Failed;
            result.message = QStringLiteral("ログインできませんでした。オッズ取得処理を中止します。");
            tell(prompts, result.message);
            return result;
        }
        const QString w = extractFormValue(menu, kWMarker);
        const QList<OddsPage> pages = oddsPages(axes);
        setGauge(prompts, 0);
        for (qsizetype k = 0; k < pages.size(); ++k) {
            const OddsPage& page = pages[k];
            const QStringList lines = oddsPageFormLines(page, w, meetingCode, raceNumber);
            if (!lines.isEmpty()) {
                // The answer is not used here. It is passed on through the file named in the last
                // argument, which showSavedOdds opens under the same oddsPageFileName after the
                // loop.
                session.post(IpatServer::Information, QStringLiteral("/p/s"), lines,
                             oddsPageFileName(list.raceKey(), page));
                session.wait();
            }
            // Counts pages, including those without form lines, so the gauge always reaches 100:
            // three pages give 33, 67 and 100.
            setGauge(prompts, int(std::lround(double(k + 1) / double(pages.size()) * 100.0)));
        }
        setGauge(prompts, 0);
    } catch (const IpatError& error) {
        setGauge(prompts, 0);
        result.outcome = IpatOutcome::Failed;
        result.message = session.blankSecrets(QString::fromStdString(error.what()));
        tell(prompts, result.message);
        return result;
    }
    // Reached only when the loop ran through without an error. After a failed request the function
    // has already returned, and pages fetched before it are not filled into the list.
    showSavedOdds(session.folder(), axes, list);
    result.outcome = IpatOutcome::Done;
    return result;
}

// --- vote --------------------------------------------------------------------------

IpatVoter::IpatVoter(VoteJournal journal) : journal_(std::move(journal)) {}

bool IpatVoter::canVote() const
{
    // A rejected vote may be sent again. Sending, Accepted and Uncertain block, because in those
    // states a second sending could place the same bets twice.
    return state_ == VoteState::Ready || state_ == VoteState::Rejected;
}

// Looks at the last entry of the race only. A rejected vote counts as none, while an entry with an
// unknown outcome is returned, since its bets may have been placed.
std::optional<VoteJournalEntry> IpatVoter::earlierVote(const QString& raceKey) const
{
    auto last = journal_.lastEntry(raceKey);
    if (last && last->outcome == VoteOutcome::Rejected)
        return std::nullopt;
    return last;
}

VoteResult IpatVoter::vote(IpatSession& session, const IpatAccount& account, BetList& list, const IpatPrompts& prompts)
{
    VoteResult result;
    // This refusal is only returned, not shown through the prompts, unlike those made by refuse
    // below.
    if (!canVote()) {
        result.outcome = IpatOutcome::Refused;
        result.message = state_ == VoteState::Accepted  ? QStringLiteral("この買い目は投票済みです。")
                         : state_ == VoteState::Sending ? QStringLiteral("投票の送信中です。")
                                                        : QString::fromUtf8(kUncertainVoteMessage);
        return result;
    }
    const auto refuse = [&](IpatOutcome outcome, const QString& message) {
        result.outcome = outcome;
        result.message = message;
        tell(prompts, message);
        return result;
    };
    if (const QString refusal = voteRefusal(list); !refusal.isEmpty())
        return refuse(IpatOutcome::Refused, refusal);
    if (account.inetId.isEmpty())
        return refuse(IpatOutcome::Refused, kNoInetIdMessage);

    // From here on the window's events run inside the requests: a second vote() called
    // from them finds Sending and sends nothing. Until the vote request itself has
    // started, a stop gives the state back.
    const VoteState before = state_;
    state_ = VoteState::Sending;
    // For ends where the list may be voted again: it puts back the earlier state, which canVote
    // limited to Ready or Rejected. The automatic branch no longer uses it once postOnce has been
    // called.
    const auto stop = [&](IpatOutcome outcome, const QString& message) {
        state_ = before;
        return refuse(outcome, message);
    };
    session.setSecrets(sessionSecrets(account));
    const QString t = corvane::now().toString(QStringLiteral("HHmmss"));
    const QString outOfHours = QStringLiteral(
        "ただいまの時間帯は投票を受け付けておりません。\r\n\r\n投票処理を中止します。");
    const QString key = list.raceKey();
    const int total = list.totalStake();
    QString uh;
    QStringList entries;
    try {
        const QByteArray front = session.get(IpatServer::Member, QStringLiteral("/"));
        uh = extractFormValue(front, kUhMarker);
        if (outsideServiceHours(front))
            return stop(IpatOutcome::OutOfHours, outOfHours);
        // extractFormValue returns an empty text, without even the prefix, when the value is
        // missing, so this one test covers a missing tag as well as an empty value.
        if (uh.isEmpty())
            return stop(IpatOutcome::Failed, missingValueMessage(QStringLiteral("uh")));
        session.wait();
        entries = encodeVoteEntries(list);
        // The list is judged again here, because window events during the front page request can
        // have changed it since the first check.
        if (entries.isEmpty())
            return stop(IpatOutcome::Refused, voteRefusal(list));
    } catch (const IpatError& error) {
        return stop(IpatOutcome::Failed, session.blankSecrets(QString::fromStdString(error.what())));
    }

    QString reason;
    if (account.automaticVote) {
        // A missing confirm callback counts as a no. The state is put back by hand instead of
        // through stop, which would show an empty message for the user's own decision.
        if (!prompts.confirm || !prompts.confirm(voteQuestion(total))) {
            state_ = before;
            result.outcome = IpatOutcome::Refused;
            return result;
        }
        // The journal entry comes before the request: if it can't be written, nothing is sent, so
        // no vote goes out without a record.
        if (!journal_.begin(key, corvane::now(), entries, total, &reason))
            return stop(IpatOutcome::Failed, QStringLiteral("投票の記録（votes.log）を書き込めませんでした: ") + reason
                                                 + QStringLiteral("\r\n\r\n投票処理を中止します。"));
        // uh stands without a name because it already begins with "uh=". The total is sent twice,
        // as s and as l.
        QStringList lines = {
            QStringLiteral("inetid=") + account.inetId,
            QStringLiteral("i=") + account.subscriberNumber,
            QStringLiteral("p=") + account.pin,
            QStringLiteral("r=") + account.parsNumber,
            QStringLiteral("g=060"),
            QStringLiteral("t=") + t,
            uh,
            QStringLiteral("u=") + account.loginValue(),
            QStringLiteral("s=") + QString::number(total),
            QStringLiteral("l=") + QString::number(total),
        };
        lines += voteEntryFormLines(entries);
        QByteArray answer;
        try {
            // Every other request goes through get or post; this one places the bets, and sending
            // it a second time could place them twice.
            answer = session.postOnce(IpatServer::Member, QStringLiteral("pw_070_i.cgi"), lines,
                                      QStringLiteral("ipatresult.htm"));
        } catch (const IpatError& error) {
            // The entries may have reached the server: never sent again from here.
            state_ = VoteState::Uncertain;
            journal_.complete(key, entries, VoteOutcome::Unknown, &reason);
            result.outcome = IpatOutcome::Failed;
            result.message = session.blankSecrets(QString::fromStdString(error.what())) + QStringLiteral("\r\n\r\n")
                             + QString::fromUtf8(kUncertainVoteMessage);
            tell(prompts, result.message);
            return result;
        }
        result.answer = judgeVoteAnswer(answer);
        journal_.complete(key, entries, voteOutcome(result.answer), &reason);
        // Done means that an answer came back, not that the vote was accepted; the caller has to
        // look at result.answer for that.
        result.outcome = IpatOutcome::Done;
        switch (result.answer) {
        case VoteAnswer::Accepted:
            state_ = VoteState::Accepted;
            list.markVoted();
            showStatus(prompts, QStringLiteral("投票が正常に行われました"));
            break;
        case VoteAnswer::RejectedAtStart:
        case VoteAnswer::CancelledOrClosed:
        case VoteAnswer::PurchaseLimit:
            // Rejected lets canVote succeed again, so the user can correct the list and send it
            // once more.
            state_ = VoteState::Rejected;
            result.message = voteAnswerMessage(result.answer);
            tell(prompts, result.message);
            break;
        case VoteAnswer::Unknown:
            state_ = VoteState::Uncertain;
            result.message = QString::fromUtf8(kUncertainVoteMessage);
            // The saved answer is opened before the message is shown, so the user can already read
            // in it what became of the vote.
            if (prompts.openInBrowser)
                prompts.openInBrowser(session.folder() + QStringLiteral("ipatresult.htm"));
            tell(prompts, result.message);
            break;
        }
        return result;
    }

    // Browser mode: the server's confirmation page, filled in, completes the vote in the
    // user's browser.
    const QString regPath = session.folder() + QStringLiteral("ipatreg.htm");
    try {
        const QByteArray menu = session.post(IpatServer::Member, QStringLiteral("pw_020_i.cgi"),
                                             {QStringLiteral("inetid=") + account.inetId, QStringLiteral("g=010"),
                                              QStringLiteral("p=Mnu02"), uh});
        if (outsideServiceHours(menu))
            return stop(IpatOutcome::OutOfHours, outOfHours);
        // In this branch u comes from the menu page, whereas the automatic branch sends the
        // account's login value as u.
        const QString u = extractFormValue(toShiftJis(menu), kUMarker);
        if (u.isEmpty())
            return stop(IpatOutcome::Failed, missingValueMessage(QStringLiteral("u")));
        session.wait();
        // Removing the page of an earlier vote lets the exists() test at the end stand for this
        // run: a leftover file would otherwise be opened as if it were the new confirmation.
        QFile::remove(regPath);
        if (!journal_.begin(key, corvane::now(), entries, total, &reason))
            return stop(IpatOutcome::Failed, QStringLiteral("投票の記録（votes.log）を書き込めませんでした: ") + reason
                                                 + QStringLiteral("\r\n\r\n投票処理を中止します。"));
        QStringList lines = {
            QStringLiteral("inetid=") + account.inetId, QStringLiteral("g=050"), QStringLiteral("t=") + t, uh, u,
        };
        lines += voteEntryFormLines(entries);
        // The vote itself is the user's step in the browser: whatever becomes of it, the
        // journal cannot know (unknown, shown as an earlier vote).
        QByteArray page;
        try {
            page = toShiftJis(
                session.post(IpatServer::Member, QStringLiteral("pw_060_i.cgi"), lines, QStringLiteral("ipatreg.htm")));
        } catch (const IpatError&) {
            // Recorded even though the request failed, then thrown on so that the outer handler
            // restores the state and shows the message.
            journal_.complete(key, entries, VoteOutcome::Unknown, &reason);
            throw;
        }
        journal_.complete(key, entries, VoteOutcome::Unknown, &reason);
        QString root = session.address(IpatServer::Member, QString());
        if (!root.endsWith(u'/'))
            root += u'/';
        const QByteArray rootBytes = root.toUtf8();
        // The page is opened from disk, where relative links would point into the session folder.
        // Putting the server's root after each href=" makes them absolute: href="a.htm" becomes
        // the root followed by a.htm.
        if (const auto path = scriptPath(page, "tmpl/000_", session.folder())) {
            saveScript(session, *path, [&](QByteArray& script) { script.replace("href=\"", "href=\"" + rootBytes); });
        }
        // Only a page that shows a total (合計金額) is filled in; any other answer is left unedited.
        if (decodePage(page).contains(QStringLiteral("合計金額"))) {
            const QByteArray onLoad = "onLoad=\"init();\"";
            // init() stays first, so the page's own setup runs before autoinput() fills the
            // fields. Each position is searched right before its edit, because the edits before it
            // change the length of the page.
            replaceFirst(page, indexOfNoCase(page, onLoad), onLoad.size(), "onLoad=\"init();autoinput();\"");
            const qsizetype head = indexOfNoCase(page, "</HEAD>");
            if (head >= 0)
                page.insert(head, fillInScript(account, total) + "\r\n");
            const QByteArray logo = "tmpl/images/logo.jpg";
            replaceFirst(page, page.indexOf(logo), logo.size(), rootBytes + logo);
            if (const auto path = scriptPath(page, "tmpl/060_", session.folder())) {
                // The script's form target is replaced by the full address, quotes included, so
                // the form on the local page is sent to the member server and not to a file beside
                // it.
                const QByteArray target = '"'
                                          + session.address(IpatServer::Member, QStringLiteral("pw_070_i.cgi")).toUtf8()
                                          + '"';
                saveScript(session, *path, [&](QByteArray& script) {
                    const QByteArray action = "\"pw_070_i.cgi\"";
                    replaceFirst(script, script.indexOf(action), action.size(), target);
                });
            }
            // The conversion comes last: the edits above work on the Shift_JIS bytes, and
            // asEucJpPage expects that encoding as its input.
            saveOwnerOnly(regPath, asEucJpPage(page));
        }
    } catch (const IpatError& error) {
        return stop(IpatOutcome::Failed, session.blankSecrets(QString::fromStdString(error.what())));
    }
    // What the user does in the browser isn't known here, so the list stays open for voting. The
    // journal keeps the Unknown outcome, which earlierVote doesn't filter out.
    state_ = before;
    result.outcome = IpatOutcome::Done;
    if (QFileInfo::exists(regPath) && prompts.openInBrowser)
        prompts.openInBrowser(regPath);
    return result;
}

// --- folder ------------------------------------------------------------------------

void cleanIpatFolder(const QString& folder, bool removeVotePages)
{
    const QDateTime limit = QDateTime::currentDateTime().addDays(-8);
    // Lists hidden and system files too, which would otherwise stay forever. Subfolders are not
    // entered, so the scripts saved in tmpl are not touched.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files) {
        const QString name = file.fileName();
        // The journal is kept whatever its age, because earlierVote depends on it.
        if (name == QLatin1String(VoteJournal::kFileName))
            continue;
        const bool votePage = name == QLatin1String("ipatreg.htm") || name == QLatin1String("ipatresult.htm");
        // The vote pages go at once when removeVotePages is set; otherwise they follow the age
        // limit like the rest. A file last changed on the 1st at noon is removed from just after
        // noon on the 9th.
        if ((removeVotePages && votePage) || file.lastModified() < limit)
            QFile::remove(file.absoluteFilePath());
    }
}

}  // namespace corvane::ipat
