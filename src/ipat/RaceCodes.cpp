/*
 * Turns race data into the single characters the IPAT servers use and takes apart the 12-digit
 * race key. The key readers check length and digits first and answer a bad key with an empty name,
 * an invalid date or 0; the coders turn each of those into a null QChar. A bad key thus shows up
 * as a null code, which oddsMeetingCode turns into an empty text.
 */
#include "ipat/RaceCodes.h"

#include "racedata/CodeTables.h"

#include <array>

namespace corvane::ipat {
namespace {

bool isDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        // Only ASCII digits pass; QChar::isDigit would also accept full-width ones.
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

}  // namespace

QChar venueCode(const QString& venueName, LetterCase letters)
{
    static const std::array<QString, 10> names = {
        QStringLiteral("札幌"), QStringLiteral("函館"), QStringLiteral("福島"), QStringLiteral("新潟"),
        QStringLiteral("東京"), QStringLiteral("中山"), QStringLiteral("中京"), QStringLiteral("京都"),
        QStringLiteral("阪神"), QStringLiteral("小倉"),
    };
    for (int i = 0; i < 10; ++i) {
        if (names[i] == venueName)
            return numberCode(i + 1, letters);
    }
    return QChar();
}

QChar numberCode(int number, LetterCase letters)
{
    if (number >= 1 && number <= 9)
        return QChar(u'0' + number);
    if (number >= 10 && number <= 18)
        return QChar((letters == LetterCase::Upper ? u'A' : u'a') + (number - 10));
    return QChar();
}

QChar weekdayCode(const QDate& date)
{
    if (!date.isValid())
        return QChar();
    // Qt counts Monday 1 ... Sunday 7; IPAT Sunday 1 ... Saturday 7.
    return QChar(u'0' + date.dayOfWeek() % 7 + 1);
}

QString raceKeyVenueName(const QString& raceKey)
{
    if (raceKey.size() != 12 || !isDigits(raceKey))
        return QString();
    return venueName(raceKey.left(2));
}

QDate raceKeyDate(const QString& raceKey)
{
    if (raceKey.size() != 12 || !isDigits(raceKey))
        return QDate();
    // Twelve digits can still hold no real date, such as month 13; fromString then returns an
    // invalid date.
    return QDate::fromString(raceKey.mid(2, 8), QStringLiteral("yyyyMMdd"));
}

int raceKeyRaceNumber(const QString& raceKey)
{
    if (raceKey.size() != 12 || !isDigits(raceKey))
        return 0;
    return raceKey.mid(10, 2).toInt();
}

QString oddsMeetingCode(const QString& raceKey, const QString& meetingDayCode)
{
    const QChar venue = venueCode(raceKeyVenueName(raceKey), LetterCase::Lower);
    if (venue.isNull() || meetingDayCode.size() != 4 || !isDigits(meetingDayCode))
        return QString();
    const QChar day = numberCode(meetingDayCode.mid(2, 2).toInt(), LetterCase::Lower);
    if (day.isNull())
        return QString();
    // The date starts at character 2 of the key, so characters 4 and 5 are the year's last two
    // digits: for 2024 and "0510" the venue character is followed by "24", "5" and "a".
    return venue + raceKey.mid(4, 2) + meetingDayCode[1] + day;
}

}  // namespace corvane::ipat
