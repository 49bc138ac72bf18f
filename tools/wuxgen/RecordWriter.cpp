/*
 * Turns the day model into fixed-width byte lines. renderDay walks the races and their runners,
 * and each line function starts a blank builder of the line's full length and fills it by
 * position, so a field that is skipped stays blank. Training and past-run blocks are rendered as
 * small lines of their own, with positions counted from the block's start, and then copied into
 * the entry and horse lines.
 */
#include "RecordWriter.h"

#include "RecordLineBuilder.h"

namespace wuxgen {
namespace {

QByteArray dateBytes(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")).toLatin1() : QByteArray(8, ' ');
}

// Writes the bytes of a code, cut or blank-padded to len.
void code(RecordLineBuilder& b, int pos, int len, const QByteArray& value)
{
    // Unlike text, this copies the bytes without encoding them; a value shorter than the field is
    // padded on the right.
    QByteArray bytes = value.left(len);
    bytes.append(QByteArray(len - bytes.size(), ' '));
    b.raw(pos, bytes);
}

char flag(bool on) { return on ? '1' : '0'; }

// The race key the service puts in front of its runner and comment lines.
void raceKey(RecordLineBuilder& b, const QByteArray& venue, int meeting, int day, int raceNumber)
{
    // Bytes 3 to 6 are not written here and stay blank.
    code(b, 1, 2, venue);
    b.number(7, 2, meeting).number(9, 2, day).number(11, 2, raceNumber);
}

}  // namespace

QByteArray HeaderLine(const Race& race)
{
    RecordLineBuilder b(kHeaderLength);
    raceKey(b, race.venueCode, race.meeting, race.day, race.raceNumber);
    b.raw(13, dateBytes(race.date));
    code(b, 21, 2, race.weekdayCode);
    b.character(25, flag(race.jump));
    b.text(29, 30, race.name);
    b.character(73, race.gradeCode);
    code(b, 74, 2, race.weightRule);
    b.character(98, race.kindCode);
    code(b, 100, 5, race.classCode);
    b.character(105, flag(race.turf));
    b.number(109, 4, race.distance);
    b.text(332, 5, race.startTime);
    b.rightAligned(337, 2, race.runners.size());
    b.character(358, race.jpnFlag);
    b.text(778, 8, race.shortComment);
    // Each group holds four two-byte codes, 8 of the 12 bytes up to the next group, so g = 1, s =
    // 2 lands at 802 + 4 = 806.
    static constexpr int groupPos[4] = {790, 802, 814, 826};
    for (int g = 0; g < 4; ++g)
        for (int s = 0; s < 4; ++s)
            code(b, groupPos[g] + 2 * s, 2, race.forecast[g][s]);
    b.text(834, 2, race.markLabel);
    return b.bytes();
}

QByteArray trainingBlockBytes(const TrainingBlock& t)
{
    RecordLineBuilder b(kTrainingBlockLength);
    // An absent block is returned as 117 blanks, so the caller can write all three slots without a
    // check of its own.
    if (!t.present)
        return b.bytes();
    b.character(1, t.kind);
    b.text(2, 8, t.rider);
    b.raw(10, dateBytes(t.date));
    b.text(18, 52, t.course);
    b.character(70, t.lane);
    b.text(71, 6, t.manner);
    b.character(77, t.evaluation);
    b.text(78, 40, t.comment);
    return b.bytes();
}

QByteArray EntryLine(const Race& race, const Runner& r)
{
    RecordLineBuilder b(kEntryLength);
    raceKey(b, race.venueCode, race.meeting, race.day, race.raceNumber);
    b.raw(13, dateBytes(race.date));
    b.number(21, 2, r.horseNumber);
    b.character(23, r.bracket);
    // The horse number is written twice, on both sides of the bracket; keep the two in step.
    b.number(24, 2, r.horseNumber);
    code(b, 26, 7, r.horseCode);
    b.text(33, 30, r.name);
    b.character(65, r.sexCode);
    b.number(66, 2, r.age);
    b.number(149, 3, r.weightCarried);
    b.text(189, 6, r.jockey);
    b.character(255, r.mark1);
    // The blocks start at 256, 373 and 490, and the last ends at byte 606, directly before the
    // partner flag.
    for (int i = 0; i < 3; ++i)
        b.raw(256 + i * kTrainingBlockLength, trainingBlockBytes(r.training[i]));
    b.character(607, r.partnerFlag);
    b.text(608, 86, r.partnerText);
    // A negative rating means none and leaves the field blank, while 0 is written as 000. The
    // course records below follow the same rule, each on its own.
    if (r.rating >= 0)
        b.number(706, 3, r.rating);
    for (int i = 0; i < 4; ++i)
        if (r.courseRecord[i] >= 0)
            b.number(709 + 3 * i, 3, r.courseRecord[i]);
    b.character(742, r.mark2);
    b.text(743, 24, r.trainingNote);
    for (int i = 0; i < 3; ++i)
        b.number(767 + 3 * i, 3, r.fastWorkouts[i]);
    b.text(776, 60, r.restReason);
    return b.bytes();
}

QByteArray PastRunBlock(const PastRun& p)
{
    RecordLineBuilder b(kPastRunLength);
    if (!p.present)
        return b.bytes();
    raceKey(b, p.venueCode, p.meeting, p.day, p.raceNumber);
    // The date comes from dateText, not from the run's QDate, so code that changes a past run's
    // date has to set both.
    code(b, 13, 8, p.dateText);
    b.character(26, flag(p.jump));
    b.text(30, 30, p.raceName);
    b.text(60, 6, p.shortName);
    b.character(74, p.gradeCode);
    code(b, 75, 2, p.weightRule);
    code(b, 101, 5, p.classCode);
    b.character(116, flag(p.turf));
    b.number(120, 4, p.distance);
    b.number(124, 2, p.runners);
    b.character(128, p.pace);
    b.character(130, p.going);
    b.number(153, 2, p.horseNumber);
    b.number(243, 3, p.weightCarried);
    b.number(246, 3, p.bodyWeight);
    b.text(292, 6, p.jockey);
    b.number(360, 2, p.popularity);
    code(b, 367, 2, p.finishShown);
    code(b, 371, 2, p.finishEval);
    // Minutes, seconds and tenths are split into separate digits: 943 tenths give 1, 34 and 3,
    // which read 1343. A negative time leaves all of them blank.
    if (p.timeTenths >= 0) {
        b.number(375, 1, p.timeTenths / 600);
        b.number(376, 2, (p.timeTenths / 10) % 60);
        b.number(378, 1, p.timeTenths % 10);
    }
    if (p.timeDifference >= 0)
        b.number(382, 3, p.timeDifference);
    // Zero counts as no value here, whereas a time difference of 0 above is written.
    if (p.first600 > 0)
        b.number(385, 3, p.first600);
    code(b, 388, 3, p.last600);
    for (int i = 0; i < 4; ++i)
        code(b, 391 + 2 * i, 2, p.corners[i]);
    b.character(399, p.coursePosition);
    b.text(517, 30, p.opponent);
    return b.bytes();
}

QByteArray HorseLine(const Runner& r)
{
    RecordLineBuilder b(kHorseLength);
    code(b, 1, 7, r.horseCode);
    b.text(8, 30, r.name);
    code(b, 86, 2, r.coatCode);
    code(b, 90, 3, r.breedingPlace);
    code(b, 93, 2, r.symbolCode);
    b.text(105, 34, r.sire);
    b.text(146, 34, r.dam);
    b.text(187, 34, r.damSire);
    b.text(228, 34, r.damDam);
    b.text(344, 40, r.owner);
    b.text(464, 20, r.breeder);
    b.text(526, 8, r.trainer);
    code(b, 534, 2, r.stableCode);
    b.number(570, 10, r.mainPrize);
    b.number(580, 10, r.prizePart1);
    b.number(610, 10, r.prizePart2);
    for (int i = 0; i < 4; ++i)
        b.character(621 + i, r.aptitude[i]);
    for (int i = 0; i < 4; ++i)
        b.number(633 + 3 * i, 3, r.career[i]);
    // Clamping keeps each counter within its two bytes; number would keep only the last digits,
    // turning 120 into 20 instead of 99.
    for (int i = 0; i < 144; ++i)
        b.number(657 + 2 * i, 2, qBound(0, r.performance[i], 99));
    // The blocks start at bytes 1065, 1655 and so on; the fifth covers 3425 to 4014 and so ends
    // the line exactly.
    for (int run = 0; run < 5; ++run)
        b.raw(kPastRunOffset + run * kPastRunLength + 1, PastRunBlock(r.runs[run]));
    return b.bytes();
}

QByteArray CommentLine(const Comment& c)
{
    RecordLineBuilder b(kCommentLength);
    raceKey(b, c.venueCode, c.meeting, c.day, c.raceNumber);
    code(b, 13, 8, c.dateText);
    code(b, 21, 7, c.horseCode);
    b.text(28, 18, c.horseName);
    // The two texts of 960 bytes fill 92 to 1051 and 1052 to 2011, the last byte of the line.
    b.text(92, 960, c.comment);
    b.text(1052, 960, c.memo);
    return b.bytes();
}

DayFiles renderDay(const DayModel& day)
{
    DayFiles files;
    files.date = day.date;
    for (const Race& race : day.races) {
        files.header.append(HeaderLine(race));
        for (const Runner& runner : race.runners) {
            files.entry.append(EntryLine(race, runner));
            files.horse.append(HorseLine(runner));
        }
    }
    // Comments carry their own race key, so they are written in the model's order, independent of
    // the race loop.
    for (const Comment& c : day.comments)
        files.comment.append(CommentLine(c));
    return files;
}

}  // namespace wuxgen
