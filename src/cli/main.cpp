// corvane: the command-line program over the core. Prints UTF-8; files keep Shift_JIS.

#include "base/AppPaths.h"
#include "base/Interruption.h"
#include "cli/CommandTable.h"
#include "cli/TerminalText.h"
#include "indexdb/FirebirdClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

using namespace corvane::cli;

namespace {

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

// Whether the command is `corvane print`, which paints pages and so needs QtGui: the
// first word of the command line that is not an option (nor the value of --data-dir),
// unless only a help text is asked for.
bool paintsPages(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray word(argv[i]);
        if (word == "--help" || word == "--help-man" || word == "--version")
            return false;  // a help text paints nothing
    }
    for (int i = 1; i < argc; ++i) {
        const QByteArray word(argv[i]);
        if (word == "--data-dir") {
            ++i;
            continue;
        }
        if (word.startsWith("--"))
            continue;
        return word == "print";
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    // Before any thread starts (the client library's, Qt's): the signals are taken by
    // a thread of their own and end the work as a cancel.
    corvane::installInterruptionHandling();
    // The printing command paints on the offscreen platform: the command line never
    // shows a window and needs no display.
    std::unique_ptr<QCoreApplication> application;
    if (paintsPages(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication& app = *application;
    // Data texts reach stdout: their control characters are shown as '?'.
    ControlFilterDevice stdoutFilter(stdout);
    QTextStream out(&stdoutFilter);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);

    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        out << usageText();
        return kUsage;
    }
    const bool helpAsked = takeFlag(args, QStringLiteral("--help"));
    if (takeFlag(args, QStringLiteral("--help-man"))) {
        out << manCommandsText();
        return kOk;
    }
    if (!helpAsked && takeFlag(args, QStringLiteral("--version"))) {
        out << "corvane " << CORVANE_VERSION << Qt::endl;
        return kOk;
    }
    QString dataDirOption;
    takeOption(args, QStringLiteral("--data-dir"), &dataDirOption);
    // "corvane COMMAND --help" is the command's help, "--help" on its own the program's.
    if (helpAsked) {
        const CliCommand* command = args.isEmpty() ? nullptr : findCommand(args.first());
        out << (command ? commandHelpText(*command) : usageText());
        return kOk;
    }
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

    const QString name = args.takeFirst();
    const CliCommand* command = findCommand(name);
    if (!command) {
        err << "corvane: unknown command " << name << " (see corvane --help)" << Qt::endl;
        return kUsage;
    }
    CliContext ctx{dataDir, args, out, err};
    const int status = command->run(ctx);
    if (corvane::interruptionRequested())
        endInterrupted(out, err);
    return status;
}
