// The generator of sample race days: determinism, record layouts, the .xd3 generation,
// the archives jlha packs, the damaged lines and the bad archives.

#include "BadData.h"
#include "DayOutput.h"

#include "fixtures/TestPaths.h"
#include "base/SjisCodec.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

// Readable failure messages for texts.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Gives an empty array both for an empty file and for one that cannot be opened, so a comparison
// with a missing file fails only when the other side has bytes.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lines of a data file; every line must end with CR LF and hold no other CR or LF.
QList<QByteArray> readFileLines(const QString& path)
{
    const QByteArray all = readAll(path);
    EXPECT_TRUE(all.isEmpty() || all.endsWith("\r\n")) << path.toStdString();
    QList<QByteArray> lines = all.split('\n');
    // Splitting after the final LF leaves one empty piece, which is not a line. An empty file also
    // splits into one empty piece, so it ends up as an empty list.
    lines.removeLast();
    for (QByteArray& l : lines) {
        EXPECT_TRUE(l.endsWith('\r')) << path.toStdString();
        // The CR of the line ending goes first, so that any CR still found by the next check is a
        // stray one inside the record.
        l.chop(1);
        EXPECT_FALSE(l.contains('\r')) << path.toStdString();
    }
    return lines;
}

// Takes positions as the record layouts count them, from 1, and in bytes, not characters: field(h,
// 337, 2) reads the bytes at indexes 336 and 337. On a line that is too short the result is
// shorter or empty, so a comparison with the expected bytes fails instead of reading past the end.
QByteArray field(const QByteArray& line, int pos, int len) { return line.mid(pos - 1, len); }

struct Ran {
    // A process that crashed also reports -1, so a test that expects 0 fails for it as it does for
    // an ordinary error code.
    int exitCode = -1;
    QString output;
};

Ran run(const QString& program, const QStringList& args, const QString& dir = {})
{
    QProcess p;
    // Standard error is merged into the output, so the failure messages show it and the archive
    // check can look for the word "error" whichever stream it was written to.
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!dir.isEmpty())
        p.setWorkingDirectory(dir);
    p.start(program, args);
    // Waits up to five minutes in place of Qt's default of 30 seconds, because a run may generate
    // and pack a whole day.
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

Ran runWuxgen(const QStringList& args) { return run(QString::fromUtf8(corvane::test::kWuxgenPath), args); }

// Member names as `lhasa l` lists them: what follows the time stamp on each member line.
QStringList lhasaList(const QString& archive)
{
    const Ran r = run(QStringLiteral("lhasa"), {QStringLiteral("l"), archive});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    // The pattern expects one token, the size, a ratio in percent or asterisks, and a date with
    // either a time or a year. Heading and ruler lines lack these columns and drop out. The
    // capture runs to the end of the line, so a symbolic link keeps its " -> target" part, which
    // the expected lists rely on.
    static const QRegularExpression member(QStringLiteral(R"(^\S+\s+\d+ +(?:\S+%|\*+) [A-Z][a-z]{2} [ \d]\d (?:\d\d:\d\d| \d{4}) (.*)$)"));
    QStringList names;
    for (const QString& l : r.output.split(u'\n')) {
        const auto m = member.match(l);
        if (m.hasMatch() && !l.startsWith(QLatin1String(" Total")))
            names.append(m.captured(1));
    }
    return names;
}

// Every file of a folder with its bytes.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    // A map keyed by name makes two folders comparable with a single ==, which covers both the set
    // of names and the bytes. Subfolders are not entered.
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        files.insert(name, readAll(folder + u'/' + name));
    return files;
}

// The date is fixed so that results do not depend on the day the tests run. 2026-11-29 is a
// Sunday, which the weekday case of the sample day test needs; another date has to keep that.
wuxgen::GeneratorOptions options(std::uint64_t seed, int venues = 3, int races = 12)
{
    wuxgen::GeneratorOptions o;
    o.seed = seed;
    o.date = QDate(2026, 11, 29);
    o.venues = venues;
    o.racesPerVenue = races;
    return o;
}

// Calls f on each of the five past-run blocks of every horse line, blank ones included.
// kPastRunOffset counts from 0, unlike the positions of field(), and f gets the block cut out, so
// inside f position 1 is the first byte of the run, not of the horse line.
void forEachRun(const QList<QByteArray>& horses, const std::function<void(const QByteArray& run)>& f)
{
    for (const QByteArray& h : horses)
        for (int k = 0; k < 5; ++k)
            f(h.mid(wuxgen::kPastRunOffset + k * wuxgen::kPastRunLength, wuxgen::kPastRunLength));
}

}  // namespace

// Runs the program itself instead of the library, so the command line and the packing are covered
// too. Archives are part of the comparison, so a clock time stored in one could make the two
// folders differ.
TEST(Wuxgen, SameSeedGivesTheSameBytes)
{
    QTemporaryDir a, b, c;
    const QStringList args = {"--seed", "5", "--venues", "2", "--races-per-venue", "4", "--xd3", "--pack", "--out"};
    ASSERT_EQ(runWuxgen(args + QStringList{a.path()}).exitCode, 0);
    ASSERT_EQ(runWuxgen(args + QStringList{b.path()}).exitCode, 0);
    const auto first = snapshot(a.path());
    // The data files are wux_den1, wux_den2, wux_uma and wux_com1, each as .xd2 and .xd3. The
    // archives are a race-day one and a comment one for each of the two generations.
    EXPECT_EQ(first.size(), 12);  // 8 data files and 4 archives
    EXPECT_EQ(first, snapshot(b.path()));

    QStringList other = args;
    // Index 1 is the value after "--seed", so the seed has to stay the first option in args.
    other[1] = "6";
    ASSERT_EQ(runWuxgen(other + QStringList{c.path()}).exitCode, 0);
    EXPECT_NE(readAll(c.path() + "/wux_uma.xd2"), first.value("wux_uma.xd2"));
}

// Writes days of several sizes to disk and reads them back, so the line endings are checked along
// with the layouts. A nomination day uses the wux_tok files in place of the wux_den ones and has
// no comment file.
TEST(Wuxgen, LinesHaveTheirLayoutLengthsAndRunnerCountsAddUp)
{
    struct Case {
        std::uint64_t seed;
        int venues, races;
        bool nomination;
    };
    for (const Case& c : {Case{1, 3, 12, false}, Case{2, 1, 5, false}, Case{3, 2, 12, false}, Case{4, 3, 12, true}}) {
        SCOPED_TRACE(c.seed);
        QTemporaryDir dir;
        const wuxgen::DayFiles files = wuxgen::generateDayFiles(options(c.seed, c.venues, c.races), {}, nullptr, c.nomination);
        const auto out = wuxgen::writeDayFiles(files, {.nomination = c.nomination}, dir.path());
        ASSERT_TRUE(out.ok) << out.error.toStdString();

        const QString d = dir.path() + u'/';
        const auto headers = readFileLines(d + (c.nomination ? "wux_tok1.xd2" : "wux_den1.xd2"));
        const auto entries = readFileLines(d + (c.nomination ? "wux_tok2.xd2" : "wux_den2.xd2"));
        const auto horses = readFileLines(d + "wux_uma.xd2");
        const auto comments = c.nomination ? QList<QByteArray>() : readFileLines(d + "wux_com1.xd2");
        // Only a race day is held to exactly venues × races headers, for example 3 × 12 = 36 for
        // seed 1. For nominations the number of races is left open.
        if (!c.nomination) {
            EXPECT_EQ(headers.size(), c.venues * c.races);
        }
        int runners = 0;
        for (const QByteArray& h : headers) {
            EXPECT_EQ(h.size(), 845);
            const QByteArray count = field(h, 337, 2);
            // The count is two characters padded with a blank, not a zero: " 8" and "19" match,
            // "08" does not. Trimming before toInt() turns " 8" into 8.
            EXPECT_TRUE(QRegularExpression("^[ 1-9][0-9]$").match(QString::fromLatin1(count)).hasMatch()) << count.data();
            runners += count.trimmed().toInt();
        }
        // The counts in the headers are the only link from a race to the number of its entry
        // lines, so their sum has to use up the entry file exactly. The horse file runs parallel
        // to it, one line per entry in the same order.
        EXPECT_EQ(runners, entries.size());
        EXPECT_EQ(horses.size(), entries.size());
        QSet<QByteArray> codes;
        for (int i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].size(), 835);
            EXPECT_EQ(horses[i].size(), 4014);
            EXPECT_EQ(field(entries[i], 26, 7), field(horses[i], 1, 7));  // the same runner on both lines
            codes.insert(field(horses[i], 1, 7));
        }
        // The set drops repeated codes, so equal sizes mean that no horse is entered twice on the
        // same day.
        EXPECT_EQ(codes.size(), horses.size());
        for (const QByteArray& l : comments) {
            EXPECT_EQ(l.size(), 2011);
        }
        // No text field was cut inside a double-byte character.
        for (const auto* list : {&headers, &entries, &horses, &comments})
            for (const QByteArray& l : *list)
                ASSERT_FALSE(corvane::sjis::decode(l).contains(QChar(0xFFFD))) << l.left(40).data();
    }
}

// Applies the byte ranges to the .xd3 lines and expects the .xd2 lines back byte for byte. This
// ties the two layouts together: a field moved in only one of them breaks the equality.
TEST(Wuxgen, Xd3LinesConvertBackToTheXd2Lines)
{
    QTemporaryDir dir;
    const auto out = wuxgen::writeDayFiles(wuxgen::generateDayFiles(options(8, 2, 6)), {.xd3 = true}, dir.path());
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    const QString d = dir.path() + u'/';

    // The program's conversion: concatenate these .xd3 byte ranges, in this order.
    struct File {
        QString xd3, xd2;
        int xd3Length;
        QString ranges;
    };
    // The header ranges add up to 73 + 276 + 8 + 1 + 419 + 68 = 845 bytes, the .xd2 length, and
    // leave out only byte 427. Order matters: byte 74 lands at position 358, and bytes 351-418
    // move to the end, from position 778 on. The entry ranges add up to 835 and leave out bytes
    // 743-783.
    for (const File& f : {File{"wux_den1.xd3", "wux_den1.xd2", 846, "1-73 75-350 419-426 74-74 428-846 351-418"},
                          File{"wux_den2.xd3", "wux_den2.xd2", 876,
                               "1-255 257-694 728-742 844-855 856-876 256-256 695-727 784-843"}}) {
        SCOPED_TRACE(f.xd3.toStdString());
        const auto xd3 = readFileLines(d + f.xd3);
        const auto xd2 = readFileLines(d + f.xd2);
        ASSERT_EQ(xd3.size(), xd2.size());
        for (int i = 0; i < xd3.size(); ++i) {
            EXPECT_EQ(xd3[i].size(), f.xd3Length);
            QByteArray converted;
            for (const QString& range : f.ranges.split(u' ')) {
                // Ranges count from 1 and include both ends, so "75-350" becomes mid(74, 276) and
                // "74-74" is a single byte.
                const int from = range.section(u'-', 0, 0).toInt(), to = range.section(u'-', 1, 1).toInt();
                converted += xd3[i].mid(from - 1, to - from + 1);
            }
            ASSERT_EQ(converted, xd2[i]) << "line " << i;
        }
    }
    // The horse and comment records are the same in both generations, so no conversion is applied
    // to them.
    EXPECT_EQ(readAll(d + "wux_uma.xd3"), readAll(d + "wux_uma.xd2"));
    EXPECT_EQ(readAll(d + "wux_com1.xd3"), readAll(d + "wux_com1.xd2"));
}

// Packs a race day in both generations and a nomination day, then lets lhasa, a reader independent
// of the packer, list and extract them. The six digits in the archive names are the date as
// yymmdd, so 2026-11-29 gives 261129.
TEST(Wuxgen, ArchivesHoldTheirMembersUnderTheServiceNames)
{
    QTemporaryDir day, nomination, extracted;
    ASSERT_EQ(runWuxgen({"--seed", "3", "--venues", "1", "--races-per-venue", "3", "--date", "2026-11-29", "--xd3",
                      "--pack", "--out", day.path()})
                  .exitCode,
              0);
    ASSERT_EQ(runWuxgen({"--seed", "3", "--venues", "1", "--date", "2026-11-29", "--nomination", "--pack", "--out",
                      nomination.path()})
                  .exitCode,
              0);
    const QString d = day.path() + u'/';
    const QString n = nomination.path() + u'/';
    struct Archive {
        QString path;
        QStringList members;
    };
    // Lists are compared in order, so the members have to be packed in this sequence as well as be
    // complete. The race-day prefix differs between the generations, hb for .xd2 and hz for .xd3.
    for (const Archive& a : {Archive{d + "hb261129.lzh", {"wux_den1.xd2", "wux_den2.xd2", "wux_uma.xd2"}},
                             Archive{d + "mb261129.lzh", {"wux_com1.xd2"}},
                             Archive{d + "xd3_hz261129.lzh", {"wux_den1.xd3", "wux_den2.xd3", "wux_uma.xd3"}},
                             Archive{d + "xd3_mb261129.lzh", {"wux_com1.xd3"}},
                             Archive{n + "tk261129.lzh", {"wux_tok1.xd2", "wux_tok2.xd2", "wux_uma.xd2"}}})
        EXPECT_EQ(lhasaList(a.path), a.members) << a.path.toStdString();

    // Extracted, the race-day archive gives back the written files.
    ASSERT_EQ(run("lhasa", {"xq", d + "hb261129.lzh"}, extracted.path()).exitCode, 0);
    for (const QString name : {"wux_den1.xd2", "wux_den2.xd2", "wux_uma.xd2"})
        EXPECT_EQ(readAll(extracted.path() + u'/' + name), readAll(d + name)) << name.toStdString();
}

// Each kind is checked from two sides: the names that lhasa lists and the raw name bytes in the
// archive. The listing alone is not enough, because it hides ".." parts that the archive must
// really contain.
TEST(Wuxgen, BadArchivesCarryTheMembersTheyClaim)
{
    using wuxgen::BadArchive;
    QTemporaryDir dir;
    // lhasa lists a path without its ".." parts; the archive still stores them.
    struct Case {
        BadArchive kind;
        QStringList listed;
        // A symbolic link is stored as its name, a bar and its target, which lhasa shows as "name
        // -> target".
        QByteArray stored;  // bytes of the stored name (level-2 folder parts end in 0xFF)
    };
    const QList<Case> cases = {
        {BadArchive::NoDataMember, {"readme.txt", "WUX_DEN1.XD2", "wux_den1.xd2.bak", "wux_den1.txt"}, "WUX_DEN1.XD2"},
        {BadArchive::Truncated, {"wux_den1.xd2", "wux_den2.xd2"}, "wux_den2.xd2"},
        {BadArchive::ParentFolder, {"wux_den1.xd2", "evil.xd2", "wux_den2.xd2", "wux_uma.xd2"}, "..\xFF"},
        {BadArchive::AbsolutePath, {"wux_den1.xd2", "/tmp/evil", "wux_den2.xd2", "wux_uma.xd2"}, "\xFFtmp\xFF"},
        {BadArchive::SubFolderEscape, {"wux_den1.xd2", "x", "wux_den2.xd2", "wux_uma.xd2"}, "sub\xFF..\xFF..\xFF"},
        {BadArchive::SymbolicLink, {"wux_den1.xd2", "wux_den2.xd2", "wux_uma.xd2 -> ../symlink-target.xd2"}, "wux_uma.xd2|"},
        {BadArchive::SymlinkEscape,
         {"wux_den1.xd2", "escape -> ..", "escape/evil.xd2", "wux_den2.xd2", "wux_uma.xd2"},
         "escape|.."},
    };
    // A new kind of bad archive makes the sizes differ until a case is added for it here.
    ASSERT_EQ(cases.size(), wuxgen::allBadArchives().size());
    for (const Case& c : cases) {
        // The kind name serves both as the argument of the "bad" command and as the file name, so
        // the library's names and those the program accepts have to agree.
        const QString name = wuxgen::badArchiveKindName(c.kind);
        SCOPED_TRACE(name.toStdString());
        const QString path = dir.path() + "/" + name + ".lzh";
        const Ran made = runWuxgen({"bad", name, "--out", path});
        ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
        EXPECT_EQ(lhasaList(path), c.listed);
        EXPECT_TRUE(readAll(path).contains(c.stored));
        // The member singled out for a kind has to be one of the members listed for that kind.
        EXPECT_TRUE(wuxgen::badArchiveMembers(c.kind).contains(wuxgen::badArchiveMember(c.kind)));

        // Every archive is sound LHA except the cut one, whose second member fails its check.
        const Ran tested = run("lhasa", {"t", path});
        // Compares two booleans, so it fails in both directions: when the cut archive tests
        // without an error and when any other kind reports one.
        EXPECT_EQ(tested.output.contains("error", Qt::CaseInsensitive), c.kind == BadArchive::Truncated)
            << tested.output.toStdString();
    }
}

// Generates one day with all three kinds of damage and looks up every reported fault in the
// finished lines. Since the check runs after all the damage is done, a later fault that overwrote
// or cut off an earlier one would fail here.
TEST(Wuxgen, DamagedLinesCarryTheDamageReported)
{
    wuxgen::FaultOptions all;
    all.shortLines = all.blankFields = all.nonNumericFields = true;
    QList<wuxgen::FaultRecord> done;
    const wuxgen::DayFiles files = wuxgen::generateDayFiles(options(9), all, &done);
    // The same seed without faults gives the reference day for the line count at the end.
    const wuxgen::DayFiles clean = wuxgen::generateDayFiles(options(9));
    ASSERT_EQ(done.size(), 41);
    bool letteredCount = false;
    for (const wuxgen::FaultRecord& f : done) {
        SCOPED_TRACE(f.what.toStdString());
        // A record names its file by an enum value; anything other than header, entry or horse
        // falls through to the comment lines.
        const QList<QByteArray>& lines = f.file == wuxgen::DayFile::Header  ? files.header
                                         : f.file == wuxgen::DayFile::Entry ? files.entry
                                         : f.file == wuxgen::DayFile::Horse ? files.horse
                                                                            : files.comment;
        const QByteArray& line = lines.at(f.line);
        // A cutLength of 0 or more means the line was shortened to that size. A negative one means
        // that bytes were written over the field at pos, which counts from 1 as field() does,
        // while f.line is an index from 0.
        if (f.cutLength >= 0)
            EXPECT_EQ(line.size(), f.cutLength);
        else
            EXPECT_EQ(field(line, f.pos, int(f.bytes.size())), f.bytes);
        // Position 337 is the runner count of a header. Letters there are looked for separately,
        // because that number says how many entry lines belong to the race.
        letteredCount |= f.file == wuxgen::DayFile::Header && f.pos == 337 && f.bytes == "ab";
    }
    EXPECT_TRUE(letteredCount);
    EXPECT_EQ(files.entry.size(), clean.entry.size());  // damage changes lines, never their number
}

// Seed 1 with three venues of twelve races has to contain each listed case at least once. A change
// in how the generator draws its values can lose a rare case, and this test then names it.
TEST(Wuxgen, SampleSizedDayHoldsTheCasesTheProgramKnows)
{
    const wuxgen::DayFiles day = wuxgen::generateDayFiles(options(1));
    auto anyHeader = [&](const std::function<bool(const QByteArray&)>& f) {
        return std::any_of(day.header.begin(), day.header.end(), f);
    };
    // Searches the past runs of all horses. The positions in its conditions are relative to the
    // run block, not to the horse line.
    auto anyRun = [&](const std::function<bool(const QByteArray&)>& f) {
        bool found = false;
        forEachRun(day.horse, [&](const QByteArray& r) { found |= f(r); });
        return found;
    };
    auto anyEntry = [&](const std::function<bool(const QByteArray&)>& f) {
        return std::any_of(day.entry.begin(), day.entry.end(), f);
    };
    // Blank or non-numeric text gives 0, so blank fields never satisfy the lower bounds used in
    // the table, such as >= 10 or > 30.
    auto num = [](const QByteArray& b) { return b.trimmed().toInt(); };
    // Joins four groups of 8 bytes that start 12 apart, skipping the 4 bytes between them. The
    // result is 32 bytes, or 16 slots of two characters.
    auto forecast = [](const QByteArray& h) {
        return field(h, 790, 8) + field(h, 802, 8) + field(h, 814, 8) + field(h, 826, 8);
    };
    auto hasSlot = [&](const QByteArray& h, const QByteArray& v) {
        const QByteArray f = forecast(h);
        // Stepping by 2 keeps the comparison on slot borders: the slots "13" and "01" put "30"
        // side by side in the text but do not count as marker 30.
        for (int i = 0; i < 32; i += 2)
            if (f.mid(i, 2) == v)
                return true;
        return false;
    };
    // Race names are compared as Shift_JIS bytes, the encoding of the records, so the search text
    // has to be encoded first.
    const QByteArray stakes = corvane::sjis::encodeKnown(QStringLiteral("ステークス"));
    // Every condition is evaluated while the list is built. A run with a blank venue counts as
    // absent, which is why the case of a blank inside a run date also demands a venue: otherwise
    // every absent run would satisfy it.
    const QList<std::pair<const char*, bool>> cases = {
        {"G1", anyHeader([&](auto& h) { return field(h, 73, 1) == "0" && field(h, 25, 1) == "0"; })},
        {"JG1 jump race", anyHeader([&](auto& h) { return field(h, 73, 1) == "3" && field(h, 25, 1) == "1"; })},
        {"domestic grade flag", anyHeader([&](auto& h) { return field(h, 358, 1) == "1"; })},
        {"19 runners", anyHeader([&](auto& h) { return field(h, 337, 2) == "19"; })},
        {"at most 8 runners", anyHeader([&](auto& h) { return field(h, 337, 1) == " "; })},
        {"unnamed race", anyHeader([&](auto& h) { return field(h, 29, 30).trimmed().isEmpty(); })},
        {"name with ステークス", anyHeader([&](auto& h) { return field(h, 29, 30).contains(stakes); })},
        {"newcomer class", anyHeader([&](auto& h) { return field(h, 100, 5) == "00001"; })},
        {"amount class", anyHeader([&](auto& h) { return field(h, 100, 4) == "1000" || field(h, 100, 4) == "1600"; })},
        {"handicap", anyHeader([&](auto& h) { return field(h, 74, 2) == "02"; })},
        {"weight rule 01", anyHeader([&](auto& h) { return field(h, 74, 2) == "01"; })},
        {"weekday code of a Sunday", anyHeader([&](auto& h) { return field(h, 21, 2) == "02"; })},
        {"short comment", anyHeader([&](auto& h) { return !field(h, 778, 8).trimmed().isEmpty(); })},
        {"no short comment", anyHeader([&](auto& h) { return field(h, 778, 8).trimmed().isEmpty(); })},
        {"forecast marker 30", anyHeader([&](auto& h) { return hasSlot(h, "30"); })},
        {"forecast marker 31", anyHeader([&](auto& h) { return hasSlot(h, "31"); })},
        {"no forecast", anyHeader([&](auto& h) { return forecast(h).trimmed().isEmpty(); })},
        {"absent run", anyRun([&](auto& r) { return field(r, 1, 2) == "  "; })},
        {"non-JRA venue", anyRun([&](auto& r) { return num(field(r, 1, 2)) >= 10; })},
        {"jump run", anyRun([&](auto& r) { return field(r, 26, 1) == "1"; })},
        {"Niigata straight, corner 4 blank",
         anyRun([&](auto& r) { return field(r, 1, 2) == "07" && field(r, 120, 4) == "1000" && field(r, 397, 2) == "  "; })},
        {"winner", anyRun([&](auto& r) { return field(r, 371, 2) == "01"; })},
        {"time difference 998", anyRun([&](auto& r) { return field(r, 382, 3) == "998"; })},
        {"finish 00", anyRun([&](auto& r) { return field(r, 371, 2) == "00"; })},
        {"finish above 30", anyRun([&](auto& r) { return num(field(r, 371, 2)) > 30; })},
        {"last 600 m 000", anyRun([&](auto& r) { return field(r, 388, 3) == "000"; })},
        {"last 600 m 999", anyRun([&](auto& r) { return field(r, 388, 3) == "999"; })},
        {"not weighed", anyRun([&](auto& r) { return field(r, 246, 3) == "000"; })},
        {"passing code 41-58", anyRun([&](auto& r) { return num(field(r, 397, 2)) >= 41 && num(field(r, 397, 2)) <= 58; })},
        {"passing code 31-35", anyRun([&](auto& r) { return num(field(r, 397, 2)) >= 31 && num(field(r, 397, 2)) <= 35; })},
        {"blank in a run date", anyRun([&](auto& r) { return field(r, 1, 2) != "  " && field(r, 13, 8).contains(' '); })},
        {"blank training block", anyEntry([&](auto& e) { return field(e, 256, 117).trimmed().isEmpty(); })},
        {"training evaluation", anyEntry([&](auto& e) { return field(e, 566, 1) >= "1" && field(e, 566, 1) <= "5"; })},
        {"no training evaluation", anyEntry([&](auto& e) { return field(e, 566, 1) == " " && field(e, 490, 1) == "1"; })},
        {"service mark 消", anyEntry([&](auto& e) { return field(e, 255, 1) == "9" || field(e, 742, 1) == "9"; })},
    };
    // Uses EXPECT, so one run reports every missing case and not just the first.
    for (const auto& [name, found] : cases)
        EXPECT_TRUE(found) << name;

    // Comments are dated like one of their horse's past runs.
    ASSERT_FALSE(day.comment.isEmpty());
    QHash<QByteArray, QSet<QByteArray>> runDates;
    // The offset counts from 0 and field() from 1, so adding 13 reads position 13 of the run
    // block, the same date that forEachRun callers see as field(r, 13, 8).
    for (const QByteArray& h : day.horse)
        for (int k = 0; k < 5; ++k)
            runDates[field(h, 1, 7)].insert(field(h, wuxgen::kPastRunOffset + k * wuxgen::kPastRunLength + 13, 8));
    // A comment line holds the run date at 13-20 and the horse code at 21-27. An unknown code
    // yields an empty set of dates, so a comment on a horse that is not entered fails too.
    for (const QByteArray& c : day.comment)
        EXPECT_TRUE(runDates.value(field(c, 21, 7)).contains(field(c, 13, 8))) << field(c, 13, 15).data();
}
