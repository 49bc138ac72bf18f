/*
 * Runs one export format from the command line to an exit status. The syntax is checked first,
 * without a session. Then the day is loaded, the profile applied, the panels set and the race
 * evaluated, in that order, because the catalogue entry works on the source in that state. The
 * entry's refusal, target and selection are settled before its run function is called, and
 * report() maps the outcome to the status.
 */
#include "cli/ExportCommand.h"

#include "analysis/ProfileFile.h"
#include "base/AppPaths.h"
#include "app/Settings.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "export/ExportCatalog.h"
#include "export/StoreRaceSource.h"
#include "racedata/DayFiles.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace corvane::cli {

namespace {

// A message as stderr shows it: LF line ends, no surrounding blanks.
QString forStderr(const QString& message)
{
    QString text = message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.trimmed();
}

// For failures with status kFailure only; bad usage in runExport writes its own line and returns
// kUsage.
int fail(CliContext& ctx, const QString& message)
{
    ctx.err << "corvane export: " << forStderr(message) << Qt::endl;
    return kFailure;
}

// Adds no command prefix, unlike fail(), so a caller that wants one puts it in the message, as
// selectionOf does.
int nothingToOutput(CliContext& ctx, const QString& message)
{
    ctx.err << forStderr(message) << Qt::endl;
    return kNothingToOutput;
}

// The exit status of an outcome, with its message on stderr. An empty failure message
// is an evaluation that stopped.
int report(CliContext& ctx, const ExportOutcome& outcome, int raceIndex)
{
    switch (outcome.status) {
    case ExportOutcome::Status::Written: return kOk;
    case ExportOutcome::Status::NothingToOutput: return nothingToOutput(ctx, outcome.message);
    case ExportOutcome::Status::Cancelled: return fail(ctx, QStringLiteral("cancelled, nothing written"));
    case ExportOutcome::Status::Refused:
    case ExportOutcome::Status::Failed: break;
    }
    if (outcome.message.isEmpty())
        return fail(ctx, QStringLiteral("race %1 could not be evaluated").arg(raceIndex));
    return fail(ctx, outcome.message);
}

// The races of --select as the marks 1, 2 and 3; kOk, or the exit status after saying
// why they make no selection.
int selectionOf(CliContext& ctx, const RaceDayStore& store, const QList<int>& select, ManuscriptSelection* selection)
{
    if (select.isEmpty())
        return nothingToOutput(ctx, QStringLiteral("corvane export: no race selected (--select A[,B[,C]])"));
    // Also bounds the loop below, where i indexes the selection and must stay within 0 to 2.
    if (select.size() > 3)
        return fail(ctx, QStringLiteral("--select takes at most three races (marked 1, 2 and 3)"));
    *selection = kNoManuscriptSelection;
    // The position gives the mark: --select 5,2 puts race 5 at index 0 (mark 1) and race 2 at
    // index 1 (mark 2). An invalid race stops the loop with the selection partly filled, so the
    // caller must drop it unless the status is kOk.
    for (qsizetype i = 0; i < select.size(); ++i) {
        const int r = select.at(i);
        if (!store.isRaceIndexValid(r))
            return fail(ctx, QStringLiteral("--select: no race %1 (0-%2)").arg(r).arg(store.raceCount - 1));
        (*selection)[static_cast<std::size_t>(i)] = r;
    }
    return kOk;
}

// Turns "0,2" into flags with panels 0 and 2 open. Blanks around a number are ignored, an empty
// part as in "0,,2" is an error, and empty text means every panel closed. *panels is written only
// on success.
bool parsePanels(const QString& text, OpenBetPanels* panels)
{
    OpenBetPanels p{};
    if (!text.isEmpty()) {
        for (const QString& part : text.split(u',')) {
            bool ok = false;
            const int n = part.trimmed().toInt(&ok);
            if (!ok || n < 0 || n >= kBetPanelCount)
                return false;
            p[n] = true;
        }
    }
    *panels = p;
    return true;
}

}  // namespace

int runExport(CliContext& ctx)
{
    QStringList& args = ctx.args;
    // Matches only when it is the sole argument; any further word sends the command down the
    // normal path.
    if (args == QStringList{QStringLiteral("--list-formats")}) {
        for (const ExportEntry& e : exportCatalog())
            ctx.out << e.format << '\n';
        ctx.out.flush();
        return kOk;
    }
    QString raceText, profileName, panelsText, selectText, out;
    const bool hasRace = takeOption(args, QStringLiteral("--race"), &raceText);
    const bool hasProfile = takeOption(args, QStringLiteral("--profile"), &profileName);
    const bool hasPanels = takeOption(args, QStringLiteral("--panels"), &panelsText);
    takeOption(args, QStringLiteral("--select"), &selectText);
    // --output is looked for only when -o is absent. Giving both leaves the second among the
    // arguments, and the size check below refuses it.
    if (!takeOption(args, QStringLiteral("-o"), &out))
        takeOption(args, QStringLiteral("--output"), &out);
    if (args.size() != 1 || out.isEmpty()) {
        ctx.err << "corvane export: usage: export FORMAT [--race N] [--profile NAME] [--panels LIST] "
                   "[--select A,B,C] -o PATH"
                << Qt::endl;
        return kUsage;
    }
    const QString format = args.first();
    const ExportEntry* entry = findExport(format);
    if (!entry) {
        QStringList names;
        for (const ExportEntry& e : exportCatalog())
            names << QString::fromLatin1(e.format);
        std::sort(names.begin(), names.end());
        ctx.err << "corvane export: unknown format " << format << " (one of: " << names.join(", ") << ")"
                << Qt::endl;
        return kUsage;
    }
    int raceIndex = 0;
    if (hasRace) {
        bool ok = false;
        // Only the form of the number is checked here; which races exist is known once the day is
        // loaded.
        raceIndex = raceText.toInt(&ok);
        if (!ok) {
            ctx.err << "corvane export: --race takes a RaceIndex" << Qt::endl;
            return kUsage;
        }
    }
    OpenBetPanels panels{};
    if (hasPanels && !parsePanels(panelsText, &panels)) {
        ctx.err << "corvane export: --panels takes panel numbers 0-5, comma-separated" << Qt::endl;
        return kUsage;
    }
    QList<int> select;
    if (!selectText.isEmpty()) {
        for (const QString& part : selectText.split(u',')) {
            bool ok = false;
            // The value is appended before ok is tested, which does no harm because a bad part
            // ends the command.
            select << part.trimmed().toInt(&ok);
            if (!ok) {
                ctx.err << "corvane export: --select takes RaceIndexes, comma-separated" << Qt::endl;
                return kUsage;
            }
        }
    }

    CliSession s(ctx);
    if (!s.start())
        return kFailure;
    if (const int status = checkDayAndRace(ctx, s, QStringLiteral("export"), raceIndex); status != kOk)
        return status;
    if (hasProfile && !s.session.applyProfile(profileName).applied)
        return kFailure;
    RaceSource& source = s.session.raceSource();
    // The cast is not checked at run time, so the session's source must be a StoreRaceSource.
    // Without --panels the source keeps the panels it has.
    if (hasPanels)
        static_cast<StoreRaceSource&>(source).setOpenPanels(panels);
    if (!source.evaluate(raceIndex))
        return kFailure;

    // An entry may have no refusal function; where it has one, an empty answer means the export
    // may go ahead.
    if (entry->refusal) {
        if (const QString refusal = entry->refusal(source); !refusal.isEmpty())
            return fail(ctx, refusal);
    }
    const QFileInfo outInfo(out);
    const QString outPath = outInfo.absoluteFilePath();
    QString target = outPath;
    // A File entry given an existing folder gets the proposed name appended; any other path is
    // taken as the file itself. A Folder entry needs the folder to exist, while a NewFolder path
    // is passed on unchecked, as it may not exist yet.
    switch (entry->target) {
    case ExportTarget::File:
        if (outInfo.isDir())
            target = QDir(outPath).filePath(entry->proposal(source.store(), raceIndex).completedName());
        break;
    case ExportTarget::Folder:
        if (!outInfo.isDir()) {
            ctx.err << "corvane export: " << format << ": -o must name an existing folder" << Qt::endl;
            return kUsage;
        }
        break;
    case ExportTarget::NewFolder: break;
    }
    ExportOptions options;
    // Races are checked against the store only for entries that take a selection; for others a
    // well-formed --select has no effect.
    if (entry->takesSelection) {
        if (const int status = selectionOf(ctx, source.store(), select, &options.selection); status != kOk)
            return status;
    }
    return report(ctx, entry->run(source, target, options), raceIndex);
}

}  // namespace corvane::cli
