// `corvane print`: the pages of the desktop's print entries as a PDF file — the race
// card of a race ("印刷(&P)...") or the race texts of every loaded race with their
// runner tables ("テキスト一括印刷(&B)..."). The pages are painted by export/ui/PrintPages
// on the offscreen platform (main starts a QGuiApplication for this command).

#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "export/ui/PrintPages.h"

namespace corvane::cli {

int runPrint(CliContext& ctx)
{
    QStringList& args = ctx.args;
    int raceIndex = 0;
    if (!takeRaceOption(ctx, QStringLiteral("print"), &raceIndex))
        return kUsage;
    QString profileName, out;
    const bool hasProfile = takeOption(args, QStringLiteral("--profile"), &profileName);
    if (!takeOption(args, QStringLiteral("-o"), &out))
        takeOption(args, QStringLiteral("--output"), &out);
    const QString what = args.size() == 1 ? args.first() : QString();
    if (out.isEmpty() || (what != QLatin1String("card") && what != QLatin1String("text-all"))) {
        ctx.err << "corvane print: usage: print card|text-all [--race N] [--profile NAME] -o FILE.pdf" << Qt::endl;
        return kUsage;
    }
    CliSession s(ctx);
    if (!s.start())
        return kFailure;
    if (const int status = checkDayAndRace(ctx, s, QStringLiteral("print"), raceIndex); status != kOk)
        return status;
    if (hasProfile && !s.session.applyProfile(profileName).applied)
        return kFailure;
    RaceSource& source = s.session.raceSource();
    if (!source.evaluate(raceIndex))
        return kFailure;

    ExportOutcome outcome;
    if (what == QLatin1String("card")) {
        const std::optional<print::CardPrint> job = print::currentCardPrint(source, nullptr);
        if (!job)
            return kFailure;
        outcome = print::writeCardPdf(out, *job);
    } else {
        const std::optional<print::TextPrint> job = print::bulkTextPrint(source);
        if (!job)
            return kFailure;
        outcome = print::writeTextPdf(out, *job);
    }
    if (!outcome.ok()) {
        ctx.err << "corvane print: " << outcome.message << Qt::endl;
        return kFailure;
    }
    return kOk;
}

}  // namespace corvane::cli
