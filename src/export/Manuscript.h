#pragma once
// The manuscript generator of the manuscript window: four page templates
// of the user — the index page and the pages of the main race and two further races —
// filled with the commentary fragments and the captions of the races the user marked
// 1, 2 and 3, and saved under fixed names into the manuscript output folder.
//
// Templates and pages are Shift_JIS text. A template's content only ever becomes page
// content: the pages' names are fixed, so nothing a template or a race text holds can
// make a page be written anywhere but the output folder, and a page name that is a
// symbolic link there is refused rather than followed.

#include "export/ExportFiles.h"
#include "export/RaceSource.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace corvane {

// The four templates, in this order: the index page and the race pages of the races
// marked "1", "2" and "3".
inline constexpr int kManuscriptPageCount = 4;
inline constexpr std::array<const char*, kManuscriptPageCount> kManuscriptPageNames = {
    "index.html", "race01.html", "jrace01.html", "jrace02.html"};
inline constexpr const char kManuscriptTemplateFolder[] = "Genko/";
// The output folder when the deployment names none, below DataFolder.
inline constexpr const char kDefaultManuscriptOutputFolder[] = "Genko/Output/";

using ManuscriptTemplates = std::array<QString, kManuscriptPageCount>;

struct TemplateLoad {
    bool ok = false;
    QString error;  // "<file>: <reason>" of the first template that could not be read
    ManuscriptTemplates templates;
};
// Reads DataFolder + "Genko/" + each page name, in order; loading stops at the first
// file that cannot be read.
TemplateLoad loadManuscriptTemplates(const QString& dataFolder);

// The manuscript window's race list: one row per loaded race.
struct ManuscriptRaceRow {
    int number = 0;       // running number, 1 …
    QString nameCaption;  // raceCaptionParts: the title part
    QString placeCaption; // the place part
};
QList<ManuscriptRaceRow> manuscriptRaceList(const RaceDayStore& store);

// The races the user marked: selected[0] is the raceIndex marked "1", [1] "2", [2] "3";
// −1 for a mark no race has.
using ManuscriptSelection = std::array<int, 3>;
inline constexpr ManuscriptSelection kNoManuscriptSelection{-1, -1, -1};
bool hasSelection(const ManuscriptSelection& selection);

// Replaces each placeholder of a template in one pass: the texts put in are not
// searched again, so a placeholder inside a race's text stays text.
QString replacePlaceholders(const QString& templateText, const QList<std::pair<QString, QString>>& replacements);

// The filled pages: which were filled, their texts.
struct ManuscriptPages {
    std::array<bool, kManuscriptPageCount> filled{};  // the index page is filled whenever any race is
    ManuscriptTemplates texts;
};
// For each marked race: evaluate it, sort its card by the overall index (best first),
// put its fragments into its page ("$gen_a$" marks box, "$gen_b$" bets box, "$gen_c$"
// the long comment for the race marked "1", the short one for "2" and "3"); then the
// captions of the marked races into "$titleN_a$" / "$titleN_b$" of every template. A
// race whose evaluation stopped leaves its page unfilled. Nothing is filled without a
// selection.
ManuscriptPages fillManuscript(RaceSource& source, const ManuscriptTemplates& templates,
                               const ManuscriptSelection& selection);

// The output folder: the deployment's manuscriptOutputFolder, or DataFolder +
// "Genko/Output/" when it names none (with a trailing '/').
QString manuscriptOutputFolderOf(const DeploySettings& deploy, const QString& dataFolder);

// Saves the filled pages under their names into folder (created when missing). The
// template folder itself is refused: the pages would replace the templates. written
// lists the pages written, in page order (to open with manuscriptEditor); Failed with
// the first failure, the pages before it written.
ExportOutcome writeManuscriptPages(const QString& folder, const ManuscriptPages& pages, const QString& dataFolder);

// The whole manuscript: the templates of the source's data folder loaded (Failed with
// the load's error), filled for the selection and written into folder.
ExportOutcome exportManuscript(RaceSource& source, const QString& folder, const ManuscriptSelection& selection);

}  // namespace corvane
