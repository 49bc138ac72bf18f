// The evaluations a race source keeps: each race of the day is evaluated once and
// every export reuses it, and no evaluation made under another day, profile, today or
// panel set is ever handed out. The reference is the same source evaluating afresh
// each time.

#include "export/ExportCatalog.h"
#include "export/StoreRaceSource.h"

#include "analysis/CommentIndex.h"
#include "fixtures/EvaluationText.h"
#include "racedata/RaceHeader.h"

#include "BadData.h"
#include "DayGenerator.h"
#include "RecordWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace corvane;
using corvane::test::evaluationText;

namespace {

const QDate kToday(2026, 11, 29);

void fillStore(RaceDayStore& store, const wuxgen::DayFiles& files)
{
    store = RaceDayStore();
    store.headerLines = files.header;
    store.entryLines = files.entry;
    store.horseLines = files.horse;
    store.commentLines = files.comment;
    store.raceCount = static_cast<int>(files.header.size());
    for (int r = 0; r < store.raceCount; ++r)
        parseHeader(store, store.headerLines.at(r), r);
}

wuxgen::DayFiles generated(std::uint64_t seed, const wuxgen::FaultOptions& faults = {}, int venues = 2)
{
    wuxgen::GeneratorOptions options;
    options.seed = seed;
    options.date = kToday;
    options.venues = venues;
    options.racesPerVenue = 6;
    return wuxgen::generateDayFiles(options, faults);
}

// The profiles the output comparison of two builds runs under, and one with the
// options they leave out (venue filter, exclusion of a low run).
QList<CustomProfile> testProfiles()
{
    QList<CustomProfile> profiles;
    profiles << CustomProfile{};
    CustomProfile training;
    training.name = QStringLiteral("調教重視");
    training.interval = training.training = training.track = true;
    training.intervalDays = QStringLiteral("60");
    training.intervalValue = QStringLiteral("7.5");
    training.trainingValue = {QStringLiteral("-6.0"), QStringLiteral("-3.0"), QStringLiteral("0.0"),
                              QStringLiteral("3.0"), QStringLiteral("6.0")};
    profiles << training;
    CustomProfile best;
    best.name = QStringLiteral("best");
    best.maxValue = true;
    profiles << best;
    CustomProfile distance;
    distance.name = QStringLiteral("距離");
    distance.distance = true;
    distance.range = QStringLiteral("150");
    profiles << distance;
    CustomProfile weights;
    weights.name = QStringLiteral("重み①");
    weights.distribution = weights.interval = weights.exception = true;
    weights.distri = {QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"),
                      QStringLiteral("30")};
    weights.intervalValue = QStringLiteral("4.0");
    weights.exceptionValue = QStringLiteral("45");
    profiles << weights;
    CustomProfile course;
    course.name = QStringLiteral("コース");
    course.course = course.exception = true;
    profiles << course;
    return profiles;
}

// A day in a store, its comment index and a source over it.
struct Day {
    explicit Day(const wuxgen::DayFiles& files, bool keep)
    {
        fillStore(store, files);
        comments = CommentIndex(store.commentLines);
        source = std::make_unique<StoreRaceSource>(store, folder.path() + u'/', deploy, progress);
        source->setToday(kToday);
        source->setKeepEvaluations(keep);
        PastPerformanceSources sources;
        sources.comments = &comments;
        source->setPastPerformanceSources(sources);
    }
    QTemporaryDir folder;
    RaceDayStore store;
    CommentIndex comments;
    DeploySettings deploy;
    NullProgress progress;
    std::unique_ptr<StoreRaceSource> source;
};

// Every export of the whole day, into a fresh folder: file name → bytes, and the
// outcome of each (its status and message) under the export's name.
std::map<QString, QByteArray> writeDayExports(RaceSource& source, const QString& folder)
{
    std::map<QString, QByteArray> files;
    for (const ExportEntry& entry : exportCatalog()) {
        if (entry.scope != ExportScope::Day)
            continue;
        const QString out = folder + u'/' + QLatin1String(entry.format) + u'/';
        QDir().mkpath(out);
        const QString target = entry.target == ExportTarget::File
                                   ? out + entry.proposal(source.store(), source.currentRace()).completedName()
                                   : out;
        const ExportOutcome outcome = entry.run(source, target, {});
        files[QLatin1String(entry.format)] = QByteArray::number(static_cast<int>(outcome.status)) + ' '
                                             + outcome.message.toUtf8();
        for (const QString& name : QDir(out).entryList(QDir::Files)) {
            QFile f(out + name);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(out + name);
            files[QLatin1String(entry.format) + u'/' + name] = f.readAll();
        }
    }
    return files;
}

void expectSameFiles(const std::map<QString, QByteArray>& kept, const std::map<QString, QByteArray>& fresh,
                     const QString& what)
{
    ASSERT_EQ(kept.size(), fresh.size()) << qPrintable(what);
    for (const auto& [name, bytes] : fresh) {
        const auto it = kept.find(name);
        ASSERT_NE(it, kept.end()) << qPrintable(what + u' ' + name);
        EXPECT_TRUE(it->second == bytes) << qPrintable(what + u' ' + name);
    }
}

struct DayCase {
    const char* name;
    std::uint64_t seed;
    wuxgen::FaultOptions faults;
};

}  // namespace

// The exports of the day, one profile after another on the same source (the kept
// evaluations of a profile are never used under the next), against a source that
// evaluates afresh each time: the same bytes, also on days with damaged fields.
TEST(EvaluationCache, BulkExportsAreTheFreshOnesUnderEveryProfile)
{
    const DayCase days[] = {
        {"plain", 1, {}},
        {"damaged", 5, {.shortLines = true, .blankFields = true, .nonNumericFields = true}},
    };
    for (const DayCase& c : days) {
        const wuxgen::DayFiles files = generated(c.seed, c.faults);
        Day kept(files, true);
        Day fresh(files, false);
        QTemporaryDir out;
        const QList<CustomProfile> profiles = testProfiles();
        for (const CustomProfile& profile : profiles) {
            kept.source->setProfile(profile);
            fresh.source->setProfile(profile);
            const QString what = QLatin1String(c.name) + u' ' + profile.name;
            expectSameFiles(writeDayExports(*kept.source, out.path() + u'/' + what + QStringLiteral("-kept")),
                            writeDayExports(*fresh.source, out.path() + u'/' + what + QStringLiteral("-fresh")), what);
        }
        // Panels closed change the recommendation texts the exports write.
        const OpenBetPanels someClosed{true, false, true, false, true, true};
        kept.source->setOpenPanels(someClosed);
        fresh.source->setOpenPanels(someClosed);
        expectSameFiles(writeDayExports(*kept.source, out.path() + QStringLiteral("/panels-kept")),
                        writeDayExports(*fresh.source, out.path() + QStringLiteral("/panels-fresh")),
                        QLatin1String(c.name) + QStringLiteral(" panels"));
        if (c.faults.any())
            continue;  // a stopped evaluation is made again each time
        // One evaluation per race under each profile and panel set, whatever the exports.
        EXPECT_EQ(kept.source->evaluationsMade(), kept.store.raceCount * (profiles.size() + 1)) << c.name;
        EXPECT_GT(fresh.source->evaluationsMade(), 5 * kept.source->evaluationsMade()) << c.name;
    }
}

// A change of what the evaluation depends on gives the fresh evaluation of the race,
// never the kept one: each change is checked to alter the result on this day.
TEST(EvaluationCache, ChangedProfileTodayOrPanelsGiveTheFreshEvaluation)
{
    struct Change {
        const char* name;
        void (*apply)(StoreRaceSource&);
    };
    const Change changes[] = {
        {"profile",
         [](StoreRaceSource& s) {
             CustomProfile p;
             p.maxValue = true;
             s.setProfile(p);
         }},
        {"profile value",
         [](StoreRaceSource& s) {
             CustomProfile p;
             p.training = true;
             p.trainingValue[4] = QStringLiteral("30.0");
             s.setProfile(p);
         }},
        {"today", [](StoreRaceSource& s) { s.setToday(kToday.addYears(-2)); }},
        {"panels",
         [](StoreRaceSource& s) {
             s.setOpenPanels(OpenBetPanels{false, true, false, true, false, false});
         }},
    };
    // Every other horse's last run without a date: it counts as today's.
    wuxgen::DayFiles files = generated(1);
    constexpr int kLastRunDate = 1065 - 1 + 12;  // HorseRecord: past run 1 at 1065, its date at 13-20
    for (int line = 0; line < files.horse.size(); line += 2)
        files.horse[line].replace(kLastRunDate, 8, "        ");
    for (const Change& change : changes) {
        Day day(files, true);
        CustomProfile interval;  // a rest deduction: a last run "today" two years back is a long rest
        interval.interval = interval.training = true;
        interval.intervalDays = QStringLiteral("30");
        day.source->setProfile(interval);
        QStringList before;
        for (int r = 0; r < day.store.raceCount; ++r)
            before << evaluationText(*day.source->evaluate(r));
        change.apply(*day.source);
        Day fresh(files, false);
        change.apply(*fresh.source);
        if (!QLatin1String(change.name).startsWith(QLatin1String("profile")))
            fresh.source->setProfile(interval);
        int differing = 0;
        for (int r = 0; r < day.store.raceCount; ++r) {
            const QString now = evaluationText(*day.source->evaluate(r));
            EXPECT_EQ(now, evaluationText(*fresh.source->evaluate(r))) << change.name << " race " << r;
            differing += now != before.at(r) ? 1 : 0;
        }
        EXPECT_GT(differing, 0) << change.name << " changes nothing on this day";
    }
}

// Another day in the store, one line of it rewritten, or comments read anew: the next
// evaluation is of the store as it is now.
TEST(EvaluationCache, AnotherDayOrRewrittenLineOrNewCommentsAreEvaluatedAfresh)
{
    const wuxgen::DayFiles first = generated(1);
    const wuxgen::DayFiles second = generated(2);
    Day day(first, true);
    const auto evaluateAll = [](StoreRaceSource& s, int count) {
        QStringList texts;
        for (int r = 0; r < count; ++r)
            texts << evaluationText(*s.evaluate(r));
        return texts;
    };
    const QStringList ofFirst = evaluateAll(*day.source, day.store.raceCount);

    // Another day read into the same store, as a load does.
    fillStore(day.store, second);
    day.comments = CommentIndex(day.store.commentLines);
    day.source->dayChanged();
    Day freshSecond(second, false);
    const QStringList ofSecond = evaluateAll(*day.source, day.store.raceCount);
    EXPECT_EQ(ofSecond, evaluateAll(*freshSecond.source, freshSecond.store.raceCount));
    EXPECT_NE(ofSecond, ofFirst);

    // One horse line of race 0 rewritten in place: that runner's past runs are another
    // horse's, with nobody telling the source.
    const int runner = 2;
    day.store.horseLines[runner] = day.store.horseLines.at(day.store.horseLines.size() - 1);
    freshSecond.store.horseLines[runner] = freshSecond.store.horseLines.at(freshSecond.store.horseLines.size() - 1);
    const QString rewritten = evaluationText(*day.source->evaluate(0));
    EXPECT_EQ(rewritten, evaluationText(*freshSecond.source->evaluate(0)));
    EXPECT_NE(rewritten, ofSecond.at(0));

    // The comments of the first day's file under the second day's horses: the comment
    // index is rebuilt in place, and dayChanged() says so.
    const QList<QByteArray> noComments;
    day.comments = CommentIndex(noComments);
    day.source->dayChanged();
    freshSecond.comments = CommentIndex(noComments);
    const QString withoutComments = evaluationText(*day.source->evaluate(0));
    EXPECT_EQ(withoutComments, evaluationText(*freshSecond.source->evaluate(0)));
    EXPECT_NE(withoutComments, rewritten);
}

// A kept evaluation still makes its race the current one of the store, as evaluating it does.
TEST(EvaluationCache, KeptEvaluationMakesItsRaceCurrent)
{
    Day day(generated(1), true);
    day.source->evaluate(3);
    day.source->evaluate(0);
    const RaceEvaluation* ev = day.source->evaluate(3);
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(day.source->evaluationsMade(), 2);
    EXPECT_EQ(day.store.currentRace, 3);
    EXPECT_EQ(day.store.firstRunnerLine, day.store.firstRunner(3));
    EXPECT_EQ(day.source->currentRace(), 3);
    EXPECT_EQ(day.source->currentEvaluation(), ev);
}
