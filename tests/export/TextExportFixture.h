#pragma once
// Small race days for the text-export tests: runners whose overall index is the index
// of their one past run, and a StoreRaceSource over the day with a fixed today, all
// panels open and a progress that can ask to cancel after a number of races.

#include "export/StoreRaceSource.h"

#include "base/TextHelpers.h"
#include "fixtures/RunFixtures.h"

#include <QString>

#include <initializer_list>
#include <memory>

#include <ostream>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace corvane::test::textexport {

using runs::addRace;
using runs::EntryLine;
using runs::HorseLine;
using runs::PastRun;
using runs::RunnerLines;

inline const QDate kRaceDate(2026, 11, 29);  // the date of the default header

// A runner whose one past run has run index `index` (overall index index.0);
// noIndex gives a runner without an index.
inline RunnerLines Runner(int index, const QString& name = QStringLiteral("テストホース"),
                          const QString& jockey = QStringLiteral("騎手名"))
{
    RunnerLines r;
    r.entry.name(name).jockey(jockey);
    if (index != noIndex)
        r.horse.run(1, PastRun().index(index));
    return r;
}

inline QList<RunnerLines> runners(std::initializer_list<int> indices)
{
    QList<RunnerLines> out;
    for (int index : indices)
        out << Runner(index);
    return out;
}

// Asks to cancel once the bulk walk has let events run more than `after` times
// (so `after` races are done); −1 never.
class CancellingProgress : public Progress {
public:
    void setProgress(int percent, const QString&) override { lastPercent = percent; }
    bool cancelRequested() override { return after >= 0 && calls > after; }
    void processEvents() override { ++calls; }
    int after = -1;
    int calls = 0;
    int lastPercent = 0;
};

// A day and a source over it.
class TextDay {
public:
    explicit TextDay(const QString& dataFolder = QStringLiteral("/nonexistent/"))
    {
        source = std::make_unique<StoreRaceSource>(store, dataFolder, deploy, progress);
        source->setToday(kRaceDate);
        source->setOpenPanels(kAllBetPanelsOpen);
    }
    void add(const HeaderLine& header, const QList<RunnerLines>& runners) { addRace(store, header, runners); }

    RaceDayStore store;
    DeploySettings deploy;
    CancellingProgress progress;
    std::unique_ptr<StoreRaceSource> source;
};


}  // namespace corvane::test::textexport
