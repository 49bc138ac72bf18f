#pragma once
// The commands of `corvane` in one table: each command's name, the function that runs
// it and its help (usage lines, what it does, its options, its exit status). The
// dispatch of main, `corvane --help`, `corvane COMMAND --help` and the command part of
// the corvane(1) manual page (`corvane --help-man`) all read it, so they never disagree.

#include "cli/CliContext.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace corvane::cli {

// One entry of a help list: an option with its argument ("--race N"), or an exit status.
struct HelpItem {
    QString term;
    QString text;
};

struct CliCommand {
    QString name;
    int (*run)(CliContext& ctx) = nullptr;
    // What follows "corvane [--data-dir DIR] " on each usage line (the name included).
    QStringList usages;
    QString summary;  // the line of the command list of `corvane --help`
    QStringList paragraphs;
    QList<HelpItem> options;  // without --help, which every command takes
    QList<HelpItem> exits;
};

// The commands in the order `corvane --help` lists them.
const QList<CliCommand>& commandTable();
// The command named name; nullptr when there is none.
const CliCommand* findCommand(QStringView name);

// `corvane --help`: the usage, the command list and the global options.
QString usageText();
// `corvane COMMAND --help`.
QString commandHelpText(const CliCommand& command);
// `corvane --help-man`: the commands, the global options and the exit status in the
// markup of the manual page sources (man/render-man).
QString manCommandsText();

}  // namespace corvane::cli
