// The start and stop sequences of the session over real files.

#include "app/RaceSession.h"

#include "base/Clock.h"
#include "fixtures/EvaluationText.h"

#include "DayOutput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;

namespace {

// Drives a RaceSession without a window: the view records messages and shown races, and a
// temporary folder stands in for the data, program and configuration folders. The tests follow the
// session's life from start through opening archives, showing races and applying a profile to
// stop. Two sessions over the same folders show what survives a restart. The last test compares
// what the session shows with an evaluation computed outside it.
struct RecordingView : SessionView {
    QStringList messages;
    QList<int> shown;
    void showMessage(const QString& m) override { messages << m; }
    void raceShown(int r) override { shown << r; }
};

// Sessions made with the options of one object share its files, which is how a restart is played;
// the folder is removed with the object.
struct SessionFolders {
    QTemporaryDir root;
    SessionOptions options() const
    {
        SessionOptions o;
        o.dataFolderOverride = root.path() + "/data/";
        o.programFolder = root.path() + "/bin/";
        o.configFolder = root.path() + "/config/";
        o.settingsStorePath = root.path() + "/config/QVP.ini";
        // The tests here do not create this file, so the session runs without deploy settings of
        // its own.
        o.deploySettingsFiles = {root.path() + "/config/deploy.ini"};
        return o;
    }
    // Packs a small day of three races. The seed is part of the folder name, so days from
    // different seeds do not overwrite each other. EXPECT is used because ASSERT cannot return
    // from a function that has a result.
    QString archive(std::uint64_t seed)
    {
        wuxgen::GeneratorOptions g;
        g.seed = seed;
        g.venues = 1;
        g.racesPerVenue = 3;
        const QString dir = root.path() + QStringLiteral("/src%1/").arg(seed);
        const auto r = wuxgen::generateAndWrite(g, {.comments = false, .pack = true}, dir);
        EXPECT_TRUE(r.ok);
        return dir + r.archives.first();
    }
};

}  // namespace

// Missing settings and a missing day are a normal start: no message, default settings and no race
// shown.
TEST(RaceSession, FirstStartCreatesFoldersAndUsesDefaults)
{
    SessionFolders f;
    RecordingView view;
    NullProgress progress;
    RaceSession s(view, progress, f.options());
    ASSERT_TRUE(s.start());
    EXPECT_TRUE(view.messages.isEmpty()) << view.messages.join('\n').toStdString();
    for (const char* sub : {"Data", "Temp", "Customize", "Ipat", "Ipat/tmpl", "Genko"})
        EXPECT_TRUE(QDir(s.dataFolder() + sub).exists()) << sub;
    EXPECT_FALSE(s.dayLoaded());
    EXPECT_FALSE(s.developerMode());
    EXPECT_EQ(s.settings(), defaultSettings(s.dataFolder()));
    EXPECT_TRUE(view.shown.isEmpty());
}

TEST(RaceSession, ArchiveArgumentIsOpenedAndTheDayIsThereAtTheNextStart)
{
    SessionFolders f;
    const QString archive = f.archive(31);
    {
        // The block destroys the first session before the second one opens the same files.
        RecordingView view;
        NullProgress progress;
        RaceSession s(view, progress, f.options());
        ASSERT_TRUE(s.start({archive}));
        EXPECT_TRUE(s.dayLoaded());
        EXPECT_EQ(s.store().raceCount, 3);
        // Races count from 0, so opening a day shows its first race.
        EXPECT_EQ(view.shown, QList<int>{0});
        s.settings().restDays = 90;
        s.settings().frameIsOpen[2] = 0;
        // The two settings changed above have to be written by now; the second session reads them
        // from the store.
        ASSERT_TRUE(s.stop());
    }
    RecordingView view;
    NullProgress progress;
    RaceSession s(view, progress, f.options());
    ASSERT_TRUE(s.start());
    EXPECT_TRUE(s.dayLoaded());
    EXPECT_EQ(s.store().raceCount, 3);
    EXPECT_EQ(view.shown, QList<int>{0});
    EXPECT_EQ(s.settings().restDays, 90);
    EXPECT_EQ(s.settings().frameIsOpen[2], 0);
    // Exactly one entry: loading the stored day again at the second start adds no other.
    EXPECT_EQ(s.recentFiles().entries(), QStringList{archive});
}

TEST(RaceSession, DeveloperSwitchAndHistoryLength)
{
    SessionFolders f;
    // The switch is read from the program folder and the history length from the settings store,
    // so both files are written and closed before the session starts.
    QDir().mkpath(f.root.path() + "/bin");
    QFile sw(f.root.path() + "/bin/corvane-prime.ini");
    ASSERT_TRUE(sw.open(QIODevice::WriteOnly));
    sw.write("[Option]\nDeveloperMode=1\n");
    sw.close();
    QDir().mkpath(f.root.path() + "/config");
    QFile store(f.root.path() + "/config/QVP.ini");
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    store.write("[frmOption]\nHistoryNum=2\n");
    store.close();

    RecordingView view;
    NullProgress progress;
    RaceSession s(view, progress, f.options());
    ASSERT_TRUE(s.start());
    EXPECT_TRUE(s.developerMode());
    EXPECT_EQ(s.recentFiles().length(), 2);
    // Three archives against a limit of 2 make the list drop one.
    for (std::uint64_t seed : {41u, 42u, 43u})
        ASSERT_TRUE(s.openArchive(f.archive(seed)).ok());
    EXPECT_EQ(s.recentFiles().entries().size(), 2);
}

// The session keeps the evaluation of each race it showed; another day opened or
// another profile applied shows the fresh evaluation, never a kept one.
TEST(RaceSession, AnotherDayOrProfileShowsTheFreshEvaluation)
{
    SessionFolders f;
    RecordingView view;
    NullProgress progress;
    RaceSession s(view, progress, f.options());
    ASSERT_TRUE(s.start({f.archive(31)}));
    // Goes through the session, so it may return a kept evaluation; without one it gives an empty
    // text.
    const auto shown = [&](int r) {
        EXPECT_TRUE(s.showRace(r));
        return s.currentEvaluation() ? test::evaluationText(*s.currentEvaluation()) : QString();
    };
    // Evaluates a copy of the store, so the session's own data stays untouched and nothing it kept
    // can be used. The recommendation text is composed separately, from the panels open now, as it
    // is part of the compared text.
    const auto fresh = [&](int r) {
        RaceDayStore copy = s.store();
        RaceEvaluation ev = evaluateRace(copy, r, s.activeProfile(), today(), s.pastPerformanceSources());
        ev.bets.recommendationText = composeRecommendationText(ev.bets, openBetPanelsOf(s.settings().frameIsOpen));
        return test::evaluationText(ev);
    };
    // Shows races 1 and 2 so that the return to race 1 below meets an evaluation already kept.
    for (int r : {1, 2})
        shown(r);
    const QString ofFirstDay = shown(1);

    ASSERT_TRUE(s.openArchive(f.archive(32)).ok());
    // The same race number on another day: an evaluation kept by number alone would come back
    // here.
    const QString ofSecondDay = shown(1);
    EXPECT_EQ(ofSecondDay.toStdString(), fresh(1).toStdString());
    // Makes sure the two days differ; with equal texts the check above would prove nothing.
    EXPECT_NE(ofSecondDay, ofFirstDay);

    QDir().mkpath(s.dataFolder() + "Customize");
    QFile rested(s.dataFolder() + "Customize/rested.ctm");  // every indexed runner rested: 50 less
    ASSERT_TRUE(rested.open(QIODevice::WriteOnly));
    rested.write("[Interval]\r\nEnabled=1\r\nDays=0\r\nValue=50.0\r\n");
    rested.close();
    ASSERT_TRUE(s.applyProfile(QStringLiteral("rested")).applied);
    // Read without showing the race again: applying the profile has to renew the current
    // evaluation itself.
    const QString underRested = test::evaluationText(*s.currentEvaluation());
    EXPECT_EQ(underRested.toStdString(), fresh(1).toStdString());
    EXPECT_NE(underRested, ofSecondDay);
    // Showing the race once more must give the new result too, not the one kept from before the
    // profile.
    EXPECT_EQ(shown(1).toStdString(), underRested.toStdString());
}
