/*
 * Keeps the votes in a tab-separated text file that is read and rewritten as a whole on each
 * change. begin appends a pending entry before the vote is sent, and complete later finds that
 * entry by race key and digest and sets its outcome. No entries are held in memory between calls;
 * the object knows only the path, so every method starts from what the file holds.
 */
#include "ipat/VoteJournal.h"

#include "base/WholeFile.h"

#include <QCryptographicHash>
#include <QFile>

namespace corvane::ipat {
namespace {

// Used for both writing and reading. Lines written in another format would fail to parse and be
// skipped. Fractions of a second are not kept.
constexpr const char* kTimeFormat = "yyyy-MM-ddTHH:mm:ss";

QString outcomeText(VoteOutcome outcome)
{
    switch (outcome) {
    case VoteOutcome::Pending: return QStringLiteral("pending");
    case VoteOutcome::Accepted: return QStringLiteral("accepted");
    case VoteOutcome::Rejected: return QStringLiteral("rejected");
    case VoteOutcome::Unknown: return QStringLiteral("unknown");
    }
    return QString();
}

std::optional<VoteOutcome> outcomeFromText(QByteArrayView text)
{
    // Compares with the texts outcomeText writes, so the two directions cannot drift apart. A new
    // outcome has to be added to this list as well, or its lines would be dropped on reading.
    for (VoteOutcome outcome :
         {VoteOutcome::Pending, VoteOutcome::Accepted, VoteOutcome::Rejected, VoteOutcome::Unknown}) {
        if (text == outcomeText(outcome).toLatin1())
            return outcome;
    }
    return std::nullopt;
}

std::optional<VoteJournalEntry> parseLine(QByteArrayView line)
{
    const QList<QByteArray> fields = line.toByteArray().split('\t');
    // The empty piece after the final line end has one field and is dropped here.
    if (fields.size() != 5)
        return std::nullopt;
    VoteJournalEntry entry;
    entry.raceKey = QString::fromLatin1(fields[0]);
    entry.time = QDateTime::fromString(QString::fromLatin1(fields[1]), QLatin1String(kTimeFormat));
    entry.digest = QString::fromLatin1(fields[2]);
    bool ok = false;
    entry.totalStake = fields[3].toLongLong(&ok);
    const auto outcome = outcomeFromText(fields[4]);
    if (entry.raceKey.isEmpty() || !entry.time.isValid() || !ok || !outcome)
        return std::nullopt;
    entry.outcome = *outcome;
    return entry;
}

QByteArray formatLine(const VoteJournalEntry& entry)
{
    return (entry.raceKey + u'\t' + entry.time.toString(QLatin1String(kTimeFormat)) + u'\t' + entry.digest + u'\t'
            + QString::number(entry.totalStake) + u'\t' + outcomeText(entry.outcome))
               .toLatin1()
           + "\r\n";
}

// A tab or line break inside a field would shift the columns or split the line, and parseLine
// would then reject the entry.
bool isJournalField(const QString& text)
{
    return !text.isEmpty() && !text.contains(u'\t') && !text.contains(u'\n') && !text.contains(u'\r');
}

}  // namespace

VoteOutcome voteOutcome(VoteAnswer answer)
{
    switch (answer) {
    case VoteAnswer::Accepted: return VoteOutcome::Accepted;
    case VoteAnswer::RejectedAtStart:
    case VoteAnswer::CancelledOrClosed:
    case VoteAnswer::PurchaseLimit: return VoteOutcome::Rejected;
    case VoteAnswer::Unknown: break;
    }
    return VoteOutcome::Unknown;
}

QString VoteJournal::entriesDigest(const QStringList& voteEntries)
{
    // The order and text of the entries both count, so complete must be given the same list as
    // begin to arrive at the same digest.
    return QString::fromLatin1(
        QCryptographicHash::hash(voteEntries.join(u'\n').toLatin1(), QCryptographicHash::Sha256).toHex());
}

QList<VoteJournalEntry> VoteJournal::entries() const
{
    QList<VoteJournalEntry> result;
    QFile file(path_);
    // A file that does not exist yet reads as an empty journal, which is how the first begin
    // starts.
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const QByteArray bytes = file.readAll();
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (const auto entry = parseLine(line))
            result.append(*entry);
    }
    return result;
}

bool VoteJournal::write(const QList<VoteJournalEntry>& entries, QString* reason) const
{
    QByteArray bytes;
    for (const VoteJournalEntry& entry : entries)
        bytes += formatLine(entry);
    return writeWholeFile(path_, bytes, reason, FileAccess::OwnerOnly);
}

bool VoteJournal::begin(const QString& raceKey, const QDateTime& time, const QStringList& voteEntries,
                        qint64 totalStake, QString* reason)
{
    if (!isJournalField(raceKey) || !time.isValid()) {
        if (reason)
            *reason = QStringLiteral("not a race key: %1").arg(raceKey);
        return false;
    }
    QList<VoteJournalEntry> all = entries();
    // The entry goes in as pending, so it reads as unanswered until complete has run.
    all.append({raceKey, time, entriesDigest(voteEntries), totalStake, VoteOutcome::Pending});
    return write(all, reason);
}

bool VoteJournal::complete(const QString& raceKey, const QStringList& voteEntries, VoteOutcome outcome, QString* reason)
{
    QList<VoteJournalEntry> all = entries();
    const QString digest = entriesDigest(voteEntries);
    // Searched from the end: when the same bets were sent twice and both entries are still
    // pending, the answer belongs to the newer one. An entry that already has an outcome is left
    // as it is.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->raceKey == raceKey && it->digest == digest && it->outcome == VoteOutcome::Pending) {
            it->outcome = outcome;
            return write(all, reason);
        }
    }
    if (reason)
        *reason = QStringLiteral("no pending vote of race %1").arg(raceKey);
    return false;
}

std::optional<VoteJournalEntry> VoteJournal::lastEntry(const QString& raceKey) const
{
    const QList<VoteJournalEntry> all = entries();
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (it->raceKey == raceKey)
            return *it;
    }
    return std::nullopt;
}

}  // namespace corvane::ipat
