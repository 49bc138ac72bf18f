// The backtest over a generated season whose outcomes were planted: the figures it
// gives are those counted from the plan, whatever the number of threads.

#include "PlantedSeason.h"

#include "backtest/Backtest.h"
#include "backtest/BacktestReport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;

namespace {

struct SeasonFixture {
    // Must stay above season: members are initialised in declaration order, and season's
    // initialiser writes below root.path(). The folder is removed when the fixture is destroyed at
    // program exit.
    QTemporaryDir root;
    test::PlantedSeason season = test::writePlantedSeason(root.path() + QStringLiteral("/season"));
};

// The first call generates the season and later calls return the same object, so the costly
// writing happens once per process. Tests share these archives and must not change them; one that
// needs a different folder content works on a copy.
SeasonFixture& planted()
{
    static SeasonFixture fixture;
    return fixture;
}

// An empty profile list still gives one set of figures, the one named 標準, which the tests read as
// profiles.first().
BacktestResult run(int threads, const QList<CustomProfile>& profiles = {})
{
    BacktestOptions options;
    options.folder = planted().season.folder;
    options.threads = threads;
    options.profiles = profiles;
    NullProgress progress;
    return runBacktest(options, progress);
}

}  // namespace

TEST(Backtest, PlantedOutcomesGiveTheirFigures)
{
    const test::PlantedSeason& s = planted().season;
    ASSERT_TRUE(s.error.isEmpty()) << s.error.toStdString();
    ASSERT_EQ(s.planted, test::kPlantedRaces);
    const BacktestResult result = run(1);
    EXPECT_EQ(result.daysRead, 3);
    EXPECT_EQ(result.daysEvaluated, 3);
    EXPECT_EQ(result.firstDay, s.firstDay);
    EXPECT_EQ(result.lastDay, s.lastDay);
    EXPECT_TRUE(result.daysLeftOut.isEmpty());
    ASSERT_EQ(result.profiles.size(), 1);
    const ProfileFigures& f = result.profiles.first();
    EXPECT_EQ(f.profile, QStringLiteral("標準"));
    EXPECT_EQ(f.races, test::kPlantedRaces);
    // A ◎ finishes either first or fourth, so the thirteen that do not win add to no placing
    // count: 20 runners, then 7 three times.
    EXPECT_EQ(f.top, (PlacingCounts{test::kPlantedRaces, s.topWins, s.topWins, s.topWins}));
    EXPECT_EQ(f.topNotFavourite.runners, s.topNotFavourite);
    EXPECT_EQ(f.topNotFavourite.win, s.topNotFavouriteWins);
    EXPECT_EQ(f.bets[0].races, test::kPlantedRaces);  // 単勝
    EXPECT_EQ(f.bets[0].hit, s.winBetHits);
    // Every race of the season is either used or left out with its reason.
    EXPECT_EQ(f.racesLeftOut.value(QLatin1String(kLeftOutEvaluationStopped)), s.stopped);
    // Three days of 36 races make 108; without the 20 planted and the 1 stopped, 87 races have no
    // known winner.
    EXPECT_EQ(f.racesLeftOut.value(QLatin1String(kLeftOutWinnerUnknown)), s.races - s.planted - s.stopped);
    EXPECT_EQ(f.racesLeftOut.size(), 2);
    // Every runner of a planted race has its placing.
    EXPECT_TRUE(f.runnersLeftOut.isEmpty());
    // The confidence groups must split the races without overlap or gap: their sums come to 20
    // races and 7 wins only if each race is counted in exactly one group.
    int confidenceRaces = 0, confidenceWins = 0;
    for (const RaceGroupCounts& g : f.byConfidence) {
        confidenceRaces += g.races;
        confidenceWins += g.top.win;
    }
    EXPECT_EQ(confidenceRaces, test::kPlantedRaces);
    EXPECT_EQ(confidenceWins, s.topWins);
    ASSERT_FALSE(f.days.isEmpty());
    EXPECT_EQ(f.days.last().topWins, s.topWins);

    const QString table = backtestTextTable(result);
    EXPECT_TRUE(table.contains(QStringLiteral("7/20 (35.0 %)"))) << table.toStdString();
}

TEST(Backtest, FiguresDoNotDependOnTheThreadCount)
{
    ASSERT_TRUE(planted().season.error.isEmpty());
    CustomProfile maxValue;
    maxValue.name = QStringLiteral("max");
    maxValue.maxValue = true;
    // A default-constructed CustomProfile is the standard profile, put first so that its figures
    // can be compared below with a run that names no profile.
    const QList<CustomProfile> profiles{CustomProfile{}, maxValue};
    const BacktestResult one = run(1, profiles);
    // Eight threads are more than the three days, so the run also covers threads outnumbering the
    // days.
    const BacktestResult many = run(8, profiles);
    EXPECT_EQ(one, many);
    EXPECT_EQ(backtestJson(one), backtestJson(many));
    // The standard profile's figures are its own, whatever profile stands beside it.
    EXPECT_EQ(one.profiles.first(), run(3).profiles.first());
}

TEST(Backtest, PeriodBoundsTheDaysEvaluatedNotTheResults)
{
    const test::PlantedSeason& s = planted().season;
    ASSERT_TRUE(s.error.isEmpty());
    BacktestOptions options;
    options.folder = s.folder;
    options.to = s.firstDay;  // only day 0; the days after it still give its results
    NullProgress progress;
    const BacktestResult result = runBacktest(options, progress);
    EXPECT_EQ(result.daysEvaluated, 1);
    // Day 0's results lie in the later archives, so all three are still read although only one day
    // is evaluated. Limiting the reading to the period as well would lose the 20 planted races.
    EXPECT_EQ(result.daysRead, 3);
    ASSERT_EQ(result.profiles.size(), 1);
    EXPECT_EQ(result.profiles.first().races, test::kPlantedRaces);
    EXPECT_EQ(result.profiles.first().top.win, s.topWins);
}

TEST(Backtest, RefusedArchiveIsLeftOutWithItsReason)
{
    const test::PlantedSeason& s = planted().season;
    ASSERT_TRUE(s.error.isEmpty());
    QTemporaryDir copy;
    // The archives are copied because the junk file must lie beside them, and the shared season
    // has to stay as it is for the other tests.
    for (const QString& name : QDir(s.folder).entryList({QStringLiteral("*.lzh")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(s.folder + u'/' + name, copy.filePath(name)));
    QFile junk(copy.filePath(QStringLiteral("hb260405x.lzh")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an archive at all");
    junk.close();
    BacktestOptions options;
    options.folder = copy.path();
    NullProgress progress;
    const BacktestResult result = runBacktest(options, progress);
    ASSERT_EQ(result.daysLeftOut.size(), 1);
    EXPECT_EQ(result.daysLeftOut.first().archive, QStringLiteral("hb260405x.lzh"));
    EXPECT_FALSE(result.daysLeftOut.first().reason.isEmpty());
    // The refused archive costs nothing but itself: the genuine days still give all 7 wins.
    EXPECT_EQ(result.profiles.first().top.win, s.topWins);
}

TEST(Backtest, CancelStopsWithoutFigures)
{
    ASSERT_TRUE(planted().season.error.isEmpty());
    // Requests the cancel from the very first poll, so the run ends before it can complete any
    // figures, whatever the speed of the machine.
    struct Cancelled : NullProgress {
        bool cancelRequested() override { return true; }
    } progress;
    BacktestOptions options;
    options.folder = planted().season.folder;
    options.threads = 1;
    const BacktestResult result = runBacktest(options, progress);
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.profiles.isEmpty());
}
