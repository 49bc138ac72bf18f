/*
 * Looks up one horse's stored runs and prints them as tab-separated lines. The code is checked
 * before the database is opened, an existing database is connected to, and the runs are fetched in
 * one query. Rows go to stdout, warnings and errors to stderr.
 */
#include "cli/HistoryCommand.h"

#include "base/DeploySettings.h"
#include "indexdb/IndexDatabase.h"
#include "base/TextHelpers.h"

namespace corvane::cli {

int runHistory(CliContext& ctx)
{
    if (ctx.args.size() != 1) {
        ctx.err << "corvane history: give exactly one horse code" << Qt::endl;
        return kUsage;
    }
    int horseCode = 0;
    // Zero and negative codes are refused along with text that is not a number.
    if (!parseInt(ctx.args.first(), &horseCode) || horseCode <= 0) {
        ctx.err << "corvane history: not a horse code: " << ctx.args.first() << Qt::endl;
        return kUsage;
    }

    QStringList warnings;
    const DeploySettings deploy = loadDeploySettings(&warnings);
    for (const QString& w : warnings)
        ctx.err << w << Qt::endl;
    IndexDatabase db([&ctx](const QString& m) { ctx.err << m << Qt::endl; });
    IndexDatabase::ConnectOptions options;
    options.createIfMissing = false;
    if (!db.connect(ctx.dataFolder, deploy, options)) {
        ctx.err << "corvane history: " << db.location() << ": " << db.lastError() << Qt::endl;
        return kFailure;
    }
    const std::optional<QList<StoredRun>> runs = db.runsBefore(horseCode, 99999999);
    if (!runs) {
        // Reported before disconnect(), so the text is that of the failed query.
        ctx.err << "corvane history: " << db.lastError() << Qt::endl;
        db.disconnect();
        return kFailure;
    }
    for (const StoredRun& run : *runs) {
        // Only the part of the summary before the first CRLF is printed, which keeps each run on
        // one line.
        ctx.out << run.date.toString(QStringLiteral("yyyy/MM/dd")) << '\t' << run.surface << '\t' << run.indexText
                << '\t' << run.summary.section(QStringLiteral("\r\n"), 0, 0) << '\t'
                << (run.comment.isEmpty() ? "-" : "comment") << '\n';
    }
    ctx.out.flush();
    // The result of closing decides the status only when runs were found; an empty history ends as
    // kNothingToOutput either way.
    const bool closed = db.disconnect();
    if (runs->isEmpty()) {
        ctx.err << "corvane history: no run of horse " << horseCode << " is stored" << Qt::endl;
        return kNothingToOutput;
    }
    return closed ? kOk : kFailure;
}

}  // namespace corvane::cli
