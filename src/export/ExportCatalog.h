#pragma once
// Every export of the program in one table, in the order of the desktop's export menu
// ("他の形式で出力(&U)..."): the format name of `corvane export`, the menu caption, who
// sees it, what it writes to and how its target is proposed, whether it walks the whole
// day, and the function that writes it. The desktop builds its export menu from the
// table and runs every entry through one handler; the command line looks formats up in
// it. Both report the ExportOutcome the same way:
//
//   Written          desktop: nothing more;              corvane: exit 0
//   NothingToOutput  desktop: the message (information); corvane: the message, exit 3
//   Refused          desktop: the message (information); corvane: the message, exit 1
//   Cancelled        desktop: nothing more;              corvane: exit 1
//   Failed           desktop: the message (warning);     corvane: the message, exit 1
//
// Asking for the target (and before replacing an existing file) is the caller's.

#include "export/ExportFiles.h"
#include "export/Manuscript.h"
#include "export/RaceSource.h"
#include "export/TextOutput.h"

#include <QString>
#include <QStringView>

#include <span>

namespace corvane {

class RaceCard;

// What an entry writes to.
enum class ExportTarget {
    File,       // one file: the save dialog with the entry's proposal; `-o` a file, or an
                // existing folder to put the proposed name in
    Folder,     // files of fixed names into an existing folder: the folder dialog
    NewFolder,  // pages of fixed names into a folder that is made when missing
};

// Which races an entry exports.
enum class ExportScope {
    Race,  // the current race (the manuscript: the races marked for it)
    Day,   // every loaded race: a bulk walk, inside the progress window, which can be cancelled
};

// What the caller adds to the run.
struct ExportOptions {
    // The race card as the window shows it (its row order is the user's); the
    // single-race texts and pages use it when it is the current race's.
    const RaceCard* shownCard = nullptr;
    // The manuscript: the races marked "1", "2" and "3".
    ManuscriptSelection selection = kNoManuscriptSelection;
};

struct ExportEntry {
    const char* format = nullptr;   // `corvane export FORMAT`
    const char* caption = nullptr;  // the desktop's menu caption; nullptr: not in the menu
    int menuGroup = 0;              // the menu puts a separator between groups
    bool developerOnly = false;     // in the menu in developer mode only
    ExportTarget target = ExportTarget::File;
    ExportScope scope = ExportScope::Race;
    // File: the save dialog's proposal for the current race (raceIndex).
    SaveProposal (*proposal)(const RaceDayStore& store, int raceIndex) = nullptr;
    // File: the save dialog proposes the name made safe by safeFileName; the bet-list and
    // index files propose theirs as made.
    bool safeProposal = false;
    // Folder: the folder dialog's caption.
    const char* folderCaption = nullptr;
    // Why the export cannot run now, asked before the target (nullptr or an empty text:
    // it can).
    QString (*refusal)(const RaceSource& source) = nullptr;
    // Writes the export to target (a file or a folder, as the entry's target says).
    ExportOutcome (*run)(RaceSource& source, const QString& target, const ExportOptions& options) = nullptr;
    // The manuscript: takes the selection of ExportOptions.
    bool takesSelection = false;
};

// The entries, in menu order; the entries without a caption come last.
std::span<const ExportEntry> exportCatalog();
// The entry of a `corvane export` format name; nullptr when there is none.
const ExportEntry* findExport(QStringView format);

}  // namespace corvane
