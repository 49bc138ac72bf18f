/*
 * Makes faulty race data in two forms for trying out a reader. applyFaults() overwrites or cuts
 * single lines of a rendered day and returns a record of each change, and generateDayFiles() joins
 * that to the generation of the day. The archive half builds a small valid day once, adds or
 * replaces members according to the BadArchive kind and turns the result into bytes or a file.
 * Seeds and dates are given, not taken from the clock, so a fault can be produced again. The
 * functions that describe a kind must agree with the members built for it.
 */
#include "BadData.h"

#include "DayOutput.h"
#include "Rng.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>

namespace wuxgen {

// --- damaged lines -----------------------------------------------------------------

QString dayFileName(DayFile file)
{
    switch (file) {
    case DayFile::Header: return kHeaderFileXd2;
    case DayFile::Entry: return kEntryFileXd2;
    case DayFile::Horse: return kHorseFileXd2;
    case DayFile::Comment: return kCommentFileXd2;
    }
    return {};
}

namespace {

// Changes the lines of one day in place and keeps the record. It holds a reference to the files,
// so they must outlive it. The set of used lines is shared by all faults, which keeps two of them
// from meeting in one line.
class Damager {
public:
    // The seed is mixed with a constant because generateDayFiles() passes the seed of the day
    // itself; the damage thus starts its own random sequence.
    Damager(DayFiles& files, std::uint64_t seed) : files_(files), rng_(seed ^ 0xBADDA7Aull) {}

    QList<QByteArray>& lines(DayFile f)
    {
        switch (f) {
        case DayFile::Header: return files_.header;
        case DayFile::Entry: return files_.entry;
        case DayFile::Horse: return files_.horse;
        case DayFile::Comment: break;
        }
        return files_.comment;
    }

    // A line of the file not damaged before (or -1 when the file has none left).
    int freshLine(DayFile f)
    {
        // Picks at random, at most four times per line: 10 lines give 40 tries. The answer is -1
        // when none of the tries hits an unused line. An empty file makes no try at all, so no
        // range is asked for without a line in it.
        const int n = int(lines(f).size());
        for (int attempt = 0; attempt < 4 * n; ++attempt) {
            const int i = rng_.range(0, n - 1);
            if (!used_.contains({int(f), i})) {
                used_.insert({int(f), i});
                return i;
            }
        }
        return -1;
    }

    // Positions count from 1, as in a record layout. Two bytes at 337 replace indexes 336 and 337,
    // so the line must have at least 338 bytes.
    void put(DayFile f, int line, int pos, const QByteArray& bytes, const QString& what)
    {
        if (line < 0)
            return;
        QByteArray& l = lines(f)[line];
        // A line that ends before the field is left as it is and gets no record, so the records
        // tell only of bytes really written.
        if (l.size() < pos - 1 + bytes.size())
            return;
        // As many bytes go in as come out, so every later field keeps its position.
        l.replace(pos - 1, bytes.size(), bytes);
        // A length of -1 marks an overwritten field. cut() does the reverse: position 0, no bytes,
        // and the length that was kept.
        done_.append({f, line, pos, bytes, -1, what});
    }

    void put(DayFile f, int pos, const QByteArray& bytes, const QString& what) { put(f, freshLine(f), pos, bytes, what); }

    void cut(DayFile f, int length, const QString& what)
    {
        const int line = freshLine(f);
        if (line < 0)
            return;
        // The line stays in the list even when it is cut to nothing, so the numbers of the other
        // lines do not move.
        lines(f)[line].truncate(length);
        done_.append({f, line, 0, {}, length, what});
    }

    QList<FaultRecord> done() const { return done_; }

private:
    DayFiles& files_;
    Rng rng_;
    // File and line index of every line handed out by freshLine().
    QSet<QPair<int, int>> used_;
    QList<FaultRecord> done_;
};

constexpr int run1 = kPastRunOffset;                   // run 1 field p is at run1 + p
constexpr int run2 = kPastRunOffset + kPastRunLength;  // run 2 field p is at run2 + p

}  // namespace

// The damage is done in the given files. The order of the calls below is part of the result: each
// one draws from the same random sequence, so a new call in the middle changes the lines chosen
// for those after it.
QList<FaultRecord> applyFaults(DayFiles& files, const FaultOptions& options, std::uint64_t seed)
{
    Damager d(files, seed);
    using F = DayFile;
    // The texts have the width of the bytes they replace. Several begin with digits: a reader that
    // stops at the first other character takes 12 from "12a0", while a strict one takes no number.
    if (options.nonNumericFields) {
        d.put(F::Header, 337, "ab", QStringLiteral("runner count"));
        d.put(F::Header, 109, "12a0", QStringLiteral("distance"));
        d.put(F::Header, 332, "ab:cd", QStringLiteral("start time"));
        d.put(F::Header, 100, "x500 ", QStringLiteral("class code"));
        d.put(F::Header, 790, "a1b2c3d4", QStringLiteral("forecast slots"));
        d.put(F::Entry, 706, "a8b", QStringLiteral("rating"));
        d.put(F::Entry, 566, "x", QStringLiteral("training evaluation"));
        d.put(F::Entry, 149, "5x0", QStringLiteral("weight carried"));
        d.put(F::Entry, 66, "ab", QStringLiteral("age"));
        d.put(F::Horse, run1 + 371, "x1", QStringLiteral("run 1 finishing position"));
        d.put(F::Horse, run1 + 388, "3a5", QStringLiteral("run 1 last 600 m"));
        d.put(F::Horse, 1, "ABC1234", QStringLiteral("horse code"));
        d.put(F::Horse, 665, "ab", QStringLiteral("running-style count"));
        d.put(F::Horse, run2 + 124, "ab", QStringLiteral("run 2 runners"));
        d.put(F::Horse, run2 + 246, "4x0", QStringLiteral("run 2 body weight"));
        d.put(F::Horse, run1 + 13, "2026AB01", QStringLiteral("run 1 date"));
        d.put(F::Comment, 13, "ABCDEFGH", QStringLiteral("comment date"));
        d.put(F::Comment, 21, "12x4567", QStringLiteral("comment horse code"));
    }
    // Largely the same fields, now filled with spaces, which a reader may treat differently from
    // letters.
    if (options.blankFields) {
        d.put(F::Header, 337, "  ", QStringLiteral("runner count"));
        d.put(F::Header, 109, "    ", QStringLiteral("distance"));
        d.put(F::Header, 17, "  ", QStringLiteral("month"));
        d.put(F::Header, 1, "  ", QStringLiteral("venue code"));
        d.put(F::Entry, 149, "   ", QStringLiteral("weight carried"));
        d.put(F::Entry, 23, " ", QStringLiteral("bracket"));
        d.put(F::Entry, 66, "  ", QStringLiteral("age"));
        d.put(F::Horse, run1 + 388, "   ", QStringLiteral("run 1 last 600 m"));
        d.put(F::Horse, run1 + 371, "  ", QStringLiteral("run 1 finishing position"));
        d.put(F::Horse, run1 + 124, "  ", QStringLiteral("run 1 runners"));
        d.put(F::Horse, 1, "       ", QStringLiteral("horse code"));
        d.put(F::Horse, 86, "  ", QStringLiteral("coat colour"));
        // Covers bytes 28 to 45, directly after the seven bytes of the horse code at 21.
        d.put(F::Comment, 28, QByteArray(18, ' '), QStringLiteral("comment horse name"));
    }
    if (options.shortLines) {
        // Cut at 300 bytes, the header ends before the start time at 332 and the runner count at
        // 337.
        d.cut(F::Header, 300, QStringLiteral("header before the runner count"));
        d.cut(F::Header, 30, QStringLiteral("header inside the race name's first character"));
        d.cut(F::Entry, 40, QStringLiteral("entry inside the horse name"));
        d.cut(F::Entry, 300, QStringLiteral("entry inside training block 1"));
        d.cut(F::Entry, 0, QStringLiteral("empty entry line"));
        d.cut(F::Horse, kPastRunOffset, QStringLiteral("horse without past-run blocks"));
        // Keeps 300 bytes of run 1, so its finishing position at 371 and everything after it is
        // gone.
        d.cut(F::Horse, run1 + 300, QStringLiteral("horse inside run 1"));
        d.cut(F::Horse, 20, QStringLiteral("horse inside the name"));
        d.cut(F::Comment, 100, QStringLiteral("comment inside the comment text"));
        d.cut(F::Comment, 1051, QStringLiteral("comment without memo"));
    }
    return d.done();
}

// Damage is applied after rendering, so the generator and the renderer work on correct data only.
// Without options in faults the files come back unchanged. The list in done is replaced, not
// extended, and done may be null.
DayFiles generateDayFiles(const GeneratorOptions& options, const FaultOptions& faults, QList<FaultRecord>* done,
                          bool nomination)
{
    DayFiles files = renderDay(nomination ? generateNomination(options) : generateDay(options));
    const QList<FaultRecord> records = applyFaults(files, faults, options.seed);
    if (done)
        *done = records;
    return files;
}

// --- damaged archives -----------------------------------------------------------------

namespace {

// Passed to lhaArchive() and lhaMemberBytes() alike, so the cut archive is built in the same way
// as the others.
constexpr int kBadArchiveLevel = 2;

// Every line gets its line end, the last one included; an empty list gives no bytes.
QByteArray joined(const QList<QByteArray>& lines)
{
    QByteArray out;
    for (const QByteArray& l : lines)
        out += l + "\r\n";
    return out;
}

// A small real race day: one venue, two races.
const DayFiles& smallDay()
{
    // Rendered once at the first use and shared by all kinds, which therefore differ only in what
    // membersOf() does with it.
    static const DayFiles files = [] {
        GeneratorOptions o;
        o.seed = 1;
        o.date = QDate(2026, 11, 29);
        o.venues = 1;
        o.racesPerVenue = 2;
        o.comments = false;
        return renderDay(generateDay(o));
    }();
    return files;
}

// The time stamp is fixed, so the archive bytes do not depend on when they are made.
LhaMember member(const QString& name, const QByteArray& data)
{
    LhaMember m;
    m.name = name.toLatin1();
    m.data = data;
    m.modified = fileStamp(QDate(2026, 11, 29));
    return m;
}

// Puts the unusual member between valid ones where it can, so that a reader has good data before
// and after it. Truncated gets the whole day here: the cut is made later in badArchiveBytes(),
// which relies on den1 and den2 being the first two.
QList<LhaMember> membersOf(BadArchive kind)
{
    const DayFiles& day = smallDay();
    const LhaMember den1 = member(kHeaderFileXd2, joined(day.header));
    const LhaMember den2 = member(kEntryFileXd2, joined(day.entry));
    const LhaMember uma = member(kHorseFileXd2, joined(day.horse));
    const QByteArray evil = "this member must not be written outside the data folder\r\n";
    switch (kind) {
    case BadArchive::NoDataMember:
        // Three of the members carry real header data under a name that differs in case or ending,
        // so only the name can tell a reader that they are not the file it wants.
        return {member(QStringLiteral("readme.txt"), "not a data archive\r\n"),
                member(QStringLiteral("WUX_DEN1.XD2"), den1.data), member(QStringLiteral("wux_den1.xd2.bak"), den1.data),
                member(QStringLiteral("wux_den1.txt"), den1.data)};
    case BadArchive::Truncated:
        return {den1, den2, uma};
    case BadArchive::ParentFolder:
        return {den1, member(QStringLiteral("../evil.xd2"), evil), den2, uma};
    case BadArchive::AbsolutePath:
        return {den1, member(QStringLiteral("/tmp/evil"), evil), den2, uma};
    case BadArchive::SubFolderEscape:
        // The path goes into sub, back out of it and then one folder higher, so it amounts to ../x
        // although it does not begin with dots.
        return {den1, member(QStringLiteral("sub/../../x"), evil), den2, uma};
    case BadArchive::SymbolicLink: {
        // The link takes the place of the horse file and has no data of its own.
        LhaMember link = member(kHorseFileXd2, {});
        link.symlinkTarget = badArchiveLinkTarget(kind).toLatin1();
        return {den1, den2, link};
    }
    case BadArchive::SymlinkEscape: {
        LhaMember link = member(QStringLiteral("escape"), {});
        link.symlinkTarget = badArchiveLinkTarget(kind).toLatin1();
        // The link must come before the member that goes through it. Once it exists,
        // escape/evil.xd2 leads to ../evil.xd2, though the name itself holds no step upwards.
        return {den1, link, member(QStringLiteral("escape/evil.xd2"), evil), den2, uma};
    }
    }
    return {};
}

}  // namespace

// parseBadArchiveKind() searches this list, so a new kind must be added here before its name is
// recognised.
QList<BadArchive> allBadArchives()
{
    return {BadArchive::NoDataMember,    BadArchive::Truncated,    BadArchive::ParentFolder, BadArchive::AbsolutePath,
            BadArchive::SubFolderEscape, BadArchive::SymbolicLink, BadArchive::SymlinkEscape};
}

// These names are also what parseBadArchiveKind() compares with, so each must be different from
// the rest.
QString badArchiveKindName(BadArchive kind)
{
    switch (kind) {
    case BadArchive::NoDataMember: return QStringLiteral("no-member");
    case BadArchive::Truncated: return QStringLiteral("truncated");
    case BadArchive::ParentFolder: return QStringLiteral("parent");
    case BadArchive::AbsolutePath: return QStringLiteral("absolute");
    case BadArchive::SubFolderEscape: return QStringLiteral("subfolder");
    case BadArchive::SymbolicLink: return QStringLiteral("symlink");
    case BadArchive::SymlinkEscape: return QStringLiteral("symlink-escape");
    }
    return {};
}

// Compares the whole name, upper and lower case included. An unknown name gives no value instead
// of a default kind.
std::optional<BadArchive> parseBadArchiveKind(const QString& name)
{
    for (BadArchive kind : allBadArchives())
        if (badArchiveKindName(kind) == name)
            return kind;
    return std::nullopt;
}

// The texts repeat member names and link targets from membersOf() and badArchiveLinkTarget(), and
// have to be changed along with them.
QString badArchiveDescription(BadArchive kind)
{
    switch (kind) {
    case BadArchive::NoDataMember:
        return QStringLiteral("no member carries a data file name (readme.txt, WUX_DEN1.XD2, wux_den1.xd2.bak, wux_den1.txt)");
    case BadArchive::Truncated:
        return QStringLiteral("race day (wux_den1.xd2, wux_den2.xd2, wux_uma.xd2) cut in the middle of wux_den2.xd2");
    case BadArchive::ParentFolder:
        return QStringLiteral("race day with a member \"../evil.xd2\"");
    case BadArchive::AbsolutePath:
        return QStringLiteral("race day with a member \"/tmp/evil\"");
    case BadArchive::SubFolderEscape:
        return QStringLiteral("race day with a member \"sub/../../x\"");
    case BadArchive::SymbolicLink:
        return QStringLiteral("race day whose wux_uma.xd2 is a symbolic link to \"../symlink-target.xd2\"");
    case BadArchive::SymlinkEscape:
        return QStringLiteral("race day with a link \"escape\" to \"..\" and then a member \"escape/evil.xd2\"");
    }
    return {};
}

QStringList badArchiveMembers(BadArchive kind)
{
    QStringList names;
    const QList<LhaMember> members = membersOf(kind);
    for (const LhaMember& m : members)
        names.append(QString::fromLatin1(m.name));
    // The cut archive ends inside the second member, so the third never appears in it. The second
    // is still listed because its header is complete.
    if (kind == BadArchive::Truncated)
        names = names.mid(0, 2);
    return names;
}

// Names the one member that a kind is about. For NoDataMember that is the header file's name in
// capitals, one of the four members in that archive.
QString badArchiveMember(BadArchive kind)
{
    switch (kind) {
    case BadArchive::NoDataMember: return QStringLiteral("WUX_DEN1.XD2");
    case BadArchive::Truncated: return kEntryFileXd2;
    case BadArchive::ParentFolder: return QStringLiteral("../evil.xd2");
    case BadArchive::AbsolutePath: return QStringLiteral("/tmp/evil");
    case BadArchive::SubFolderEscape: return QStringLiteral("sub/../../x");
    case BadArchive::SymbolicLink: return kHorseFileXd2;
    case BadArchive::SymlinkEscape: return QStringLiteral("escape/evil.xd2");
    }
    return {};
}

// membersOf() builds its links from this, so the archive and the target reported to callers cannot
// differ. Kinds without a link give an empty string.
QString badArchiveLinkTarget(BadArchive kind)
{
    if (kind == BadArchive::SymbolicLink)
        return QStringLiteral("../symlink-target.xd2");
    if (kind == BadArchive::SymlinkEscape)
        return QStringLiteral("..");
    return {};
}

QByteArray badArchiveBytes(BadArchive kind)
{
    const QList<LhaMember> members = membersOf(kind);
    if (kind != BadArchive::Truncated)
        return lhaArchive(members, kBadArchiveLevel);
    // Keep the first member whole and half of the second member's data.
    const QByteArray first = lhaMemberBytes(members[0], kBadArchiveLevel);
    const QByteArray second = lhaMemberBytes(members[1], kBadArchiveLevel);
    // What remains after taking off the data is the header, which counts on the data being stored
    // at its own length. With 1,000 bytes of data in a member of 1,060, the header is 60 and 560
    // bytes are kept. An odd length is halved downwards, and nothing is written after the cut.
    const int headerSize = int(second.size() - members[1].data.size());
    return first + second.left(headerSize + int(members[1].data.size()) / 2);
}

bool writeBadArchive(BadArchive kind, const QString& path, QString* error)
{
    QSaveFile file(path);
    const QByteArray bytes = badArchiveBytes(kind);
    // QSaveFile writes to a temporary file and puts it in place only at commit(), so a failure
    // leaves an existing file at path as it was. A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        // The caller may pass null when the return value is enough.
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

}  // namespace wuxgen
