/*
 * Turns digit-only bet lines into the rows of a bet list for one race, and keeps each row's stake
 * and odds along with the total stake. fill() replaces the rows; the other methods address them by
 * zero-based position and skip or refuse positions out of range. The total is a stored value that
 * changes only in recalculate(), so setStake() alone leaves it as it was, while changeStake() and
 * deleteRows() refresh it. Odds are held in tenths, and the free functions map type codes and odds
 * to names, counts and colours.
 */
#include "ipat/BetList.h"

#include "base/TextHelpers.h"
#include "export/BetLines.h"

#include <algorithm>
#include <limits>

namespace corvane::ipat {
namespace {

// Only ASCII digits pass, not full-width ones, because fill() gets the type code by subtracting
// '0' from the character.
bool isBetLine(const QString& line)
{
    if (line.size() != kBetLineLength)
        return false;
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Pads to two characters so that combinations line up.
QString horseText(int horse)
{
    return horse < 10 ? QStringLiteral(" ") + QString::number(horse) : QString::number(horse);
}

}  // namespace

QString betTypeName(int betTypeCode)
{
    switch (betTypeCode) {
    case WinCode: return QStringLiteral("単勝");
    case PlaceCode: return QStringLiteral("複勝");
    case QuinellaCode: return QStringLiteral("馬連");
    case WideCode: return QStringLiteral("ワイド");
    case ExactaCode: return QStringLiteral("馬単");
    case TrioCode: return QStringLiteral("3連複");
    case TrifectaCode: return QStringLiteral("3連単");
    default: return QStringLiteral("不明");
    }
}

// 0 marks an unknown type; fill() then reads no horses and combinationText() shows the unknown
// text.
int betTypeHorseCount(int betTypeCode)
{
    switch (betTypeCode) {
    case WinCode:
    case PlaceCode: return 1;
    case QuinellaCode:
    case WideCode:
    case ExactaCode: return 2;
    case TrioCode:
    case TrifectaCode: return 3;
    default: return 0;
    }
}

// The types whose finishing order counts get '>', the others '-'.
QChar betTypeSeparator(int betTypeCode)
{
    return betTypeCode == ExactaCode || betTypeCode == TrifectaCode ? QChar(u'>') : QChar(u'-');
}

QString BetListRow::betTypeName() const
{
    return ipat::betTypeName(betTypeCode);
}

// The horses keep the order of the bet line: an exacta on 5 and 12 gives " 5>12", a trio on 3, 7
// and 11 gives " 3- 7-11".
QString BetListRow::combinationText() const
{
    const int count = betTypeHorseCount(betTypeCode);
    if (count == 0)
        return QStringLiteral("不明");
    QString text = horseText(horses[0]);
    for (int i = 1; i < count; ++i)
        text += betTypeSeparator(betTypeCode) + horseText(horses[i]);
    return text;
}

QString BetListRow::oddsText() const
{
    // The special values are handled before the division, so they are not shown as odds; 35 tenths
    // goes on as 3.5.
    if (!oddsTenths || *oddsTenths == kNoOdds)
        return QString();
    if (*oddsTenths == kScratched)
        return QStringLiteral("取消");
    return formatOneDecimal(*oddsTenths / 10.0);
}

QString BetListRow::stakeText() const
{
    return QStringLiteral("\\") + QString::number(stake);
}

// The product is formed as a double, so large stakes cannot overflow an int, and 15 significant
// digits keep amounts below 10^15 out of exponent notation.
QString BetListRow::payoutText() const
{
    if (!hasOdds())
        return QString();
    // Odds x stake in the general format: 3.5 x 100 is \350.
    return QStringLiteral("\\") + QString::number(static_cast<double>(*oddsTenths) * stake / 10.0, 'g', 15);
}

// The bounds are in tenths: 35 means 3.5 and is red, 100 means 10.0 and is the first green value.
OddsColour oddsColour(const std::optional<int>& oddsTenths)
{
    if (!oddsTenths || *oddsTenths < 0)
        return OddsColour::Default;
    const int tenths = *oddsTenths;
    if (tenths >= 10 && tenths < 100)
        return OddsColour::Red;
    if (tenths >= 100 && tenths < 500)
        return OddsColour::Green;
    if (tenths >= 1000)
        return OddsColour::Blue;
    return OddsColour::Default;
}

std::optional<int> parseStakeText(const QString& text)
{
    // At least one digit must stand before the final "00", which makes the amount a multiple of
    // 100.
    if (text.size() <= 2 || !text.endsWith(QStringLiteral("00")))
        return std::nullopt;
    qint64 amount = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        amount = amount * 10 + (c.unicode() - u'0');
        // Checked after every digit, so a very long input is refused long before the 64-bit sum
        // could overflow.
        if (amount > kMaxRowStake)
            return std::nullopt;
    }
    // Catches inputs such as "000", which pass the ending test but amount to zero.
    if (amount <= 0)
        return std::nullopt;
    return static_cast<int>(amount);
}

void BetList::fill(const QStringList& betLines)
{
    rows_.clear();
    raceKey_.clear();
    betTypes_.fill(false);
    for (const QString& line : betLines) {
        if (!isBetLine(line))
            continue;
        // The first valid line fixes the race by its first 12 digits; valid lines of another race
        // are skipped.
        if (raceKey_.isEmpty())
            raceKey_ = line.left(12);
        else if (!line.startsWith(raceKey_))
            continue;
        BetListRow row;
        // Counts accepted lines only, so skipped ones leave no gap in the numbers.
        row.number = static_cast<int>(rows_.size()) + 1;
        row.betTypeCode = line[12].unicode() - u'0';
        const int count = betTypeHorseCount(row.betTypeCode);
        // Each horse takes two digits from position 13 on: "0512" there gives 5 and 12 for a
        // two-horse type.
        for (int i = 0; i < count; ++i)
            row.horses[i] = line.mid(13 + 2 * i, 2).toInt();
        // The code is one digit and can be as high as 9, so it is checked against the array before
        // it is used as an index.
        if (row.betTypeCode < static_cast<int>(betTypes_.size()))
            betTypes_[row.betTypeCode] = count > 0;
        rows_.append(row);
    }
    recalculate();
}

// Turns kNoOdds into an empty value, so missing odds have one form afterwards. The stakes are
// summed in 64 bits and the total is capped at the largest int.
void BetList::recalculate()
{
    qint64 total = 0;
    for (BetListRow& row : rows_) {
        if (row.oddsTenths && *row.oddsTenths == kNoOdds)
            row.oddsTenths.reset();
        total += row.stake;
    }
    totalStake_ = static_cast<int>(std::min<qint64>(total, std::numeric_limits<int>::max()));
}

void BetList::deleteRows(QList<int> positions)
{
    std::sort(positions.begin(), positions.end());
    // A repeated position would otherwise also delete the row that moved into the gap: 3, 1, 3
    // becomes 1, 3, and row 3 goes before row 1.
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    // From the last one upwards, so that the positions still to go stay valid.
    for (auto it = positions.crbegin(); it != positions.crend(); ++it) {
        if (*it >= 0 && *it < rows_.size())
            rows_.removeAt(*it);
    }
    recalculate();
}

// The text is checked before any row is touched, so a refused input changes nothing. True means
// that the text was valid, even if no position matched a row.
bool BetList::changeStake(const QList<int>& positions, const QString& typed)
{
    const auto stake = parseStakeText(typed);
    if (!stake)
        return false;
    for (int position : positions)
        setStake(position, *stake);
    recalculate();
    return true;
}

void BetList::setStake(int position, int stake)
{
    if (position >= 0 && position < rows_.size())
        rows_[position].stake = stake;
}

void BetList::setOdds(int position, std::optional<int> oddsTenths)
{
    if (position >= 0 && position < rows_.size())
        rows_[position].oddsTenths = oddsTenths;
}

// The total depends on the stakes alone, so it needs no refresh here.
void BetList::clearOdds()
{
    for (BetListRow& row : rows_)
        row.oddsTenths.reset();
}

void BetList::markVoted()
{
    for (BetListRow& row : rows_)
        row.voted = true;
}

// Answers from the flags set by fill(); a code outside the array gives false.
bool BetList::hasBetType(int betTypeCode) const
{
    return betTypeCode >= 0 && betTypeCode < static_cast<int>(betTypes_.size()) && betTypes_[betTypeCode];
}

QString BetList::pointsText() const
{
    return QStringLiteral("合計点数： ") + QString::number(rows_.size()) + QStringLiteral("点");
}

QString BetList::amountText() const
{
    return QStringLiteral("合計金額： ") + QString::number(totalStake_) + QStringLiteral("円");
}

// Needs at least two positions, each naming an existing row with odds; one that does not makes the
// answer false.
bool BetList::canAllocate(const QList<int>& positions) const
{
    if (positions.size() < 2)
        return false;
    return std::all_of(positions.begin(), positions.end(), [this](int position) {
        return position >= 0 && position < rows_.size() && rows_[position].hasOdds();
    });
}

const QString& BetList::stakeRefusedMessage()
{
    static const QString message = QStringLiteral("金額が正しく設定されていません。100円単位で設定してください。");
    return message;
}

}  // namespace corvane::ipat
