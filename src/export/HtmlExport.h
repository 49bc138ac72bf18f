#pragma once
// The HTML outputs: one page for the current race, and, for the first race day, one
// page per venue or one page for all venues joined, each with an index of its races
// linking to the race sections. Pages are Shift_JIS with CR LF line ends, written whole.

#include "export/ExportFiles.h"
#include "export/RaceSource.h"
#include "racedata/RaceDayStore.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvane {

class RaceCard;

// Dialog texts and the page titles.
inline constexpr const char kHtmlDefaultExtension[] = ".html";
inline constexpr const char kHtmlFileFilter[] = "html ファイル(*.html)|*.html";
inline constexpr const char kHtmlFolderCaption[] = "HTMLの出力先フォルダを選択してください";
inline constexpr const char kHtmlSingleRaceTitle[] = "Corvane for WUX Deluxe - 予想結果";
inline constexpr const char kHtmlBulkTitle[] = "Corvane メルマガサービス";

// --- names ---------------------------------------------------------------------------------

// YYMMDD of a race's raceDateText (characters 3-4, 6-7, 9-10).
QString htmlDateStem(const RaceTexts& race);
// The proposed name of the single-race page: YYMMDD + venue name (bytes 1-4 of
// titleLine2) + race number (bytes 5-6 of titleLine2, no leading zero) + ".html".
QString htmlSingleRaceFileName(const RaceDayStore& store, int raceIndex);
// "qvp" + YYMMDD of race 0 + ".html", and the per-venue "qvp" + YYMMDD + "_" + letter + ".html".
QString htmlJoinedFileName(const RaceDayStore& store);
QString htmlVenueFileName(const RaceDayStore& store, const QString& letter);

// The address behind the single-race page's credit line: the deployment's home page.
QString creditLinkAddress(const DeploySettings& deploy);

// --- venue groups ----------------------------------------------------------------------------

struct VenueRace {
    int raceIndex = -1;
    QString conditionLine;
};

// The races of one venue of the first race day, in store order.
struct VenueGroup {
    QString letter;     // "a", "b", "c"
    QString venueName;  // bytes 1-4 of titleLine2
    QList<VenueRace> races;
    // The anchor of the race at position k (1-based) in the group: letter + k.
    QString anchor(int position) const { return letter + QString::number(position); }
};
inline constexpr int kMaxVenueGroups = 3;

// From race 0, races in store order while their date (characters 1-10 of titleLine1)
// equals the previous race's; each change of venue opens a new group, and collection
// stops where a fourth group would open.
QList<VenueGroup> venueGroups(const RaceDayStore& store);
// "#666633" (a), "#660000" (b), "#003366" (c).
QString venueHeaderColour(int group);
// The index table of a group: venue heading, column heads, one linked row per race.
QString htmlVenueIndexTable(const VenueGroup& group, int groupNumber);

// --- pages -----------------------------------------------------------------------------------

// The single-race page of the source's current race (its card in horse-number order);
// nullopt when no race is evaluated.
std::optional<QString> htmlSingleRacePage(const RaceSource& source);
// The single-race page around a race section (htmlRaceSection, e.g. of the card in the
// order the window shows it).
QString htmlSingleRacePage(const QString& raceSection, const QString& creditLinkAddress);

struct HtmlPageFile {
    QString fileName;  // without folder
    QString text;
};
struct HtmlBulkPages {
    QList<HtmlPageFile> pages;  // empty only for a day without races
    bool cancelled = false;
};

// The bulk pages: each race of the venue groups is evaluated in turn (pending events
// run and the cancel flag is tested before each; the gauge shows races done of
// raceCount), and the remembered race is evaluated again at the end. A cancel stops
// adding race sections; the pages are made all the same, with the sections made until
// then (later venues' pages hold only their index table).
HtmlBulkPages buildHtmlVenuePages(RaceSource& source);
HtmlBulkPages buildHtmlJoinedPage(RaceSource& source);

// --- writing ---------------------------------------------------------------------------------

// Writes the single-race page to path (an existing file is replaced; asking first is
// the caller's). shownCard, when given, not empty and of the evaluated race, is the
// card as the window shows it (its order is the user's); otherwise the card of the
// evaluation. Failed with an empty message when no race is evaluated.
ExportOutcome exportHtmlSingleRace(const RaceSource& source, const QString& path, const RaceCard* shownCard = nullptr);

// Build the bulk pages and write them into folder, replacing files of the same names;
// the pages are written also after a cancel (cancelled). Writing stops at the first
// failure ("<file>: <reason>" of the page that could not be written); written lists
// the pages written, in order.
ExportOutcome exportHtmlVenuePages(RaceSource& source, const QString& folder);
ExportOutcome exportHtmlJoinedPage(RaceSource& source, const QString& folder);

}  // namespace corvane
