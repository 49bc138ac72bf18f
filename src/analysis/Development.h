#pragma once
// Race development forecast (展開予想): the data service names, per running-style
// group, the horses expected to lead (逃げ), race prominently (先行), stalk (差し) and
// come from behind (追込). The forecast turns those sixteen slots into an expected
// running position per runner, drawn on the race card as a bar in the group's colour.

#include "racedata/Records.h"

#include <QList>
#include <QString>

#include <array>

namespace corvane {

// One forecast slot: its group and its two-character horse-number text. Besides a
// horse number ("01", " 1", …) or "  " (empty) a slot may hold a marker:
inline constexpr int kDevelopmentAllOthers = 30;  // every runner named in no slot
inline constexpr int kDevelopmentGap = 31;        // a gap of three positions
struct DevelopmentSlot {
    QString groupName;        // "逃げ", "先行", "差し", "追込"
    QString horseNumberText;  // two characters
};
inline constexpr int kDevelopmentSlotCount = 16;
using DevelopmentSlots = std::array<DevelopmentSlot, kDevelopmentSlotCount>;

// The sixteen slots of a race's header: slots 1-4 逃げ, 5-8 先行, 9-12 差し, 13-16 追込.
DevelopmentSlots readDevelopmentSlots(const HeaderRecord& header);
// True when the first slot of at least one group (slots 1, 5, 9, 13) is not empty.
bool hasDevelopmentGroups(const DevelopmentSlots& developmentSlots);

// One runner's expected group and position (0 = none).
struct DevelopmentRank {
    QString groupName;  // empty when none
    int position = 0;
};

struct DevelopmentForecast {
    QList<DevelopmentRank> ranks;  // one per runner, horse-number order
    int developmentTotal = 0;  // the position counter after the last slot: the bars' scale
};

// Expected positions of the n runners of a race from its forecast slots.
DevelopmentForecast forecastDevelopment(const DevelopmentSlots& developmentSlots, int runnerCount);

struct RgbColour {
    int red = 255;
    int green = 255;
    int blue = 255;
    bool operator==(const RgbColour&) const = default;
};

// The race card's cell of the column "展開予想". The bar runs from 0 to 100: white up
// to value, the group colour after it.
struct DevelopmentBarCell {
    bool shown = false;  // false: the cell shows nothing
    int value = 0;
    RgbColour colour;
    QString text;        // " " when shown
};

// The bar of a runner with expected position rank.Position (> 0) on a scale of total.
DevelopmentBarCell developmentBar(const DevelopmentRank& rank, int total);
// Colour of a running-style group; white for any other group name.
RgbColour developmentGroupColour(const QString& groupName);

// numerator / denominator taken to the nearest integer, halves to even (Nearest of the
// forecast), exact on integers.
int nearestHalfEven(long long numerator, long long denominator);

}  // namespace corvane
