#include "cli/ExportCommand.h"

#include "analysis/ProfileFile.h"
#include "base/AppPaths.h"
#include "app/Settings.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "cli/ExportBets.h"
#include "cli/ExportHtml.h"
#include "cli/ExportTexts.h"
#include "export/StoreRaceSource.h"
#include "racedata/DayFiles.h"

#include <QDir>
#include <QFileInfo>

#include <map>

namespace corvane::cli {

QString ExportRequest::target(const QString& proposedName) const
{
    return outIsFolder ? QDir(outPath).filePath(proposedName) : outPath;
}

int ExportRequest::fail(const QString& message) const
{
    QString text = message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ctx.err << "corvane export: " << text.trimmed() << Qt::endl;
    return kFailure;
}

int ExportRequest::nothingToOutput(const QString& message) const
{
    QString text = message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ctx.err << text.trimmed() << Qt::endl;
    return kNothingToOutput;
}

namespace {

// The formats and their functions; each format's file registers here.
const std::map<QString, ExportFunction>& formats()
{
    static const std::map<QString, ExportFunction> table = {
        {QStringLiteral("kmi"), exportKmi},
        {QStringLiteral("kmi-day"), exportKmiDay},
        {QStringLiteral("idx"), exportIdx},
        {QStringLiteral("html"), exportHtml},
        {QStringLiteral("html-venues"), exportHtmlVenues},
        {QStringLiteral("html-joined"), exportHtmlJoined},
        {QStringLiteral("text"), exportText},
        {QStringLiteral("text-all"), exportTextAll},
        {QStringLiteral("text-bets"), exportTextBets},
        {QStringLiteral("maga-pc"), exportMagaPc},
        {QStringLiteral("maga-mobile"), exportMagaMobile},
        {QStringLiteral("summary"), exportSummary},
        {QStringLiteral("mobile"), exportMobile},
        {QStringLiteral("manuscript"), exportManuscript},
    };
    return table;
}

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
    QString raceText, profileName, panelsText, selectText, out;
    const bool hasRace = takeOption(args, QStringLiteral("--race"), &raceText);
    const bool hasProfile = takeOption(args, QStringLiteral("--profile"), &profileName);
    const bool hasPanels = takeOption(args, QStringLiteral("--panels"), &panelsText);
    takeOption(args, QStringLiteral("--select"), &selectText);
    if (!takeOption(args, QStringLiteral("-o"), &out))
        takeOption(args, QStringLiteral("--output"), &out);
    if (args.size() != 1 || out.isEmpty()) {
        ctx.err << "corvane export: usage: export FORMAT [--race N] [--profile NAME] [--panels LIST] "
                   "[--select A,B,C] -o PATH"
                << Qt::endl;
        return kUsage;
    }
    const QString format = args.first();
    const auto function = formats().find(format);
    if (function == formats().end()) {
        QStringList names;
        for (const auto& [name, f] : formats())
            names << name;
        ctx.err << "corvane export: unknown format " << format << " (one of: " << names.join(", ") << ")"
                << Qt::endl;
        return kUsage;
    }
    int raceIndex = 0;
    if (hasRace) {
        bool ok = false;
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
    if (hasPanels)
        static_cast<StoreRaceSource&>(source).setOpenPanels(panels);
    if (!source.evaluate(raceIndex))
        return kFailure;

    const QFileInfo outInfo(out);
    ExportRequest req{ctx, source, format, raceIndex, select, outInfo.absoluteFilePath(), outInfo.isDir()};
    return function->second(req);
}

}  // namespace corvane::cli
