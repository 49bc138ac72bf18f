// fuzz_day: a race day as the program reads it from its data folder, every race
// evaluated and turned into its race card.
//
// The input is split into the day's files (see DayInput.h) and written into a data
// folder; readDay reads them into a store, and each race is evaluated through a
// StoreRaceSource as the command line's card command does, once under the standard
// profile and once under a profile with every rule switched on. Each race card is
// made whole: its tab text, every cell's hint and clipboard text, every sort order.

#include "DayInput.h"
#include "ScratchFolder.h"

#include "analysis/CommentIndex.h"
#include "base/DeploySettings.h"
#include "base/Progress.h"
#include "export/StoreRaceSource.h"
#include "racecard/RaceCard.h"
#include "racedata/DayFiles.h"

#include <QDate>

#include <cstddef>
#include <cstdint>

using namespace corvane;

namespace {

CustomProfile everyRuleProfile()
{
    CustomProfile p;
    p.name = QStringLiteral("fuzz");
    p.distribution = true;
    p.distance = true;
    p.course = true;
    p.maxValue = true;
    p.interval = true;
    p.training = true;
    p.track = true;
    p.exception = true;
    return p;
}

void makeCard(const RaceDayStore& store, const RaceEvaluation& evaluation, int restDays)
{
    RaceCard card(store, evaluation, restDays);
    (void)card.tabText();
    for (int i = 0; i < card.rowCount(); ++i) {
        const int horseNumber = card.rowAt(i).horseNumber;
        for (int column = 0; column < kRaceCardColumnCount; ++column) {
            (void)card.hint(horseNumber, column);
            (void)card.clipboardText(horseNumber, column);
        }
    }
    for (int column = 0; column < kRaceCardColumnCount; ++column) {
        card.sortByHeader(column);
        (void)card.tabText();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::ScratchFolder folder;
    static const CustomProfile profiles[] = {CustomProfile(), everyRuleProfile()};

    const QList<QByteArray> parts = fuzz::splitDayInput(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const char* names[fuzz::kDayParts] = {dayfiles::kHeaderFile, dayfiles::kEntryFile, dayfiles::kHorseFile,
                                          dayfiles::kCommentFile};
    for (int i = 0; i < fuzz::kDayParts; ++i) {
        const QString name = QLatin1String(names[i]);
        if (i < parts.size())
            folder.write(name, parts.at(i));
        else if (i < fuzz::kDayParts - 1)
            folder.write(name, {});
        else
            folder.remove(name);
    }

    RaceDayStore store;
    const ReadDayResult read = readDay(store, folder.path());
    if (!read.dayRead)
        return 0;

    const CommentIndex comments(store.commentLines);
    PastPerformanceSources sources;
    sources.comments = &comments;
    sources.showMessage = [](const QString&) {};

    const DeploySettings deploy;
    NullProgress progress;
    StoreRaceSource source(store, folder.path(), deploy, progress);
    source.setToday(QDate(2026, 12, 1));
    source.setPastPerformanceSources(sources);
    source.setMessageSink([](const QString&) {});
    for (const CustomProfile& profile : profiles) {
        source.setProfile(profile);
        for (int race = 0; race < store.raceCount; ++race) {
            if (const RaceEvaluation* evaluation = source.evaluate(race))
                makeCard(store, *evaluation, source.restDays());
        }
    }
    return 0;
}
