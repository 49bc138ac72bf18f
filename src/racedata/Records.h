#pragma once
// Record layouts of the race-day data files, as accessors over the raw line bytes.
// Positions are 1-based byte positions within the Shift_JIS line; a line shorter
// than a field gives a shorter or empty field.

#include "base/SjisCodec.h"

#include <QByteArray>
#include <QString>

#include <array>

namespace corvane {

// Shared base: a record holds its raw line (implicitly shared, cheap to copy).
class RawRecord {
public:
    RawRecord() = default;
    explicit RawRecord(QByteArray line) : line_(std::move(line)) {}
    const QByteArray& line() const { return line_; }
    QByteArrayView raw(int pos, int len) const { return sjis::field(line_, pos, len); }
    QString text(int pos, int len) const { return sjis::fieldText(line_, pos, len); }
    // The field read as an integer the forgiving way: 0 when it does not parse.
    int number(int pos, int len) const;
    // True when every byte of the field is a blank (or the field is past the end).
    bool isBlank(int pos, int len) const;
protected:
    QByteArray line_;
};

// One race: a line of "wux_den1.xd2" (845 bytes).
class HeaderRecord : public RawRecord {
public:
    using RawRecord::RawRecord;
    static constexpr int kLength = 845;
    QString venueCode() const { return text(1, 2); }
    QString meetingNumber() const { return text(7, 2); }
    QString meetingDay() const { return text(9, 2); }
    QString raceNumber() const { return text(11, 2); }
    QString year() const { return text(13, 4); }
    QString month() const { return text(17, 2); }
    QString day() const { return text(19, 2); }
    QString weekdayCode() const { return text(21, 2); }
    QString jumpFlag() const { return text(25, 1); }
    QString raceName() const { return text(29, 30); }
    QString gradeCode() const { return text(73, 1); }
    QString weightRuleCode() const { return text(74, 2); }
    QString raceKindCode() const { return text(98, 1); }
    QString classCode() const { return text(100, 5); }
    QString turfFlag() const { return text(105, 1); }
    QString distance() const { return text(109, 4); }
    QString startTime() const { return text(332, 5); }
    QString runnerCount() const { return text(337, 2); }
    QString jpnFlag() const { return text(358, 1); }
    QString shortComment() const { return text(778, 8); }
    // Running-style forecast groups: 0 front (逃げ), 1 prominent (先行), 2 stalking (差し),
    // 3 from behind (追込); four two-digit horse numbers each, "  " = none.
    static constexpr int kStyleGroupCount = 4;
    QString styleGroup(int group) const { return text(790 + 12 * group, 8); }
    QString styleGroupEntry(int group, int slot) const { return text(790 + 12 * group + 2 * slot, 2); }
    QString markColumnLabel() const { return text(834, 2); }
    // Venue code, date and race number: the 12-character race key of the export formats.
    QString raceKey() const { return text(1, 2) + text(13, 8) + text(11, 2); }
};

// A training block of an entry (117 bytes); an entirely blank block is absent.
class TrainingBlock {
public:
    static constexpr int kLength = 117;
    TrainingBlock(const RawRecord& entry, int start) : entry_(entry), start_(start) {}
    QString field(int pos, int len) const { return entry_.text(start_ + pos - 1, len); }
    bool isAbsent() const { return entry_.isBlank(start_, kLength); }
    QString kindCode() const { return field(1, 1); }
    QString text1() const { return field(2, 8); }
    QString date() const { return field(10, 8); }
    QString courseTimes() const { return field(18, 52); }
    QString bracketed() const { return field(70, 1); }
    QString text2() const { return field(71, 6); }
    QString evaluationCode() const { return field(77, 1); }
    QString comment() const { return field(78, 40); }
private:
    RawRecord entry_;  // shares the line's bytes
    int start_;
};

// One runner: a line of "wux_den2.xd2" (835 bytes).
class EntryRecord : public RawRecord {
public:
    using RawRecord::RawRecord;
    static constexpr int kLength = 835;
    QString bracket() const { return text(23, 1); }
    QString horseName() const { return text(33, 30); }
    QString horseNameShort() const { return text(33, 18); }  // the race card's part of the name
    QString sexCode() const { return text(65, 1); }
    QString age() const { return text(66, 2); }
    QString weightCarried() const { return text(149, 3); }   // tenths of a kilogram
    QString jockey() const { return text(189, 6); }
    QString serviceMark1() const { return text(255, 1); }
    static constexpr int kTrainingCount = 3;
    TrainingBlock training(int i) const { return TrainingBlock(*this, 256 + TrainingBlock::kLength * i); }
    QString trainingPartnerOf() const { return text(607, 1); }
    QString trainingPartnerText() const { return text(608, 86); }
    QString rating() const { return text(706, 3); }          // tenths of a point
    QString courseWins() const { return text(709, 3); }
    QString courseSeconds() const { return text(712, 3); }
    QString courseThirds() const { return text(715, 3); }
    QString courseUnplaced() const { return text(718, 3); }
    QString serviceMark2() const { return text(742, 1); }
    QString trainingComment() const { return text(743, 24); }
    QString fastWorkoutsMain() const { return text(767, 3); }
    QString fastWorkoutsHill() const { return text(770, 3); }
    QString fastWorkoutsPool() const { return text(773, 3); }
    QString restReason() const { return text(776, 60); }
};

// The 144 two-digit counts of a horse's performance table: 36 groups of
// (wins, seconds, thirds, unplaced).
class PerformanceTable {
public:
    explicit PerformanceTable(const RawRecord& horse) : horse_(horse) {}
    static constexpr int kStart = 657;
    int count(int i) const { return horse_.number(kStart + 2 * i, 2); }
    std::array<int, 4> group(int g) const
    {
        return {count(4 * g), count(4 * g + 1), count(4 * g + 2), count(4 * g + 3)};
    }
private:
    RawRecord horse_;
};

// One of the five past runs of a horse (590 bytes); run 1 is the most recent.
class PastRunBlock {
public:
    static constexpr int kLength = 590;
    PastRunBlock(const RawRecord& horse, int run) : horse_(horse), offset_(1064 + kLength * (run - 1)) {}
    QString field(int pos, int len) const { return horse_.text(offset_ + pos, len); }
    int number(int pos, int len) const { return horse_.number(offset_ + pos, len); }
    QString venueCode() const { return field(1, 2); }
    QString meetingDayRace() const { return field(7, 6); }
    QString date() const { return field(13, 8); }
    bool hasDate() const;  // false when the date is short or holds a blank
    QString jumpFlag() const { return field(26, 1); }
    QString raceName() const { return field(30, 30); }
    QString shortRaceName() const { return field(60, 6); }
    QString gradeCode() const { return field(74, 1); }
    QString weightRuleCode() const { return field(75, 2); }
    QString classCode() const { return field(101, 5); }
    QString turfFlag() const { return field(116, 1); }
    QString distance() const { return field(120, 4); }
    QString runners() const { return field(124, 2); }
    QString paceCode() const { return field(128, 1); }
    QString goingCode() const { return field(130, 1); }
    QString horseNumber() const { return field(153, 2); }
    QString weightCarried() const { return field(243, 3); }
    QString bodyWeight() const { return field(246, 3); }
    QString jockey() const { return field(292, 6); }
    QString popularity() const { return field(360, 2); }
    QString finishShown() const { return field(367, 2); }
    QString finishForEvaluation() const { return field(371, 2); }
    QString timeMinutes() const { return field(375, 1); }
    QString timeSeconds() const { return field(376, 2); }
    QString timeTenths() const { return field(378, 1); }
    QString timeDifference() const { return field(382, 3); }
    QString first600() const { return field(385, 3); }
    QString last600() const { return field(388, 3); }
    QString corner(int c) const { return field(391 + 2 * (c - 1), 2); }  // c = 1..4
    QString coursePositionCode() const { return field(399, 1); }
    QString opponentName() const { return field(517, 30); }
private:
    RawRecord horse_;
    int offset_;
};

// One horse of a runner: a line of "wux_uma.xd2" (at least 4014 bytes).
class HorseRecord : public RawRecord {
public:
    using RawRecord::RawRecord;
    static constexpr int kLength = 4014;
    static constexpr int kRunCount = 5;
    QString horseCode() const { return text(1, 7); }
    QString horseName() const { return text(8, 30); }
    QString coatColourCode() const { return text(86, 2); }
    QString breedingPlaceCode() const { return text(90, 3); }
    QString horseSymbolCode() const { return text(93, 2); }
    QString sire() const { return text(105, 34); }
    QString dam() const { return text(146, 34); }
    QString damSire() const { return text(187, 34); }
    QString damDam() const { return text(228, 34); }
    QString owner() const { return text(344, 40); }
    QString breeder() const { return text(464, 20); }
    QString trainer() const { return text(526, 8); }
    QString stableCode() const { return text(534, 2); }
    QString mainPrize() const { return text(570, 10); }
    QString totalPrizePart1() const { return text(580, 10); }
    QString totalPrizePart2() const { return text(610, 10); }
    QString aptitudeCode(int i) const { return text(621 + i, 1); }  // i = 0 (A) .. 3 (D)
    QString careerWins() const { return text(633, 3); }
    QString careerSeconds() const { return text(636, 3); }
    QString careerThirds() const { return text(639, 3); }
    QString careerUnplaced() const { return text(642, 3); }
    PerformanceTable performance() const { return PerformanceTable(*this); }
    PastRunBlock pastRun(int run) const { return PastRunBlock(*this, run); }  // run = 1..5
};

// One horse comment: a line of "wux_com1.xd2" (at least 2011 bytes).
class CommentRecord : public RawRecord {
public:
    using RawRecord::RawRecord;
    static constexpr int kLength = 2011;
    QString date() const { return text(13, 8); }
    QString horseCode() const { return text(21, 7); }
    QString horseName() const { return text(28, 18); }
    QString raceComment() const { return text(92, 960); }
    QString nextRaceMemo() const { return text(1052, 960); }
};

// Lines of the older generation (.xd3) rearranged into the current layout.
QByteArray convertXd3HeaderLine(QByteArrayView xd3Line);  // "wux_den1.xd3" -> 845 bytes
QByteArray convertXd3EntryLine(QByteArrayView xd3Line);   // "wux_den2.xd3" -> 835 bytes

}  // namespace corvane
