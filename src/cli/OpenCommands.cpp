#include "cli/CliSession.h"
#include "cli/Commands.h"

#include <QFileInfo>

namespace corvane::cli {

int runOpen(CliContext& ctx)
{
    if (ctx.args.isEmpty()) {
        ctx.err << "corvane open: no archive given" << Qt::endl;
        return kUsage;
    }
    CliSession s(ctx);
    // Storing a new day is part of opening it here: a day (or its comments) that could
    // not be stored, also for want of the database, fails the command.
    s.session.setIndexDatabaseRequired(true);
    if (!s.start())
        return kFailure;
    int status = kOk;
    for (const QString& archive : ctx.args) {
        if (!QFileInfo::exists(archive)) {
            ctx.err << "corvane open: no such file: " << archive << Qt::endl;
            status = kFailure;
            continue;
        }
        const int storeFailuresBefore = s.session.storeFailures();  // the companion's count too
        const LoadOutcome o = s.session.openArchive(QFileInfo(archive).absoluteFilePath());
        if (!o.ok() || o.companionFailed || s.session.storeFailures() > storeFailuresBefore)
            status = kFailure;
    }
    return status;
}

int runLoadFolder(CliContext& ctx)
{
    if (ctx.args.size() != 1) {
        ctx.err << "corvane load-folder: give exactly one folder" << Qt::endl;
        return kUsage;
    }
    const QFileInfo folder(ctx.args.first());
    if (!folder.isDir()) {
        ctx.err << "corvane load-folder: not a folder: " << ctx.args.first() << Qt::endl;
        return kFailure;
    }
    CliSession s(ctx);
    s.session.setIndexDatabaseRequired(true);  // loading a folder is for its store
    if (!s.start())
        return kFailure;
    const int messagesBefore = s.view.messageCount();
    const int loaded = s.session.bulkLoad(folder.absoluteFilePath());
    ctx.err << "corvane load-folder: " << loaded << " archive(s) loaded" << Qt::endl;
    return s.view.messageCount() > messagesBefore || s.session.storeFailures() > 0 ? kFailure : kOk;
}

}  // namespace corvane::cli
