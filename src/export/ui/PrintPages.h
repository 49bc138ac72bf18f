#pragma once
// The pages of the printouts, painted the same way on a printer, in the print preview
// and into a PDF file, for the desktop's print entries and for `corvane print`:
//
//   race card  the title (title line 1, title line 2 with the confidence, the
//              recommended bets) at the top left of page 1, then the grid range of the
//              printout (header row and every runner row, every column but
//              "展開予想") in the print looks of its cells; a grid too long for the
//              page goes on over the next pages, each starting with the header row.
//   text-all   the race texts of every loaded race, with their runner tables, in the
//              card's fixed-pitch font; a race starts a new page when it does not fit
//              on what is left of the page (and is split only when it is longer than
//              a whole page).
//
// The grid is laid out in the card's own pixel units (its column widths, 19-pixel
// header row, 17-pixel rows, 12-pixel fonts) and scaled to the page: as wide as the
// printable width allows, smaller when that lets the whole card fit on one page, never
// below three quarters of its size on a 96-dpi screen nor above twice that size. Every page carries its number at
// the bottom right ("1 / 2").
//
// QtGui only (no widgets), so the command line paints the same pages on the offscreen
// platform. The fonts are the card's (base/ui/CardFonts.h).

#include "export/ExportFiles.h"
#include "export/TextOutput.h"
#include "racecard/RaceCard.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class QPagedPaintDevice;

namespace corvane::print {

using PrintedWidths = std::array<int, kRaceCardColumnCount>;

// The printout of one race card: the texts of printoutOf, the card in the order to
// print (the window's order, or horse-number order) and the column widths (the
// window's layout; the command line uses the layout at start, the forecast hidden).
struct CardPrint {
    RaceCardPrintout printout;
    RaceCard card;
    PrintedWidths widths = columnWidths(false);
};

// The bulk text printout: one block per race (its race text with table).
struct TextPrint {
    QString jobName = QString::fromLatin1(kPrintJobName);
    QStringList blocks;
};

// The card's printout of the current race of source (in horse-number order unless
// shownCard is that race's card), or nullopt when there is no current race.
std::optional<CardPrint> currentCardPrint(const RaceSource& source, const RaceCard* shownCard,
                                          const PrintedWidths& widths = columnWidths(false));
// The bulk text printout of every loaded race (a bulk walk: the current race is evaluated
// again at the end); nullopt when the walk was cancelled.
std::optional<TextPrint> bulkTextPrint(RaceSource& source);

// Paints the pages onto device (a QPrinter, a QPdfWriter), in its page layout and
// orientation; returns the number of pages painted (0 when the painter could not start).
int paintCardPages(QPagedPaintDevice& device, const CardPrint& job);
int paintTextPages(QPagedPaintDevice& device, const TextPrint& job);

// The pages as a PDF file (A4 portrait, 300 dpi), written whole.
ExportOutcome writeCardPdf(const QString& path, const CardPrint& job);
ExportOutcome writeTextPdf(const QString& path, const TextPrint& job);

}  // namespace corvane::print
