/*
 * Prints the races of the day in the data folder, one line per race with its zero-based index, a
 * tab and the menu caption. The loader tells a failed read from a folder that holds no day. It
 * writes the reason to err in both cases, so its caller only returns the failure status.
 */
#include "cli/Commands.h"

#include "racedata/DayFiles.h"

#include <QFileInfo>

namespace corvane::cli {

// Loads the day of the data folder; prints why not on err.
bool loadDayOrExplain(CliContext& ctx, RaceDayStore& store)
{
    const ReadDayResult r = readDay(store, ctx.dataFolder);
    if (!r.error.isEmpty()) {
        ctx.err << "corvane: cannot read the race day: " << r.error << Qt::endl;
        return false;
    }
    if (!r.dayRead) {
        QStringList missing;
        // The names are appended to dataFolder as it stands, so it must end with a separator.
        for (const char* name : {dayfiles::kHeaderFile, dayfiles::kEntryFile, dayfiles::kHorseFile}) {
            if (!QFileInfo::exists(ctx.dataFolder + QLatin1String(name)))
                missing << QLatin1String(name);
        }
        ctx.err << "corvane: no race day in " << ctx.dataFolder << " (missing: " << missing.join(", ") << ")"
                << Qt::endl;
        return false;
    }
    return true;
}

int runRaces(CliContext& ctx)
{
    if (!ctx.args.isEmpty()) {
        ctx.err << "corvane races: unexpected argument " << ctx.args.first() << Qt::endl;
        return kUsage;
    }
    RaceDayStore store;
    if (!loadDayOrExplain(ctx, store))
        return kFailure;
    for (int i = 0; i < store.raceCount; ++i)
        ctx.out << i << '\t' << store.race(i).menuCaption << '\n';
    ctx.out.flush();
    return kOk;
}

}  // namespace corvane::cli
