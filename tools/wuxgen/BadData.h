#pragma once
// Bad input for robustness tests: damaged record lines (short lines, blank and
// non-numeric fields) and damaged archives (no data member, cut in the middle of a
// member, member names that try to leave the folder, a symbolic link).

#include "DayGenerator.h"
#include "LhaWriter.h"
#include "RecordWriter.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace wuxgen {

// --- damaged lines -----------------------------------------------------------------

struct FaultOptions {
    bool shortLines = false;        // lines cut short (before the runner count, inside a character, empty)
    bool blankFields = false;       // numeric and code fields left blank (runner count "  ", distance …)
    bool nonNumericFields = false;  // letters in numeric fields (runner count "ab", rating "a8b", …)
    bool any() const { return shortLines || blankFields || nonNumericFields; }
};

enum class DayFile { Header, Entry, Horse, Comment };
QString dayFileName(DayFile file);  // "wux_den1.xd2", …

// One damage done: bytes written at pos, or (cut) the line cut to `cutLength` bytes.
struct FaultRecord {
    DayFile file;
    int line = 0;          // 0-based line index in the file
    int pos = 0;           // 1-based byte position (0 for a cut)
    QByteArray bytes;      // bytes written
    int cutLength = -1;    // >= 0: the line was cut to this length
    QString what;          // e.g. "runner count"
};

// Damages the lines as asked; which lines are hit depends on the seed. Returns every
// damage done, in the order done.
QList<FaultRecord> applyFaults(DayFiles& files, const FaultOptions& options, std::uint64_t seed);

// generateDay (or generateNomination), rendered, with the faults applied.
DayFiles generateDayFiles(const GeneratorOptions& options, const FaultOptions& faults = {},
                          QList<FaultRecord>* done = nullptr, bool nomination = false);

// --- damaged archives -----------------------------------------------------------------

enum class BadArchive {
    NoDataMember,     // members whose names are close to, but not, the data file names
    Truncated,        // a race-day archive cut in the middle of its second member
    ParentFolder,     // a member "../evil.xd2"
    AbsolutePath,     // a member "/tmp/evil"
    SubFolderEscape,  // a member "sub/../../x"
    SymbolicLink,     // a member "wux_uma.xd2" that is a symbolic link to "../symlink-target.xd2"
    SymlinkEscape,    // a link "escape" to "..", then a file "escape/evil.xd2" written through it
};

QList<BadArchive> allBadArchives();
QString badArchiveKindName(BadArchive kind);                    // "no-member", "truncated", "parent", …
std::optional<BadArchive> parseBadArchiveKind(const QString& name);
QString badArchiveDescription(BadArchive kind);

// The member names of the archive in order, as stored (for a symbolic link the name
// without its target). For Truncated, the names of the members whose headers are
// complete.
QStringList badArchiveMembers(BadArchive kind);
// The member the archive is about: the one with the bad name or the link, or the one cut.
QString badArchiveMember(BadArchive kind);
// For SymbolicLink and SymlinkEscape, the link's target; otherwise empty.
QString badArchiveLinkTarget(BadArchive kind);

// The archive's bytes. Besides the bad member each archive holds a small real race day
// ("wux_den1.xd2" first, so that the archive is recognised as a race day and goes on
// to extraction), except NoDataMember.
QByteArray badArchiveBytes(BadArchive kind);
bool writeBadArchive(BadArchive kind, const QString& path, QString* error);

}  // namespace wuxgen
