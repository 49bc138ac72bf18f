#pragma once
// The data files of a race day in the data folder, and reading them into the store.

#include "racedata/RaceDayStore.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace corvane::dayfiles {

inline constexpr const char* kHeaderFile = "wux_den1.xd2";
inline constexpr const char* kEntryFile = "wux_den2.xd2";
inline constexpr const char* kHorseFile = "wux_uma.xd2";
inline constexpr const char* kCommentFile = "wux_com1.xd2";
inline constexpr const char* kNominationHeaderFile = "wux_tok1.xd2";
inline constexpr const char* kNominationEntryFile = "wux_tok2.xd2";
inline constexpr const char* kHeaderFileXd3 = "wux_den1.xd3";
inline constexpr const char* kEntryFileXd3 = "wux_den2.xd3";
inline constexpr const char* kHorseFileXd3 = "wux_uma.xd3";
inline constexpr const char* kCommentFileXd3 = "wux_com1.xd3";

// The lines of a file with their line ends (CR LF or LF) removed; a last line
// without a line end counts, an empty tail after the last line end does not.
QList<QByteArray> splitLines(const QByteArray& content);
// Reads a file's lines; nullopt (and the reason in error) when it cannot be read.
std::optional<QList<QByteArray>> readLines(const QString& path, QString* error);

}  // namespace corvane::dayfiles

namespace corvane {

struct ReadDayResult {
    bool dayRead = false;        // header, entry and horse files were all present and read
    bool commentsRead = false;   // the comment file was present and read
    QString error;               // a file that exists could not be read
};

// Reads the data files of dataFolder (with a trailing '/') into the store: the
// comment file when present, then the three race-day files when all of them are
// present. The store keeps the previous day when they are not, or when one of them
// cannot be read.
ReadDayResult readDay(RaceDayStore& store, const QString& dataFolder);
// The second half of readDay: the three race-day files only (the comment file is left
// as it is, and so are the store's comment lines).
ReadDayResult readRaceDay(RaceDayStore& store, const QString& dataFolder);

}  // namespace corvane
