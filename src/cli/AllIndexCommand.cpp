/*
 * Checks the arguments first, then runs a query and writes TAB-separated text to ctx.out, while
 * usage errors and settings warnings go to ctx.err. The all-index command needs a CliSession for
 * the loaded day and its evaluation; the famous commands work from ctx.dataFolder and the deploy
 * settings. Both lists are printed even when some queries failed, and then the exit status alone
 * tells it here.
 */
#include "cli/AllIndexCommand.h"

#include "base/DeploySettings.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "indexdb/AllIndexList.h"
#include "indexdb/FamousHorses.h"

namespace corvane::cli {
namespace {

// Problems in the settings do not stop a command: they are reported one per line and the settings
// returned are used as they are.
DeploySettings deploySettings(CliContext& ctx)
{
    QStringList warnings;
    const DeploySettings deploy = loadDeploySettings(&warnings);
    for (const QString& w : warnings)
        ctx.err << w << Qt::endl;
    return deploy;
}

// Trimmed so that a message ending in line breaks does not leave blank lines behind it.
void printMessage(CliContext& ctx, const QString& message)
{
    QString text = message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ctx.err << text.trimmed() << Qt::endl;
}

// A file that fails does not stop the ones after it: of three files with an unreadable second, the
// first and third still get their line. Only a missing database connection ends the loop early.
int importFamous(CliContext& ctx, const QStringList& files)
{
    if (files.isEmpty()) {
        ctx.err << "corvane famous import: give one or more files" << Qt::endl;
        return kUsage;
    }
    const DeploySettings deploy = deploySettings(ctx);
    CliProgress progress(ctx.err);
    bool allImported = true;
    for (const QString& file : files) {
        const FamousImportResult r = importFamousFile(file, ctx.dataFolder, deploy, progress,
                                                      [&ctx](const QString& m) { printMessage(ctx, m); });
        if (!r.connected)
            return kFailure;  // the message was shown; the other files would fail alike
        // Once false it stays false, so a later good file cannot hide an earlier failure.
        allImported = allImported && r.ok();
        if (!r.fileRead)
            continue;
        ctx.out << r.horseName << '\t' << r.stored << " stored\t" << r.alreadyStored << " already stored\t"
                << r.badLines.size() << " refused" << '\n';
        // Flushed per file, so the lines of finished files are out even when a later one ends the
        // run.
        ctx.out.flush();
    }
    return allImported ? kOk : kFailure;
}

int listFamous(CliContext& ctx)
{
    const FamousList list =
        listFamousHorses(ctx.dataFolder, deploySettings(ctx), [&ctx](const QString& m) { printMessage(ctx, m); });
    if (!list.connected)
        return kFailure;
    ctx.out << list.tabText();
    ctx.out.flush();
    return list.failedQueries == 0 ? kOk : kFailure;
}

}  // namespace

int runAllIndex(CliContext& ctx)
{
    // A reference, so that an option taken from ctx.args is gone here too when the leftover check
    // runs.
    QStringList& args = ctx.args;
    int raceIndex = 0;
    if (!takeRaceOption(ctx, QStringLiteral("all-index"), &raceIndex))
        return kUsage;
    if (!args.isEmpty()) {
        ctx.err << "corvane all-index: unexpected argument " << args.first() << Qt::endl;
        return kUsage;
    }
    CliSession s(ctx);
    if (!s.start())
        return kFailure;
    if (const int status = checkDayAndRace(ctx, s, QStringLiteral("all-index"), raceIndex); status != kOk)
        return status;
    const RaceDayStore& store = s.session.store();
    const RaceEvaluation* ev = s.session.raceSource().evaluate(raceIndex);
    if (!ev)
        return kFailure;
    const AllIndexList list = showAllIndices(store, *ev, s.session.indexDatabase(),
                                             {s.session.settings().restDays, s.session.settings().allIndexRuns}, s.progress,
                                             [&s](const QString& m) { s.view.showMessage(m); });
    ctx.out << list.tabText();
    ctx.out.flush();
    return list.failedQueries == 0 ? kOk : kFailure;
}

int runFamous(CliContext& ctx)
{
    QStringList args = ctx.args;
    const QString sub = args.isEmpty() ? QString() : args.takeFirst();
    if (sub == QLatin1String("import"))
        return importFamous(ctx, args);
    // The list takes no arguments: "famous list x" falls through to the usage message, as does
    // "famous" alone.
    if (sub == QLatin1String("list") && args.isEmpty())
        return listFamous(ctx);
    ctx.err << "corvane famous: use \"famous import FILE...\" or \"famous list\"" << Qt::endl;
    return kUsage;
}

}  // namespace corvane::cli
