#include "cli/CliSession.h"

#include <unistd.h>

namespace corvane::cli {

void CliView::showMessage(const QString& message)
{
    QString text = message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    err_ << text.trimmed() << Qt::endl;
    ++messages_;
}

CliProgress::CliProgress(QTextStream& err) : err_(err), terminal_(::isatty(STDERR_FILENO) != 0) {}

void CliProgress::setProgress(int percent, const QString& text)
{
    if (!terminal_)
        return;
    if (percent < 0)
        err_ << "\r\033[K" << Qt::flush;
    else
        err_ << '\r' << text << Qt::flush;
}

CliSession::CliSession(CliContext& ctx)
    : view(ctx.err), progress(ctx.err), session(view, progress, SessionOptions{ctx.dataFolder, {}, {}, {}, {}})
{
}

}  // namespace corvane::cli
