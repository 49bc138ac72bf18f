/*
 * Builds a constant table of commands on first use and renders it three ways: the short usage, one
 * command's help and the manual page markup. Lookups hand out pointers into that table, which is
 * kept until the program ends and never changed. The two terminal texts share listEntry, which
 * sets a term before a fixed column and lets wrapped break the text beside it; the manual text
 * leaves its lines unbroken for the renderer. Wording that several commands share is held in
 * HelpItem constants, and the export format names are read from the export catalogue.
 */
#include "cli/CommandTable.h"

#include "cli/AllIndexCommand.h"
#include "cli/BacktestCommand.h"
#include "cli/Commands.h"
#include "cli/DownloadCommand.h"
#include "cli/ExportCommand.h"
#include "cli/HistoryCommand.h"
#include "cli/IpatCommand.h"
#include "export/ExportCatalog.h"

namespace corvane::cli {
namespace {

// The last column a wrapped line may reach. List texts start after column 22, so they have 79 - 22
// = 57 columns.
constexpr int kTextWidth = 79;
constexpr int kTermWidth = 22;  // the column a list entry's text starts at, after two blanks

// Used for the help texts that hold Japanese; the literal's bytes must be UTF-8, so this source
// file has to stay in that encoding. No translation lookup takes place.
QString tr8(const char* text)
{
    return QString::fromUtf8(text);
}

// Shared by the commands that take a race in the same way. ipat words its own entry, because there
// only odds and vote take the option.
const HelpItem kRaceOption{QStringLiteral("--race N"),
                           QStringLiteral("the race's RaceIndex, as \"corvane races\" prints it (default 0)")};
// backtest does not use this entry: it accepts the option repeatedly and falls back to the
// standard profile, not to the active one of the settings.
const HelpItem kProfileOption{
    QStringLiteral("--profile NAME"),
    tr8("apply the profile Customize/NAME.ctm of the data folder for this run (\"標準\": the standard "
        "profile; default: the active profile of the settings)")};
// Exit codes are text here and numbers in ExitCode; the compiler does not compare them, so a
// changed kUsage needs this "2" changed too.
const HelpItem kUsageExit{QStringLiteral("2"), QStringLiteral("bad usage")};
const HelpItem kUsageOrRaceExit{QStringLiteral("2"), QStringLiteral("bad usage or no such race")};

// Read by the usage text and by the manual text, so a global option is worded once for both.
// commandHelpText leaves the list out and shows --data-dir only in its usage lines.
const QList<HelpItem>& globalOptions()
{
    // A local static is filled on the first call and then kept, so the returned reference stays
    // valid for later callers.
    static const QList<HelpItem> options = {
        {QStringLiteral("--data-dir DIR"),
         QStringLiteral("the data folder (default: $CORVANE_DATA_DIR, else $XDG_DATA_HOME/Corvane Prime/)")},
        {QStringLiteral("--help"), QStringLiteral("the usage and the commands; after a command, its own help")},
        {QStringLiteral("--version"), QStringLiteral("the program's version")},
    };
    return options;
}

// Joins the catalogue's formats in catalogue order for the export paragraph, so a format added
// there appears in the help and the manual page with no edit here. A catalogue of "a" and "b"
// gives "a, b".
QString exportFormatNames()
{
    QStringList names;
    for (const ExportEntry& entry : exportCatalog())
        names << QString::fromLatin1(entry.format);
    return names.join(QStringLiteral(", "));
}

// Writes the rows out once for commandTable. A new command needs a row here and the declaration of
// its run function; the lookup and the help texts pick it up from the row.
QList<CliCommand> makeTable()
{
    // The braces fill CliCommand by position: name, run, usages, summary, paragraphs, options,
    // exits, so reordering the struct's members means reordering the rows. An empty options list
    // {} is fine, since --help is added when the help is printed. Each usage begins with the
    // command's own name, because the renderers put just "corvane", with or without --data-dir, in
    // front of it. At least one usage is required, as usageText takes the last one unchecked.
    return {
        {QStringLiteral("races"),
         runRaces,
         {QStringLiteral("races")},
         QStringLiteral("list the races of the loaded day: RaceIndex, TAB, caption"),
         {QStringLiteral("Prints one line per race of the day in the data folder: its RaceIndex (the number "
                         "--race takes, from 0), a TAB and the race's caption.")},
         {},
         {{QStringLiteral("0"), QStringLiteral("the races were listed")},
          {QStringLiteral("1"), QStringLiteral("no race day in the data folder (the message names the missing files)")},
          kUsageExit}},
        {QStringLiteral("open"),
         runOpen,
         {QStringLiteral("open ARCHIVE...")},
         QStringLiteral("load data archives (each with its comment archive)"),
         {QStringLiteral("Loads each archive into the data folder. An archive is checked and extracted, and its files "
                         "replace the day's only when the whole archive is good; its comment archive, when one lies "
                         "beside it, is loaded with it. The run indices of a new day are stored in the index "
                         "database, which is made on first use. A second load into the same data folder waits for "
                         "the first.")},
         {},
         {{QStringLiteral("0"), QStringLiteral("every archive was loaded and its day stored")},
          {QStringLiteral("1"),
           QStringLiteral("an archive was missing, refused or unreadable, or a day or its comments could not be "
                          "stored in the index database (the day stays loaded)")},
          {QStringLiteral("2"), QStringLiteral("no archive given")}}},
        {QStringLiteral("load-folder"),
         runLoadFolder,
         {QStringLiteral("load-folder FOLDER")},
         QStringLiteral("load every archive of a folder in name order"),
         {QStringLiteral("Loads every archive (*.lzh) of FOLDER in name order, as \"open\" does, and stores the new "
                         "days in the index database. The number of archives loaded goes to stderr.")},
         {},
         {{QStringLiteral("0"), QStringLiteral("every archive was loaded and stored")},
          {QStringLiteral("1"),
           QStringLiteral("FOLDER is not a folder, an archive was refused, or a day could not be stored")},
          {QStringLiteral("2"), QStringLiteral("not exactly one folder given")}}},
        {QStringLiteral("card"),
         runCard,
         {QStringLiteral("card [--race N] [--profile NAME] [--tsv]")},
         QStringLiteral("the race card of a race with titles, confidence, bets"),
         {tr8("Evaluates race N of the loaded day under the profile and prints its title lines, its confidence "
              "(勝負度), the race card as a table padded to Shift_JIS widths, and the recommended bets.")},
         {kRaceOption,
          kProfileOption,
          {QStringLiteral("--tsv"),
           QStringLiteral("print the race card's cells TAB-separated, without the titles and the bets")}},
         {{QStringLiteral("0"), QStringLiteral("the race card was printed")},
          {QStringLiteral("1"),
           QStringLiteral("no race day, or the profile could not be applied or the race evaluated")},
          kUsageOrRaceExit}},
        {QStringLiteral("detail"),
         runDetail,
         {QStringLiteral("detail [--race N] --horse H [--json]")},
         QStringLiteral("the horse detail of a runner: profile, records, chart, last five runs"),
         {tr8("Evaluates race N of the loaded day and prints what the horse detail window (詳細情報) shows for "
              "horse number H: one line per element in the window's order (name, TAB, text), the record rows, "
              "the chart's range and points and the run table as TAB-separated rows, run 5 first.")},
         {kRaceOption,
          {QStringLiteral("--horse H"), QStringLiteral("the runner's horse number (1 to the runners of the race)")},
          {QStringLiteral("--json"), QStringLiteral("print one JSON object instead")}},
         {{QStringLiteral("0"), QStringLiteral("the detail was printed")},
          {QStringLiteral("1"),
           QStringLiteral("no race day, the race could not be evaluated, or no such horse number")},
          kUsageOrRaceExit}},
        {QStringLiteral("print"),
         runPrint,
         {QStringLiteral("print card|text-all [--race N] [--profile NAME] -o FILE.pdf")},
         QStringLiteral("the printout of a race card or of every race text, as PDF"),
         {tr8("Evaluates race N of the loaded day under the profile and writes the pages the desktop prints, "
              "A4 portrait: card, the race card of race N with its title lines, confidence (勝負度) and "
              "recommended bets (\"印刷(&P)...\"); text-all, the race texts of every loaded race with their "
              "runner tables (\"テキスト一括印刷(&B)...\").")},
         {kRaceOption,
          kProfileOption,
          {QStringLiteral("-o FILE, --output FILE"), QStringLiteral("the PDF file to write")}},
         {{QStringLiteral("0"), QStringLiteral("the PDF file was written")},
          {QStringLiteral("1"),
           QStringLiteral("no race day, the profile could not be applied or the race evaluated, or the file was "
                          "not written")},
          {QStringLiteral("2"), QStringLiteral("bad usage or no such race")}}},
        {QStringLiteral("export"),
         runExport,
         {QStringLiteral("export FORMAT [--race N] [--profile NAME] [--panels LIST] [--select A,B,C] -o PATH"),
          QStringLiteral("export --list-formats")},
         QStringLiteral("write an export file of the loaded day"),
         {QStringLiteral("Evaluates race N of the loaded day under the profile as the current race and writes the "
                         "export FORMAT, one of: ")
              + exportFormatNames() + u'.',
          QStringLiteral("-o PATH is the file to write; when PATH is an existing folder, the file gets the name the "
                         "desktop's save dialog proposes. For html-venues and html-joined PATH is the output folder, "
                         "which must exist; for manuscript it is the output folder, made when missing.")},
         {kRaceOption,
          kProfileOption,
          {QStringLiteral("--panels LIST"),
           QStringLiteral("the bet-type panels that are open: panel numbers 0-5, comma-separated")},
          {QStringLiteral("--select A,B,C"),
           QStringLiteral("manuscript: the RaceIndexes marked 1, 2 and 3 (one to three races)")},
          {QStringLiteral("-o PATH, --output PATH"), QStringLiteral("the file or folder to write")},
          {QStringLiteral("--list-formats"), QStringLiteral("print the format names, one a line")}},
         {{QStringLiteral("0"), QStringLiteral("written (also after a cancel that leaves the races done)")},
          {QStringLiteral("1"),
           QStringLiteral("a failure: no race day, the export refused (kmi-day: a bet-type panel closed) or not "
                          "written")},
          {QStringLiteral("2"), QStringLiteral("bad usage, an unknown format or no such race")},
          {QStringLiteral("3"),
           QStringLiteral("nothing to output (kmi: no bet lines; manuscript: no race selected)")}}},
        {QStringLiteral("history"),
         runHistory,
         {QStringLiteral("history HORSECODE")},
         QStringLiteral("a horse's runs stored in the index database, newest first"),
         {QStringLiteral("Prints the runs of the horse stored in the index database, newest first, one a line, "
                         "TAB-separated: date (YYYY/MM/DD), surface, index, the first line of the run summary, and "
                         "\"comment\" when a comment on the run is stored (\"-\" otherwise). This command never "
                         "creates the database.")},
         {},
         {{QStringLiteral("0"), QStringLiteral("the runs were printed")},
          {QStringLiteral("1"), QStringLiteral("the index database could not be opened or read")},
          {QStringLiteral("2"), QStringLiteral("not exactly one horse code, or not a horse code")},
          {QStringLiteral("3"), QStringLiteral("no run of the horse is stored")}}},
        {QStringLiteral("all-index"),
         runAllIndex,
         {QStringLiteral("all-index [--race N]")},
         QStringLiteral("the stored run indices of every runner of a race"),
         {QStringLiteral("Prints a line per runner of race N of the loaded day, TAB-separated: horse number, name, "
                         "then the run indices stored in the index database before the race date, newest first (at "
                         "most as many as the settings' all-index run count).")},
         {kRaceOption},
         {{QStringLiteral("0"), QStringLiteral("the list was printed")},
          {QStringLiteral("1"), QStringLiteral("no race day, or a query of the index database failed")},
          kUsageOrRaceExit}},
        {QStringLiteral("famous"),
         runFamous,
         {QStringLiteral("famous import FILE..."), QStringLiteral("famous list")},
         QStringLiteral("import famous-horse files, or list the famous horses' indices"),
         {QStringLiteral("\"famous import\" reads famous-horse files (one per horse, named after it) into the "
                         "famous-horse database and prints a line per file, TAB-separated: the horse, the rows "
                         "stored, the rows already there, the lines refused."),
          QStringLiteral("\"famous list\" prints the famous horses, TAB-separated: name, then the stored indices, "
                         "the most recent first. Listing never creates the database.")},
         {},
         {{QStringLiteral("0"), QStringLiteral("imported or listed")},
          {QStringLiteral("1"),
           QStringLiteral("the database could not be opened, a file or a line could not be imported, or a query "
                          "failed")},
          kUsageExit}},
        {QStringLiteral("backtest"),
         runBacktest,
         {QStringLiteral("backtest FOLDER [--profile NAME]... [--from DATE] [--to DATE] [--json | --html OUT.html]")},
         QStringLiteral("how the predictions of a folder of race days fared, per profile"),
         {QStringLiteral("Loads every race-day archive of FOLDER (with its comment archive) into a temporary folder, "
                         "evaluates every race of the days in the period under each profile with today set to the "
                         "race date, and holds the marks, the confidence and the recommended bets against the "
                         "results that the later days carry in their runners' past runs. Prints the counts per "
                         "profile: wins, top-two and top-three finishes of each mark and of rank 1, the same by "
                         "confidence, surface, distance and runner count, the hits of each bet type, and the races "
                         "and runners left out with the reason. Nothing is written to the data folder or the index "
                         "database. SIGINT or SIGTERM stops it; it then ends by the signal.")},
         {{QStringLiteral("--profile NAME"),
           tr8("a profile Customize/NAME.ctm of the data folder (\"標準\": the standard profile); repeat it to "
               "compare profiles (default: the standard profile)")},
          {QStringLiteral("--from YYYY-MM-DD"), QStringLiteral("the first race day evaluated")},
          {QStringLiteral("--to YYYY-MM-DD"),
           QStringLiteral("the last race day evaluated (later days still give the results)")},
          {QStringLiteral("--threads N"),
           QStringLiteral("the threads that load and evaluate the days (default: $CORVANE_BACKTEST_THREADS, else "
                          "the cores)")},
          {QStringLiteral("--json"), QStringLiteral("the counts as JSON")},
          {QStringLiteral("--html OUT.html"), QStringLiteral("write an HTML report with charts to OUT.html")}},
         {{QStringLiteral("0"), QStringLiteral("the figures were printed or written")},
          {QStringLiteral("1"),
           QStringLiteral("no such folder, a profile could not be applied, or the report not written")},
          kUsageExit,
          {QStringLiteral("3"), QStringLiteral("no race could be used (no race day in the period, or no result)")}}},
        {QStringLiteral("download"),
         runDownload,
         {QStringLiteral("download --provider BIGLOBE|@nifty --user ID [--password-stdin] (--list | --all | FILE...) "
                         "[--yes] [--dir FOLDER]")},
         QStringLiteral("list or buy data archives of the data service"),
         {QStringLiteral("Fetches the data service's settings file, authenticates with the provider account and "
                         "builds the catalogue the download dialog shows, leaving out the files the save folder "
                         "already holds. --list prints it, one file per line, TAB-separated: file, kind, price "
                         "with tax; it buys nothing."),
          QStringLiteral("--all or FILE... buys those files: without --yes the total is printed and nothing is "
                         "bought (exit 3); with --yes they are downloaded from the last one up, each bought file "
                         "is written to the charge log kakin.log and its path printed, and the first file is "
                         "loaded as \"open\" loads it. The provider, user and password are stored as the login "
                         "dialog stores them (the password encrypted). Needs [DataService] Enabled=1.")},
         {{QStringLiteral("--provider NAME"), QStringLiteral("BIGLOBE or @nifty")},
          {QStringLiteral("--user ID"), QStringLiteral("the provider account's user ID")},
          {QStringLiteral("--password-stdin"),
           QStringLiteral("read the password from the first line of stdin (default: the stored one)")},
          {QStringLiteral("--list"), QStringLiteral("print the catalogue, buy nothing")},
          {QStringLiteral("--all"), QStringLiteral("buy every file of the catalogue")},
          {QStringLiteral("--yes"),
           QStringLiteral("buy without asking: the total is accepted, and a file that failed three times is tried "
                          "once more (without --yes nothing is bought)")},
          {QStringLiteral("--dir FOLDER"),
           QStringLiteral("the save folder (default: the download dialog's, [Data] Dir of the settings)")}},
         {{QStringLiteral("0"), QStringLiteral("listed, or every requested file was downloaded (and loaded)")},
          {QStringLiteral("1"),
           QStringLiteral("the settings file, the authentication, a download or the load failed (the message on "
                          "stderr); the files bought before stay bought")},
          kUsageExit,
          {QStringLiteral("3"), QStringLiteral("the total was printed and nothing bought (no --yes)")}}},
        {QStringLiteral("ipat"),
         runIpat,
         {QStringLiteral("ipat balance"), QStringLiteral("ipat odds [--race N] [--saved]"),
          QStringLiteral("ipat vote [--race N] --confirm-total YEN [--again]")},
         QStringLiteral("online voting at IPAT: the purchase limit, a race's odds, its vote"),
         {tr8("Speaks to the IPAT servers of the deployment ([Ipat] MemberServer and InformationServer) with the "
              "account of the settings (IPATの設定: INET-ID, 加入者番号, 暗証番号, P-ARS番号, the wait between "
              "requests); the account is never taken from the command line or the environment. The pages are "
              "saved in the Ipat folder of the data folder, owner-only."),
          tr8("\"ipat balance\" logs in to the member server and prints the purchase limit (残高)."),
          tr8("\"ipat odds\" builds the bet list of race N from its recommended bets, as the IPAT window does, "
              "fetches the odds pages of the information server and prints one line per bet, TAB-separated: "
              "No., 券種, 買い目, オッズ, 掛け金, 予定配当, the stake and the payout in yen. --saved prints the "
              "odds of the pages saved by the last fetch, without a request."),
          tr8("\"ipat vote\" votes that list, every bet at 100 yen, in automatic mode (whatever the settings' "
              "IPAT自動投票 says), and prints the answer's judgement. Nothing is sent unless --confirm-total names "
              "the list's total stake, nor for a race of an earlier day, nor for a race whose last vote in the vote "
              "journal (Ipat/votes.log) was accepted, or sent without an answer that could be judged, unless "
              "--again is given.")},
         {{QStringLiteral("--race N"),
           QStringLiteral("the race's RaceIndex, as \"corvane races\" prints it (default 0); odds and vote")},
          {QStringLiteral("--saved"), QStringLiteral("odds: read the saved pages, send no request")},
          {QStringLiteral("--confirm-total YEN"),
           QStringLiteral("vote: the total stake of the list in yen, which the vote must equal")},
          {QStringLiteral("--again"),
           QStringLiteral("vote: vote a race that the vote journal shows as voted or without a judged answer")}},
         {{QStringLiteral("0"), QStringLiteral("the balance or the odds were printed, or the vote was accepted")},
          {QStringLiteral("1"),
           QStringLiteral("IPAT is not enabled or the account is not set, no race day or no bet, a vote refused before "
                          "sending (the total, an earlier day, an earlier vote, another vote being sent), a failed "
                          "request, or an answer that is no acceptance (the message on stderr)")},
          {QStringLiteral("2"), QStringLiteral("bad usage or no such race")},
          {QStringLiteral("3"), QStringLiteral("the service is out of its hours")}}},
    };
}

// text broken into lines of at most width columns, each line after the first starting
// with indent blanks.
QString wrapped(const QString& text, int indent, int width)
{
    QString result;
    // column counts the columns used so far. It starts at indent although result is empty, because
    // the caller has already filled that much of the first line; this is also why no blanks are
    // put before the first word.
    int column = indent;
    // True until a line has its first word. It keeps a blank from opening a line, and a break from
    // coming before a word that is first on its line.
    bool lineStart = true;
    // SkipEmptyParts drops the empty pieces between adjacent blanks, so runs of blanks, and blanks
    // at either end, shrink away and empty text gives an empty result.
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        // The 1 is the blank before the word. With width 79 and column 74, a word of 4 gives 79
        // and still fits, one of 5 gives 80 and goes to a new line. A word wider than the whole
        // line is set at a line start and overruns, since breaking before it there would only
        // leave an empty line.
        if (!lineStart && column + 1 + word.size() > width) {
            result += u'\n' + QString(indent, u' ');
            column = indent;
            lineStart = true;
        }
        // Runs after the break test, so a word moved to a new line gets no extra blank.
        if (!lineStart) {
            result += u' ';
            ++column;
        }
        result += word;
        column += int(word.size());
        lineStart = false;
    }
    return result;
}

// "  TERM                  text", the text wrapped, on the next line when the term is long
// (two blanks at least part a term from its text, so that the term can be read back).
QString listEntry(const QString& term, const QString& text)
{
    QString line = QStringLiteral("  ") + term;
    // Two blanks have to fit between the term and column 22, so a term may have up to 18
    // characters. "--from YYYY-MM-DD" has 17: the line is 19 long, 19 + 2 = 21 fits, and 3 blanks
    // follow. "--confirm-total YEN" has 19: 21 + 2 = 23 is too much, so the text starts on the
    // next line, again after 22 blanks.
    if (line.size() + 2 > kTermWidth)
        line += u'\n' + QString(kTermWidth, u' ');
    else
        line += QString(kTermWidth - line.size(), u' ');
    // Either branch leaves 22 columns filled, which is what wrapped expects of its indent. Only
    // the text is wrapped; a term is printed whole, so a long usage line such as backtest's runs
    // past column 79.
    return line + wrapped(text, kTermWidth, kTextWidth) + u'\n';
}

// Kept out of the commands' own option lists and added by commandHelpText, so no row can forget
// it.
const HelpItem kHelpOption{QStringLiteral("--help"), QStringLiteral("this text")};

}  // namespace

// Hands out one shared table; findCommand returns pointers into it, so it must stay constant and
// must not be rebuilt.
const QList<CliCommand>& commandTable()
{
    // Built on the first call rather than during static initialization. makeTable copies the
    // HelpItem constants above, so a call from another source file's static initializer could
    // still come before they exist; call it from main onwards.
    static const QList<CliCommand> table = makeTable();
    return table;
}

// Walks the table from the top and compares whole names, case included: "card" is found, "Card"
// and "car" are not. The caller must test for nullptr before using the result.
const CliCommand* findCommand(QStringView name)
{
    // A reference, not a copy: the address returned below has to be that of the table's own
    // element, which outlives this call.
    for (const CliCommand& command : commandTable()) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

QString usageText()
{
    QString text = QStringLiteral("Usage: corvane [--data-dir DIR] COMMAND [ARGS]\n"
                                  "       corvane COMMAND --help\n"
                                  "       corvane --help | --version\n"
                                  "\nCommands:\n");
    for (const CliCommand& command : commandTable()) {
        // Prints the usage lines except the last, which is left for listEntry to carry the
        // summary. With one usage, as for races, the loop does nothing; with export's two, "export
        // FORMAT ..." stands on a line by itself and the summary follows "export --list-formats".
        for (qsizetype i = 0; i + 1 < command.usages.size(); ++i)
            text += QStringLiteral("  ") + command.usages.at(i) + u'\n';
        // last() needs a non-empty list. "races" is 5 long, so 15 blanks lead to its summary;
        // "export --list-formats" is 21 long, so its summary goes on the next line.
        text += listEntry(command.usages.last(), command.summary);
    }
    text += QStringLiteral("\nOptions:\n");
    for (const HelpItem& option : globalOptions())
        text += listEntry(option.term, option.text);
    text += QStringLiteral("\n\"corvane COMMAND --help\" tells a command's options and exit status.\n");
    return text;
}

// Builds one command's help from its row: usage lines, paragraphs, options, exit status. The
// summary is not shown here.
QString commandHelpText(const CliCommand& command)
{
    QString text;
    for (qsizetype i = 0; i < command.usages.size(); ++i) {
        // "Usage: " and the seven blanks are equally wide, so the second usage of famous or ipat
        // stands exactly under the first.
        text += (i == 0 ? QStringLiteral("Usage: ") : QStringLiteral("       "));
        text += QStringLiteral("corvane [--data-dir DIR] ") + command.usages.at(i) + u'\n';
    }
    // The break in front makes the blank line that parts a paragraph from the usage lines or the
    // paragraph before; the one behind ends the last wrapped line. Indent is 0, since a paragraph
    // starts at the margin.
    for (const QString& paragraph : command.paragraphs)
        text += u'\n' + wrapped(paragraph, 0, kTextWidth) + u'\n';
    // The heading is printed even for a command with no options of its own, such as races, because
    // --help always follows.
    text += QStringLiteral("\nOptions:\n");
    for (const HelpItem& option : command.options)
        text += listEntry(option.term, option.text);
    text += listEntry(kHelpOption.term, kHelpOption.text);
    text += QStringLiteral("\nExit status:\n");
    // The same layout as the options: a term "0" takes 3 columns with its margin, so 19 blanks
    // follow.
    for (const HelpItem& exit : command.exits)
        text += listEntry(exit.term, exit.text);
    return text;
}

// Writes the whole table and the global options as line-based markup. Nothing is wrapped: each
// term, text and paragraph goes out as one line, so a help text must contain no line break and
// must not begin with one of the markers below, or the renderer could take part of it for
// something else.
QString manCommandsText()
{
    // The markup: "# " a section, "## " a subsection, "! " a synopsis line, "> " the
    // term of a list entry with its text on the next line, a blank line between
    // paragraphs; the renderer styles option names and metavariables of "!" and ">" lines.
    QString text = QStringLiteral("# OPTIONS\n\n");
    // Here --help is listed once for the whole program, which is why the commands below do not
    // repeat kHelpOption.
    for (const HelpItem& option : globalOptions())
        text += QStringLiteral("> ") + option.term + u'\n' + option.text + QStringLiteral("\n\n");
    text += QStringLiteral("# COMMANDS\n\n");
    for (const CliCommand& command : commandTable()) {
        text += QStringLiteral("## ") + command.name + QStringLiteral("\n\n");
        // One synopsis line per usage, without --data-dir, which the OPTIONS section has covered.
        // famous gives "! corvane famous import FILE..." and "! corvane famous list".
        for (const QString& usage : command.usages)
            text += QStringLiteral("! corvane ") + usage + u'\n';
        // The usage lines end with a single break, so this one adds the blank line that parts them
        // from the first paragraph.
        text += u'\n';
        for (const QString& paragraph : command.paragraphs)
            text += paragraph + QStringLiteral("\n\n");
        // No heading and no placeholder: a command with no options goes from its paragraphs
        // straight to the exit status.
        for (const HelpItem& option : command.options)
            text += QStringLiteral("> ") + option.term + u'\n' + option.text + QStringLiteral("\n\n");
        // An ordinary paragraph, not a "## " heading, so it stays inside the command's subsection.
        text += QStringLiteral("Exit status:\n\n");
        for (const HelpItem& exit : command.exits)
            text += QStringLiteral("> ") + exit.term + u'\n' + exit.text + QStringLiteral("\n\n");
    }
    return text;
}

}  // namespace corvane::cli
