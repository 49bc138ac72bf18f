#pragma once
// The horse detail as data: everything the detail window "詳細情報" shows for one runner
// of the evaluated race — the runners' list, the coat picture, the profile labels, the
// record rows with their aptitude marks and the distance pointer, the chart of the last
// five run indices and the table of the last five runs with its colours and the
// developer-mode race links. The window and `corvane detail` both show only this.
//
// Every field of the horse line is read the forgiving way: blanks or letters in a
// numeric field give an empty cell or a zero, never a failure.

#include "analysis/Development.h"
#include "analysis/RaceEvaluation.h"
#include "racecard/RaceCard.h"
#include "racedata/RaceDayStore.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace corvane {

// The profile labels in the window's order (top to bottom, left to right). The name of
// an element is its widget's object name and its key in `corvane detail --json`.
struct HorseDetailLabel {
    const char* name;
    QString text;
};

// A record row: its label, four counts each right-aligned to three places and the
// aptitude mark that follows it (empty for most rows).
struct HorseDetailRecord {
    QString label;
    QString counts;
    QString aptitude;
};

// The chart "近5走におけるQV値の推移": x runs from 5 (left) to 1 (right), y from min to max.
struct HorseDetailChartPoint {
    int run = 0;    // x
    int index = 0;  // y: the run index the race card shows
    QString label;  // run number + "走前"
};
struct HorseDetailChart {
    QString title;
    int min = 0;
    int max = 0;
    QList<HorseDetailChartPoint> points;  // run 1 first
};

enum class RunRowColour { Normal, Blue, Grey, Maroon };
const char* runRowColourName(RunRowColour colour);  // "blue", "grey", "maroon"; null for Normal
RgbColour runRowRgb(RunRowColour colour);           // black for Normal

// The run table: a row header and sixteen columns.
inline constexpr int kRunTableColumnCount = 17;
namespace runcolumn {
enum : int {
    RowHeader = 0,
    DateVenue,    // "開催日"
    Race,         // "レース"
    Condition,    // "条件"
    Distance,     // "距離"
    Time,         // "タイム"
    Runners,      // "頭"
    Popularity,   // "人"
    Finish,       // "着"
    PaceSplits,   // "ペース/前後F"
    Passing,      // "通過順位"
    Jockey,       // "騎手"
    Weight,       // "斤量"
    BodyWeight,   // "体重"
    HorseNumber,  // "馬番"
    Margin,       // "着差"
    Opponent,     // "1(2)着馬"
};
}  // namespace runcolumn
const std::array<QString, kRunTableColumnCount>& runTableHeaders();
CellAlignment runTableAlignment(int column);  // of the data rows; the header row is centred

// The external race database's page of a run (developer mode): its path below the site
// and the link text.
struct HorseDetailRaceLink {
    QString path;  // "race/" + year + standard venue code + meeting, day and race + "/"
    QString text;  // the race name, "平場" when the run has none
};

struct HorseDetailRun {
    int run = 0;  // 5 … 1
    std::array<QString, kRunTableColumnCount> cells;
    RunRowColour colour = RunRowColour::Normal;
    bool winner = false;                      // "1着": the finish cell is red
    std::optional<HorseDetailRaceLink> link;  // none for an absent run
};

struct HorseDetail {
    int horseNumber = 0;
    QStringList horses;   // " 1 name", one per runner in horse-number order
    int coatPicture = 3;  // 1 … 11
    QList<HorseDetailLabel> labels;
    QList<HorseDetailRecord> records;
    int distancePointer = -1;  // the row of records beside which the arrow stands; -1 none
    HorseDetailChart chart;
    std::array<HorseDetailRun, 5> runs;  // run 5 first

    // The text of the label named name; empty when there is none.
    QString label(const char* name) const;
};

// Label names, in the window's order.
namespace detaillabel {
inline constexpr const char* profile = "lblSeirei";         // "性齢毛"
inline constexpr const char* symbol = "lblKigou";           // the horse symbol
inline constexpr const char* breedingPlace = "lblSanchi";   // "産地："
inline constexpr const char* breeder = "lblSeisan";         // "生産者："
inline constexpr const char* owner = "lblBanushi";          // "馬主："
inline constexpr const char* trainer = "lblChoukyou";       // "調教師："
inline constexpr const char* totalPrize = "lblSouShoukin";  // "総賞金："
inline constexpr const char* mainPrize = "lblHonShoukin";   // "本賞金："
inline constexpr const char* sire = "lblChichi";            // "父："
inline constexpr const char* dam = "lblHaha";               // "母："
inline constexpr const char* damSire = "lblHahaChichi";     // "母父："
inline constexpr const char* damDam = "lblHahaHaha";        // "母母："
inline constexpr const char* style = "lblKyakushitsu";      // "連対脚質："
}  // namespace detaillabel

// The coat picture (1 … 11) of a coat-colour text; 3 for any text not listed.
int coatPictureOf(const QString& coatText);
// The chart's y range of a race's classText, before it is widened for the points.
std::pair<int, int> chartRangeOf(const QString& classText);
// A prize field's value in units of 10,000 yen, its last four digits dropped (64 bits).
QString prizeText(long long yen);

// The detail of runner horseNumber (1 … runners) of the evaluated race. std::nullopt
// when the race has no such runner.
std::optional<HorseDetail> makeHorseDetail(const RaceDayStore& store, const RaceEvaluation& evaluation,
                                           int horseNumber);

}  // namespace corvane
