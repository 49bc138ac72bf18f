#pragma once
// How the IPAT servers name a race: one character for the racecourse, one for the race
// number, one for the weekday, and for the information server a five-character
// meeting code. The member server writes its letters in upper case, the information
// server in lower case.

#include <QChar>
#include <QDate>
#include <QString>

namespace corvane::ipat {

enum class LetterCase { Upper, Lower };

// "1" 札幌, "2" 函館, "3" 福島, "4" 新潟, "5" 東京, "6" 中山, "7" 中京, "8" 京都,
// "9" 阪神, "A"/"a" 小倉; a null QChar for any other venue name (the ten JRA
// racecourses are the only ones IPAT sells).
QChar venueCode(const QString& venueName, LetterCase letters);

// 1-9 as the digit, 10-18 as "A"-"I" / "a"-"i"; a null QChar outside 1-18. Race
// numbers, horse numbers and meeting days are coded alike.
QChar numberCode(int number, LetterCase letters);

// "1" Sunday ... "7" Saturday; a null QChar for an invalid date.
QChar weekdayCode(const QDate& date);

// The venue name of a race key (its first two characters, the data service's venue
// code), its race date and its race number; an invalid date and 0 when the key is no
// 12-digit race key.
QString raceKeyVenueName(const QString& raceKey);
QDate raceKeyDate(const QString& raceKey);
int raceKeyRaceNumber(const QString& raceKey);

// The meeting code of the odds requests: venue code + the two-digit year + the last
// digit of the meeting number + the day of the meeting coded like a race number (days
// 10-12 are "a"-"c", so they stay one character). meetingDayCode is the race's
// meeting number and day, two digits each ("0510"). Empty when a part cannot be coded.
QString oddsMeetingCode(const QString& raceKey, const QString& meetingDayCode);

}  // namespace corvane::ipat
