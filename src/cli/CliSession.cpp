/*
 * Sends a session's messages and progress to stderr and holds checks that commands share. A
 * command takes --race out of its arguments first, then builds and starts the session, then has
 * day and race checked; each check prints its own reason, leaving the caller only to return.
 */
#include "cli/CliSession.h"

#include "cli/Commands.h"
#include "cli/TerminalText.h"

#include <unistd.h>

namespace corvane::cli {

void CliView::showMessage(const QString& message)
{
    QString text = message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    err_ << withoutControls(text.trimmed()) << Qt::endl;
    ++messages_;
}

CliProgress::CliProgress(QTextStream& err) : err_(err), terminal_(::isatty(STDERR_FILENO) != 0) {}

void CliProgress::setProgress(int percent, const QString& text)
{
    if (!terminal_)
        return;
    // A negative percent clears the line: back to column 0, then erase to its end.
    if (percent < 0)
        err_ << "\r\033[K" << Qt::flush;
    else
        err_ << '\r' << withoutControls(text) << Qt::flush;
}

// view and progress are declared before session, so they are built when session receives them.
CliSession::CliSession(CliContext& ctx)
    : view(ctx.err), progress(ctx.err), session(view, progress, SessionOptions{ctx.dataFolder, {}, {}, {}, {}})
{
}

bool takeRaceOption(CliContext& ctx, const QString& command, int* raceIndex)
{
    *raceIndex = 0;
    QString text;
    if (!takeOption(ctx.args, QStringLiteral("--race"), &text))
        return true;
    bool ok = false;
    *raceIndex = text.toInt(&ok);
    if (!ok)
        ctx.err << "corvane " << command << ": --race takes a RaceIndex" << Qt::endl;
    return ok;
}

int checkDayAndRace(CliContext& ctx, CliSession& s, const QString& command, int raceIndex)
{
    if (!s.session.dayLoaded()) {
        // The load is repeated on a throwaway store just to get its message printed.
        RaceDayStore probe;
        loadDayOrExplain(ctx, probe);  // says which file is missing
        return kFailure;
    }
    const RaceDayStore& store = s.session.store();
    if (!store.isRaceIndexValid(raceIndex)) {
        ctx.err << "corvane " << command << ": no race " << raceIndex << " (0-" << store.raceCount - 1 << ")"
                << Qt::endl;
        return kUsage;
    }
    return kOk;
}

}  // namespace corvane::cli
