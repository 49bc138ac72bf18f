/*
 * Checks how sixteen two-character slots, written into a header line and read back as a record,
 * become a position and group name per horse, a total, and a bar cell scaled by that total. Slots
 * form four groups of four, and ranks are indexed by horse number minus one. In the expected
 * numbers an ordinary slot takes one place, 31 takes three, and 30 takes as many places as there
 * are unnamed horses, so the total is the place after the last slot.
 */
#include "analysis/Development.h"

#include "fixtures/RecordFixtures.h"

#include <gtest/gtest.h>

using namespace corvane;
using corvane::test::HeaderLine;

namespace {

// Slots given as (slot number 1 … 16, text); all others empty.
DevelopmentSlots slotsWith(std::initializer_list<std::pair<int, const char*>> named)
{
    HeaderLine h;
    // Groups start 12 bytes apart but their slots fill 8, so slot 6 (i = 5) lies at 790 + 12 + 2 =
    // 804. Blanking all of them first makes unnamed slots read as empty.
    for (int i = 0; i < kDevelopmentSlotCount; ++i)
        h.set(790 + 12 * (i / 4) + 2 * (i % 4), 2, "  ");
    for (const auto& [slot, text] : named)
        h.set(790 + 12 * ((slot - 1) / 4) + 2 * ((slot - 1) % 4), 2, QString::fromLatin1(text));
    return readDevelopmentSlots(HeaderRecord(h.bytes()));
}

}  // namespace

TEST(ForecastDevelopment, PlacesNamedHorsesAndTheRestAtMarker30)
{
    const DevelopmentSlots s = slotsWith({{1, "05"}, {5, "03"}, {6, "08"}, {9, "30"}});
    EXPECT_TRUE(hasDevelopmentGroups(s));
    const DevelopmentForecast f = forecastDevelopment(s, 10);
    ASSERT_EQ(f.ranks.size(), 10);
    // Sixteen slots would end at 17; the 30 stands for seven horses instead of one place, which
    // adds six.
    EXPECT_EQ(f.developmentTotal, 23);
    EXPECT_EQ(f.ranks[4].groupName, "逃げ");
    EXPECT_EQ(f.ranks[4].position, 1);
    EXPECT_EQ(f.ranks[2].groupName, "先行");
    EXPECT_EQ(f.ranks[2].position, 5);
    EXPECT_EQ(f.ranks[7].position, 6);
    for (int h : {1, 2, 4, 6, 7, 9, 10}) {
        EXPECT_EQ(f.ranks[h - 1].groupName, "差し") << h;
        EXPECT_EQ(f.ranks[h - 1].position, 12) << h;  // Nearest(9 + 7 / 2) = Nearest(12.5), half to even
    }
}

TEST(ForecastDevelopment, MarkersGapsAndOddSlots)
{
    struct Case {
        const char* what;
        DevelopmentSlots tenkai;
        int runners;
        std::vector<int> positions;  // per horse
        int total;
    };
    const Case cases[] = {
        {"31 leaves a gap of three", slotsWith({{1, "01"}, {2, "31"}, {3, " 2"}}), 2, {1, 5}, 19},
        {"30 with an even count", slotsWith({{1, "01"}, {5, "30"}}), 3, {1, 6, 6}, 18},  // horses 2, 3: Nearest(5 + 2 / 2)
        {"30 with nobody left", slotsWith({{1, "01"}, {2, "30"}, {3, "02"}}), 2, {1, 2}, 16},
        {"a horse named twice keeps the later slot", slotsWith({{1, "01"}, {5, "01"}}), 1, {5}, 17},
        {"a number outside the field takes a place", slotsWith({{1, "09"}, {2, "01"}}), 3, {2, 0, 0}, 17},
        {"unnamed horses without 30 get nothing", slotsWith({{13, "02"}}), 2, {0, 13}, 17},
    };
    for (const Case& c : cases) {
        const DevelopmentForecast f = forecastDevelopment(c.tenkai, c.runners);
        std::vector<int> positions;
        for (const DevelopmentRank& r : f.ranks)
            positions.push_back(r.position);
        EXPECT_EQ(positions, c.positions) << c.what;
        EXPECT_EQ(f.developmentTotal, c.total) << c.what;
    }
    // The half goes to the even neighbour here too: 2.5 becomes 2, where rounding up would give 3.
    EXPECT_EQ(forecastDevelopment(slotsWith({{1, "30"}}), 3).ranks[1].position, 2);  // Nearest(1 + 3 / 2) = 2
}

TEST(HasDevelopmentGroups, LooksAtTheFirstSlotOfEachGroup)
{
    EXPECT_FALSE(hasDevelopmentGroups(slotsWith({})));
    // Slots 2 and 6 are second in their groups, so filling them does not count; slot 13 below
    // opens the fourth group.
    EXPECT_FALSE(hasDevelopmentGroups(slotsWith({{2, "01"}, {6, "02"}})));
    EXPECT_TRUE(hasDevelopmentGroups(slotsWith({{13, "01"}})));
}

TEST(DevelopmentBar, ScalesByTheTotalWithGroupColours)
{
    std::initializer_list<std::pair<int, const char*>> all = {
        {1, "01"}, {2, "02"}, {3, "03"}, {4, "04"}, {5, "05"}, {6, "06"}, {7, "07"}, {8, "08"},
        {9, "09"}, {10, "10"}, {11, "11"}, {12, "12"}, {13, "13"}, {14, "14"}, {15, "15"}, {16, "16"}};
    const DevelopmentForecast f = forecastDevelopment(slotsWith(all), 16);
    EXPECT_EQ(f.developmentTotal, 17);

    const DevelopmentBarCell leader = developmentBar(f.ranks[0], f.developmentTotal);
    EXPECT_TRUE(leader.shown);
    EXPECT_EQ(leader.value, 0);  // fully coloured
    EXPECT_EQ(leader.colour, (RgbColour{221, 147, 147}));
    EXPECT_EQ(leader.text, " ");
    const DevelopmentBarCell stalker = developmentBar(f.ranks[8], f.developmentTotal);
    // The share counts back from the total: position 9 of 17 gives (17 − 9 + 1) / 17 = 52.9 %,
    // rounded to 53, and the value is the remaining 47. Position 1 gives 17 / 17 and so 0.
    EXPECT_EQ(stalker.value, 47);  // 100 − Nearest(9 / 17 × 100)
    EXPECT_EQ(stalker.colour, (RgbColour{139, 209, 120}));
    EXPECT_EQ(developmentBar(f.ranks[5], f.developmentTotal).colour, (RgbColour{115, 174, 210}));
    EXPECT_EQ(developmentBar(f.ranks[15], f.developmentTotal).colour, (RgbColour{241, 197, 78}));

    // halves go to even: 1 / 8 × 100 = 12.5 → 12, 3 / 8 × 100 = 37.5 → 38
    EXPECT_EQ(developmentBar(DevelopmentRank{"逃げ", 8}, 8).value, 88);
    // Position 6 of 8 gives (8 − 6 + 1) / 8 = 37.5 %, which goes to 38 and leaves 62.
    EXPECT_EQ(developmentBar(DevelopmentRank{"逃げ", 6}, 8).value, 62);
    // A group name without a colour of its own gets the default colour.
    EXPECT_EQ(developmentBar(DevelopmentRank{"どこか", 1}, 8).colour, RgbColour{});
    EXPECT_FALSE(developmentBar(DevelopmentRank{}, 8).shown);
}
