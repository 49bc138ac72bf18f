#pragma once
// The loaded race day: every record line verbatim, the per-race texts derived from
// the headers, and the scratch values of the race currently shown.
//
// Capacities grow with the day: a day file with more races or runner lines than a
// real race day has is kept whole rather than cut, and every reader is bounded by
// RaceCount and the runner slices.

#include "racedata/Records.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace corvane {

// Texts of one race, derived once from its header line.
struct RaceTexts {
    QString RaceDateText;     // YYYY/MM/DD + weekday text, e.g. "2026/11/29(日)"
    QString MeetingDayCode;   // meeting number + day of meeting
    QString RunnerCountText;  // two characters, e.g. "16" or " 9"
    QString TitleLine1;
    QString TitleLine2;
    QString ConditionLine;
    QString MenuCaption;
    QString RaceNumberText;
    QString DistanceText;
    QString RaceKindText;
    QString WeightRuleText;
    QString ClassText;
    QString SurfaceText;
    QString ShortRaceName;
    QString JpnFlag;
    QString ShortComment;
    QString MarkColumnLabel;
    QString DisplayTitle;
};

class RaceDayStore {
public:
    static constexpr int kMarkCount = 7;

    // Raw lines, as read (line ends removed).
    QList<QByteArray> HeaderLines;
    QList<QByteArray> EntryLines;
    QList<QByteArray> HorseLines;   // parallel to EntryLines
    QList<QByteArray> CommentLines;

    int RaceCount = 0;
    int CurrentRace = 0;
    int FirstRunnerLine = 0;
    int LastRunnerLine = -1;

    QList<RaceTexts> Races;  // indexed by RaceIndex, RaceCount entries

    // Current race only.
    std::array<int, kMarkCount> MarkedHorseNumbers{};
    QStringList RunnerProfileText;  // indexed by horse number - 1

    const RaceTexts& race(int raceIndex) const { return Races.at(raceIndex); }
    HeaderRecord header(int raceIndex) const { return HeaderRecord(lineAt(HeaderLines, raceIndex)); }

    // Runner count of a race: the value of its RunnerCountText, 0 when it does not
    // parse or is negative (the evaluation checks it strictly).
    int runnerCount(int raceIndex) const;
    // Index in EntryLines/HorseLines of the first runner of a race: the sum of the
    // runner counts of the races before it.
    int firstRunner(int raceIndex) const;

    // Runner k (0-based line index) of the day; an empty line past the end of the file.
    EntryRecord entry(int line) const { return EntryRecord(lineAt(EntryLines, line)); }
    HorseRecord horse(int line) const { return HorseRecord(lineAt(HorseLines, line)); }

    // Makes race r the current race: CurrentRace and the runner slice.
    void selectRace(int raceIndex);

    bool isRaceIndexValid(int raceIndex) const { return raceIndex >= 0 && raceIndex < RaceCount; }

private:
    static QByteArray lineAt(const QList<QByteArray>& lines, int i)
    {
        return (i >= 0 && i < lines.size()) ? lines.at(i) : QByteArray();
    }
};

}  // namespace corvane
