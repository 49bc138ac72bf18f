#pragma once
// The session of a command: messages go to stderr, progress to a line on stderr
// when that is a terminal.

#include "app/RaceSession.h"
#include "cli/CliContext.h"

namespace corvane::cli {

class CliView : public SessionView {
public:
    explicit CliView(QTextStream& err) : err_(err) {}
    void showMessage(const QString& message) override;
    int messageCount() const { return messages_; }
private:
    QTextStream& err_;
    int messages_ = 0;
};

class CliProgress : public Progress {
public:
    explicit CliProgress(QTextStream& err);
    void setProgress(int percent, const QString& text) override;
private:
    QTextStream& err_;
    bool terminal_;
};

// A started session over the command's data folder (settings read, never written).
struct CliSession {
    explicit CliSession(CliContext& ctx);
    bool start() { return session.start(); }
    CliView view;
    CliProgress progress;
    RaceSession session;
};

// Takes "--race N" out of ctx.args (0 when absent). False, with the message on stderr,
// when N is not a number.
bool takeRaceOption(CliContext& ctx, const QString& command, int* raceIndex);

// After the session started: whether its day is loaded and holds race raceIndex.
// kOk, or the exit code after saying why on stderr.
int checkDayAndRace(CliContext& ctx, CliSession& s, const QString& command, int raceIndex);

}  // namespace corvane::cli
