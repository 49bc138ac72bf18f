#pragma once
// Turns the day model into the record lines of the data files (Shift_JIS bytes, no
// line ends): every field at its 1-based byte position, text blank-padded, numbers
// right-aligned.

#include "DayModel.h"

#include <QByteArray>
#include <QList>

namespace wuxgen {

inline constexpr int kHeaderLength = 845;     // wux_den1.xd2
inline constexpr int kEntryLength = 835;      // wux_den2.xd2
inline constexpr int kPastRunOffset = 1064;   // a past run block starts at 1064 + 590 × (run − 1) + 1
inline constexpr int kPastRunLength = 590;
inline constexpr int kHorseLength = kPastRunOffset + 5 * kPastRunLength;  // wux_uma.xd2: 4014
inline constexpr int kCommentLength = 2011;   // wux_com1.xd2
inline constexpr int kTrainingBlockLength = 117;

QByteArray HeaderLine(const Race& race);
QByteArray EntryLine(const Race& race, const Runner& runner);
QByteArray HorseLine(const Runner& runner);
QByteArray PastRunBlock(const PastRun& run);
QByteArray trainingBlockBytes(const TrainingBlock& block);
QByteArray CommentLine(const Comment& comment);

// The lines of one day's files. entry and horse are parallel: the runners of the first
// race in horse-number order, then the second race's, ...
struct DayFiles {
    QDate date;                 // the race date (names the archives, stamps the files)
    QList<QByteArray> header;   // one per race
    QList<QByteArray> entry;    // one per runner
    QList<QByteArray> horse;    // one per runner
    QList<QByteArray> comment;  // one per comment
};

DayFiles renderDay(const DayModel& day);

}  // namespace wuxgen
