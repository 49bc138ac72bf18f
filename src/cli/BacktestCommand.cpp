/*
 * Turns the command line into BacktestOptions, has corvane::runBacktest work through the days and
 * writes the result in one of three forms. The options are taken out of ctx.args first, so that
 * what remains can be checked to be the one folder. Folder and profiles are checked before the
 * run, so a mistake in them costs no computing. Days left out are reported on ctx.err without
 * failing the command.
 */
#include "cli/BacktestCommand.h"

#include "analysis/ProfileFile.h"
#include "backtest/Backtest.h"
#include "backtest/BacktestReport.h"
#include "base/DeploySettings.h"
#include "base/Interruption.h"
#include "base/WholeFile.h"
#include "cli/CliSession.h"

#include <QDir>
#include <QFileInfo>

namespace corvane::cli {
namespace {

// The progress line, stopped by SIGINT and SIGTERM as the session's loops are.
class BacktestProgress : public CliProgress {
public:
    using CliProgress::CliProgress;
    bool cancelRequested() override { return interruptionRequested(); }
};

int usage(CliContext& ctx, const QString& why)
{
    ctx.err << "corvane backtest: " << why << Qt::endl;
    return kUsage;
}

// Returns whether the option was given; *bad is written only then, so callers test both. The
// length check refuses a date with more text after it: "2026-11-29T12:30" has 16 characters, not
// 10.
bool takeDate(QStringList& args, const QString& option, QDate* date, bool* bad)
{
    QString text;
    if (!takeOption(args, option, &text))
        return false;
    *date = QDate::fromString(text, Qt::ISODate);
    *bad = !date->isValid() || text.size() != 10;
    return true;
}

}  // namespace

int runBacktest(CliContext& ctx)
{
    QStringList& args = ctx.args;
    QStringList profileNames;
    QString name;
    // Each pass removes one --profile from args, which is what ends the loop.
    while (takeOption(args, QStringLiteral("--profile"), &name))
        profileNames << name;
    BacktestOptions options;
    bool badDate = false;
    if (takeDate(args, QStringLiteral("--from"), &options.from, &badDate) && badDate)
        return usage(ctx, QStringLiteral("--from takes a date YYYY-MM-DD"));
    if (takeDate(args, QStringLiteral("--to"), &options.to, &badDate) && badDate)
        return usage(ctx, QStringLiteral("--to takes a date YYYY-MM-DD"));
    QString threadsText;
    if (takeOption(args, QStringLiteral("--threads"), &threadsText)) {
        bool ok = false;
        options.threads = threadsText.toInt(&ok);
        // ok rules out text such as "4x", the second test 0 and negative numbers.
        if (!ok || options.threads < 1)
            return usage(ctx, QStringLiteral("--threads takes a positive number"));
    }
    const bool json = takeFlag(args, QStringLiteral("--json"));
    QString htmlPath;
    const bool html = takeOption(args, QStringLiteral("--html"), &htmlPath);
    if (json && html)
        return usage(ctx, QStringLiteral("--json and --html exclude each other"));
    if (html && htmlPath.isEmpty())
        return usage(ctx, QStringLiteral("--html takes a file name"));
    // Also catches misspelt options, which no call above removed. For "days extra" the message
    // names "extra"; for a lone "--jsn" there is no second argument and value falls back to the
    // first.
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--")))
        return usage(ctx, args.isEmpty() ? QStringLiteral("give the folder of the archives")
                                         : QStringLiteral("unexpected argument ") + args.value(1, args.first()));
    options.folder = args.first();
    if (!QFileInfo(options.folder).isDir()) {
        ctx.err << "corvane backtest: no folder " << options.folder << Qt::endl;
        return kFailure;
    }

    if (profileNames.isEmpty())
        profileNames << QString::fromUtf8(kStandardProfileName);
    profileNames.removeDuplicates();  // one column per profile
    for (const QString& profile : profileNames) {
        const ProfileApplyOutcome applied = applyProfile(ctx.dataFolder, profile);
        if (!applied.applied) {
            QString message = applied.message;
            // Brings a message of several lines onto one, behind the name of the profile it
            // concerns.
            message.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            ctx.err << "corvane backtest: " << profile << ": " << message.simplified() << Qt::endl;
            return kFailure;
        }
        CustomProfile p = applied.profile;
        // The profile goes into the run under the name given on the command line, whatever name it
        // carries itself.
        p.name = profile;
        options.profiles << p;
    }

    QStringList warnings;
    const DeploySettings deploy = loadDeploySettings(&warnings);
    for (const QString& w : warnings)
        ctx.err << w << Qt::endl;
    // Megabytes to bytes: a shift by 20 makes 67,108,864 of 64. The cast comes first because a
    // 32-bit int would overflow from 2048 on.
    options.limits = {qint64(deploy.archiveMemberLimitMb) << 20, qint64(deploy.archiveTotalLimitMb) << 20};

    BacktestProgress progress(ctx.err);
    // Qualified to tell it from this command, which has the same name in corvane::cli.
    const BacktestResult result = corvane::runBacktest(options, progress);
    if (result.cancelled)
        return kFailure;
    for (const LeftOutDay& d : result.daysLeftOut)
        ctx.err << "corvane backtest: " << d.archive << ": " << d.reason << Qt::endl;

    // One profile with a race is enough for kOk. Without any, the chosen output is still written
    // and kNothingToOutput is returned.
    bool anyRace = false;
    for (const ProfileFigures& f : result.profiles)
        anyRace = anyRace || f.races > 0;

    if (html) {
        QString reason;
        if (!writeWholeFile(htmlPath, backtestHtml(result), &reason)) {
            ctx.err << "corvane backtest: " << htmlPath << ": " << reason << Qt::endl;
            return kFailure;
        }
    } else if (json) {
        ctx.out << QString::fromUtf8(backtestJson(result));
    } else {
        ctx.out << backtestTextTable(result);
    }
    ctx.out.flush();
    return anyRace ? kOk : kNothingToOutput;
}

}  // namespace corvane::cli
