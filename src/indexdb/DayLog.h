#pragma once
// The day logs below DataFolder + "Data/": "DATE.QVDB" lists the race days stored in
// the index database (one date YYYY/MM/DD a line), "COMMENT.QVDB" the comment archives
// stored (one file name a line). Shift_JIS, CR LF after every line. A day or archive
// counts as stored once its line is there; ArchiveLoading's lineExists asks.

#include <QString>

namespace corvane {

inline constexpr const char* kDayLogFile = "Data/DATE.QVDB";          // below DataFolder
inline constexpr const char* kCommentLogFile = "Data/COMMENT.QVDB";  // below DataFolder

enum class LogAppend {
    Appended,
    ReadOnly,  // the file is read-only: nothing appended
    Failed,    // the folder or file cannot be written, or the text has a character
               // Shift_JIS cannot hold: nothing appended (see the error)
};

// Creates the file when it does not exist; unless it is read-only (its owner's write
// permission is off, or it cannot be written by this user), appends text and CR LF.
// The line is written in one piece or not at all.
LogAppend appendLogLine(const QString& text, const QString& path, QString* error = nullptr);

}  // namespace corvane
