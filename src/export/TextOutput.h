#pragma once
// Text output of the evaluation: the race text of one race (title lines, confidence,
// the recommended bets and, with the table, one line per runner of the race card),
// the single-race and bulk text files, and what the printout of the race card needs
// (its title text, job name, printed range and orientation) as data for the window
// that prints.
//
// Every text file is written whole, in Shift_JIS, each line ended by CR LF (the last
// one too). Lengths and alignments count Shift_JIS bytes; a text longer than its
// width is never cut.

#include "export/ExportFiles.h"
#include "export/RaceSource.h"
#include "racecard/RaceCard.h"

#include <QList>
#include <QString>

#include <QStringList>

#include <functional>
#include <optional>

namespace corvane {

// --- shared texts of the text exports ----------------------------------------------

// The save dialog of a text export: the proposed file name, the default extension
// (added by the dialog when the chosen name has none) and the filter.
struct SaveProposal {
    QString fileName;
    QString defaultExtension;  // ".txt"
    QString filter;            // "テキスト ファイル(*.txt)|*.txt"
    // The proposed name as the dialog completes it: with the default extension unless
    // it has an extension of its own.
    QString completedName() const;
};

inline constexpr const char kTextFileFilter[] = "テキスト ファイル(*.txt)|*.txt";
inline constexpr const char kTextDefaultExtension[] = ".txt";
// Asked (Yes / Cancel) before an existing file is replaced; Cancel writes nothing.
inline constexpr const char kOverwriteQuestion[] = "同名のファイルが存在します。上書きしてもよろしいですか？";

inline constexpr const char kCrLf[] = "\r\n";

// Bytes [pos, pos + len) of a text (1-based, Shift_JIS bytes): the characters lying
// wholly inside; a double-byte character cut by either end is left out.
QString midBytes(const QString& text, int pos, int len);

// "YYMMDD" of a race: characters 3-4, 6-7 and 9-10 of its raceDateText.
QString dateStem(const RaceTexts& race);
// The venue of a race: bytes 1-4 of titleLine2.
QString venueOfTitle(const RaceTexts& race);
// The race number of a race: bytes 5-6 of titleLine2 as an integer (0 when not one).
int raceNumberOfTitle(const RaceTexts& race);
// The confidence the texts print: rateConfidence of the race ("A", "B", "C"), which
// needs the header facts only and so is there also for a race without a proposal.
QString textConfidence(const RaceDayStore& store, int raceIndex);

// A proposed file name made safe to join to a folder: path separators and control
// characters become "_", and a name of dots only becomes "_".
QString safeFileName(const QString& name);

// The evaluation of race r: the current one when r is current, else r evaluated now
// (which makes it current); nullptr when the evaluation stopped.
const RaceEvaluation* evaluationOf(RaceSource& source, int raceIndex);

// The race card of an evaluated race, rows in horse-number order.
RaceCard cardOf(const RaceSource& source, const RaceEvaluation& evaluation);

// --- raceText -------------------------------------------------------------------------

// The heading of the runner table.
inline constexpr const char kRaceTableHeading[] =
    "番   馬          名   斤量 騎  手  5前  4前  3前  2前  1前  総 合 印";

// One runner line of the table from a race card row: 馬 right-aligned in 2, 馬名
// left-aligned in 18, 斤量 as it is, 騎手 left-aligned in 6, the five run indices
// right-aligned in 4, 総合 right-aligned in 6, 印 left-aligned in 2, separated by blanks.
QString raceTableLine(const RaceCardRow& row);

// The race text of an evaluated race from its card (rows in the card's display
// order, as many as the race's runnerCountText says): titleLine1, titleLine2 with
// " (勝負度：" + confidence + ")", the recommendation text (long form for the open
// panels), with the table its heading and runner lines; every line ended by CR LF.
QString composeRaceText(const RaceDayStore& store, const RaceEvaluation& evaluation, const RaceCard& card,
                        const OpenBetPanels& openPanels, bool withTable);

// raceText(race, with table): the race is evaluated first unless it is the current
// one. shownCard, when given and of that race, is the card as the window shows it
// (its order is the user's); otherwise the card of the evaluation (horse-number
// order). nullopt when the evaluation stopped (its message has been shown).
std::optional<QString> raceText(RaceSource& source, int raceIndex, bool withTable,
                                const RaceCard* shownCard = nullptr);

// --- files ------------------------------------------------------------------------------

// "テキスト形式で出力(&T)...": YYMMDD + venue + race number (no leading zero) of the
// current race, e.g. "261129東京11" (+ ".txt").
SaveProposal raceTextSaveProposal(const RaceDayStore& store, int raceIndex);
// The bulk files: YYMMDD of race 0, with "s" appended for the file without tables.
SaveProposal bulkRaceTextSaveProposal(const RaceDayStore& store, bool withTables);

// Writes raceText of the current race with table. Failed with an empty message (nothing
// written) when there is no current race or its evaluation stopped (its message has been
// shown).
ExportOutcome exportRaceText(RaceSource& source, const QString& path, const RaceCard* shownCard = nullptr);

// The text of a bulk text command written to path; Cancelled (nothing written) when the
// run was cancelled (nullopt).
ExportOutcome writeUnlessCancelled(const QString& path, const std::optional<QString>& text);

// The items of a bulk run through forEachRace: every loaded race, whatever its date.
// nullopt when the run was cancelled.
std::optional<QStringList> collectBulkItems(RaceSource& source,
                                            const std::function<QString(int, const RaceEvaluation&)>& item);
// The items written one after the other, each followed by CR LF.
QString joinItems(const QStringList& items);

// The race texts of every loaded race (with or without tables), each followed by an
// empty line; nullopt when cancelled.
std::optional<QString> bulkRaceText(RaceSource& source, bool withTables);
// "テキスト形式で一括出力/買い目+指数(&A)..." (with tables) and "…買い目のみ(&S)..."
// (without): a cancelled run writes nothing.
ExportOutcome exportBulkRaceText(RaceSource& source, const QString& path, bool withTables);

// --- printing ---------------------------------------------------------------------------

// What the printout of the current race needs: the title printed at the top left of
// the page, the print job's name, and the printed range of the race card (every row
// including the header row, every column but the last). Cells are printed with their
// print looks (RaceCardCell::print).
struct RaceCardPrintout {
    QString jobName;   // "Corvane"
    QString title;     // titleLine1 CR LF titleLine2 (勝負度：X) CR LF recommendationText CR LF
    int firstColumn = 0;
    int lastColumn = 0;  // the last-but-one column
    int firstRow = 0;    // the header row
    int lastRow = 0;     // the last runner row
};
inline constexpr const char kPrintJobName[] = "Corvane";
RaceCardPrintout printoutOf(const RaceDayStore& store, const RaceEvaluation& evaluation, const RaceCard& card,
                            const OpenBetPanels& openPanels);
// The chosen printer's orientation decides the page's: portrait stays portrait,
// anything else prints landscape.
inline bool printLandscape(bool printerIsPortrait) { return !printerIsPortrait; }

}  // namespace corvane
