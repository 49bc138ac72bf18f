#pragma once
// The vote journal Ipat/votes.log: one line per vote of the program, written before the
// vote is sent and completed when its answer has been judged, so that a vote whose
// answer never came (a lost connection, a killed program) stays visible as pending and
// the user is not led to send the same bets twice unawares.
//
// A line holds, separated by tabs: the race key, the local time of the vote
// (yyyy-MM-ddTHH:mm:ss), the SHA-256 digest of the vote entries (hexadecimal), the
// total stake in yen and the outcome ("pending", "accepted", "rejected", "unknown");
// lines end in CR LF. It never holds an account value: the entries name only the race,
// the combinations and the stakes. The file is written whole and owner-only (0600).

#include "ipat/Vote.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace corvane::ipat {

enum class VoteOutcome { Pending, Accepted, Rejected, Unknown };

// The journal's outcome of a judged answer: accepted, rejected (at the start screen,
// cancelled or closed, over the purchase limit) or unknown (the page was shown).
VoteOutcome voteOutcome(VoteAnswer answer);

struct VoteJournalEntry {
    QString raceKey;
    QDateTime time;
    QString digest;
    qint64 totalStake = 0;
    VoteOutcome outcome = VoteOutcome::Pending;
    bool operator==(const VoteJournalEntry&) const = default;
};

class VoteJournal {
public:
    static inline const char* const kFileName = "votes.log";

    // The journal file in the Ipat folder (path includes the file name).
    explicit VoteJournal(QString path) : path_(std::move(path)) {}

    static QString entriesDigest(const QStringList& voteEntries);

    // Appends a pending entry; false with the reason when the file could not be written
    // (then the vote must not be sent).
    bool begin(const QString& raceKey, const QDateTime& time, const QStringList& voteEntries, qint64 totalStake,
               QString* reason);

    // Sets the outcome of the last pending entry of the race with these entries; false
    // with the reason when there is none or the file could not be written.
    bool complete(const QString& raceKey, const QStringList& voteEntries, VoteOutcome outcome, QString* reason);

    // The last entry of the race, if any. Lines that are not journal lines are skipped.
    std::optional<VoteJournalEntry> lastEntry(const QString& raceKey) const;

    QList<VoteJournalEntry> entries() const;

private:
    bool write(const QList<VoteJournalEntry>& entries, QString* reason) const;

    QString path_;
};

}  // namespace corvane::ipat
