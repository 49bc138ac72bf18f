#pragma once
// The loaded race day: every record line verbatim, the per-race texts derived from
// the headers, and the scratch values of the race currently shown.
//
// Capacities grow with the day: a day file with more races or runner lines than a
// real race day has is kept whole rather than cut, and every reader is bounded by
// raceCount and the runner slices.

#include "racedata/Records.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace corvane {

// Texts of one race, derived once from its header line.
struct RaceTexts {
    QString raceDateText;     // YYYY/MM/DD + weekday text, e.g. "2026/11/29(日)"
    QString meetingDayCode;   // meeting number + day of meeting
    QString runnerCountText;  // two characters, e.g. "16" or " 9"
    QString titleLine1;
    QString titleLine2;
    QString conditionLine;
    QString menuCaption;
    QString raceNumberText;
    QString distanceText;
    QString raceKindText;
    QString weightRuleText;
    QString classText;
    QString surfaceText;
    QString shortRaceName;
    QString jpnFlag;
    QString shortComment;
    QString markColumnLabel;
    QString displayTitle;
};

class RaceDayStore {
public:
    static constexpr int kMarkCount = 7;

    // Raw lines, as read (line ends removed).
    QList<QByteArray> headerLines;
    QList<QByteArray> entryLines;
    QList<QByteArray> horseLines;   // parallel to entryLines
    QList<QByteArray> commentLines;

    int raceCount = 0;
    int currentRace = 0;
    int firstRunnerLine = 0;
    int lastRunnerLine = -1;

    QList<RaceTexts> races;  // indexed by raceIndex, raceCount entries

    const RaceTexts& race(int raceIndex) const { return races.at(raceIndex); }
    HeaderRecord header(int raceIndex) const { return HeaderRecord(lineAt(headerLines, raceIndex)); }

    // Runner count of a race: the value of its runnerCountText, 0 when it does not
    // parse or is negative (the evaluation checks it strictly).
    int runnerCount(int raceIndex) const;
    // Index in entryLines/horseLines of the first runner of a race: the sum of the
    // runner counts of the races before it.
    int firstRunner(int raceIndex) const;

    // Runner k (0-based line index) of the day; an empty line past the end of the file.
    EntryRecord entry(int line) const { return EntryRecord(lineAt(entryLines, line)); }
    HorseRecord horse(int line) const { return HorseRecord(lineAt(horseLines, line)); }

    // Makes race r the current race: currentRace and the runner slice.
    void selectRace(int raceIndex);

    bool isRaceIndexValid(int raceIndex) const { return raceIndex >= 0 && raceIndex < raceCount; }

private:
    static QByteArray lineAt(const QList<QByteArray>& lines, int i)
    {
        return (i >= 0 && i < lines.size()) ? lines.at(i) : QByteArray();
    }
};

}  // namespace corvane
