#pragma once
// Record layouts of the race-day data files, as accessors over the raw line bytes.
// Positions are 1-based byte positions within the Shift_JIS line; a line shorter
// than a field gives a shorter or empty field.

#include "base/SjisCodec.h"

#include <QByteArray>
#include <QString>

#include <array>

namespace corvane {

// --- layout -----------------------------------------------------------------------------

// Where each field of a record lies in its line: the one place that says so. The
// accessors below and every reader that cuts fields from the raw bytes use these.
namespace layout {

// A field: the 1-based byte position of its first byte and its length in bytes. A field
// of a block (a training block, a past run) is positioned from the block's byte 1.
struct Field {
    int pos;
    int len;
    // Bytes from … from + n - 1 of this field (from counted 1-based within the field).
    constexpr Field part(int from, int n) const { return {pos + from - 1, n}; }
    // The i-th (from 0) of fields like this one that lie one after another from here.
    constexpr Field nth(int i) const { return {pos + len * i, len}; }
    // This field positioned from the first byte of an enclosing field.
    constexpr Field within(Field outer) const { return {pos - outer.pos + 1, len}; }
};

// Blocks of one layout one after another: count blocks of length bytes, byte 1 of the
// first at position first of the line.
struct Blocks {
    int first;
    int length;
    int count;
    // Position in the line of byte 1 of block i (from 0).
    constexpr int start(int i) const { return first + length * i; }
    // The bytes of the line before block i: what the positions of its fields add to.
    constexpr int offset(int i) const { return start(i) - 1; }
    // Field f of block i, positioned in the line.
    constexpr Field field(int i, Field f) const { return {offset(i) + f.pos, f.len}; }
};

// "wux_den1.xd2": one race.
namespace header {
inline constexpr int length = 845;
inline constexpr Field venueCode{1, 2};
inline constexpr Field meetingNumber{7, 2};
inline constexpr Field meetingDay{9, 2};
inline constexpr Field raceNumber{11, 2};
inline constexpr Field date{13, 8};  // YYYYMMDD
inline constexpr Field year = date.part(1, 4);
inline constexpr Field month = date.part(5, 2);
inline constexpr Field day = date.part(7, 2);
inline constexpr Field weekdayCode{21, 2};
inline constexpr Field jumpFlag{25, 1};
inline constexpr Field raceName{29, 30};
inline constexpr Field gradeCode{73, 1};
inline constexpr Field weightRuleCode{74, 2};
inline constexpr Field raceKindCode{98, 1};
inline constexpr Field classCode{100, 5};
inline constexpr Field turfFlag{105, 1};
inline constexpr Field distance{109, 4};
inline constexpr Field startTime{332, 5};
inline constexpr Field runnerCount{337, 2};
inline constexpr Field jpnFlag{358, 1};
inline constexpr Field shortComment{778, 8};
// The four running-style forecast groups of 12 bytes; a group begins with its four
// two-digit horse numbers.
inline constexpr Blocks styleGroups{790, 12, 4};
inline constexpr Field styleGroupNumbers{1, 8};  // in a group
inline constexpr Field styleGroupNumber{1, 2};   // in a group, slot 0; slot s: styleGroupNumber.nth(s)
inline constexpr Field markColumnLabel{834, 2};
}  // namespace header

// A training block of an entry: positions from the block's byte 1.
namespace training {
inline constexpr int length = 117;
inline constexpr Field kindCode{1, 1};
inline constexpr Field text1{2, 8};
inline constexpr Field date{10, 8};
inline constexpr Field courseTimes{18, 52};
inline constexpr Field bracketed{70, 1};
inline constexpr Field text2{71, 6};
inline constexpr Field evaluationCode{77, 1};
inline constexpr Field comment{78, 40};
static_assert(comment.pos + comment.len - 1 == length);
}  // namespace training

// "wux_den2.xd2": one runner.
namespace entry {
inline constexpr int length = 835;
inline constexpr Field bracket{23, 1};
inline constexpr Field horseName{33, 30};
inline constexpr Field horseNameShort = horseName.part(1, 18);  // the race card's part of the name
inline constexpr Field sexCode{65, 1};
inline constexpr Field age{66, 2};
inline constexpr Field weightCarried{149, 3};  // tenths of a kilogram
inline constexpr Field jockey{189, 6};
inline constexpr Field serviceMark1{255, 1};
inline constexpr Blocks trainings{256, training::length, 3};
inline constexpr Field trainingPartnerOf{607, 1};
inline constexpr Field trainingPartnerText{608, 86};
inline constexpr Field rating{706, 3};  // tenths of a point
// The record at today's course: wins, seconds, thirds, unplaced.
inline constexpr Field courseWins{709, 3};
inline constexpr Field courseSeconds = courseWins.nth(1);
inline constexpr Field courseThirds = courseWins.nth(2);
inline constexpr Field courseUnplaced = courseWins.nth(3);
inline constexpr Field serviceMark2{742, 1};
inline constexpr Field trainingComment{743, 24};
inline constexpr Field fastWorkoutsMain{767, 3};
inline constexpr Field fastWorkoutsHill{770, 3};
inline constexpr Field fastWorkoutsPool{773, 3};
inline constexpr Field restReason{776, 60};
static_assert(trainings.start(trainings.count) == trainingPartnerOf.pos);
static_assert(restReason.pos + restReason.len - 1 == length);
}  // namespace entry

// A past run of a horse: positions from the block's byte 1.
namespace pastRun {
inline constexpr int length = 590;
inline constexpr Field venueCode{1, 2};
inline constexpr Field meetingDayRace{7, 6};
inline constexpr Field date{13, 8};  // YYYYMMDD
inline constexpr Field jumpFlag{26, 1};
inline constexpr Field raceName{30, 30};
inline constexpr Field shortRaceName{60, 6};
inline constexpr Field gradeCode{74, 1};
inline constexpr Field weightRuleCode{75, 2};
inline constexpr Field classCode{101, 5};
inline constexpr Field turfFlag{116, 1};
inline constexpr Field distance{120, 4};
inline constexpr Field runners{124, 2};
inline constexpr Field paceCode{128, 1};
inline constexpr Field goingCode{130, 1};
inline constexpr Field horseNumber{153, 2};
inline constexpr Field weightCarried{243, 3};  // kilograms and tenths: "##" "#"
inline constexpr Field bodyWeight{246, 3};
inline constexpr Field jockey{292, 6};
inline constexpr Field popularity{360, 2};
inline constexpr Field finishShown{367, 2};
inline constexpr Field finishForEvaluation{371, 2};
inline constexpr Field time{375, 4};  // minutes, seconds, tenths: "m" "ss" "t"
inline constexpr Field timeMinutes = time.part(1, 1);
inline constexpr Field timeSeconds = time.part(2, 2);
inline constexpr Field timeTenths = time.part(4, 1);
inline constexpr Field timeDifference{382, 3};  // tenths of a second
inline constexpr Field first600{385, 3};        // seconds and tenths: "ss" "t"
inline constexpr Field last600{388, 3};         // seconds and tenths: "ss" "t"
// The positions at the four corners and the course position.
inline constexpr Field passingOrder{391, 9};
inline constexpr Field corner = passingOrder.part(1, 2);  // corner 1; corner c: corner.nth(c - 1)
inline constexpr Field coursePosition = passingOrder.part(9, 1);
inline constexpr Field opponentName{517, 30};
}  // namespace pastRun

// "wux_uma.xd2": one horse of a runner.
namespace horse {
inline constexpr int length = 4014;
inline constexpr Field horseCode{1, 7};
inline constexpr Field horseName{8, 30};
inline constexpr Field coatColourCode{86, 2};
inline constexpr Field breedingPlaceCode{90, 3};
inline constexpr Field horseSymbolCode{93, 2};
inline constexpr Field sire{105, 34};
inline constexpr Field dam{146, 34};
inline constexpr Field damSire{187, 34};
inline constexpr Field damDam{228, 34};
inline constexpr Field owner{344, 40};
inline constexpr Field breeder{464, 20};
inline constexpr Field trainer{526, 8};
inline constexpr Field stableCode{534, 2};
inline constexpr Field mainPrize{570, 10};
inline constexpr Field totalPrizePart1{580, 10};
inline constexpr Field totalPrizePart2{610, 10};
inline constexpr Field aptitudeCode{621, 1};  // A; B, C, D: aptitudeCode.nth(1 … 3)
inline constexpr Field careerWins{633, 3};
inline constexpr Field careerSeconds = careerWins.nth(1);
inline constexpr Field careerThirds = careerWins.nth(2);
inline constexpr Field careerUnplaced = careerWins.nth(3);
// The performance table: 144 two-digit counts, 36 groups of (wins, seconds, thirds,
// unplaced); count i is performanceCount.nth(i).
inline constexpr Field performanceTable{657, 288};
inline constexpr Field performanceCount = performanceTable.part(1, 2);
// Group 1 of the table: the top-two finishes by running style (front, prominent,
// stalking, from behind), one count each.
inline constexpr Field topTwoByStyle = performanceCount.nth(4);
// The five past runs, run 1 (the most recent) first.
inline constexpr Blocks pastRuns{1065, pastRun::length, 5};
static_assert(pastRuns.offset(pastRuns.count) == length);
}  // namespace horse

// "wux_com1.xd2": one horse comment.
namespace comment {
inline constexpr int length = 2011;
inline constexpr Field date{13, 8};  // YYYYMMDD
inline constexpr Field horseCode{21, 7};
inline constexpr Field horseName{28, 18};
inline constexpr Field raceComment{92, 960};
inline constexpr Field nextRaceMemo{1052, 960};
static_assert(nextRaceMemo.pos + nextRaceMemo.len - 1 == length);
}  // namespace comment

}  // namespace layout

// --- records ----------------------------------------------------------------------------

// Shared base: a record holds its raw line (implicitly shared, cheap to copy).
class RawRecord {
public:
    RawRecord() = default;
    explicit RawRecord(QByteArray line) : line_(std::move(line)) {}
    const QByteArray& line() const { return line_; }
    QByteArrayView raw(int pos, int len) const { return sjis::field(line_, pos, len); }
    QByteArrayView raw(layout::Field f) const { return raw(f.pos, f.len); }
    QString text(int pos, int len) const { return sjis::fieldText(line_, pos, len); }
    QString text(layout::Field f) const { return text(f.pos, f.len); }
    // The field read as an integer the forgiving way: 0 when it does not parse.
    int number(int pos, int len) const;
    int number(layout::Field f) const { return number(f.pos, f.len); }
    // True when every byte of the field is a blank (or the field is past the end).
    bool isBlank(int pos, int len) const;
    bool isBlank(layout::Field f) const { return isBlank(f.pos, f.len); }
protected:
    QByteArray line_;
};

// One race: a line of "wux_den1.xd2" (845 bytes).
class HeaderRecord : public RawRecord {
public:
    using RawRecord::RawRecord;
    static constexpr int kLength = layout::header::length;
    QString venueCode() const { return text(layout::header::venueCode); }
    QString meetingNumber() const { return text(layout::header::meetingNumber); }
    QString meetingDay() const { return text(layout::header::meetingDay); }
    QString raceNumber() const { return text(layout::header::raceNumber); }
    QString year() const { return text(layout::header::year); }
    QString month() const { return text(layout::header::month); }
    QString day() const { return text(layout::header::day); }
    QString weekdayCode() const { return text(layout::header::weekdayCode); }
    QString jumpFlag() const { return text(layout::header::jumpFlag); }
    QString raceName() const { return text(layout::header::raceName); }
    QString gradeCode() const { return text(layout::header::gradeCode); }
    QString weightRuleCode() const { return text(layout::header::weightRuleCode); }
    QString raceKindCode() const { return text(layout::header::raceKindCode); }
    QString classCode() const { return text(layout::header::classCode); }
    QString turfFlag() const { return text(layout::header::turfFlag); }
    QString distance() const { return text(layout::header::distance); }
    QString startTime() const { return text(layout::header::startTime); }
    QString runnerCount() const { return text(layout::header::runnerCount); }
    QString jpnFlag() const { return text(layout::header::jpnFlag); }
    QString shortComment() const { return text(layout::header::shortComment); }
    // Running-style forecast groups: 0 front (逃げ), 1 prominent (先行), 2 stalking (差し),
    // 3 from behind (追込); four two-digit horse numbers each, "  " = none.
    static constexpr int kStyleGroupCount = layout::header::styleGroups.count;
    QString styleGroup(int group) const
    {
        return text(layout::header::styleGroups.field(group, layout::header::styleGroupNumbers));
    }
    QString styleGroupEntry(int group, int slot) const
    {
        return text(layout::header::styleGroups.field(group, layout::header::styleGroupNumber.nth(slot)));
    }
    QString markColumnLabel() const { return text(layout::header::markColumnLabel); }
    // Venue code, date and race number: the 12-character race key of the export formats.
    QString raceKey() const
    {
        return text(layout::header::venueCode) + text(layout::header::date) + text(layout::header::raceNumber);
    }
};

// A training block of an entry (117 bytes); an entirely blank block is absent.
class TrainingBlock {
public:
    static constexpr int kLength = layout::training::length;
    TrainingBlock(const RawRecord& entry, int start) : entry_(entry), start_(start) {}
    QString field(int pos, int len) const { return entry_.text(start_ + pos - 1, len); }
    QString field(layout::Field f) const { return field(f.pos, f.len); }
    bool isAbsent() const { return entry_.isBlank(start_, kLength); }
    QString kindCode() const { return field(layout::training::kindCode); }
    QString text1() const { return field(layout::training::text1); }
    QString date() const { return field(layout::training::date); }
    QString courseTimes() const { return field(layout::training::courseTimes); }
    QString bracketed() const { return field(layout::training::bracketed); }
    QString text2() const { return field(layout::training::text2); }
    QString evaluationCode() const { return field(layout::training::evaluationCode); }
    QString comment() const { return field(layout::training::comment); }
private:
    RawRecord entry_;  // shares the line's bytes
    int start_;
};

// One runner: a line of "wux_den2.xd2" (835 bytes).
class EntryRecord : public RawRecord {
public:
    using RawRecord::RawRecord;
    static constexpr int kLength = layout::entry::length;
    QString bracket() const { return text(layout::entry::bracket); }
    QString horseName() const { return text(layout::entry::horseName); }
    QString horseNameShort() const { return text(layout::entry::horseNameShort); }  // the race card's part of the name
    QString sexCode() const { return text(layout::entry::sexCode); }
    QString age() const { return text(layout::entry::age); }
    QString weightCarried() const { return text(layout::entry::weightCarried); }  // tenths of a kilogram
    QString jockey() const { return text(layout::entry::jockey); }
    QString serviceMark1() const { return text(layout::entry::serviceMark1); }
    static constexpr int kTrainingCount = layout::entry::trainings.count;
    TrainingBlock training(int i) const { return TrainingBlock(*this, layout::entry::trainings.start(i)); }
    QString trainingPartnerOf() const { return text(layout::entry::trainingPartnerOf); }
    QString trainingPartnerText() const { return text(layout::entry::trainingPartnerText); }
    QString rating() const { return text(layout::entry::rating); }  // tenths of a point
    QString courseWins() const { return text(layout::entry::courseWins); }
    QString courseSeconds() const { return text(layout::entry::courseSeconds); }
    QString courseThirds() const { return text(layout::entry::courseThirds); }
    QString courseUnplaced() const { return text(layout::entry::courseUnplaced); }
    QString serviceMark2() const { return text(layout::entry::serviceMark2); }
    QString trainingComment() const { return text(layout::entry::trainingComment); }
    QString fastWorkoutsMain() const { return text(layout::entry::fastWorkoutsMain); }
    QString fastWorkoutsHill() const { return text(layout::entry::fastWorkoutsHill); }
    QString fastWorkoutsPool() const { return text(layout::entry::fastWorkoutsPool); }
    QString restReason() const { return text(layout::entry::restReason); }
};

// The 144 two-digit counts of a horse's performance table: 36 groups of
// (wins, seconds, thirds, unplaced).
class PerformanceTable {
public:
    explicit PerformanceTable(const RawRecord& horse) : horse_(horse) {}
    static constexpr int kStart = layout::horse::performanceCount.pos;
    int count(int i) const { return horse_.number(layout::horse::performanceCount.nth(i)); }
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
    static constexpr int kLength = layout::pastRun::length;
    PastRunBlock(const RawRecord& horse, int run) : horse_(horse), offset_(layout::horse::pastRuns.offset(run - 1)) {}
    QString field(int pos, int len) const { return horse_.text(offset_ + pos, len); }
    QString field(layout::Field f) const { return field(f.pos, f.len); }
    int number(int pos, int len) const { return horse_.number(offset_ + pos, len); }
    int number(layout::Field f) const { return number(f.pos, f.len); }
    QString venueCode() const { return field(layout::pastRun::venueCode); }
    QString meetingDayRace() const { return field(layout::pastRun::meetingDayRace); }
    QString date() const { return field(layout::pastRun::date); }
    bool hasDate() const;  // false when the date is short or holds a blank
    QString jumpFlag() const { return field(layout::pastRun::jumpFlag); }
    QString raceName() const { return field(layout::pastRun::raceName); }
    QString shortRaceName() const { return field(layout::pastRun::shortRaceName); }
    QString gradeCode() const { return field(layout::pastRun::gradeCode); }
    QString weightRuleCode() const { return field(layout::pastRun::weightRuleCode); }
    QString classCode() const { return field(layout::pastRun::classCode); }
    QString turfFlag() const { return field(layout::pastRun::turfFlag); }
    QString distance() const { return field(layout::pastRun::distance); }
    QString runners() const { return field(layout::pastRun::runners); }
    QString paceCode() const { return field(layout::pastRun::paceCode); }
    QString goingCode() const { return field(layout::pastRun::goingCode); }
    QString horseNumber() const { return field(layout::pastRun::horseNumber); }
    QString weightCarried() const { return field(layout::pastRun::weightCarried); }
    QString bodyWeight() const { return field(layout::pastRun::bodyWeight); }
    QString jockey() const { return field(layout::pastRun::jockey); }
    QString popularity() const { return field(layout::pastRun::popularity); }
    QString finishShown() const { return field(layout::pastRun::finishShown); }
    QString finishForEvaluation() const { return field(layout::pastRun::finishForEvaluation); }
    QString timeMinutes() const { return field(layout::pastRun::timeMinutes); }
    QString timeSeconds() const { return field(layout::pastRun::timeSeconds); }
    QString timeTenths() const { return field(layout::pastRun::timeTenths); }
    QString timeDifference() const { return field(layout::pastRun::timeDifference); }
    QString first600() const { return field(layout::pastRun::first600); }
    QString last600() const { return field(layout::pastRun::last600); }
    QString corner(int c) const { return field(layout::pastRun::corner.nth(c - 1)); }  // c = 1..4
    QString coursePositionCode() const { return field(layout::pastRun::coursePosition); }
    QString opponentName() const { return field(layout::pastRun::opponentName); }
private:
    RawRecord horse_;
    int offset_;
};

// One horse of a runner: a line of "wux_uma.xd2" (at least 4014 bytes).
class HorseRecord : public RawRecord {
public:
    using RawRecord::RawRecord;
    static constexpr int kLength = layout::horse::length;
    static constexpr int kRunCount = layout::horse::pastRuns.count;
    QString horseCode() const { return text(layout::horse::horseCode); }
    QString horseName() const { return text(layout::horse::horseName); }
    QString coatColourCode() const { return text(layout::horse::coatColourCode); }
    QString breedingPlaceCode() const { return text(layout::horse::breedingPlaceCode); }
    QString horseSymbolCode() const { return text(layout::horse::horseSymbolCode); }
    QString sire() const { return text(layout::horse::sire); }
    QString dam() const { return text(layout::horse::dam); }
    QString damSire() const { return text(layout::horse::damSire); }
    QString damDam() const { return text(layout::horse::damDam); }
    QString owner() const { return text(layout::horse::owner); }
    QString breeder() const { return text(layout::horse::breeder); }
    QString trainer() const { return text(layout::horse::trainer); }
    QString stableCode() const { return text(layout::horse::stableCode); }
    QString mainPrize() const { return text(layout::horse::mainPrize); }
    QString totalPrizePart1() const { return text(layout::horse::totalPrizePart1); }
    QString totalPrizePart2() const { return text(layout::horse::totalPrizePart2); }
    QString aptitudeCode(int i) const { return text(layout::horse::aptitudeCode.nth(i)); }  // i = 0 (A) .. 3 (D)
    QString careerWins() const { return text(layout::horse::careerWins); }
    QString careerSeconds() const { return text(layout::horse::careerSeconds); }
    QString careerThirds() const { return text(layout::horse::careerThirds); }
    QString careerUnplaced() const { return text(layout::horse::careerUnplaced); }
    PerformanceTable performance() const { return PerformanceTable(*this); }
    PastRunBlock pastRun(int run) const { return PastRunBlock(*this, run); }  // run = 1..5
};

// One horse comment: a line of "wux_com1.xd2" (at least 2011 bytes).
class CommentRecord : public RawRecord {
public:
    using RawRecord::RawRecord;
    static constexpr int kLength = layout::comment::length;
    QString date() const { return text(layout::comment::date); }
    QString horseCode() const { return text(layout::comment::horseCode); }
    QString horseName() const { return text(layout::comment::horseName); }
    QString raceComment() const { return text(layout::comment::raceComment); }
    QString nextRaceMemo() const { return text(layout::comment::nextRaceMemo); }
};

// Lines of the older generation (.xd3) rearranged into the current layout.
QByteArray convertXd3HeaderLine(QByteArrayView xd3Line);  // "wux_den1.xd3" -> 845 bytes
QByteArray convertXd3EntryLine(QByteArrayView xd3Line);   // "wux_den2.xd3" -> 835 bytes

}  // namespace corvane
