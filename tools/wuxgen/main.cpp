// wuxgen: writes generated race days (data files and archives) and bad archives.

#include "BadData.h"
#include "DayOutput.h"
#include "Season.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

using namespace wuxgen;

namespace {

// The text stops at "KIND one of:" because printUsage appends the kinds. The limits quoted here
// are enforced separately in readShapeOption and have to be changed in both places.
const char* kUsage = R"(Usage:
  wuxgen --seed N [--venues 1-3] [--races-per-venue N] [--date YYYY-MM-DD]
         [--xd3] [--nomination] [--no-comments] [--pack]
         [--short-lines] [--blank-fields] [--non-numeric] --out DIR
  wuxgen bad KIND --out FILE
  wuxgen bad --list
  wuxgen season --seed N --days N [--start YYYY-MM-DD] [--venues 1-3]
         [--races-per-venue N] --out DIR

Writes a generated race day into DIR: wux_den1.xd2, wux_den2.xd2, wux_uma.xd2 and
wux_com1.xd2 (Shift_JIS, CR LF). The same seed and options give the same bytes.

  --seed N             seed of the day (default 1)
  --venues N           number of venues, 1 to 3 (default 3)
  --races-per-venue N  races 1..N at each venue, 1 to 12 (default 12)
  --date YYYY-MM-DD    race date (default: a weekend day chosen by the seed)
  --xd3                also write the .xd3 generation (wux_den1.xd3, wux_den2.xd3,
                       wux_uma.xd3, wux_com1.xd3)
  --nomination         write a nomination set instead (wux_tok1.xd2, wux_tok2.xd2 and
                       the nominated horses' wux_uma.xd2; no comments, no .xd3)
  --no-comments        no comment file
  --pack               also pack the archives with jlha: hbYYMMDD.lzh (den1, den2, uma),
                       mbYYMMDD.lzh (com1), with --xd3 xd3_hzYYMMDD.lzh and
                       xd3_mbYYMMDD.lzh, with --nomination tkYYMMDD.lzh
  --short-lines        cut some lines short
  --blank-fields       leave some numeric and code fields blank
  --non-numeric        put letters in some numeric fields (runner count "ab", ...)
  --out DIR            output folder (created when missing)

A season (wuxgen season) packs the archives of N weekend days from --start on into
DIR; each day's runners carry, as their most recent past run, the results (a drawn
finishing order and popularity) of the races of the days before it.

Bad archives (wuxgen bad KIND --out FILE), KIND one of:
)";

void printUsage(FILE* to)
{
    QByteArray text = kUsage;
    // Building the list from allBadArchives keeps the help in step with the kinds. Names are
    // padded to 11 characters to line up the descriptions; a longer name is not cut.
    for (BadArchive kind : allBadArchives())
        text += "  " + badArchiveKindName(kind).toUtf8().leftJustified(11) + "  "
                + badArchiveDescription(kind).toUtf8() + "\n";
    std::fputs(text.constData(), to);
}

// Returns the exit code 2 so that a caller can report and leave in one statement.
int fail(const QString& message)
{
    std::fprintf(stderr, "wuxgen: %s\n", message.toUtf8().constData());
    return 2;
}

int runBad(const QStringList& args)
{
    QString kindName, out;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes effect as soon as it is reached: later arguments are not looked at, but an
        // unexpected one before it has already failed.
        if (a == QLatin1String("--list")) {
            for (BadArchive kind : allBadArchives())
                std::printf("%s\t%s\n", badArchiveKindName(kind).toUtf8().constData(),
                            badArchiveDescription(kind).toUtf8().constData());
            return 0;
        }
        // An --out in last place has no value and falls through to the error, as does a second
        // kind name.
        if (a == QLatin1String("--out") && i + 1 < args.size())
            out = args[++i];
        else if (!a.startsWith(QLatin1String("--")) && kindName.isEmpty())
            kindName = a;
        else
            return fail(QStringLiteral("unexpected argument %1").arg(a));
    }
    const auto kind = parseBadArchiveKind(kindName);
    if (!kind)
        return fail(QStringLiteral("unknown bad-archive kind \"%1\" (wuxgen bad --list)").arg(kindName));
    if (out.isEmpty())
        return fail(QStringLiteral("--out FILE is required"));
    // Creates the folder the file goes into, not the file itself; absolutePath also covers a bare
    // file name, which resolves to the current folder.
    QDir().mkpath(QFileInfo(out).absolutePath());
    QString error;
    if (!writeBadArchive(*kind, out, &error))
        return fail(error);
    std::printf("%s: %s\n", out.toUtf8().constData(), badArchiveDescription(*kind).toUtf8().constData());
    return 0;
}

bool readInt(const QString& text, int lo, int hi, int* value)
{
    bool ok = false;
    // Text that is not a number and a number too large for int both clear ok, so they are refused
    // just like a value out of range. On refusal *value is left untouched.
    const int v = text.toInt(&ok);
    if (!ok || v < lo || v > hi)
        return false;
    *value = v;
    return true;
}

// The options a day and a season share (--seed, --venues, --races-per-venue): true
// when args[i] is one of them (i then stands on its value), with error set for a bad value.
bool readShapeOption(const QStringList& args, int& i, std::uint64_t& seed, int& venues, int& racesPerVenue,
                     QString& error)
{
    const QString& a = args[i];
    // An option in last place has no value, so it is not claimed here. The callers then find no
    // match for it either and report it as an unexpected argument.
    if (i + 1 >= args.size())
        return false;
    int value = 0;
    if (a == QLatin1String("--seed")) {
        bool ok = false;
        // A failed conversion stores 0 in seed, which does no harm only because the callers stop
        // once error is set.
        seed = args[++i].toULongLong(&ok);
        if (!ok)
            error = QStringLiteral("--seed needs a non-negative integer");
    } else if (a == QLatin1String("--venues")) {
        // The value is consumed even when it is refused, and venues then keeps its earlier
        // setting.
        if (readInt(args[++i], 1, 3, &value))
            venues = value;
        else
            error = QStringLiteral("--venues must be 1, 2 or 3");
    } else if (a == QLatin1String("--races-per-venue")) {
        if (readInt(args[++i], 1, 12, &value))
            racesPerVenue = value;
        else
            error = QStringLiteral("--races-per-venue must be 1 to 12");
    } else {
        // i has not moved at this point, so the caller can go on to test the same argument against
        // its own options.
        return false;
    }
    // True means that the option was recognised, not that its value was good; the caller has to
    // check error as well.
    return true;
}

int runSeason(const QStringList& args)
{
    SeasonOptions options;
    QString out;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Each option with a value tests this before ++i, which keeps the index inside the list;
        // without a value the option ends in the unexpected-argument branch.
        const bool hasValue = i + 1 < args.size();
        int value = 0;
        QString error;
        // This has to come first in the chain, since it may advance i; a remains bound to the
        // option itself, not to its value.
        if (readShapeOption(args, i, options.seed, options.venues, options.racesPerVenue, error)) {
            if (!error.isEmpty())
                return fail(error);
        } else if (a == QLatin1String("--days") && hasValue) {
            if (!readInt(args[++i], 1, 1000, &value))
                return fail(QStringLiteral("--days must be 1 to 1000"));
            options.days = value;
        } else if (a == QLatin1String("--start") && hasValue) {
            // A date that does not parse is refused here. Without --start the date stays invalid,
            // and writeSeason then begins at its own default day.
            options.start = QDate::fromString(args[++i], Qt::ISODate);
            if (!options.start.isValid())
                return fail(QStringLiteral("--start must be YYYY-MM-DD"));
        } else if (a == QLatin1String("--out") && hasValue) {
            out = args[++i];
        } else {
            return fail(QStringLiteral("unexpected argument %1").arg(a));
        }
    }
    if (out.isEmpty())
        return fail(QStringLiteral("--out DIR is required"));
    const OutputResult r = writeSeason(options, out);
    if (!r.ok)
        return fail(r.error);
    // Paths are printed only once the whole season is written. After a failure, archives of
    // earlier days may already be in the folder without being listed.
    for (const QString& a : r.archives)
        std::printf("%s\n", QDir(out).filePath(a).toUtf8().constData());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // Tested before the subcommands, so --help works anywhere on the line, also after bad or
    // season.
    if (args.isEmpty() || args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        // A call without arguments counts as a mistake: the usage goes to stderr with exit code 2.
        // Requested help goes to stdout with 0.
        printUsage(args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    // The subcommands count only as the first argument; further along, the word is refused as
    // unexpected.
    if (args.first() == QLatin1String("bad"))
        return runBad(args.mid(1));
    if (args.first() == QLatin1String("season"))
        return runSeason(args.mid(1));

    GeneratorOptions gen;
    OutputOptions out;
    FaultOptions faults;
    QString dir;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        QString error;
        // Handles the options shared with a season; the branches below add those of a single day.
        // A repeated option simply overwrites the earlier value.
        if (readShapeOption(args, i, gen.seed, gen.venues, gen.racesPerVenue, error)) {
            if (!error.isEmpty())
                return fail(error);
        } else if (a == QLatin1String("--date") && hasValue) {
            gen.date = QDate::fromString(args[++i], Qt::ISODate);
            if (!gen.date.isValid())
                return fail(QStringLiteral("--date must be YYYY-MM-DD"));
        } else if (a == QLatin1String("--out") && hasValue) {
            dir = args[++i];
        } else if (a == QLatin1String("--xd3")) {
            out.xd3 = true;
        } else if (a == QLatin1String("--nomination")) {
            out.nomination = true;
        } else if (a == QLatin1String("--no-comments")) {
            out.comments = false;
        } else if (a == QLatin1String("--pack")) {
            out.pack = true;
        } else if (a == QLatin1String("--short-lines")) {
            faults.shortLines = true;
        } else if (a == QLatin1String("--blank-fields")) {
            faults.blankFields = true;
        } else if (a == QLatin1String("--non-numeric")) {
            faults.nonNumericFields = true;
        } else {
            return fail(QStringLiteral("unexpected argument %1 (wuxgen --help)").arg(a));
        }
    }
    if (dir.isEmpty())
        return fail(QStringLiteral("--out DIR is required"));
    // Generator and writer each have a comments switch; copying it makes --no-comments reach both.
    gen.comments = out.comments;

    QList<FaultRecord> done;
    // The nomination choice is needed twice: passed here for generating the lines, and inside out
    // for writing them. The damaged fields are collected in done for the report at the end.
    const DayFiles files = generateDayFiles(gen, faults, &done, out.nomination);
    const OutputResult result = writeDayFiles(files, out, dir);
    if (!result.ok)
        return fail(result.error);

    QTextStream cout(stdout);
    // The date is taken from the result because gen.date is set above only when --date was given.
    cout << "date " << result.date.toString(Qt::ISODate) << ", " << files.header.size() << " races, "
         << files.entry.size() << " runners, " << files.comment.size() << " comments\n";
    for (const QString& f : result.files)
        cout << QDir(dir).filePath(f) << "\n";
    for (const QString& f : result.archives)
        cout << QDir(dir).filePath(f) << "\n";
    for (const FaultRecord& f : done)
        cout << "damaged " << dayFileName(f.file) << " line " << f.line + 1 << ": " << f.what << "\n";
    return 0;
}
