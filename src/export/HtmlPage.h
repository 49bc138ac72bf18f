#pragma once
// The building blocks of the HTML pages: the page head with its 22 cell classes, the
// page tail, and the section of one race (titles with the confidence, the table of
// recommended bets per open bet-type panel, the race card as a table whose cells keep
// the card's colours through the cell classes). Every line ends with CR LF.
//
// Texts that come from the data (titles, race names, horse names, jockeys, ...) are
// escaped with htmlText, so no data text can add markup to a page; the program's own
// markup (tags, the ",&nbsp;" separators) is written as it is.

#include "analysis/RaceEvaluation.h"
#include "analysis/RecommendedBets.h"
#include "racecard/RaceCard.h"
#include "racedata/RaceDayStore.h"

#include <QString>

#include <array>

namespace corvane {

class RaceSource;

// --- the cell classes ----------------------------------------------------------------------

inline constexpr int kCellStyleClassCount = 22;
// The declarations of the classes c0 … c21, as the page head writes them.
extern const std::array<const char*, kCellStyleClassCount> cellStyleClasses;

// How a card cell looks, in the terms of the declarations.
struct HtmlCellStyle {
    CellLook look;
    CellAlignment alignment = CellAlignment::Left;
    bool headerFont = false;  // the proportional header font "ＭＳ Ｐゴシック"
};

// The declaration of a look, in the form of the class table:
// "{background-color: #RRGGBB;color: #RRGGBB;font-size:9pt;[font-weight: bold;]font-family: F;
//  [text-align: center;|text-align: right;]vertical-align: middle}".
QString cellStyleDeclaration(const HtmlCellStyle& style);
// The class n whose declaration equals the look's (hex digits in any case); −1 when none.
int cellStyleClassOf(const HtmlCellStyle& style);

// The look of the card's header row: white on #B9B9B9 in the header font, centred.
HtmlCellStyle cardHeaderStyle();
// The look of a data cell on screen.
HtmlCellStyle cardCellStyle(const RaceCardCell& cell);

// --- text ----------------------------------------------------------------------------------

// A data text for HTML: & < > " as entities, and every character Shift_JIS cannot
// hold as a numeric character reference, so the page can always be written.
QString htmlText(const QString& text);

// --- page parts ------------------------------------------------------------------------------

// The head: <HTML>, <HEAD>, the generator comment, the title (escaped), the charset,
// the style block with the cell classes, and <BODY BGCOLOR="background" ...>.
QString htmlPageHead(const QString& title, const QString& background);
// "</BODY>" and "</HTML>".
QString htmlPageTail();

// The rows of the recommended-bet table, one group per open panel in panel order.
QString htmlBetRows(const RecommendedBets& bets, const OpenBetPanels& openPanels);

// The race card as a table: the header row and one row per runner in the card's display
// order, columns "枠" … "調" (the card's layout at start: "展開予想" hidden), each cell
// with the class of its look. An empty cell holds "&nbsp;".
QString htmlRaceCardTable(const RaceCard& card);

// The section of an evaluated race: titles and confidence, the bet table and the card.
QString htmlRaceSection(const RaceTexts& race, const RaceEvaluation& evaluation, const OpenBetPanels& openPanels,
                        const RaceCard& card);
// The same for race evaluation.raceIndex of the store, its title line with the race's
// rateConfidence letter as every text export shows it (also for a race whose data do
// not suffice for a proposal, whose evaluation has no confidence).
QString htmlRaceSection(const RaceDayStore& store, const RaceEvaluation& evaluation, const OpenBetPanels& openPanels,
                        const RaceCard& card);
// The same sections appended to section, for pages composed race by race.
void appendHtmlRaceSection(QString& section, const RaceTexts& race, const RaceEvaluation& evaluation,
                           const OpenBetPanels& openPanels, const RaceCard& card);
void appendHtmlRaceSection(QString& section, const RaceDayStore& store, const RaceEvaluation& evaluation,
                           const OpenBetPanels& openPanels, const RaceCard& card);
// The section of the source's current race with a card in horse-number order; empty
// when no race is evaluated.
QString htmlRaceSection(const RaceSource& source);

}  // namespace corvane
