// corvane: the command-line program over the core. Prints UTF-8; files keep Shift_JIS.

#include "base/AppPaths.h"
#include "base/Interruption.h"
#include "cli/Commands.h"
#include "cli/HistoryCommand.h"
#include "cli/TerminalText.h"
#include "cli/AllIndexCommand.h"
#include "indexdb/FirebirdClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <map>

using namespace corvane::cli;

namespace {

const char* const kUsageText =
    "Usage: corvane [--data-dir DIR] COMMAND [ARGS]\n"
    "\n"
    "Commands:\n"
    "  races                 list the races of the loaded day: RaceIndex, TAB, caption\n"
    "  open ARCHIVE...       load data archives (each with its comment archive)\n"
    "  load-folder FOLDER    load every archive of a folder in name order\n"
    "  card [--race N] [--profile NAME] [--tsv]\n"
    "                        the race card of race N (default 0) with titles, confidence, bets\n"
    "  export FORMAT [--race N] [--profile NAME] [--panels LIST] [--select A,B,C] -o PATH\n"
    "                        write an export file of the loaded day\n"
    "  history HORSECODE     a horse's runs stored in the index database, newest\n"
    "                        first: date, surface, index, first summary line, and\n"
    "                        \"comment\" when a comment is stored (TAB-separated)\n"
    "  all-index [--race N]  the stored run indices of every runner of race N (default 0)\n"
    "                        before its date: horse number, name, indices newest\n"
    "                        first (TAB-separated)\n"
    "  famous import FILE... import famous-horse files (one per horse, named after it)\n"
    "  famous list           the famous horses' indices, the most recent first\n"
    "\n"
    "Options:\n"
    "  --data-dir DIR        data folder (default: $CORVANE_DATA_DIR, else\n"
    "                        $XDG_DATA_HOME/Corvane Prime/)\n"
    "  --help                this text\n"
    "  --version             the program's version\n";

// After a SIGINT or SIGTERM: the command has stopped its loops and closed its session
// (the open transaction committed, the database detached); what was printed goes out,
// the client library stops, and the program ends by the signal.
[[noreturn]] void endInterrupted(QTextStream& out, QTextStream& err)
{
    out.flush();
    err << "corvane: stopped by signal " << corvane::interruptionSignal() << Qt::endl;
    std::fflush(nullptr);
    corvane::firebird::shutdownClientLibrary();
    corvane::endByInterruption();
}

}  // namespace

int main(int argc, char** argv)
{
    // Before any thread starts (the client library's, Qt's): the signals are taken by
    // a thread of their own and end the work as a cancel.
    corvane::installInterruptionHandling();
    QCoreApplication app(argc, argv);
    // Data texts reach stdout: their control characters are shown as '?'.
    ControlFilterDevice stdoutFilter(stdout);
    QTextStream out(&stdoutFilter);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);

    QStringList args = app.arguments().mid(1);
    if (takeFlag(args, QStringLiteral("--help")) || args.isEmpty()) {
        out << kUsageText;
        return args.isEmpty() && argc <= 1 ? kUsage : kOk;
    }
    if (takeFlag(args, QStringLiteral("--version"))) {
        out << "corvane " << CORVANE_VERSION << Qt::endl;
        return kOk;
    }
    QString dataDirOption;
    takeOption(args, QStringLiteral("--data-dir"), &dataDirOption);
    if (!dataDirOption.isEmpty())
        dataDirOption = QDir(dataDirOption).absolutePath();
    const QString dataDir = corvane::resolveDataFolder(dataDirOption);
    if (dataDir.isEmpty()) {
        err << "corvane: no data folder (no home folder; use --data-dir)" << Qt::endl;
        return kFailure;
    }
    if (args.isEmpty()) {
        err << "corvane: no command given (see corvane --help)" << Qt::endl;
        return kUsage;
    }

    const std::map<QString, std::function<int(CliContext&)>> commands = {
        {QStringLiteral("races"), runRaces},
        {QStringLiteral("open"), runOpen},
        {QStringLiteral("load-folder"), runLoadFolder},
        {QStringLiteral("export"), runExport},
        {QStringLiteral("card"), runCard},
        {QStringLiteral("history"), runHistory},
        {QStringLiteral("all-index"), runAllIndex},
        {QStringLiteral("famous"), runFamous},
    };
    const QString name = args.takeFirst();
    const auto command = commands.find(name);
    if (command == commands.end()) {
        err << "corvane: unknown command " << name << " (see corvane --help)" << Qt::endl;
        return kUsage;
    }
    CliContext ctx{dataDir, args, out, err};
    const int status = command->second(ctx);
    if (corvane::interruptionRequested())
        endInterrupted(out, err);
    return status;
}
