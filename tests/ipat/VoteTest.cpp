// The vote: its checks before any request, the encoded entries and the judgement of
// the member server's answer.

#include "ipat/Vote.h"

#include "base/SjisCodec.h"
#include "ipat/PageEncoding.h"

#include <gtest/gtest.h>

using namespace corvane::ipat;

namespace {

const QString kKey = QStringLiteral("042026122011");  // 東京 11R, Sunday 2026-12-20

// A tail is seven digits: the bet type, then three two-digit horse numbers with 00 in unused
// places. "3031200" is type 3 with horses 3 and 12; "0070000" is type 0 with horse 7.
BetList listOf(const QString& key, const QStringList& tails)
{
    QStringList lines;
    for (const QString& tail : tails)
        lines.append(key + tail);
    BetList list;
    list.fill(lines);
    return list;
}

// Horse numbers run from 01 to 18 and start again, so row 18 (counted from 0) repeats row 0. That
// lets a list grow past 18 rows while each row stays valid by itself.
BetList rows(int count)
{
    QStringList tails;
    for (int i = 0; i < count; ++i)
        tails.append(QStringLiteral("0%1").arg(i % 18 + 1, 2, 10, QLatin1Char('0')) + QStringLiteral("0000"));
    return listOf(kKey, tails);
}

TEST(VoteTest, EncodesTheEntriesExactly)
{
    BetList list = listOf(kKey, {"3031200", "0070000"});
    // Row 0 keeps the stake it got from fill, and its entry ends in 0001, which is 100 yen.
    list.setStake(1, 300);
    const QStringList entries = encodeVoteEntries(list);
    ASSERT_EQ(entries.size(), kMaxVoteRows);
    EXPECT_EQ(entries[0], QStringLiteral("10005B104200000040000000001"));
    // After the leading 1 come three digits of row index, here 001. The last four digits are the
    // stake in hundreds of yen, in hexadecimal: 300 gives 0003.
    EXPECT_EQ(entries[1], QStringLiteral("10015B101020000000000000003"));

    // The stakes test the hexadecimal field: 1000 yen is 10 units, or A, and 6553500 yen is 65535
    // units, or FFFF, the most four digits can hold.
    const struct {
        const char* tail;
        int stake;
        const char* entry;
    } more[] = {
        {"7071203", 1000, "10005B10802000004020000000A"},  // 7 > 12 > 3
        {"6011718", 100, "10005B107800000002000040001"},   // 1 - 17 - 18
        {"1180000", 6553500, "10005B10200004000000000FFFF"},
    };
    for (const auto& m : more) {
        BetList one = listOf(kKey, {QLatin1String(m.tail)});
        one.setStake(0, m.stake);
        // value(0) yields an empty string when the encoder refuses the list, so a refusal shows as
        // a failed comparison and not as an index out of range.
        EXPECT_EQ(encodeVoteEntries(one).value(0), QLatin1String(m.entry)) << m.tail;
    }
}

TEST(VoteTest, EntriesPastTheListAreZeroAndNumberedAfterDeletion)
{
    BetList list = rows(5);
    // Three of the five rows remain. They must be numbered 000 to 002 by their new places, not
    // 001, 003 and 004 by their old ones.
    list.deleteRows({0, 2});
    const QStringList entries = encodeVoteEntries(list);
    ASSERT_EQ(entries.size(), kMaxVoteRows);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(entries[i].startsWith(QStringLiteral("1%1").arg(i, 3, 10, QLatin1Char('0'))))
            << qPrintable(entries[i]);
    for (int i = 3; i < kMaxVoteRows; ++i)
        EXPECT_EQ(entries[i], QStringLiteral("0")) << i;
    // Form lines count from 01 while entries count from 000, so the first free slot, index 3,
    // becomes "04=0". Free slots are sent too, up to 50.
    const QStringList form = voteEntryFormLines(entries);
    EXPECT_EQ(form.first(), QStringLiteral("01=") + entries[0]);
    EXPECT_EQ(form[3], QStringLiteral("04=0"));
    EXPECT_EQ(form.last(), QStringLiteral("50=0"));
}

TEST(VoteTest, RefusesListsThatCannotBeSent)
{
    // An empty string means no objection. Fifty rows is the limit itself and passes, even though
    // bets on the same horse recur in the list.
    EXPECT_EQ(voteRefusal(rows(50)), QString());
    EXPECT_EQ(encodeVoteEntries(rows(50)).size(), kMaxVoteRows);
    EXPECT_EQ(voteRefusal(rows(51)),
              QStringLiteral(
                  "一度に投票できる点数は50点までです。点数を減らしてください。\r\n\r\n投票処理を中止します。"));
    // The encoder makes the same check itself, so a caller that skips voteRefusal still gets
    // nothing to send.
    EXPECT_TRUE(encodeVoteEntries(rows(51)).isEmpty());
    EXPECT_EQ(voteRefusal(BetList{}), QStringLiteral("投票する内容がありません。投票処理を中止します。"));

    // The lists break one rule apiece. Zero is refused as the second horse of a pair, although the
    // same digits are normal in the unused places of a single-horse bet.
    const struct {
        const char* name;
        BetList list;
    } refused[] = {
        {"大井 (10)", listOf(QStringLiteral("102026122011"), {"0010000"})},
        {"unknown venue 49", listOf(QStringLiteral("492026122011"), {"0010000"})},
        {"race 19", listOf(QStringLiteral("042026122019"), {"0010000"})},
        {"race 0", listOf(QStringLiteral("042026122000"), {"0010000"})},
        {"invalid date", listOf(QStringLiteral("042026133111"), {"0010000"})},
        {"horse 19", listOf(kKey, {"0190000"})},
        {"horse 0 in a pair", listOf(kKey, {"3010000"})},
        {"bet type 2", listOf(kKey, {"2010200"})},
        {"the same horse twice in a pair", listOf(kKey, {"3050500"})},
        {"the same horse twice in a trifecta", listOf(kKey, {"7030503"})},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(voteRefusal(r.list).isEmpty()) << r.name;
        EXPECT_TRUE(encodeVoteEntries(r.list).isEmpty()) << r.name;
    }
}

TEST(VoteTest, JudgesTheAnswerPage)
{
    const auto sjis = [](const char* text) { return corvane::sjis::encodeKnown(QString::fromUtf8(text)); };
    // The EUC-JP pages are converted from the Shift_JIS bytes, so both encodings carry the same
    // phrases and the judgement must recognise either.
    const auto euc = [&](const char* text) { return toEucJp(sjis(text)); };
    const struct {
        const char* name;
        QByteArray page;
        VoteAnswer answer;
    } cases[] = {
        {"accepted", euc("<p>ご投票ありがとうございました。</p>"), VoteAnswer::Accepted},
        {"accepted, shift_jis", sjis("<p>ご投票ありがとうございました。</p>"), VoteAnswer::Accepted},
        {"start screen", euc("<p>初期画面からやり直してください。</p>"), VoteAnswer::RejectedAtStart},
        {"cancelled or closed", euc("<p>発売の取り消し、締め切りのため受け付けられません。</p>"),
         VoteAnswer::CancelledOrClosed},
        {"purchase limit", euc("<p>購入限度額を超えました。</p>"), VoteAnswer::PurchaseLimit},
        {"start screen wins over thanks", euc("初期画面から ご投票ありがとうございました"),
         VoteAnswer::RejectedAtStart},
        {"limit wins over thanks", sjis("購入限度額を超えました ご投票ありがとうございました"),
         VoteAnswer::PurchaseLimit},
        {"other page", euc("<p>メンテナンス中です。</p>"), VoteAnswer::Unknown},
        {"empty", QByteArray(), VoteAnswer::Unknown},
    };
    // When a page holds both a refusal and the thanks, the refusal wins, so a vote that failed is
    // not taken as placed. A page with no known phrase, or an empty one, stays Unknown.
    for (const auto& c : cases)
        EXPECT_EQ(judgeVoteAnswer(c.page), c.answer) << c.name;
    EXPECT_EQ(voteAnswerMessage(VoteAnswer::CancelledOrClosed),
              QStringLiteral("取り消しまたは締め切りのため、全ての投票が受け付けられませんでした。"));
    // Acceptance has no message text, so an empty result here is not a missing translation.
    EXPECT_TRUE(voteAnswerMessage(VoteAnswer::Accepted).isEmpty());
    EXPECT_TRUE(outsideServiceHours(euc("ただいまの時間は")));
    EXPECT_FALSE(outsideServiceHours("<html>ok</html>"));
    EXPECT_EQ(voteQuestion(1200),
              QStringLiteral("投票合計金額は 1200円になります。\r\n\r\n本当に投票してもよろしいですか？"));
}

}  // namespace
