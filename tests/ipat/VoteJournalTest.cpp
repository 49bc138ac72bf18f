// The vote journal: an entry before the vote, its outcome after, the last entry of a
// race, and a file that only its owner can read.

#include "ipat/VoteJournal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace corvane::ipat;

namespace {

// The key is two digits of venue, eight of date and two of race: 04, 2026-12-20, race 11. Journal
// entries are looked up by it.
const QString kKey = QStringLiteral("042026122011");
const QStringList kEntries = {QStringLiteral("10005B104200000040000000001"), QStringLiteral("0")};
const QDateTime kTime(QDate(2026, 12, 20), QTime(15, 20, 5));

class VoteJournalTest : public ::testing::Test {
protected:
    // A new fixture is built for each test, so the journal file does not exist until the test
    // itself creates it.
    QTemporaryDir dir_;
    QString path() const { return dir_.filePath(QLatin1String(VoteJournal::kFileName)); }
};

TEST_F(VoteJournalTest, PendingUntilCompletedAndLastEntryPerRace)
{
    VoteJournal journal(path());
    QString reason;
    // With no file yet, the lookup gives no entry instead of failing.
    EXPECT_EQ(journal.lastEntry(kKey), std::nullopt);
    ASSERT_TRUE(journal.begin(kKey, kTime, kEntries, 100, &reason)) << qPrintable(reason);
    // This other race is begun last, so the lookup below has to go by key and cannot simply take
    // the final line.
    ASSERT_TRUE(journal.begin(QStringLiteral("052026122001"), kTime, {"0"}, 300, &reason));

    auto last = journal.lastEntry(kKey);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->outcome, VoteOutcome::Pending);
    EXPECT_EQ(last->time, kTime);
    EXPECT_EQ(last->totalStake, 100);
    EXPECT_EQ(last->digest, VoteJournal::entriesDigest(kEntries));

    // Completion needs the same entries as well as the same key. A mismatch returns false and
    // leaves the pending entry for the real completion that follows.
    EXPECT_FALSE(journal.complete(kKey, {"0"}, VoteOutcome::Accepted, &reason));  // other entries
    ASSERT_TRUE(journal.complete(kKey, kEntries, voteOutcome(VoteAnswer::PurchaseLimit), &reason));
    // A second journal object on the same path sees the outcome, so it was written to disk and not
    // just held in memory.
    EXPECT_EQ(VoteJournal(path()).lastEntry(kKey)->outcome, VoteOutcome::Rejected);
    EXPECT_EQ(journal.lastEntry(QStringLiteral("052026122001"))->outcome, VoteOutcome::Pending);

    // The same bets again: a new entry, completed on its own.
    ASSERT_TRUE(journal.begin(kKey, kTime.addSecs(60), kEntries, 100, &reason));
    ASSERT_TRUE(journal.complete(kKey, kEntries, voteOutcome(VoteAnswer::Accepted), &reason));
    const QList<VoteJournalEntry> all = journal.entries();
    ASSERT_EQ(all.size(), 3);
    // The first vote keeps its rejection although key and entries equal those of the third entry:
    // a completion must land on the pending entry, not on an earlier finished one.
    EXPECT_EQ(all[0].outcome, VoteOutcome::Rejected);
    EXPECT_EQ(all[2].outcome, VoteOutcome::Accepted);
    EXPECT_EQ(journal.lastEntry(kKey)->time, kTime.addSecs(60));
}

TEST_F(VoteJournalTest, FileIsOwnerOnlyAndHoldsOnlyItsFields)
{
    QFile existing(path());
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("not a journal line\r\n");
    existing.close();
    // The mode a new file gets depends on the umask, so it is set outright. The 0600 check below
    // then shows that the journal tightens a file it did not create.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0644), 0);

    VoteJournal journal(path());
    QString reason;
    ASSERT_TRUE(journal.begin(kKey, kTime, kEntries, 100, &reason));
    ASSERT_TRUE(journal.complete(kKey, kEntries, VoteOutcome::Unknown, &reason));

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600);
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The line has five tab-separated fields: key, time, digest of the entries, total stake and
    // outcome. Comparing just the end leaves open what becomes of the foreign first line.
    EXPECT_TRUE(text.endsWith(QByteArray("042026122011\t2026-12-20T15:20:05\t")
                              + VoteJournal::entriesDigest(kEntries).toLatin1() + "\t100\tunknown\r\n"))
        << text.constData();
    EXPECT_FALSE(text.contains(kEntries[0].toLatin1()));
    // A tab separates the fields, so a key that contains one would shift those after it and is
    // refused.
    EXPECT_FALSE(journal.begin(QStringLiteral("04\t2026"), kTime, kEntries, 100, &reason));
}

TEST_F(VoteJournalTest, UnwritableFolderRefusesTheVote)
{
    // The folder "missing" is not created, so the entry cannot be written. The caller gets false
    // and a reason, and can stop before voting.
    VoteJournal journal(dir_.filePath(QStringLiteral("missing/votes.log")));
    QString reason;
    EXPECT_FALSE(journal.begin(kKey, kTime, kEntries, 100, &reason));
    EXPECT_FALSE(reason.isEmpty());
}

}  // namespace
