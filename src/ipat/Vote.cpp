/*
 * Checks a bet list, encodes it as vote entries and classifies the server's answer page.
 * voteRefusal goes from the whole list to its race and then to the single rows, and returns the
 * message of the first failed check. encodeVoteEntries runs that check itself before it calls
 * encodeVoteEntry for each row, so a refused list yields no entries at all. The answer page goes
 * through judgeVoteAnswer, whose result voteAnswerMessage turns into text.
 */
#include "ipat/Vote.h"

#include "export/BetLines.h"
#include "ipat/PageEncoding.h"
#include "ipat/RaceCodes.h"

namespace corvane::ipat {
namespace {

// Horses 1-18, each at most once: the combination bits of a horse above 18 or below 1
// would fall outside its field, and a repeated horse names no combination IPAT sells.
bool validHorses(const BetListRow& row)
{
    const int count = betTypeHorseCount(row.betTypeCode);
    for (int i = 0; i < count; ++i) {
        if (row.horses[i] < 1 || row.horses[i] > kMaxHorses)
            return false;
        for (int j = 0; j < i; ++j) {
            if (row.horses[j] == row.horses[i])
                return false;
        }
    }
    // A bet type for which betTypeHorseCount gives 0 skips the loop and is refused here.
    return count > 0;
}

// The combination bits: the first horse from bit 20 (one horse), 36 (two) or 56 (three)
// down, the second from bit 18 or 38, the third from bit 20.
QString combinationDigits(const BetListRow& row)
{
    // Each horse has an 18-bit field in which horse 1 is the highest bit and horse 18 the lowest.
    // The appended zeros bring the shorter forms to 14 digits, so the first horse starts at the
    // same digit for one, two or three horses. Horses 1 and 2 set bits 35 and 16, which gives
    // "800010000" and then "00000".
    const auto bit = [](int shift) { return quint64{1} << shift; };
    const int h1 = row.horses[0];
    const int h2 = row.horses[1];
    const int h3 = row.horses[2];
    switch (betTypeHorseCount(row.betTypeCode)) {
    case 1: return QStringLiteral("%1").arg(bit(20 - h1), 5, 16, QLatin1Char('0')) + QStringLiteral("000000000");
    case 2:
        return QStringLiteral("%1").arg(bit(36 - h1) | bit(18 - h2), 9, 16, QLatin1Char('0')) + QStringLiteral("00000");
    case 3: return QStringLiteral("%1").arg(bit(56 - h1) | bit(38 - h2) | bit(20 - h3), 14, 16, QLatin1Char('0'));
    default: return QString();
    }
}

}  // namespace

QString ipatBetTypeCode(int betTypeCode)
{
    switch (betTypeCode) {
    case WinCode: return QStringLiteral("01");
    case PlaceCode: return QStringLiteral("02");
    case QuinellaCode: return QStringLiteral("04");
    case WideCode: return QStringLiteral("05");
    case ExactaCode: return QStringLiteral("06");
    case TrioCode: return QStringLiteral("07");
    case TrifectaCode: return QStringLiteral("08");
    default: return QString();
    }
}

bool rowVotable(const BetListRow& row)
{
    return !ipatBetTypeCode(row.betTypeCode).isEmpty() && validHorses(row);
}

QString voteRefusal(const BetList& list)
{
    if (list.size() > kMaxVoteRows)
        return QStringLiteral(
            "一度に投票できる点数は50点までです。点数を減らしてください。\r\n\r\n投票処理を中止します。");
    if (list.size() == 0)
        return QStringLiteral("投票する内容がありません。投票処理を中止します。");
    const QString& key = list.raceKey();
    // A key that is not 12 digits has an empty venue name and is refused here too, as is a key
    // whose date does not exist.
    if (venueCode(raceKeyVenueName(key), LetterCase::Upper).isNull() || weekdayCode(raceKeyDate(key)).isNull())
        return QStringLiteral("IPATで投票できるのはJRAの競馬場のレースだけです。\r\n\r\n投票処理を中止します。");
    if (numberCode(raceKeyRaceNumber(key), LetterCase::Upper).isNull())
        return QStringLiteral("レース番号が正しくありません。\r\n\r\n投票処理を中止します。");
    for (const BetListRow& row : list.rows()) {
        if (!rowVotable(row))
            return QStringLiteral("投票できない買い目があります（No.%1）。\r\n\r\n投票処理を中止します。")
                .arg(row.number);
        // The entry carries stake / 100 as an integer, so a stake that is no multiple of 100 would
        // lose its remainder: 150 yen would be sent as 100.
        if (row.stake < 100 || row.stake % 100 != 0 || row.stake > kMaxRowStake)
            return QStringLiteral("掛け金が正しくない買い目があります（No.%1）。\r\n\r\n投票処理を中止します。")
                .arg(row.number);
    }
    return QString();
}

QString encodeVoteEntry(const BetListRow& row, int position, const QString& raceKey)
{
    const QChar venue = venueCode(raceKeyVenueName(raceKey), LetterCase::Upper);
    const QChar race = numberCode(raceKeyRaceNumber(raceKey), LetterCase::Upper);
    const QChar weekday = weekdayCode(raceKeyDate(raceKey));
    const QString type = ipatBetTypeCode(row.betTypeCode);
    // These checks stand on their own for callers that have not asked voteRefusal. The upper bound
    // on the position keeps it within its three digits, without which the entry would grow past 27
    // characters.
    if (venue.isNull() || race.isNull() || weekday.isNull() || type.isEmpty() || !validHorses(row) || position < 0
        || position > 999 || row.stake < 100 || row.stake > kMaxRowStake)
        return QString();
    // toUpper applies to the stake alone; the combination keeps its lower-case digits. A stake of
    // 12,300 yen is 123 hundreds and becomes "007B".
    return QStringLiteral("1") + QStringLiteral("%1").arg(position, 3, 10, QLatin1Char('0')) + venue + race + weekday
           + type + combinationDigits(row)
           + QStringLiteral("%1").arg(row.stake / 100, 4, 16, QLatin1Char('0')).toUpper();
}

QStringList encodeVoteEntries(const BetList& list)
{
    if (!voteRefusal(list).isEmpty())
        return {};
    QStringList entries;
    // The loop runs to kMaxVoteRows and not to the list's size, so that unused places are filled
    // with "0".
    for (int i = 0; i < kMaxVoteRows; ++i)
        entries.append(i < list.size() ? encodeVoteEntry(list.rows()[i], i, list.raceKey()) : QStringLiteral("0"));
    return entries;
}

QStringList voteEntryFormLines(const QStringList& entries)
{
    QStringList lines;
    // Form lines count from 1 while the positions inside the entries count from 0: the entry with
    // position 000 goes out as "01=".
    for (int i = 0; i < entries.size(); ++i)
        lines.append(QStringLiteral("%1=").arg(i + 1, 2, 10, QLatin1Char('0')) + entries[i]);
    return lines;
}

VoteAnswer judgeVoteAnswer(QByteArrayView page)
{
    const QString text = decodePage(page);
    // The order decides for a page that holds several of these phrases. Acceptance is tested last,
    // so a page that also carries a refusal phrase does not count as accepted.
    if (text.contains(QStringLiteral("初期画面から")))
        return VoteAnswer::RejectedAtStart;
    // The member server writes this answer in EUC-JP; a page whose bytes left its
    // encoding undecided is read as EUC-JP too.
    if (text.contains(QStringLiteral("取り消し")) || decodeAsEucJp(page).contains(QStringLiteral("取り消し")))
        return VoteAnswer::CancelledOrClosed;
    if (text.contains(QStringLiteral("購入限度額を超えました")))
        return VoteAnswer::PurchaseLimit;
    if (text.contains(QStringLiteral("ご投票ありがとうございました")))
        return VoteAnswer::Accepted;
    return VoteAnswer::Unknown;
}

QString voteAnswerMessage(VoteAnswer answer)
{
    switch (answer) {
    case VoteAnswer::RejectedAtStart: return QStringLiteral("投票できませんでした。投票処理を中止します。");
    case VoteAnswer::CancelledOrClosed:
        return QStringLiteral("取り消しまたは締め切りのため、全ての投票が受け付けられませんでした。");
    case VoteAnswer::PurchaseLimit: return QStringLiteral("購入限度額を超えています。投票処理を中止します。");
    default: return QString();
    }
}

QString voteQuestion(int totalStake)
{
    return QStringLiteral("投票合計金額は ") + QString::number(totalStake) + QStringLiteral("円になります。")
           + QStringLiteral("\r\n\r\n") + QStringLiteral("本当に投票してもよろしいですか？");
}

bool outsideServiceHours(QByteArrayView page)
{
    return decodePage(page).contains(QStringLiteral("時間"));
}

}  // namespace corvane::ipat
