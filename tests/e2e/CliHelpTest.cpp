// The help of the command line: `corvane COMMAND --help` of every command, the command
// list of `corvane --help`, and the export formats of `corvane export --list-formats`.

#include "export/ExportCatalog.h"
#include "fixtures/CliRun.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// Compares the help texts of the command line with two references: the table of commands below and
// the export catalogue. The table drives both the check of each command's own help and the check
// of the program's command list, so a new command needs a row here, at the place where the program
// lists it. Apart from that constant table the tests share nothing: each runs the program against
// a temporary home of its own. Options, exit statuses and command names are looked up only within
// their section of the text, which is cut out first.
struct CommandCase {
    const char* name;
    // Each entry is a whole term with its placeholder, as the help prints it. Short and long
    // spellings are separate entries, such as "-o FILE" and "--output FILE".
    QStringList options;  // besides --help
    // These are plain substrings and may stand anywhere in the help, the usage line included.
    QStringList words;    // other words its help must name
};

const QList<CommandCase>& commandCases()
{
    // The order of the rows counts: the program's command list is compared with it element by
    // element.
    static const QList<CommandCase> cases = {
        {"races", {}, {"RaceIndex"}},
        {"open", {}, {"ARCHIVE..."}},
        {"load-folder", {}, {"FOLDER"}},
        {"card", {"--race N", "--profile NAME", "--tsv"}, {}},
        {"detail", {"--race N", "--horse H", "--json"}, {}},
        {"print", {"--race N", "--profile NAME", "-o FILE", "--output FILE"}, {"card|text-all"}},
        {"export",
         {"--race N", "--profile NAME", "--panels LIST", "--select A,B,C", "-o PATH", "--output PATH",
          "--list-formats"},
         {"FORMAT"}},
        {"history", {}, {"HORSECODE"}},
        {"all-index", {"--race N"}, {}},
        {"famous", {}, {"famous import FILE...", "famous list"}},
        {"backtest",
         {"--profile NAME", "--from YYYY-MM-DD", "--to YYYY-MM-DD", "--threads N", "--json", "--html OUT.html"},
         {"FOLDER"}},
        {"download",
         {"--provider NAME", "--user ID", "--password-stdin", "--list", "--all", "--yes", "--dir FOLDER"},
         {"FILE..."}},
        {"ipat", {"--race N", "--saved", "--confirm-total YEN", "--again"}, {"ipat balance", "ipat odds", "ipat vote"}},
    };
    return cases;
}

// An environment with no data folder to find: only --data-dir could give one.
QProcessEnvironment withoutDataFolder(const QString& configHome)
{
    QProcessEnvironment env = cliEnvironment(configHome);
    env.remove(QStringLiteral("HOME"));
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    return env;
}

// The section of a help text that starts with the line heading, up to a blank line.
QString helpSection(const QString& help, const QString& heading)
{
    // The line break in front keeps a heading from matching inside a longer line; it also means
    // that a heading on the very first line is not found.
    const qsizetype start = help.indexOf(u'\n' + heading + u'\n');
    if (start < 0)
        return {};
    // The 2 stands for the line breaks around the heading. In "Usage\nOptions:\n  --race N" start
    // is 5 and the heading has 8 characters, so the section begins at 15.
    const qsizetype from = start + heading.size() + 2;
    // Without a blank line after it, the section runs to the end of the text.
    const qsizetype end = help.indexOf(QStringLiteral("\n\n"), from);
    return help.mid(from, end < 0 ? -1 : end - from);
}

}  // namespace

TEST(CliHelp, EveryCommandHelpNamesItsUsageOptionsAndExitStatus)
{
    QTemporaryDir home;
    // Only the path is formed here; the folder must still be missing after each command.
    const QString neverMade = home.path() + QStringLiteral("/data");
    for (const CommandCase& c : commandCases()) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        // Asking for help runs nothing: no data folder is needed or made, and the
        // command's other arguments are not looked at.
        const CliRun run = runCli({"--data-dir", neverMade, name, "no-such-archive.lzh", "--help"},
                                  withoutDataFolder(home.path()), 30000);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith(QStringLiteral("Usage: corvane [--data-dir DIR] ") + name))
            << run.out.toStdString();
        const QString options = helpSection(run.out, QStringLiteral("Options:"));
        // A term has to end at a comma, two spaces or the line's end, so "--list" is not satisfied
        // by "--list-formats". A missing section gives an empty text, and then every option fails.
        for (const QString& option : c.options + QStringList{QStringLiteral("--help")}) {
            // A term of the list: "  --race N  text", "  -o PATH, --output PATH".
            const QRegularExpression term(QStringLiteral("(^  |, )") + QRegularExpression::escape(option)
                                              + QStringLiteral("(,|  |$)"),
                                          QRegularExpression::MultilineOption);
            EXPECT_TRUE(options.contains(term)) << option.toStdString() << " in\n" << run.out.toStdString();
        }
        for (const QString& word : c.words)
            EXPECT_TRUE(run.out.contains(word)) << word.toStdString();
        const QString exits = helpSection(run.out, QStringLiteral("Exit status:"));
        EXPECT_TRUE(exits.contains(QRegularExpression(QStringLiteral("^  0 "), QRegularExpression::MultilineOption)))
            << run.out.toStdString();
        EXPECT_TRUE(exits.contains(QRegularExpression(QStringLiteral("^  2 "), QRegularExpression::MultilineOption)))
            << run.out.toStdString();
        EXPECT_FALSE(QFileInfo::exists(neverMade));
    }
}

TEST(CliHelp, ProgramHelpListsExactlyTheCommandsAndPointsToTheirHelp)
{
    QTemporaryDir home;
    // The second call shows that a leading --help wins over an unknown command after it.
    for (const QStringList& args : {QStringList{"--help"}, QStringList{"--help", "no-such-command"}}) {
        const CliRun run = runCli(args, withoutDataFolder(home.path()), 30000);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.out.contains(QStringLiteral("corvane COMMAND --help"))) << run.out.toStdString();
        QStringList listed;
        // Exactly two spaces and then a small letter: lines indented deeper, such as continued
        // descriptions, are passed over.
        const QRegularExpression commandLine(QStringLiteral("^  ([a-z][a-z-]*)"), QRegularExpression::MultilineOption);
        for (auto m = commandLine.globalMatch(helpSection(run.out, QStringLiteral("Commands:"))); m.hasNext();) {
            const QString name = m.next().captured(1);
            // A command may take several lines: "famous import" and "famous list" would both be
            // captured as "famous" and count once.
            if (!listed.contains(name))
                listed << name;
        }
        QStringList expected;
        for (const CommandCase& c : commandCases())
            expected << QString::fromLatin1(c.name);
        // Equal lists mean no command missing, none extra and the same order.
        EXPECT_EQ(listed, expected) << run.out.toStdString();
    }
    // Without arguments the same pointer to the help is printed to standard output, but the exit
    // status is that of bad usage.
    const CliRun bare = runCli({}, home.path());
    EXPECT_EQ(bare.exitCode, 2);
    EXPECT_TRUE(bare.out.contains(QStringLiteral("corvane COMMAND --help")));
}

TEST(CliHelp, ListedFormatsAreTheExportCatalogueAndExportHelpNamesThem)
{
    QTemporaryDir home;
    QStringList catalogue;
    for (const ExportEntry& e : exportCatalog())
        catalogue << QString::fromLatin1(e.format);
    const CliRun list = runCli({"--data-dir", home.path(), "export", "--list-formats"}, home.path());
    EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
    // One format a line, in catalogue order; the empty part after the last line break is dropped.
    EXPECT_EQ(list.out.split(u'\n', Qt::SkipEmptyParts), catalogue);

    const CliRun help = runCli({"export", "--help"}, home.path());
    // The characters required on both sides keep a format from being found merely as part of a
    // longer one's name.
    for (const QString& format : catalogue)
        EXPECT_TRUE(help.out.contains(
            QRegularExpression(QStringLiteral("[\\s,]") + QRegularExpression::escape(format) + QStringLiteral("[,.]"))))
            << format.toStdString();
}
