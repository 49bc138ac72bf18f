#pragma once
// The race card as data: one row per runner of the evaluated race and seventeen
// columns, each cell with its text, alignment, colours on screen and on paper and its
// right border; the header texts, the column widths of the two layouts of the "展開"
// toggle, the re-ordering by header click, the pop-up hints (built when asked for) and
// the developer-mode clipboard texts. Drawing is the window's business.
//
// Rows are kept in horse-number order; the display order is a list of horse numbers
// that only the header clicks change. Every result of the evaluation stays as it was.

#include "analysis/Development.h"
#include "analysis/RaceEvaluation.h"
#include "analysis/PastPerformance.h"
#include "racedata/RaceDayStore.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace corvane {

// The columns of the race card.
struct CardColumn {
    enum : int {
        Bracket = 0,      // "枠"
        HorseNumber,      // "馬"
        Name,             // "馬　　名"
        Weight,           // "斤量"
        Jockey,           // "騎手"
        FirstRun,         // 5: "5前" (run slot 0) … 9: "1前" (run slot 4)
        LastRun = FirstRun + kRunSlotCount - 1,
        Overall,          // 10: "総合"
        Mark,             // "印"
        ServiceMark1,     // "ブ"
        ServiceMark2,     // the race's markColumnLabel
        RatingRank,       // "レ"
        Training,         // "調"
        Development,      // 16: "展開予想"
        Count
    };
    static bool isRun(int column) { return column >= FirstRun && column <= LastRun; }
    static int runSlot(int column) { return column - FirstRun; }  // 0 "5前" … 4 "1前"
};
inline constexpr int kRaceCardColumnCount = CardColumn::Count;

// Grid geometry in pixels.
inline constexpr int kCardHeaderRowHeight = 19;
inline constexpr int kCardRowHeight = 17;
inline constexpr int kCardWidth = 568;
inline constexpr int cardHeight(int runners) { return kCardRowHeight * runners + 20; }

// Column widths: the forecast hidden ("ブ" … "調" 21 wide, "展開予想" 0; the layout at
// start) or shown (those four 0, "展開予想" 84).
std::array<int, kRaceCardColumnCount> columnWidths(bool developmentShown);

enum class CellAlignment { Left, Centre, Right };
CellAlignment columnAlignment(int column);  // of the data rows; the header row is centred
inline constexpr CellAlignment kHeaderAlignment = CellAlignment::Centre;

// Hints appear 10 ms after the pointer rests on a cell and stay for 60 seconds.
inline constexpr int kHintDelayMs = 10;
inline constexpr int kHintDurationMs = 60 * 1000;

// Colours of the card (red, green, blue).
namespace cardcolour {
inline constexpr RgbColour black{0, 0, 0};
inline constexpr RgbColour white{255, 255, 255};
inline constexpr RgbColour grey{128, 128, 128};
inline constexpr RgbColour red{255, 0, 0};
inline constexpr RgbColour green{0, 128, 0};
inline constexpr RgbColour blue{0, 0, 255};
inline constexpr RgbColour yellow{255, 255, 0};
inline constexpr RgbColour orange{255, 153, 0};
inline constexpr RgbColour pink{255, 102, 255};
inline constexpr RgbColour lightCyan{153, 255, 255};
inline constexpr RgbColour lightYellow{255, 255, 153};
inline constexpr RgbColour lightRed{255, 153, 153};
}  // namespace cardcolour

// How a cell is painted.
struct CellLook {
    RgbColour background = cardcolour::white;
    RgbColour text = cardcolour::black;
    bool bold = false;
    bool operator==(const CellLook&) const = default;
};

// Bracket colours (枠 "1" … "8"); black on white for anything else.
CellLook bracketLook(const QString& bracket);
// The class threshold T of a race's classText: "500万" 70, "900万"/"1000万" 80,
// "1500万"/"1600万" 90, "オープン"/"G3"/"Jpn(G3)" 100, "G2"/"Jpn(G2)" 110,
// "G1"/"Jpn(G1)" 120, any other 60.
int classThreshold(const QString& classText);
// Background of a run cell with index x: white below T, light cyan from T, light yellow
// from T + 10, light red from T + 20.
RgbColour runIndexBackground(int x, int threshold);
// Sort weight of a service mark: ◎ 10, ○ 9, ▲ 8, △ 7, × 6, 消 −1, no mark 0.
int serviceMarkSortWeight(const QString& mark);
// The rest-day count of a first start: a run followed `restDays` days or more later
// by the next one counts as a long rest.
inline constexpr int kDefaultRestDays = 75;
// True when a run dated `run` is followed by the next run (or today's race) `next`
// `restDays` days or more later: the line after a long rest.
bool isLongRest(const QDate& run, const QDate& next, int restDays);

// The hint of a run cell: the run's summary, then, when the run has a comment, a line
// of thirty dashes and the comment. Empty for an absent run.
QString runCellHint(const PastPerformanceRow& row, int run);  // run 1 … 5

// The developer-mode page of the race in the external race database:
// "race/" + year + standardVenueCode + meetingDayCode + raceNumberText + "/".
QString raceResultsPagePath(const RaceDayStore& store, int raceIndex);

struct RaceCardCell {
    QString text;
    CellAlignment alignment = CellAlignment::Left;
    CellLook screen;
    CellLook print;
    bool rightBorder = false;  // a black line one pixel wide on the right edge
    int picture = -1;          // "調": picture of the training picture list (code − 1); −1 none
};

struct RaceCardRow {
    int horseNumber = 0;
    std::array<RaceCardCell, kRaceCardColumnCount> cells;
    DevelopmentBarCell bar;  // what "展開予想" draws
};

class RaceCard {
public:
    RaceCard() = default;  // no race evaluated: the card is hidden
    // The card of the evaluated race (its raceIndex) from the evaluation and its
    // past-performance rows (evaluation.pastPerformance); restDays is the setting restDays.
    // An evaluation of no race of the store gives the empty card.
    RaceCard(const RaceDayStore& store, const RaceEvaluation& evaluation, int restDays);

    bool isEmpty() const { return rows_.isEmpty(); }
    int raceIndex() const { return raceIndex_; }
    int rowCount() const { return static_cast<int>(rows_.size()); }

    const std::array<QString, kRaceCardColumnCount>& headers() const { return headers_; }

    // Horse numbers in display order (horse-number order after the evaluation).
    const QList<int>& order() const { return order_; }
    // The row of a horse (1 … n); the row shown at display position i is
    // runner(order().at(i)).
    const RaceCardRow& runner(int horseNumber) const { return rows_.at(horseNumber - 1); }
    const RaceCardRow& rowAt(int displayRow) const { return runner(order_.at(displayRow)); }
    const RaceCardCell& cell(int horseNumber, int column) const;

    // The pop-up hint of a data cell, made when asked for; empty = no hint.
    QString hint(int horseNumber, int column) const;

    // The display order after a click on a column's header, from the current order;
    // stable. The order is unchanged for "馬　　名", "騎手", "調" and "展開予想".
    QList<int> sortOrder(int column) const;
    void sortByHeader(int column) { order_ = sortOrder(column); }
    void setOrder(const QList<int>& horseNumbers) { order_ = horseNumbers; }

    // Developer mode: the text a click copies to the clipboard, none for columns other
    // than "枠" (horse number + "　" + name), "馬" (name), "5前" (the five run-index
    // texts joined by "⇒") and "総合" (the overall index).
    std::optional<QString> clipboardText(int horseNumber, int column) const;

    // The card as text: the header row and one row per runner in display order,
    // columns 0 … 15 as the card shows them, separated by tabs, each line ended by "\n".
    QString tabText() const;

private:
    int raceIndex_ = -1;
    std::array<QString, kRaceCardColumnCount> headers_;
    QList<RaceCardRow> rows_;            // horse-number order
    QList<int> order_;                   // display order
    QList<RunnerEvaluation> runners_;    // the sort keys; shared with the evaluation
    QList<PastPerformanceRow> pastPerformance_;                // the run hints; shared with the evaluation
    QList<QByteArray> entryLines_;       // the training sheets; shared with the store
};

}  // namespace corvane
