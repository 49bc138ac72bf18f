// Every format of `corvane export` on three generated race days — one, two and three
// venues, different seeds and dates — each opened by `corvane open` into its own data
// folder. Each file is checked against what its format defines, computed here from the
// day itself (its header lines and race texts, the evaluation of every race and its
// race card), never from the export functions: under the standard profile with every
// bet-type panel open, under a profile with options switched on (which changes the
// overall indices), and with the 3連複 panel closed (its bet type must be absent from
// every file that lists bets). The three-venue day carries a race name and a horse
// name with "&", "<" and ">", which the HTML pages must escape. And the exit codes:
// 0 written, 1 failure, 2 bad usage, 3 nothing to output.
//
// One test per day. The three ways of a day run side by side, each on its own copy of
// the opened data folder (a data folder's index database admits one process at a time).

#include "analysis/CustomProfile.h"
#include "analysis/RaceEvaluation.h"
#include "racecard/RaceCard.h"
#include "racedata/DayFiles.h"
#include "base/WidthConversion.h"
#include "base/SjisCodec.h"
#include "base/TextHelpers.h"

#include "DayGenerator.h"
#include "DayOutput.h"
#include "RecordWriter.h"
#include "fixtures/CliRun.h"
#include "fixtures/TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

using namespace corvane;
using test::CliRun;

namespace {

// Generates race days, opens them with the command-line program, exports every format in three
// variants and compares the files with text rebuilt here from the day and its evaluation.
// prepareDay fills a Day once; runEveryFormat then queues one command per format and variant, and
// runSideBySide works through each queue on that variant's own copy of the data folder. The
// checkers listed in kFormats start only when those runs have ended, and they only read. A
// separate test sends failing and malformed commands through the same queues to check the exit
// codes.
std::string S(const QString& text) { return text.toStdString(); }
std::string S(const QStringList& list) { return "[" + list.join(QStringLiteral(" | ")).toStdString() + "]"; }

// --- the days ----------------------------------------------------------------------------

struct DayPlan {
    // Serves both as the day's folder name and as the test name suffix, so it must be unique and
    // hold only letters and digits that gtest accepts.
    const char* name;
    std::uint64_t seed;
    int venues;
    QDate date;
    bool markup;  // a race name and a horse name with "&", "<", ">"
};
// A different seed, venue count or date generates a different day. prepareDay rejects a day with
// too few races with proposals, and the exit code test needs the first entry to hold a race
// without one as well.
const std::array<DayPlan, 3> kDays = {{
    {"OneVenue", 5, 1, QDate(2026, 12, 5), false},
    {"TwoVenues", 17, 2, QDate(2026, 12, 13), false},
    {"ThreeVenues", 23, 3, QDate(2027, 1, 10), true},
}};
// The race condition line shows this name with the part in angle brackets shortened to S, and
// prepareDay looks for that short form.
const char* const kMarkupRaceName = "ローズ&リリー<ステークス>";
const char* const kMarkupHorseName = "アン&ドゥ";

// The profile with options switched on — rest deduction, training adjustment and the
// surface filter — as the .ctm file the program reads, and built here directly.
const char* const kProfileName = "調教重視";
// The values must stay equal to those of optionsProfile: the program reads this text, while the
// expected files are computed from that function.
const char* const kProfileFile =
    "[Interval]\r\nEnabled=1\r\nDays=60\r\nValue=7.5\r\n"
    "[Training]\r\nEnabled=1\r\nTraining5=6.0\r\nTraining4=3.0\r\nTraining3=0.0\r\nTraining2=-3.0\r\n"
    "Training1=-6.0\r\n"
    "[Track]\r\nEnabled=1\r\n";
// Builds in memory what kProfileFile says as text. If the two drift apart, the files of the
// WithProfile variant no longer match the expected lines.
CustomProfile optionsProfile()
{
    CustomProfile p;
    p.name = u8(kProfileName);
    p.interval = true;
    p.intervalDays = QStringLiteral("60");
    p.intervalValue = QStringLiteral("7.5");
    p.training = true;
    // The list runs from Training1 to Training5, the reverse of the order in the file text, so
    // -6.0 comes first and 6.0 last.
    p.trainingValue = {QStringLiteral("-6.0"), QStringLiteral("-3.0"), QStringLiteral("0.0"), QStringLiteral("3.0"),
                       QStringLiteral("6.0")};
    p.track = true;
    return p;
}

// The three ways every format is run.
enum Variant { Standard, WithProfile, TrioClosed, kVariantCount };
// Indexed by Variant. The names also become the first part of the output folders, and the same
// number picks the copy of the data folder a variant runs on.
const std::array<const char*, kVariantCount> kVariantNames = {"Standard", "WithProfile", "TrioClosed"};
// The closed entry is the one at index 4. It must agree with the panel list 0,1,2,3,5 that
// runEveryFormat passes for this variant.
constexpr OpenBetPanels kTrioClosedPanels{true, true, true, true, false, true};

// prepareDay appends to both lists in the same loop over the store, so one race index fits the
// evaluation, the card and the store alike.
struct Evaluated {
    QList<RaceEvaluation> ev;  // per race
    QList<RaceCard> cards;     // per race, rows in horse-number order
};

// prepareDay fills this in place; afterwards it is only read. Each Check holds references into it,
// so it must outlive the checks.
struct Day {
    DayPlan plan;
    QString home;
    RaceDayStore store;
    Evaluated standard, profiled;
    // Stays -1 until prepareDay finds a suitable race; a day that still has -1 afterwards is
    // rejected.
    int singleRace = -1;               // --race of the single-race formats
    // Store indices of three races, in the order in which they are passed to the manuscript export
    // as races 1, 2 and 3.
    std::array<int, 3> manuscript{};   // --select
    // The data folder and the config folder of copy n: each variant runs on its own copy
    // of the opened day, so the variants can run side by side.
    QString data(int copy = 0) const { return home + QStringLiteral("/data%1/").arg(copy); }
    // The program gets a config folder per copy too, so that runs side by side do not share
    // settings. Copy 0 is the one the day was opened with.
    QString config(int copy = 0) const { return home + QStringLiteral("/config%1").arg(copy); }
    // Used in most output file names: 5 December 2026 gives 261205.
    QString yymmdd() const { return plan.date.toString(QStringLiteral("yyMMdd")); }
    // A closed panel changes what is written, not how races are evaluated, so TrioClosed is
    // checked against the standard evaluation.
    const Evaluated& evaluated(int variant) const { return variant == WithProfile ? profiled : standard; }
};

// One command of a day: its arguments after "--data-dir DIR" and where its result goes.
struct Command {
    QStringList args;
    // Points to storage owned by the caller, which must stay in place until runSideBySide returns.
    CliRun* result;
};

// Pairs the config folder of one copy with the day's own date, so results do not depend on the
// date of the test run.
QProcessEnvironment childEnvironment(const Day& day, int copy)
{
    return test::cliEnvironment(day.config(copy), day.plan.date.toString(Qt::ISODate));
}

// Runs the commands of queue n on copy n of the day, in order, the copies side by side.
void runSideBySide(const Day& day, const QList<QList<Command>>& queues)
{
    // The state of one queue. process is null between two commands, next is the index of the
    // command to start after it, and result belongs to the command now running.
    struct Lane {
        std::unique_ptr<QProcess> process;
        qsizetype next = 0;
        CliRun* result = nullptr;
    };
    // One lane per queue, sized once and not grown later, so the references taken below stay
    // valid.
    std::vector<Lane> lanes(static_cast<std::size_t>(queues.size()));
    const QString cli = QString::fromUtf8(test::kCliPath);
    // Each pass visits every lane, collects a finished process and starts that lane's next
    // command. The loop ends after a pass that found no process still running and started none.
    for (bool busy = true; busy;) {
        busy = false;
        for (int n = 0; n < int(queues.size()); ++n) {
            Lane& lane = lanes[static_cast<std::size_t>(n)];
            if (lane.process) {
                // The state is asked first because waitForFinished returns false for a process
                // that has already ended, which would look like one still running. The short wait
                // also lets QProcess handle its pipes without an event loop and keeps the loop
                // from spinning.
                if (lane.process->state() != QProcess::NotRunning && !lane.process->waitForFinished(5)) {
                    busy = true;
                    continue;
                }
                // A crash is recorded as -1, so it cannot be mistaken for one of the program's own
                // exit codes.
                const bool normal = lane.process->exitStatus() == QProcess::NormalExit;
                lane.result->exitCode = normal ? lane.process->exitCode() : -1;
                // Standard error has to be read before the process object is destroyed on the next
                // line.
                lane.result->err = QString::fromUtf8(lane.process->readAllStandardError());
                lane.process.reset();
            }
            if (lane.next < queues.at(n).size()) {
                // The index moves on before the start is tried, so a command that cannot be
                // started is not tried again. A lane holds one process at a time, which keeps two
                // processes off the same index database.
                const Command& c = queues.at(n).at(lane.next++);
                lane.process = std::make_unique<QProcess>();
                lane.process->setProcessEnvironment(childEnvironment(day, n));
                // The checks read files and standard error only, so standard output is discarded
                // and the out text of these results is not filled.
                lane.process->setStandardOutputFile(QProcess::nullDevice());
                lane.result = c.result;
                lane.process->start(cli, QStringList{QStringLiteral("--data-dir"), day.data(n)} + c.args);
                if (!lane.process->waitForStarted(30000)) {
                    // The failed lane is left without a process, and because busy is set below,
                    // the next pass goes on with the rest of its queue.
                    c.result->err = QStringLiteral("did not start");
                    lane.process.reset();
                }
                busy = true;
            }
        }
    }
}

// A file that cannot be opened looks like an empty one here; the comparison with the expected
// lines then fails on the line count.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces an existing file but does not create its folder, so callers make the folder first. A
// short write counts as failure.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// --- text helpers of the checks -------------------------------------------------------------

// Widths count Shift_JIS bytes.
QString padFront(const QString& text, int width) { return QString(qMax(0, width - sjis::width(text)), u' ') + text; }
// Text wider than the column is returned whole, not cut. A name of five full-width characters
// takes 10 bytes, so a width of 18 adds 8 blanks.
QString padBack(const QString& text, int width) { return text + QString(qMax(0, width - sjis::width(text)), u' '); }
// Exactly width bytes: cut before a character that does not fit whole, then blanks.
QString fitBytes(const QString& text, int width)
{
    QString out;
    int used = 0;
    for (const QChar c : text) {
        const int w = sjis::charWidth(c);
        // With a width of 4, one single-byte character and one double-byte character use 3 bytes;
        // another double-byte one would make 5, so the text is cut there and one blank fills the
        // rest.
        if (used + w > width)
            break;
        out += c;
        used += w;
    }
    return out + QString(width - used, u' ');
}
QString html(const QString& text)
{
    // Working character by character in one pass keeps the ampersands of the inserted entities
    // from being escaped a second time.
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

// The lines of an exported text file, which must be Shift_JIS with CR LF after every
// line (the last one too).
QStringList fileLines(const QString& path)
{
    const QByteArray bytes = readBytes(path);
    EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n")) << S(path) << ": the last line has no CR LF";
    // The two counts together rule out a lone LF and a lone CR: each must occur exactly as often
    // as the CR LF pair. A file with one pair and one extra LF counts 2 against 1.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << S(path) << ": a line end other than CR LF";
    EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n")) << S(path) << ": a CR without LF";
    const QString text = sjis::decode(bytes);
    // Encoding the decoded text again must give the same bytes, so bytes that do not survive
    // decoding are noticed even if the text looks right.
    EXPECT_TRUE(sjis::encodeKnown(text) == bytes) << S(path) << ": not Shift_JIS";
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // The text ends with a line end, so the split leaves one empty piece after it: two lines give
    // three pieces. An empty file gives a single empty piece and so ends up with no lines.
    lines.removeLast();
    return lines;
}

// Reports only the first differing line, because one missing line would shift and fail all that
// follow. The line counts are compared only when the common part agrees, which is how a cut-off or
// overlong file shows up.
void expectLines(const QStringList& got, const QStringList& want, const QString& what)
{
    for (qsizetype i = 0; i < qMin(got.size(), want.size()); ++i) {
        if (got.at(i) != want.at(i)) {
            ADD_FAILURE() << S(what) << ", line " << i + 1 << ":\n  got  \"" << S(got.at(i)) << "\"\n  want \""
                          << S(want.at(i)) << "\"";
            return;
        }
    }
    EXPECT_EQ(got.size(), want.size()) << S(what) << ": line count";
}

// --- facts of the day ----------------------------------------------------------------------

// Positions 1-2, 13-20 and 11-12 of the header line.
QString raceKey(const Day& day, int r)
{
    // The offsets count from 0, so they are one less than the positions above. A header with 05 at
    // the start, 11 at position 11 and 20261205 from position 13 gives 052026120511, always in the
    // layout of 2, 8 and 2 characters that checkIdx splits again.
    const QByteArray h = day.store.headerLines.at(r);
    return QString::fromLatin1(h.mid(0, 2) + h.mid(12, 8) + h.mid(10, 2));
}
// Four Shift_JIS bytes hold two full-width characters. This text names the venue in file names and
// headings and is what tells one venue from the next.
QString venueOf(const Day& day, int r) { return sjis::leftBytes(day.store.race(r).titleLine2, 4); }
// The conversion drops a leading zero, so 05 becomes 5 in the file names and summary lines built
// from it.
int raceNumberOf(const Day& day, int r) { return day.store.headerLines.at(r).mid(10, 2).toInt(); }
// The count is stored as text with possible blanks around it; text that is no number would give 0
// runners.
int runnersOf(const Day& day, int r) { return day.store.race(r).runnerCountText.trimmed().toInt(); }
// Computed from the store alone, so a race has the same confidence in all three variants.
QString confidenceOf(const Day& day, int r) { return rateConfidence(day.store, r); }
// A race without a proposal carries a marker text in winPick. The answer depends on the profile,
// so the evaluation passed in must be that of the variant being checked.
bool hasProposal(const RaceEvaluation& ev) { return ev.bets.winPick != u8(kNoBet); }
// Rows count from 0 in horse-number order, so the runner with number i is in row i - 1.
const QString& cellOf(const RaceCard& card, int row, int column)
{
    return card.rowAt(row).cells[static_cast<std::size_t>(column)].text;
}

// The races of each venue, in store order (a generated day has one date).
QList<QList<int>> venueGroupsOf(const Day& day)
{
    QList<QList<int>> groups;
    for (int r = 0; r < day.store.raceCount; ++r) {
        // Testing for the first race comes first, so a group exists before last() is called and
        // race -1 is not read. Only neighbouring races are joined. A group's position in the
        // result decides its letter and heading colour on the HTML pages.
        if (r == 0 || venueOf(day, r) != venueOf(day, r - 1))
            groups.append(QList<int>());
        groups.last() << r;
    }
    return groups;
}

// The pair texts up to the first empty slot.
template <std::size_t N>
QStringList pairs(const std::array<QString, N>& list)
{
    QStringList pairs;
    for (const QString& p : list) {
        // The first empty slot ends the list, and whatever stands in later slots is ignored.
        if (p.isEmpty())
            break;
        pairs << p;
    }
    return pairs;
}

// The point count at the end of a formation text: "… (10点)".
int pointsOf(const QString& formationText)
{
    static const QRegularExpression points(QString::fromUtf8("\\((\\d+)点\\)$"));
    const QRegularExpressionMatch m = points.match(formationText);
    // A text without a point count gives -1. No list of lines has that size, so the size checks in
    // checkRaceBetLines then fail instead of passing by chance.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The recommended-bet summary lines, long or short form, for the open panels.
QStringList summaryLines(const RecommendedBets& b, const OpenBetPanels& open, bool shortForm)
{
    // Without a proposal a single sentence replaces all bet lines, whichever panels are open.
    if (b.winPick == u8(kNoBet))
        return {shortForm ? u8("データ充足率に満たず推奨馬券なし") : u8("データ充足率が規定に満たないため推奨馬券はありません")};
    const auto joined = [](const QStringList& list) { return list.join(QStringLiteral("  ")); };
    QStringList lines;
    // Win and place share one panel, so they open and close together and stand on one line.
    if (open[WinPlacePanel]) {
        lines << (shortForm ? u8("単勝：") + b.winPick + u8(" 複勝：") + b.placePick
                            : u8("  単勝：") + b.winPick + u8("  複勝：") + b.placePick);
    }
    if (open[QuinellaPanel])
        lines << (shortForm ? u8("馬連：") : u8("  馬連：")) + joined(pairs(b.quinellaPairs));
    if (open[ExactaPanel])
        lines << (shortForm ? u8("馬単：") : u8("  馬単：")) + joined(pairs(b.exactaPairs));
    // The long form needs no leading blanks here: the labels are padded to six bytes before the
    // colon, and this one already fills them. The two-character labels get two blanks, the ones
    // starting with 3 get one.
    if (open[WidePanel])
        lines << u8("ワイド：") + joined(pairs(b.widePairs));
    if (open[TrioPanel])
        lines << (shortForm ? u8("3連複：") : u8(" 3連複：")) + b.trioLabel + u' ' + b.trioText;
    if (open[TrifectaPanel])
        lines << (shortForm ? u8("3連単：") : u8(" 3連単：")) + b.trifectaLabel + u' ' + b.trifectaText;
    return lines;
}

// One runner line of the race text table.
QString tableLine(const RaceCard& card, int row)
{
    const auto cell = [&](int column) { return cellOf(card, row, column); };
    // The weight is placed as it comes, while the other cells are brought to fixed byte widths:
    // number 2, name 18, jockey 6, each run 4, overall index 6 and mark 2.
    QString line = padFront(cell(CardColumn::HorseNumber), 2) + u' ' + padBack(cell(CardColumn::Name), 18) + u' '
                   + cell(CardColumn::Weight) + u' ' + padBack(cell(CardColumn::Jockey), 6) + u' ';
    // The run columns go from the oldest to the latest, matching the header that counts from five
    // runs ago down to the last one.
    for (int c = CardColumn::FirstRun; c <= CardColumn::LastRun; ++c)
        line += padFront(cell(c), 4) + u' ';
    // The mark is padded as well, so a runner without one ends in two blanks, and expectLines
    // compares those too.
    return line + padFront(cell(CardColumn::Overall), 6) + u' ' + padBack(cell(CardColumn::Mark), 2);
}

// The lines of a race's raceText.
QStringList raceTextLines(const Day& day, const Evaluated& e, const OpenBetPanels& open, int r, bool withTable)
{
    const RaceTexts& t = day.store.race(r);
    QStringList lines{t.titleLine1, t.titleLine2 + u8(" (勝負度：") + confidenceOf(day, r) + u')', QString()};
    // The blank line after the bets belongs to the result in both forms. Without the table it is
    // the last line, with the table the last line is a runner.
    lines << summaryLines(e.ev.at(r).bets, open, false) << QString();
    if (withTable) {
        lines << u8("番   馬          名   斤量 騎  手  5前  4前  3前  2前  1前  総 合 印");
        for (int row = 0; row < runnersOf(day, r); ++row)
            lines << tableLine(e.cards.at(r), row);
    }
    return lines;
}

// --- the checks of one format -----------------------------------------------------------------

struct Check {
    // Day and evaluation are held by reference, so a Check must not outlive the Day it was made
    // from.
    const Day& day;
    const Evaluated& e;
    // Must describe the same panels as the arguments the run was given, because the expected bet
    // lines are built from it.
    OpenBetPanels open;
    int variant;
    // The manuscript is the exception: it writes into a folder named pages below this one.
    QString folder;  // where the format wrote (-o)
    CliRun run;
};

// Gives a path such as Standard/idx relative to the day's home folder, so no two runs of a day
// write into the same place.
QString folderName(const QString& format, int variant)
{
    return QString::fromLatin1(kVariantNames[static_cast<std::size_t>(variant)]) + u'/' + format;
}

// The run wrote exactly these files into its folder.
bool expectWritten(const Check& c, const QStringList& names, const QString& folder = QString())
{
    // Returns true only when the run succeeded and the files match, so callers can skip reading
    // files that may be absent. The names may be passed in any order, since both lists are sorted.
    // Subfolders are not looked at.
    EXPECT_EQ(c.run.exitCode, 0) << S(c.run.err);
    const QStringList found = QDir(folder.isEmpty() ? c.folder : folder).entryList(QDir::Files, QDir::Name);
    QStringList want = names;
    want.sort();
    EXPECT_EQ(S(found), S(want));
    return c.run.exitCode == 0 && found == want;
}

// The bet lines of one race: 19 digits each, the race's key, the bet types in the order
// 単勝 複勝 馬連 ワイド 馬単 3連複 3連単, only for open panels, the horses as the
// proposal names them, every horse a runner of the race ("00" only for a rank without
// a runner), the formations with as many distinct lines as their point counts and the
// axis horse where the formation puts it.
void checkRaceBetLines(const QStringList& lines, const Day& day, int r, const RaceEvaluation& ev,
                       const OpenBetPanels& open)
{
    SCOPED_TRACE(S(day.store.race(r).titleLine2));
    const RecommendedBets& b = ev.bets;
    const auto& marks = ev.markedHorseNumbers;
    QSet<int> horsesOfRace;
    // Valid horse numbers are 1 up to the number of runners. 0 is added only when one of the
    // marked ranks is empty, which makes 00 legal for that race alone.
    for (int h = 1; h <= runnersOf(day, r); ++h)
        horsesOfRace << h;
    for (int m : marks)
        if (m == 0)
            horsesOfRace << 0;

    // The 19 digits are 12 for the race key, 1 for the bet type and three horse numbers of 2
    // digits each.
    static const QRegularExpression shape(QStringLiteral("^\\d{19}$"));
    QMap<int, QStringList> byType;  // bet type code -> positions 14-19 of its lines
    // Starting below 0 lets the first line carry any code; after that a code may repeat or rise
    // but not fall.
    int previous = -1;
    for (const QString& line : lines) {
        if (!shape.match(line).hasMatch()) {
            ADD_FAILURE() << "not a bet line: \"" << S(line) << "\"";
            // A malformed line is reported and skipped, so the slicing below sees only lines of 19
            // digits while the remaining lines are still checked.
            continue;
        }
        EXPECT_EQ(S(line.left(12)), S(raceKey(day, r))) << S(line);
        // Code 2 is not among the accepted bet types, so the codes run 0, 1, 3 and on to 7.
        EXPECT_TRUE(QStringLiteral("0134567").contains(line.at(12))) << S(line);
        const int code = line.mid(12, 1).toInt();
        EXPECT_GE(code, previous) << "bet types out of order: " << S(line);
        previous = code;
        // Codes 0 and 1 name one horse, 3 to 5 name two, 6 and 7 name three. Unused places must be
        // 00.
        const int used = code <= 1 ? 1 : code <= 5 ? 2 : 3;
        for (int i = 0; i < 3; ++i) {
            const int h = line.mid(13 + 2 * i, 2).toInt();
            if (i < used) {
                EXPECT_TRUE(horsesOfRace.contains(h)) << "horse " << h << " is no runner: " << S(line);
            } else {
                EXPECT_EQ(S(line.mid(13 + 2 * i, 2)), "00") << S(line);
            }
        }
        // Keeps the six horse digits in file order, so the comparisons below check the order of
        // the bets as well.
        byType[code] << line.mid(13);
    }

    const auto two = [](const QString& n) { return QStringLiteral("%1").arg(n.toInt(), 2, 10, QLatin1Char('0')); };
    // Turns a pair such as 3-12 into 031200: two digits for each horse and an empty third place.
    const auto pairLines = [&](const QStringList& pairs) {
        QStringList out;
        for (const QString& p : pairs)
            out << two(p.section(u'-', 0, 0)) + two(p.section(u'-', 1, 1)) + QStringLiteral("00");
        return out;
    };
    // Without a proposal every expected list below is empty, so a single bet line is enough to
    // fail the race.
    const bool proposal = hasProposal(ev);
    QStringList win, place;
    if (proposal && open[WinPlacePanel]) {
        // The win pick can name several horses separated by commas, with one line for each: 5,12
        // becomes 050000 and 120000. The place pick is taken as one horse.
        for (const QString& w : b.winPick.split(u','))
            win << two(w) + QStringLiteral("0000");
        place << two(b.placePick) + QStringLiteral("0000");
    }
    EXPECT_EQ(S(byType.value(0)), S(win));
    EXPECT_EQ(S(byType.value(1)), S(place));
    EXPECT_EQ(S(byType.value(3)), S(proposal && open[QuinellaPanel] ? pairLines(pairs(b.quinellaPairs)) : QStringList()));
    EXPECT_EQ(S(byType.value(4)), S(proposal && open[WidePanel] ? pairLines(pairs(b.widePairs)) : QStringList()));
    EXPECT_EQ(S(byType.value(5)), S(proposal && open[ExactaPanel] ? pairLines(pairs(b.exactaPairs)) : QStringList()));

    // Formations: the ranks they draw from follow from their point counts.
    const auto horsesOf = [](const QString& groups) {
        return std::array<int, 3>{groups.mid(0, 2).toInt(), groups.mid(2, 2).toInt(), groups.mid(4, 2).toInt()};
    };
    // The horses of the best rankCount ranks. An empty rank contributes 0, which matches the 00 in
    // a bet line.
    const auto ranked = [&](int rankCount) {
        QSet<int> set;
        for (int k = 0; k < rankCount; ++k)
            set << marks[static_cast<std::size_t>(k)];
        return set;
    };
    const QStringList trio = byType.value(6);
    // A closed panel or a missing proposal means 0 points, so no line of that type may appear.
    const int trioPoints = proposal && open[TrioPanel] ? pointsOf(b.trioText) : 0;
    EXPECT_EQ(trio.size(), trioPoints) << S(b.trioLabel + b.trioText);
    EXPECT_EQ(QSet<QString>(trio.begin(), trio.end()).size(), trio.size()) << "repeated trio lines";
    const bool trioAxis = b.trioLabel == u8("[軸1頭流し]");
    // The point count tells how many ranks take part. With an axis horse, pairs from 5 others make
    // 10 points and so 6 ranks, pairs from 4 others make 6 points and 5 ranks. Without an axis,
    // triples from 5 ranks make 10 points and from 4 ranks make 4.
    const QSet<int> trioRanks = ranked(trioAxis ? (trioPoints == 10 ? 6 : 5) : (trioPoints == 10 ? 5 : 4));
    for (const QString& t : trio) {
        const auto h = horsesOf(t);
        // Equal neighbours are accepted, which allows 00 to stand twice when two ranks have no
        // runner.
        EXPECT_TRUE(h[0] <= h[1] && h[1] <= h[2]) << "trio horses not ascending: " << S(t);
        for (int x : h) {
            EXPECT_TRUE(trioRanks.contains(x)) << S(t);
        }
        if (trioAxis) {
            EXPECT_TRUE(h[0] == marks[0] || h[1] == marks[0] || h[2] == marks[0]) << "no axis horse: " << S(t);
        }
    }
    const QStringList trifecta = byType.value(7);
    const int trifectaPoints = proposal && open[TrifectaPanel] ? pointsOf(b.trifectaText) : 0;
    EXPECT_EQ(trifecta.size(), trifectaPoints) << S(b.trifectaLabel + b.trifectaText);
    EXPECT_EQ(QSet<QString>(trifecta.begin(), trifecta.end()).size(), trifecta.size()) << "repeated trifecta lines";
    // Maps point counts to the number of ranks used. With the axis first, 5 others fill two places
    // in 5 x 4 = 20 ways, 4 others in 12 and 6 others in 30. With the axis first or second these
    // double to 40 and 24, and with the axis in any place 12 becomes 36.
    const QMap<int, int> trifectaRanks{{20, 6}, {12, 5}, {36, 5}, {40, 6}, {24, 5}, {30, 7}};
    const QSet<int> inTrifecta = ranked(trifectaRanks.value(trifectaPoints, 7));
    for (const QString& t : trifecta) {
        const auto h = horsesOf(t);
        for (int x : h) {
            EXPECT_TRUE(inTrifecta.contains(x)) << S(t);
        }
        // The label decides where the axis horse may stand: first only, first or second, or in any
        // place for other labels.
        if (b.trifectaLabel == u8("[軸1頭1着流し]")) {
            EXPECT_EQ(h[0], marks[0]) << "the axis horse not first: " << S(t);
        } else if (b.trifectaLabel == u8("[軸1頭1,2着流し]")) {
            EXPECT_TRUE(h[0] == marks[0] || h[1] == marks[0]) << "the axis horse not first or second: " << S(t);
        } else {
            EXPECT_TRUE(h[0] == marks[0] || h[1] == marks[0] || h[2] == marks[0]) << "no axis horse: " << S(t);
        }
    }
}

void checkKmi(const Check& c)
{
    const int r = c.day.singleRace;  // a race with a proposal
    // The run gets only a folder, so the file name kaime.kmi is the program's own choice. The
    // content is read only if the file was written.
    if (expectWritten(c, {QStringLiteral("kaime.kmi")}))
        checkRaceBetLines(fileLines(c.folder + QStringLiteral("/kaime.kmi")), c.day, r, c.e.ev.at(r), c.open);
}

void checkKmiDay(const Check& c)
{
    const QString name = QStringLiteral("qvw") + c.day.yymmdd() + QStringLiteral(".kmi");
    // With a panel closed the export must refuse: exit code 1, the message about showing all bets,
    // and nothing left in the folder.
    if (c.variant == TrioClosed) {  // the bulk file wants every panel open
        EXPECT_EQ(c.run.exitCode, 1);
        EXPECT_TRUE(c.run.err.contains(u8("すべての買い目を表示した状態にする必要があります"))) << S(c.run.err);
        EXPECT_TRUE(QDir(c.folder).entryList(QDir::Files).isEmpty());
        return;
    }
    if (!expectWritten(c, {name}))
        return;
    // The lines of each race with a proposal, race after race in store order.
    QStringList keys;
    QList<QStringList> groups;
    for (const QString& line : fileLines(c.folder + u'/' + name)) {
        // A new group starts whenever the 12-digit key changes. If the lines of one race were
        // split up in the file, its key would appear twice and the comparison of the keys would
        // fail.
        if (keys.isEmpty() || line.left(12) != keys.last()) {
            keys << line.left(12);
            groups.append(QStringList());
        }
        groups.last() << line;
    }
    QStringList wantKeys;
    QList<int> races;
    for (int r = 0; r < c.day.store.raceCount; ++r) {
        // Races without a proposal have no lines, so they must not appear among the keys.
        if (hasProposal(c.e.ev.at(r))) {
            wantKeys << raceKey(c.day, r);
            races << r;
        }
    }
    // Has to be fatal: the loop below pairs group i with race i, which only makes sense when both
    // key lists agree.
    ASSERT_EQ(S(keys), S(wantKeys));
    for (qsizetype i = 0; i < races.size(); ++i)
        checkRaceBetLines(groups.at(i), c.day, races.at(i), c.e.ev.at(races.at(i)), c.open);
}

// Expects one heading line and then a line for each runner of every race in store order. The file
// holds no bets, so the open panels play no part in what is expected.
void checkIdx(const Check& c)
{
    const QString name = QStringLiteral("qvw") + c.day.yymmdd() + QStringLiteral(".idx");
    if (!expectWritten(c, {name}))
        return;
    QStringList want{u8("QV指数")};
    for (int r = 0; r < c.day.store.raceCount; ++r) {
        const QString key = raceKey(c.day, r);
        // Splits the key into its 2, 8 and 2 characters, so 052026120511 becomes 05,20261205,11
        // followed by the horse number, the name and the overall index.
        const QString race = key.left(2) + u',' + key.mid(2, 8) + u',' + key.mid(10, 2) + u',';
        for (const RunnerEvaluation& runner : c.e.ev.at(r).runners)
            want << race + QString::number(runner.horseNumber) + u',' + runner.name + u',' + runner.overallIndex;
    }
    expectLines(fileLines(c.folder + u'/' + name), want, name);
}

// The file name joins the date, the venue and the race number without a leading zero. This format
// includes the runner table, whatever the panels.
void checkText(const Check& c)
{
    const int r = c.day.singleRace;
    const QString name = c.day.yymmdd() + venueOf(c.day, r) + QString::number(raceNumberOf(c.day, r)) + ".txt";
    if (!expectWritten(c, {name}))
        return;
    QStringList want = raceTextLines(c.day, c.e, c.open, r, true);
    expectLines(fileLines(c.folder + u'/' + name), want, name);
}

void checkBulkText(const Check& c, bool withTables)
{
    // The version without runner tables has an s after the date: 261205s.txt next to 261205.txt.
    const QString name = c.day.yymmdd() + (withTables ? QString() : QStringLiteral("s")) + ".txt";
    if (!expectWritten(c, {name}))
        return;
    QStringList want;
    // One more blank line follows each race. As the form without tables already ends in a blank
    // line, its races are two blank lines apart, while those with tables are one apart.
    for (int r = 0; r < c.day.store.raceCount; ++r)
        want << raceTextLines(c.day, c.e, c.open, r, withTables) << QString();
    expectLines(fileLines(c.folder + u'/' + name), want, name);
}

void checkMailMagazine(const Check& c, bool pc)
{
    const QString name = c.day.yymmdd() + (pc ? QStringLiteral("maga_pc") : QStringLiteral("maga_ketai")) + ".txt";
    if (!expectWritten(c, {name}))
        return;
    QStringList want;
    for (int r = 0; r < c.day.store.raceCount; ++r) {
        const RaceTexts& t = c.day.store.race(r);
        // The PC form shows the whole second title line, the mobile form only its first 7 bytes,
        // and the mobile form also uses the short bet lines.
        want << (pc ? t.titleLine2 + u8(" (勝負度：") + confidenceOf(c.day, r) + u')'
                    : sjis::leftBytes(t.titleLine2, 7) + u8(" 勝負度") + confidenceOf(c.day, r));
        want << summaryLines(c.e.ev.at(r).bets, c.open, !pc) << QString();
    }
    expectLines(fileLines(c.folder + u'/' + name), want, name);
}

void checkSummary(const Check& c)
{
    const QString name = c.day.yymmdd() + "k.txt";
    if (!expectWritten(c, {name}))
        return;
    const QStringList got = fileLines(c.folder + u'/' + name);
    // The lines below are read by index, so a shorter file has to stop the check here.
    ASSERT_GE(got.size(), 5);
    EXPECT_TRUE(got.at(0).startsWith(u8("From:     QV予想 <")) && got.at(0).endsWith(u'>')) << S(got.at(0));
    EXPECT_TRUE(got.at(1).startsWith(u8("To:       "))) << S(got.at(1));

    // Monday comes first, and dayOfWeek counts Monday as 1, hence the minus 1. 5 December 2026 is
    // a Saturday: day 6, entry 5. The date itself is written without leading zeros, as 2026/12/5.
    static const std::array<const char*, 7> weekdays = {"(月)", "(火)", "(水)", "(木)", "(金)", "(土)", "(日)"};
    const QDate d = c.day.plan.date;
    const QString date = QStringLiteral("%1/%2/%3").arg(d.year()).arg(d.month()).arg(d.day())
                         + u8(weekdays[static_cast<std::size_t>(d.dayOfWeek() - 1)]);
    // The first two lines are taken over from the file itself, since only their beginnings are
    // known here and have been checked above. The remaining header lines are fixed.
    QStringList want{got.at(0), got.at(1), u8("Bcc:      "), u8("Subject:  [1/2] 明日の予想"), QString()};
    QStringList special;
    for (int r = 0; r < c.day.store.raceCount; ++r) {
        const RaceTexts& t = c.day.store.race(r);
        // The venue heading is written before races without a proposal are skipped, so a venue
        // keeps its heading even if none of its races has one.
        if (r == 0 || venueOf(c.day, r) != venueOf(c.day, r - 1))
            want << venueOf(c.day, r) + u' ' + date;
        const RecommendedBets& b = c.e.ev.at(r).bets;
        if (!hasProposal(c.e.ev.at(r)))
            continue;
        // At most seven quinella pairs are shown, even if the proposal has more.
        const QStringList quinella = pairs(b.quinellaPairs).mid(0, 7);
        QString list;
        // With nine or more runners the pairs keep their hyphen. With fewer, each horse number is
        // one digit, so the hyphen is dropped and 3-7 becomes 37. Here each pair brings its own
        // blank, which leaves two blanks after the R.
        if (runnersOf(c.day, r) >= 9)
            list = quinella.join(u' ');
        else
            for (const QString& p : quinella)
                list += u' ' + QString(p).remove(u'-');
        want << QString::number(raceNumberOf(c.day, r)) + u8("R ") + list + u8(" (") + confidenceOf(c.day, r) + u')';
        // Only races with both a proposal and a short race name go on to the section for special
        // races.
        if (t.shortRaceName.isEmpty())
            continue;
        special << sjis::leftBytes(t.titleLine2, 7) + u' ' + t.shortRaceName
                << u8("3連単：") + b.trifectaLabel + u' ' + b.trifectaText;
        const RaceCard& card = c.e.cards.at(r);
        for (int row = 0; row < card.rowCount(); ++row) {
            QStringList cells;
            // The row takes the number, the name and the run columns, leaves out weight and
            // jockey, and adds the overall index and the mark.
            for (int col : {int(CardColumn::HorseNumber), int(CardColumn::Name)})
                cells << cellOf(card, row, col);
            for (int col = CardColumn::FirstRun; col <= CardColumn::LastRun; ++col)
                cells << cellOf(card, row, col);
            // Trimming removes the blank that would be left at the end for a runner without a
            // mark.
            special << (cells.join(u' ') + u8(" (") + cellOf(card, row, CardColumn::Overall) + u8(") ")
                        + cellOf(card, row, CardColumn::Mark))
                           .trimmed();
        }
        special << QString();
    }
    // The special races are collected during the loop and added only now, after the list of all
    // venues. The blank string before the final marker adds to the one that ends each race.
    want << u8("---以下特別レースのみ指数&3連単買い目掲載---") << special << QString() << QStringLiteral("--//");
    expectLines(got, want, name);
}

void checkMobile(const Check& c)
{
    const QString name = QStringLiteral("qv_ktai") + c.day.yymmdd() + ".idx";
    if (!expectWritten(c, {name}))
        return;
    const QString br = QStringLiteral("<br />");
    const QString end = QStringLiteral("\r\n");
    // Four pairs a line.
    const auto fourALine = [&](const QStringList& pairs) {
        QStringList lines;
        for (qsizetype i = 0; i < pairs.size(); i += 4)
            lines << pairs.mid(i, 4).join(u' ');
        return lines.join(br + end);
    };
    QString want;
    int blocks = 0;
    for (int r = 0; r < c.day.store.raceCount; ++r) {
        const RaceTexts& t = c.day.store.race(r);
        const RaceEvaluation& ev = c.e.ev.at(r);
        // The filter uses the evaluation of the variant, so a race is left out when its first mark
        // is empty under that profile.
        if (t.surfaceText == u8("障") || ev.markedHorseNumbers[0] == 0)
            continue;  // jump races and races nobody was ranked in are left out
        ++blocks;
        const RecommendedBets& b = ev.bets;
        QString bets;
        if (!hasProposal(ev)) {
            bets = end + u8("推奨馬券はありません") + br + end + br + end;
        } else {
            // Each piece begins with the line end that the text before it still lacks and ends
            // with a break only. Just the trifecta piece closes the block with a line end, so the
            // expected text relies on that panel being open, as it is in all three variants.
            if (c.open[WinPlacePanel])
                bets += end + u8("単勝:") + b.winPick + u8(" 複勝:") + b.placePick + br;
            if (c.open[QuinellaPanel])
                bets += end + u8("馬連:") + fourALine(pairs(b.quinellaPairs)) + br;
            if (c.open[ExactaPanel])
                bets += end + u8("馬単:") + fourALine(pairs(b.exactaPairs)) + br;
            if (c.open[WidePanel])
                bets += end + u8("ﾜｲﾄﾞ:") + pairs(b.widePairs).join(u' ') + br;
            // The formation label is narrowed to half-width characters and stands on a line apart
            // from the formation itself.
            if (c.open[TrioPanel])
                bets += end + u8("3連複:") + systemHalfWidth(b.trioLabel) + br + end + b.trioText + br;
            if (c.open[TrifectaPanel])
                bets += end + u8("3連単:") + systemHalfWidth(b.trifectaLabel) + br + end + b.trifectaText + br + end + br
                        + end;
        }
        // The break after the title lines comes without its line end, because bets supplies it in
        // either case.
        want += venueOf(c.day, r) + t.raceNumberText + u8("R ") + t.displayTitle + br + end + t.surfaceText
                + t.distanceText + u8("m (勝負度:") + confidenceOf(c.day, r) + u')' + br + end + br + bets
                + u8("番 馬名 騎手 直前   総合 印") + br + end;
        const RaceCard& card = c.e.cards.at(r);
        for (int i = 1; i <= runnersOf(c.day, r); ++i) {
            const auto cell = [&](int column) { return cellOf(card, i - 1, column); };
            // Name and jockey are narrowed first and then cut or filled to 4 bytes, so up to four
            // single-byte characters remain. The jockey is trimmed in between, or leading blanks
            // would use up that space. Of the runs only the latest is shown.
            want += padFront(QString::number(i), 2) + u' ' + fitBytes(toHalfWidth(cell(CardColumn::Name)), 4) + u' '
                    + fitBytes(trimmed(toHalfWidth(cell(CardColumn::Jockey))), 4) + u' '
                    + padFront(cell(CardColumn::LastRun), 4) + u' ' + padFront(cell(CardColumn::Overall), 6) + u' '
                    + cell(CardColumn::Mark) + br + end;
        }
        want += br + end;
    }
    // Without this, a day whose races were all left out would compare two empty lists and pass.
    EXPECT_GT(blocks, 0);
    QStringList wantLines = want.split(end);
    // The expected text ends with a line end, so the split leaves an empty last piece, just as in
    // fileLines.
    wantLines.removeLast();
    const QStringList got = fileLines(c.folder + u'/' + name);
    expectLines(got, wantLines, name);
    // Every line of the mobile page ends with its break.
    for (const QString& line : got) {
        EXPECT_TRUE(line.endsWith(br)) << S(line);
    }
}

// --- HTML -----------------------------------------------------------------------------------------

// Every "&" of a page begins an entity: no data text put one in unescaped.
void expectEntitiesOnly(const QString& page, const QString& what)
{
    // The pattern finds an ampersand that does not begin one of the listed entities or a numeric
    // one. Unescaped angle brackets are not its concern; the comparisons of titles and names in
    // checkHtmlSection cover those.
    static const QRegularExpression bare(QStringLiteral("&(?!amp;|lt;|gt;|quot;|nbsp;|#\\d+;)"));
    const QRegularExpressionMatch m = bare.match(page);
    EXPECT_FALSE(m.hasMatch()) << S(what) << ": a bare \"&\" at \"" << S(page.mid(m.capturedStart() - 20, 40))
                               << "\"";
}

// Checks what the HTML pages have in common: the head with its title, the style classes, the body
// colour and the end of the page. The page must still have its final CR LF, which callers put back
// after fileLines has removed it.
void expectPageFrame(const QString& page, const QString& title, const QString& background, const QString& what)
{
    EXPECT_TRUE(page.startsWith(QStringLiteral("<HTML>\r\n<HEAD>\r\n<!-- This file was automatically generated by "
                                               "Corvane for WUX Deluxe. -->\r\n<TITLE>")
                                + title + QStringLiteral("</TITLE>\r\n<META HTTP-EQUIV=\"Content-Type\" "
                                                         "CONTENT=\"text/html; charset=shift_jis\">\r\n")))
        << S(what);
    // The range 0 to 21 has to match the highest class number that checkHtmlSection accepts for a
    // cell.
    for (int n = 0; n <= 21; ++n)
        EXPECT_TRUE(page.contains(QStringLiteral("\r\n.c%1 {").arg(n))) << S(what) << ": class c" << n;
    EXPECT_TRUE(page.contains(QStringLiteral("<BODY BGCOLOR=\"") + background + QStringLiteral("\" TEXT=\"#000000\"")))
        << S(what);
    EXPECT_TRUE(page.endsWith(QStringLiteral("</BODY>\r\n</HTML>\r\n"))) << S(what);
    expectEntitiesOnly(page, what);
}

// One race section: the titles with the confidence, one bet row per open panel, and the
// race card table with its header row and one row per runner showing the runner's
// number, name and overall index, every cell with one of the classes c0 … c21.
void checkHtmlSection(const QString& section, const Day& day, const Evaluated& e, const OpenBetPanels& open, int r)
{
    SCOPED_TRACE(S(day.store.race(r).titleLine2));
    const RaceTexts& t = day.store.race(r);
    // Stops at the line end, so it captures the one title line. Only the first match in the
    // section is used.
    static const QRegularExpression titles(QStringLiteral("<SPAN CLASS=\"small\">[^\r\n]*\r\n"));
    EXPECT_EQ(S(titles.match(section).captured(0)), S(QStringLiteral("<SPAN CLASS=\"small\">") + html(t.titleLine1)
                                                     + QStringLiteral("<BR>") + html(t.titleLine2) + u8("  (勝負度：")
                                                     + confidenceOf(day, r) + QStringLiteral(")</SPAN><BR><BR>\r\n")))
        << "the title lines with the confidence";
    const RecommendedBets& b = e.ev.at(r).bets;
    // Seven rows for six panels, because win and place each have a row but share a panel.
    const std::array<std::pair<const char*, int>, 7> labels = {{{"単勝", WinPlacePanel},
                                                                {"複勝", WinPlacePanel},
                                                                {"馬連", QuinellaPanel},
                                                                {"馬単", ExactaPanel},
                                                                {"ワイド", WidePanel},
                                                                {"3連複", TrioPanel},
                                                                {"3連単", TrifectaPanel}}};
    for (const auto& [label, panel] : labels) {
        const QString cell = QStringLiteral("<FONT COLOR=\"#FFFFFF\">") + u8(label) + QStringLiteral("</FONT></TD>");
        // The label must occur exactly once when its panel is open, so a repeated row fails just
        // as a missing one does.
        EXPECT_EQ(section.count(cell), open[static_cast<std::size_t>(panel)] ? 1 : 0) << label;
    }
    if (open[TrioPanel]) {
        // The commas are replaced after the escaping. The other way round, the ampersand of the
        // inserted blank would be escaped as well.
        EXPECT_TRUE(section.contains(QStringLiteral("<TD COLSPAN=\"3\" BGCOLOR=\"#FFFFFF\" NOWRAP>") + html(b.trioLabel)
                                     + u8("　") + html(b.trioText).replace(u',', QStringLiteral(",&nbsp;"))
                                     + QStringLiteral("</TD>")));
    }

    // Matches rows written on a single line, both bet rows and card rows; the test for a cell
    // class below tells them apart.
    static const QRegularExpression rowPattern(QStringLiteral("<TR>(<TD [^\\r\\n]*</TD>)</TR>\\r\\n"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression cellPattern(QStringLiteral("<TD class='c(\\d+)'[^>]*>([^<]*)</TD>"),
                                                QRegularExpression::CaseInsensitiveOption);
    QList<QStringList> rows;
    for (auto it = rowPattern.globalMatch(section); it.hasNext();) {
        const QString row = it.next().captured(1);
        if (!row.contains(QStringLiteral("class='c")))
            continue;  // a bet row
        QStringList cells;
        int cellsSeen = 0;
        for (auto c = cellPattern.globalMatch(row); c.hasNext();) {
            const QRegularExpressionMatch m = c.next();
            EXPECT_LE(m.captured(1).toInt(), 21) << S(row);
            cells << m.captured(2);
            ++cellsSeen;
        }
        // Counts every opening cell tag in the row. A cell without a class, or with further tags
        // inside, is missed by the cell pattern and makes the two numbers differ.
        EXPECT_EQ(cellsSeen, row.count(QStringLiteral("<TD"), Qt::CaseInsensitive)) << "a cell without a class: " << S(row);
        rows << cells;
    }
    const int n = runnersOf(day, r);
    // Has to be fatal, as the loop below reads rows 1 to n. Row 0 is the header.
    ASSERT_EQ(rows.size(), 1 + n) << "a header row and one row per runner";
    EXPECT_EQ(S(rows.first().value(CardColumn::Name)), "馬　　名");
    for (int i = 1; i <= n; ++i) {
        // Relies on the runners being listed in horse-number order, the same order as the rows.
        // The number, the escaped name and the shown form of the overall index come from the
        // evaluation, not from the race card.
        const RunnerEvaluation& runner = e.ev.at(r).runners.at(i - 1);
        EXPECT_EQ(S(rows.at(i).value(CardColumn::HorseNumber)), S(QString::number(runner.horseNumber)));
        EXPECT_EQ(S(rows.at(i).value(CardColumn::Name)), S(html(runner.name)));
        EXPECT_EQ(S(rows.at(i).value(CardColumn::Overall)), S(runner.overallIndexShown()));
    }
}

// The sections of a bulk page, each from its anchor to its "トップメニュー" link, by anchor.
QMap<QString, QString> sectionsOf(const QString& page)
{
    // The letter is the venue group and the number starts at 1, so the anchor a0 at the top of the
    // page is not taken for a race.
    static const QRegularExpression anchor(QStringLiteral("<a name=\"([a-c][1-9]\\d*)\"></a>\r\n"));
    QMap<QString, QString> sections;
    QList<QRegularExpressionMatch> anchors;
    for (auto it = anchor.globalMatch(page); it.hasNext();)
        anchors << it.next();
    for (qsizetype i = 0; i < anchors.size(); ++i) {
        const qsizetype from = anchors.at(i).capturedEnd();
        // A section ends where the next anchor begins; the last one runs to the end of the page
        // and includes whatever closes it.
        const qsizetype to = i + 1 < anchors.size() ? anchors.at(i + 1).capturedStart() : page.size();
        // An anchor that occurs twice replaces the earlier entry, so the map ends up smaller than
        // the number of races and the caller's count fails.
        sections.insert(anchors.at(i).captured(1), page.mid(from, to - from));
    }
    return sections;
}

// The venue index table of group g: its heading and one linked row per race.
void checkVenueIndex(const QString& page, const Day& day, const QList<int>& races, int g)
{
    // There are colours for three venue groups, so g must be 0, 1 or 2. Group 1 has the letter b
    // and the second colour.
    static const std::array<const char*, 3> colours = {"#666633", "#660000", "#003366"};
    const QString letter(QChar(u'a' + g));
    EXPECT_TRUE(page.contains(QStringLiteral("bgcolor=\"") + colours[static_cast<std::size_t>(g)]
                              + QStringLiteral("\"><b><font color=\"#FFFFFF\">") + venueOf(day, races.first())
                              + QStringLiteral("</font></b></td></tr>\r\n")))
        << "venue heading " << S(letter);
    // The links count from 1 within a venue, while the list of races counts from 0, hence k - 1.
    // The condition line is escaped, and on the markup day it carries the name with angle
    // brackets.
    for (qsizetype k = 1; k <= races.size(); ++k) {
        EXPECT_TRUE(page.contains(QStringLiteral("<a HREF=\"#") + letter + QString::number(k) + QStringLiteral("\">")
                                  + html(day.store.race(races.at(k - 1)).conditionLine) + QStringLiteral("</a>")))
            << "index row " << S(letter) << k;
    }
}

void checkHtmlSectionsOfGroups(const QString& page, const Check& c, const QList<QList<int>>& groups,
                               const QList<int>& groupNumbers)
{
    // Cuts the page up once, then looks up each expected race by its anchor: the second race of
    // group 1 is b2.
    const QMap<QString, QString> sections = sectionsOf(page);
    int races = 0;
    for (int g : groupNumbers) {
        const QList<int>& group = groups.at(g);
        for (qsizetype k = 1; k <= group.size(); ++k) {
            const QString anchor = QString(QChar(u'a' + g)) + QString::number(k);
            // A missing section stops the check here, before an empty text would produce a row of
            // follow-up failures.
            ASSERT_TRUE(sections.contains(anchor)) << S(anchor);
            checkHtmlSection(sections.value(anchor), c.day, c.e, c.open, group.at(k - 1));
            ++races;
        }
    }
    // With each expected anchor found, equal counts mean that the page has no section for another
    // race. Each section must also bring its own link back to the single anchor at the top.
    EXPECT_EQ(sections.size(), races);
    EXPECT_EQ(page.count(u8("<a href=\"#a0\">トップメニュー</a>")), races);
    EXPECT_EQ(page.count(QStringLiteral("<a name=\"a0\"></a>")), 1);
}

void checkHtml(const Check& c)
{
    const int r = c.day.singleRace;
    const QString name = c.day.yymmdd() + venueOf(c.day, r) + QString::number(raceNumberOf(c.day, r)) + ".html";
    if (!expectWritten(c, {name}))
        return;
    const QString page = fileLines(c.folder + u'/' + name).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    expectPageFrame(page, u8("Corvane for WUX Deluxe - 予想結果"), QStringLiteral("#EEEEEE"), name);
    // A page for a single race has no anchors, so the whole page is passed as the section.
    checkHtmlSection(page, c.day, c.e, c.open, r);
    EXPECT_TRUE(page.contains(QStringLiteral("\">Corvane for WUX Deluxe</A></B></FONT> </TD>\r\n")));
}

// Puts back the line ends that fileLines removed, after it has checked them. An empty file stays
// empty and does not turn into a lone line end.
QString pageOf(const QString& path)
{
    const QStringList lines = fileLines(path);
    return lines.isEmpty() ? QString() : lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void checkHtmlVenues(const Check& c)
{
    const QList<QList<int>> groups = venueGroupsOf(c.day);
    QStringList names;
    // One page per venue, lettered in store order: on 13 December 2026 the two venues give
    // qvp261213_a.html and qvp261213_b.html.
    for (qsizetype g = 0; g < groups.size(); ++g)
        names << QStringLiteral("qvp") + c.day.yymmdd() + u'_' + QChar(u'a' + int(g)) + ".html";
    if (!expectWritten(c, names))
        return;
    for (int g = 0; g < groups.size(); ++g) {
        SCOPED_TRACE(S(names.at(g)));
        const QString page = pageOf(c.folder + u'/' + names.at(g));
        expectPageFrame(page, u8("Corvane メルマガサービス"), QStringLiteral("#FFFFFF"), names.at(g));
        // The count is case-sensitive. Index links use HREF in capitals, so the links back to the
        // top, written in small letters, are not counted.
        EXPECT_EQ(page.count(QStringLiteral("<a HREF=\"#")), groups.at(g).size()) << "only its own venue's index";
        checkVenueIndex(page, c.day, groups.at(g), g);
        // All groups are passed but only one is checked, because a venue keeps its letter from the
        // whole day: the page of the second venue has anchors b1, b2 and so on, and no a1.
        checkHtmlSectionsOfGroups(page, c, groups, {g});
    }
}

void checkHtmlJoined(const Check& c)
{
    const QString name = QStringLiteral("qvp") + c.day.yymmdd() + ".html";
    if (!expectWritten(c, {name}))
        return;
    const QList<QList<int>> groups = venueGroupsOf(c.day);
    const QString page = pageOf(c.folder + u'/' + name);
    expectPageFrame(page, u8("Corvane メルマガサービス"), QStringLiteral("#FFFFFF"), name);
    // The outer table is 250 wide for each venue, so two venues make 500 and three 750.
    EXPECT_TRUE(page.contains(QStringLiteral("<table width=\"%1\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr>\r\n")
                                  .arg(250 * groups.size())));
    QList<int> all;
    for (int g = 0; g < groups.size(); ++g) {
        const QString x(QChar(u'a' + g));
        EXPECT_TRUE(page.contains(u8("<!-- テーブル") + x + u8(" ここから -->\r\n")));
        checkVenueIndex(page, c.day, groups.at(g), g);
        // Collects all group numbers, so the section check below demands every race of the day on
        // this one page.
        all << g;
    }
    checkHtmlSectionsOfGroups(page, c, groups, all);
}

// --- the manuscript ---------------------------------------------------------------------------------

// The user's page templates: the index page and the pages of the races marked 1, 2, 3.
const std::array<std::pair<const char*, const char*>, 4> kTemplates = {{
    {"index.html", "<p>$title1_a$ / $title1_b$ | $title2_a$ | $title3_a$</p>\r\n"},
    {"race01.html", "<p>$title1_a$</p>\r\n$gen_a$$gen_b$$gen_c$"},
    {"jrace01.html", "<p>$title2_a$</p>\r\n$gen_a$$gen_c$"},
    {"jrace02.html", "<p>$title3_a$</p>\r\n$gen_a$$gen_c$"},
}};

// Every placeholder filled; each race page with the marks box — rows 1 … 7 of its race
// card sorted by overall index (the overall ranks), marked ◎ ○ ▲ △ × × × in that order —
// and its comment about the best-ranked runner (the long form for the race marked 1).
void checkManuscript(const Check& c)
{
    const QString pages = c.folder + QStringLiteral("/pages");
    if (!expectWritten(c, {"index.html", "jrace01.html", "jrace02.html", "race01.html"}, pages))
        return;
    static const std::array<const char*, 7> marks = {"◎", "○", "▲", "△", "×", "×", "×"};
    for (int k = 0; k < 3; ++k) {
        // Entry 0 of the templates is the index page, so the race with index k has its page at k +
        // 1.
        const QString file = QString::fromLatin1(kTemplates[static_cast<std::size_t>(k + 1)].first);
        SCOPED_TRACE(S(file));
        const RaceEvaluation& ev = c.e.ev.at(c.day.manuscript[static_cast<std::size_t>(k)]);
        // Sorts pointers, which leaves the runners of the evaluation in horse-number order for the
        // other checks.
        QList<const RunnerEvaluation*> ranked;
        for (const RunnerEvaluation& runner : ev.runners)
            ranked << &runner;
        std::sort(ranked.begin(), ranked.end(), [](auto* a, auto* b) { return a->overallRank < b->overallRank; });
        // The marks box reads seven entries, so fewer runners must end the check here.
        ASSERT_GE(ranked.size(), 7);
        const QString page = sjis::decode(readBytes(pages + u'/' + file));
        // The dollar sign delimits the placeholders of the templates, so one that is left over
        // means a placeholder was not filled.
        EXPECT_FALSE(page.contains(u'$')) << "a placeholder is left: " << S(page.left(300));
        QString box;
        for (int row = 0; row < 7; ++row) {
            // The first six rows end with a break, the seventh only with the line end.
            box += u8(marks[static_cast<std::size_t>(row)]) + QString::number(ranked.at(row)->horseNumber) + u' '
                   + ranked.at(row)->name + (row < 6 ? QStringLiteral("<br>\r\n") : QStringLiteral("\r\n"));
        }
        EXPECT_TRUE(page.contains(QStringLiteral("<p>\r\n") + box + QStringLiteral("</p>\r\n"))) << "the marks box";
        const RunnerEvaluation* top = ranked.first();
        EXPECT_TRUE(page.contains(k == 0 ? u8("は総合指数1位(") + top->overallIndexShown() + u8(")の") + top->name
                                         : u8("<P>◎は総合指数トップ(") + top->overallIndexShown() + u8(")の") + top->name));
    }
    const QString index = sjis::decode(readBytes(pages + QStringLiteral("/index.html")));
    EXPECT_FALSE(index.contains(u'$')) << S(index);
}

// --- the table of formats ---------------------------------------------------------------------------

struct Format {
    // Used as the command argument, the folder name and the key of the results, so it must be
    // unique and spelled as the program expects it.
    const char* name;
    std::function<void(const Check&)> check;
    // When set, runEveryFormat adds the race option with the day's single race.
    bool singleRace = false;
    // When set, the test demands that the trio bets appear with all panels open and are gone with
    // their panel closed.
    bool listsBets = false;  // the file lists recommended bets
};
const std::array<Format, 14> kFormats = {{
    {"kmi", checkKmi, true, true},
    {"kmi-day", checkKmiDay, false, true},
    {"idx", checkIdx},
    {"text", checkText, true, true},
    {"text-all", [](const Check& c) { checkBulkText(c, true); }, false, true},
    {"text-bets", [](const Check& c) { checkBulkText(c, false); }, false, true},
    {"maga-pc", [](const Check& c) { checkMailMagazine(c, true); }, false, true},
    {"maga-mobile", [](const Check& c) { checkMailMagazine(c, false); }, false, true},
    {"summary", checkSummary},  // its bets are the quinella pairs and the named races' trifecta, whatever the panels
    {"html", checkHtml, true, true},
    {"html-venues", checkHtmlVenues, false, true},
    {"html-joined", checkHtmlJoined, false, true},
    {"mobile", checkMobile, false, true},
    {"manuscript", checkManuscript},  // its fragments name fixed formations, whatever the panels
}};

// --- one day, opened and exported ----------------------------------------------------------------

bool copyFolder(const QString& from, const QString& to)
{
    // Copies files and creates the folders they need, so empty folders are not carried over. The
    // first failed copy ends it. QFile::copy does not overwrite, so the target should not hold
    // these files yet.
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keeps the part of the path below from, so either both folder names end in a slash or
        // neither does.
        const QString target = to + path.mid(from.size());
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(path, target))
            return false;
    }
    return true;
}

// Generates the day, opens it with `corvane open`, writes the profile and the templates
// into its data folder, makes a copy of the folder per variant, and evaluates every
// race under both profiles.
QString prepareDay(const DayPlan& plan, const QString& root, Day& day)
{
    // Returns an empty text on success and otherwise the reason, in which case the day is only
    // partly filled and must not be used.
    day.plan = plan;
    day.home = root + u'/' + QString::fromLatin1(plan.name);
    wuxgen::GeneratorOptions g;
    g.seed = plan.seed;
    g.venues = plan.venues;
    g.date = plan.date;
    wuxgen::DayModel model = wuxgen::generateDay(g);
    if (plan.markup) {
        for (wuxgen::Race& race : model.races) {
            // The name goes to the first race that already has one and is not a jump race; the
            // mobile page leaves jump races out.
            if (!race.name.isEmpty() && !race.jump) {
                race.name = u8(kMarkupRaceName);
                break;
            }
        }
        // Changes the first runner of the first race, the one that is read back below as entry 0
        // of the store.
        model.races.first().runners.first().name = u8(kMarkupHorseName);
    }
    wuxgen::OutputOptions output;
    output.pack = true;
    const wuxgen::OutputResult written = wuxgen::writeDayFiles(wuxgen::renderDay(model), output, day.home + "/gen");
    if (!written.ok)
        return written.error;

    CliRun opened;
    // Only copy 0 exists at this point. The opening runs as a single queue and has to be finished
    // before the folder is read and copied.
    runSideBySide(day, {{Command{{QStringLiteral("open"), day.home + "/gen/" + wuxgen::raceDayArchiveName(plan.date)},
                                 &opened}}});
    if (opened.exitCode != 0)
        return QStringLiteral("corvane open: ") + opened.err;
    if (!readDay(day.store, day.data()).dayRead)
        return QStringLiteral("the opened day does not read");
    // Without this test the escaping checks could pass on a day in which no special character had
    // arrived.
    if (plan.markup) {
        bool found = false;
        for (int r = 0; r < day.store.raceCount; ++r)
            found = found || day.store.race(r).conditionLine.contains(u8("ローズ&リリー<S>"));
        if (!found || day.store.entry(0).horseName().trimmed() != u8(kMarkupHorseName))
            return QStringLiteral("the race and horse names with markup did not reach the day");
    }
    bool files = QDir().mkpath(day.data() + "Customize") && QDir().mkpath(day.data() + "Genko")
                 && writeBytes(day.data() + "Customize/" + u8(kProfileName) + ".ctm", kProfileFile);
    for (const auto& [name, text] : kTemplates)
        files = files && writeBytes(day.data() + "Genko/" + name, text);
    // Copies 1 and 2 are made after the profile and the templates have been written, so that each
    // variant finds them. A config folder is copied only if opening the day has created one.
    for (int copy = 1; copy < kVariantCount; ++copy) {
        files = files && copyFolder(day.data(), day.data(copy))
                && (!QFileInfo::exists(day.config()) || copyFolder(day.config(), day.config(copy)));
    }
    if (!files)
        return QStringLiteral("cannot write the profile, the templates and the copies");

    const CustomProfile standard;
    const CustomProfile options = optionsProfile();
    for (int r = 0; r < day.store.raceCount; ++r) {
        // Evaluates with the same date that the child processes are given. Each card is built from
        // the evaluation appended just before it, so the order of these lines matters.
        day.standard.ev << evaluateRace(day.store, r, standard, plan.date);
        day.standard.cards << RaceCard(day.store, day.standard.ev.last(), 75);
        day.profiled.ev << evaluateRace(day.store, r, options, plan.date);
        day.profiled.cards << RaceCard(day.store, day.profiled.ev.last(), 75);
    }
    // The single race: the last one with a proposal under both profiles; the manuscript:
    // the first three races with seven marked runners whose top runner both profiles rank.
    QList<int> manuscript;
    for (int r = 0; r < day.store.raceCount; ++r) {
        // Each suitable race replaces the one before, so the last one is kept. It needs a proposal
        // under both profiles, because every variant exports this same race.
        if (hasProposal(day.standard.ev.at(r)) && hasProposal(day.profiled.ev.at(r)))
            day.singleRace = r;
        // The seventh mark must be set because the marks box has seven rows; entry 6 is the
        // seventh, and 0 there means that the rank is empty.
        if (manuscript.size() < 3 && day.standard.ev.at(r).markedHorseNumbers[6] != 0
            && day.profiled.ev.at(r).markedHorseNumbers[0] != 0)
            manuscript << r;
    }
    if (day.singleRace < 0 || manuscript.size() < 3)
        return QStringLiteral("the generated day has too few races with proposals");
    std::copy(manuscript.begin(), manuscript.end(), day.manuscript.begin());
    return QString();
}

// The folder a format wrote into under a variant.
QString folderOf(const Day& day, const char* format, int variant)
{
    // Both the export commands and the later checks take the path from here, so they agree on
    // where a file lies.
    return day.home + u'/' + folderName(QString::fromLatin1(format), variant);
}

// Every format under every variant, each into its own folder; the results by variant
// and format.
std::array<QMap<QString, CliRun>, kVariantCount> runEveryFormat(const Day& day)
{
    std::array<QMap<QString, CliRun>, kVariantCount> runs;
    QList<QList<Command>> queues;
    // The variant number is also the position of its queue, and runSideBySide uses that position
    // as the number of the copy. The queues therefore have to be added in this order.
    for (int v = 0; v < kVariantCount; ++v) {
        QList<Command> queue;
        for (const Format& f : kFormats) {
            const QString folder = folderOf(day, f.name, v);
            // The folder is made first because -o has to name an existing folder for exports such
            // as html-venues.
            QDir().mkpath(folder);
            QStringList args{QStringLiteral("export"), QString::fromLatin1(f.name)};
            if (v == WithProfile)
                args << QStringLiteral("--profile") << u8(kProfileName);
            // Leaves out panel 4, the entry that is false in kTrioClosedPanels.
            if (v == TrioClosed)
                args << QStringLiteral("--panels") << QStringLiteral("0,1,2,3,5");
            if (f.singleRace)
                args << QStringLiteral("--race") << QString::number(day.singleRace);
            // The manuscript takes its three races through its own option and writes to a folder
            // below the usual one, which is not created here.
            if (QLatin1String(f.name) == QLatin1String("manuscript")) {
                args << QStringLiteral("--select")
                     << QStringLiteral("%1,%2,%3").arg(day.manuscript[0]).arg(day.manuscript[1]).arg(day.manuscript[2])
                     << QStringLiteral("-o") << folder + QStringLiteral("/pages");
            } else {
                args << QStringLiteral("-o") << folder;
            }
            // Looking up the key inserts an empty result, and its address is handed to the
            // command. QMap does not move existing values when others are added, so the addresses
            // hold until the runs are over.
            queue << Command{args, &runs[static_cast<std::size_t>(v)][QString::fromLatin1(f.name)]};
        }
        queues << queue;
    }
    runSideBySide(day, queues);
    return runs;
}

// Whether the files of a format list the 3連複 bet type: a bet line of code 6, or its name.
bool listsTrio(const Day& day, const char* format, int variant)
{
    QDirIterator it(folderOf(day, format, variant), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString text = sjis::decode(readBytes(it.next()));
        // This format has no bet names, only digits, so the thirteenth character is compared with
        // the code 6. Taking one character from the empty piece after the last line end gives
        // nothing and does not match.
        if (QLatin1String(format) == QLatin1String("kmi")) {
            for (const QString& line : text.split(QStringLiteral("\r\n")))
                if (line.mid(12, 1) == QLatin1String("6"))
                    return true;
        } else if (text.contains(u8("3連複"))) {
            return true;
        }
    }
    return false;
}

QString allText(const Day& day, const char* format, int variant)
{
    // The paths are sorted because folder listings come in no fixed order; otherwise two variants
    // could differ by order alone.
    QStringList paths;
    QDirIterator it(folderOf(day, format, variant), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    QString all;
    for (const QString& path : paths)
        all += sjis::decode(readBytes(path));
    return all;
}

// The parameter is an index into kDays.
class ExportAllFormats : public ::testing::TestWithParam<int> {};

}  // namespace

// One day: every format under the standard profile with every panel open, under the
// profile with options and with the 3連複 panel closed.
TEST_P(ExportAllFormats, EveryFileHoldsWhatItsFormatDefinesUnderEachProfileAndPanelSet)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    Day day;
    const QString error = prepareDay(kDays[static_cast<std::size_t>(GetParam())], root.path(), day);
    ASSERT_TRUE(error.isEmpty()) << S(error);
    // All runs have ended when this returns, so the checks below may read any of the folders.
    const auto runs = runEveryFormat(day);

    for (int v = 0; v < kVariantCount; ++v) {
        SCOPED_TRACE(kVariantNames[static_cast<std::size_t>(v)]);
        const OpenBetPanels open = v == TrioClosed ? kTrioClosedPanels : kAllBetPanelsOpen;
        for (const Format& f : kFormats) {
            SCOPED_TRACE(f.name);
            // The same variant number picks the evaluation, the panels, the folder and the result;
            // mixing them would compare a file with the wrong expectation.
            f.check(Check{day, day.evaluated(v), open, v, folderOf(day, f.name, v),
                          runs[static_cast<std::size_t>(v)].value(QString::fromLatin1(f.name))});
        }
    }

    // The closed panel's bet type is in no file that lists bets; it is there with the
    // panel open. (kmi-day refuses a closed panel.)
    for (const Format& f : kFormats) {
        if (!f.listsBets || QLatin1String(f.name) == QLatin1String("kmi-day"))
            continue;
        // This has to hold as well, or the next line would also pass for a format whose trio bets
        // listsTrio cannot recognise.
        EXPECT_TRUE(listsTrio(day, f.name, Standard)) << f.name << " lists 3連複 with every panel open";
        EXPECT_FALSE(listsTrio(day, f.name, TrioClosed)) << f.name << " lists 3連複 with its panel closed";
    }

    // The profile's options change overall indices of the day, and so every file that
    // shows them (the bets follow the marks).
    int changed = 0;
    for (int r = 0; r < day.store.raceCount; ++r) {
        for (qsizetype i = 0; i < day.standard.ev.at(r).runners.size(); ++i) {
            if (day.standard.ev.at(r).runners.at(i).overallIndex != day.profiled.ev.at(r).runners.at(i).overallIndex)
                ++changed;
        }
    }
    // If the options changed no index at all, the WithProfile variant would prove nothing beyond
    // the standard one.
    EXPECT_GT(changed, 0);
    // Compares what the program wrote with and without the profile, so a run that ignored the
    // option is noticed here.
    for (const char* format : {"idx", "text-all", "mobile", "html-joined", "summary", "kmi-day"})
        EXPECT_NE(S(allText(day, format, Standard)), S(allText(day, format, WithProfile))) << format;
}

INSTANTIATE_TEST_SUITE_P(Days, ExportAllFormats, ::testing::Range(0, int(kDays.size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Names each case after its day, so a failure shows OneVenue and not
                             // a bare number.
                             return std::string(kDays[static_cast<std::size_t>(info.param)].name);
                         });

TEST(ExportAllFormatsExitCodes, WrittenFailedBadUsageAndNothingToOutput)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    Day day;
    const QString error = prepareDay(kDays.front(), root.path(), day);
    ASSERT_TRUE(error.isEmpty()) << S(error);
    const QString out = root.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    const QString missing = out + QStringLiteral("/no/such/folder");
    int noProposal = -1;
    // Stops at the first race without a proposal, judged under the standard profile, the one used
    // when the command names none.
    for (int r = 0; r < day.store.raceCount && noProposal < 0; ++r)
        if (!hasProposal(day.standard.ev.at(r)))
            noProposal = r;
    ASSERT_GE(noProposal, 0) << "the day has a race without a proposal";
    const QString aFile = out + QStringLiteral("/plain.txt");
    // A plain file that serves as the parent of a folder in one case below: no folder can be
    // created under it, so that export has to fail. It is also the only entry allowed in the
    // folder at the end.
    ASSERT_TRUE(writeBytes(aFile, "x"));

    struct Case {
        QStringList args;
        int exitCode;
        QString stderrHas;
    };
    // Several cases sit just past a limit: races count from 0, so the race count itself is one too
    // many, and panels end at 5, so 6 is refused. The race number of the first case was found
    // above and depends on the generated day.
    QList<Case> cases = {
        // nothing to output: a race without a proposal has no bet lines
        {{"kmi", "--race", QString::number(noProposal), "-o", out + "/k.kmi"}, 3, u8("出力する内容がありません")},
        // failures
        {{"text", "--profile", u8("無い名前"), "-o", out}, 1, u8("カスタマイズファイル(*.ctm)が見つかりませんでした")},
        {{"manuscript", "--select", "0", "-o", aFile + "/pages"}, 1, QString()},
        // bad usage
        {{"pdf", "-o", out}, 2, QStringLiteral("unknown format")},
        {{"idx"}, 2, QStringLiteral("usage")},
        {{"idx", "extra", "-o", out}, 2, QStringLiteral("usage")},
        {{"text", "--race", "x", "-o", out}, 2, QStringLiteral("--race")},
        {{"text", "--race", QString::number(day.store.raceCount), "-o", out}, 2, QStringLiteral("no race")},
        {{"kmi", "--panels", "6", "-o", out}, 2, QStringLiteral("--panels")},
        {{"manuscript", "--select", "a", "-o", out}, 2, QStringLiteral("--select")},
        {{"html-venues", "-o", missing}, 2, QStringLiteral("existing folder")},
    };
    // -o into a folder that does not exist: a failure naming the file, for every format
    // that writes one file.
    for (const char* format : {"kmi", "kmi-day", "idx", "text", "text-bets", "maga-pc", "maga-mobile", "summary",
                               "html", "mobile"})
        cases.append({{format, "--race", QString::number(day.singleRace), "-o", missing + "/f"}, 1, missing});

    // The list gets its full size first, because the commands keep pointers to its entries and
    // growing it would move them.
    QList<CliRun> results(cases.size());
    QList<QList<Command>> queues(kVariantCount);  // spread over the day's copies
    // Deals the cases out in turn: 0, 3 and 6 go to copy 0, 1, 4 and 7 to copy 1. Commands on one
    // copy then still run one after another.
    for (qsizetype i = 0; i < cases.size(); ++i)
        queues[i % kVariantCount] << Command{QStringList{QStringLiteral("export")} + cases.at(i).args, &results[i]};
    runSideBySide(day, queues);
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(S(cases.at(i).args.join(u' ')));
        // The exit code alone would not tell two kinds of bad usage apart, so the error text is
        // checked as well.
        EXPECT_EQ(results.at(i).exitCode, cases.at(i).exitCode) << S(results.at(i).err);
        EXPECT_TRUE(results.at(i).err.contains(cases.at(i).stderrHas)) << S(results.at(i).err);
    }
    // No run that did not succeed wrote anything.
    EXPECT_EQ(S(QDir(out).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)), "[plain.txt]");
}
