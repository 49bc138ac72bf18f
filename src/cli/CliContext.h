#pragma once
// What every command of the command-line program gets: its arguments, the data
// folder and the output streams (UTF-8, the Linux locale).

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace corvane::cli {

enum ExitCode { kOk = 0, kFailure = 1, kUsage = 2, kNothingToOutput = 3 };

struct CliContext {
    QString dataFolder;      // with a trailing '/'
    QStringList args;        // the command's own arguments
    QTextStream& out;
    QTextStream& err;
};

// Takes "--name VALUE" out of args; returns true when it was there.
bool takeOption(QStringList& args, const QString& name, QString* value);
// Takes a flag "--name" out of args.
bool takeFlag(QStringList& args, const QString& name);

}  // namespace corvane::cli
