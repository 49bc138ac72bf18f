// `corvane export text | text-all | text-bets | maga-pc | maga-mobile | summary | mobile |
// manuscript` on a generated race day: each file under the name its save dialog
// proposes, in Shift_JIS with CR LF, laid out as the text exports lay it out, and the
// same as the exports compute in-process.

#include "analysis/ProfileFile.h"
#include "export/MailMagazine.h"
#include "export/Manuscript.h"
#include "export/MobileText.h"
#include "export/StoreRaceSource.h"
#include "export/TextOutput.h"
#include "racedata/DayFiles.h"
#include "base/SjisCodec.h"
#include "base/TextHelpers.h"

#include "DayOutput.h"
#include "fixtures/CliRun.h"
#include "fixtures/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;
using test::CliRun;
using test::runCli;

namespace {

// Runs the text, mail magazine, summary, mobile and manuscript exports of the command line on one
// generated day and compares the files with what the export functions return in-process. The day
// is written once for the suite, while each test loads it into its own store and writes to its own
// folder. Comparing with the in-process result alone would miss an error common to both sides, so
// the tests also check the layout against the race titles, runner counts and headings. The
// manuscript test adds templates to the shared data folder and removes them at its end.
const QDate kRaceDay(2026, 11, 29);

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}


// Every line end is CR LF, the last line's too.
bool crLfOnly(const QByteArray& bytes)
{
    // Empty input fails here, so an export that wrote nothing does not pass as well formed.
    if (!bytes.endsWith("\r\n"))
        return false;
    // Both directions are needed: an LF must follow a CR, and a CR must be followed by an LF. In
    // "a\r\r\n" the LF is in order, but the first CR is not.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == '\n' && (i == 0 || bytes.at(i - 1) != '\r'))
            return false;
        if (bytes.at(i) == '\r' && (i + 1 == bytes.size() || bytes.at(i + 1) != '\n'))
            return false;
    }
    return true;
}

class ExportTextsCli : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home = new QTemporaryDir;
        wuxgen::GeneratorOptions g;
        g.seed = 41;
        g.date = kRaceDay;
        // With more than one venue the venue headings of the summary can be told apart from a
        // single heading for the day.
        g.venues = 2;
        const auto written = wuxgen::generateAndWrite(g, {}, dataFolder());
        ASSERT_TRUE(written.ok) << written.error.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete home;
        home = nullptr;
    }
    static QString dataFolder() { return home->path() + "/data/"; }

    void SetUp() override
    {
        ASSERT_TRUE(readDay(store, dataFolder()).dayRead);
        source.setToday(kRaceDay);
        const ProfileApplyOutcome standard = applyProfile(dataFolder(), QStringLiteral("標準"));
        ASSERT_TRUE(standard.applied);
        source.setProfile(standard.profile);
        ASSERT_TRUE(out.isValid());
    }

    // The date passed here and the one SetUp gives the source must be the same day, or the two
    // sides may compute different texts.
    CliRun corvane(const QStringList& exportArgs)
    {
        return runCli(QStringList{"--data-dir", dataFolder(), "export"} + exportArgs, home->path() + "/config",
                      "2026-11-29");
    }

    // Runs a format into the output folder and returns the file's bytes.
    QByteArray exported(const QStringList& args, const QString& name)
    {
        const CliRun run = corvane(args + QStringList{"-o", out.path()});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(QFile::exists(out.filePath(name))) << name.toStdString() << " missing; "
                                                        << QDir(out.path()).entryList(QDir::Files).join(" ").toStdString();
        return readFile(out.filePath(name));
    }

    static inline QTemporaryDir* home = nullptr;
    QTemporaryDir out;
    RaceDayStore store;
    DeploySettings deploy;
    NullProgress progress;
    StoreRaceSource source{store, dataFolder(), deploy, progress};
};

}  // namespace

TEST_F(ExportTextsCli, SingleRaceTextWithItsTable)
{
    // Race numbers below 10 are passed over, so the two characters that go into the file name
    // below are a two-digit number.
    int race = -1;
    for (int r = 0; r < store.raceCount && race < 0; ++r)
        if (source.evaluate(r) && source.currentEvaluation()->bets.hasProposal() && toIntOrZero(store.race(r).titleLine2.mid(2, 2)) >= 10)
            race = r;
    ASSERT_GE(race, 0);
    const RaceTexts& t = store.race(race);
    // leftBytes counts Shift_JIS bytes while mid counts characters: two double-byte characters are
    // 4 bytes, so the first cut ends exactly where the number at character 2 begins.
    const QString name = dateStem(t) + sjis::leftBytes(t.titleLine2, 4) + t.titleLine2.mid(2, 2) + ".txt";
    ASSERT_EQ(name.left(6), "261129");

    const QByteArray bytes = exported({"text", "--race", QString::number(race)}, name);
    EXPECT_TRUE(crLfOnly(bytes));
    // The last argument asks for the table of runners; the bulk text below is made both with and
    // without it.
    EXPECT_EQ(bytes, sjis::encodeKnown(*raceText(source, race, true)));

    // Without its final CR LF the text splits into exactly its lines, which the runner count below
    // relies on.
    const QStringList lines = sjis::decode(bytes).chopped(2).split("\r\n");
    ASSERT_GT(lines.size(), 5);
    EXPECT_EQ(lines.at(0), t.titleLine1);
    EXPECT_EQ(lines.at(1), t.titleLine2 + u8(" (勝負度：") + rateConfidence(store, race) + ")");
    EXPECT_EQ(lines.at(2), QString());
    EXPECT_TRUE(lines.at(3).startsWith(u8("  単勝："))) << lines.at(3).toStdString();
    // indexOf looks for a whole line and gives -1 when there is none, so the next check covers a
    // missing heading as well as one placed too early.
    const qsizetype heading = lines.indexOf(u8(kRaceTableHeading));
    ASSERT_GT(heading, 3);
    EXPECT_EQ(lines.at(heading - 1), QString());
    // The lines after the heading are the runners and nothing else. With the heading at index 20
    // and 18 runners there are 39 lines, and 39 - 20 - 1 = 18.
    EXPECT_EQ(lines.size() - heading - 1, toIntOrZero(t.runnerCountText));
    EXPECT_TRUE(lines.at(heading + 1).startsWith(" 1 "));
}

TEST_F(ExportTextsCli, BulkTextsMailMagazinesSummaryAndMobileText)
{
    // race texts with and without tables
    const QByteArray all = exported({"text-all"}, "261129.txt");
    EXPECT_TRUE(crLfOnly(all));
    EXPECT_EQ(all, sjis::encodeKnown(*bulkRaceText(source, true)));
    const QString allText = sjis::decode(all);
    // One table heading for each race of the day; a race left out or written twice changes the
    // count.
    EXPECT_EQ(allText.count(u8(kRaceTableHeading)), store.raceCount);
    for (int r = 0; r < store.raceCount; ++r)
        EXPECT_TRUE(allText.contains(store.race(r).titleLine1 + "\r\n" + store.race(r).titleLine2 + u8(" (勝負度：")));
    const QByteArray bets = exported({"text-bets"}, "261129s.txt");
    EXPECT_EQ(bets, sjis::encodeKnown(*bulkRaceText(source, false)));
    EXPECT_FALSE(sjis::decode(bets).contains(u8(kRaceTableHeading)));
    EXPECT_TRUE(bets.endsWith("\r\n\r\n"));  // every block is followed by an empty line

    // mail-magazine lines: one per race, each followed by an empty line
    const QString pc = sjis::decode(exported({"maga-pc"}, "261129maga_pc.txt"));
    EXPECT_EQ(pc, *bulkMailMagazineText(source, true));
    const QString mobile = sjis::decode(exported({"maga-mobile"}, "261129maga_ketai.txt"));
    EXPECT_EQ(mobile, *bulkMailMagazineText(source, false));
    for (int r = 0; r < store.raceCount; ++r) {
        EXPECT_TRUE(pc.contains(store.race(r).titleLine2 + u8(" (勝負度：")));
        // The mobile line has only the first 7 Shift_JIS bytes of the title, a double-byte
        // character counting as two, where the PC line above has the full title.
        EXPECT_TRUE(mobile.contains(sjis::leftBytes(store.race(r).titleLine2, 7) + u8(" 勝負度") + rateConfidence(store, r)));
    }

    // the developer summary: the mail, a heading per venue, the closing line
    const QByteArray summary = exported({"summary"}, "261129k.txt");
    EXPECT_TRUE(crLfOnly(summary));
    const QStringList lines = *developerSummaryLines(source);
    EXPECT_EQ(sjis::decode(summary), joinItems(lines));
    EXPECT_EQ(lines.at(0), u8("From:     QV予想 <") + deploy.summarySenderAddress + ">");
    EXPECT_EQ(lines.last(), "--//");
    // Races of one venue share the first 4 bytes of their second title line, so the set keeps one
    // entry per venue.
    QSet<QString> venues;
    for (int r = 0; r < store.raceCount; ++r)
        venues.insert(sjis::leftBytes(store.race(r).titleLine2, 4));
    int headings = 0;
    // A heading is recognised by its ending, the race day with its weekday. If this date text and
    // kRaceDay differ, no heading is counted.
    for (const QString& line : lines)
        headings += line.endsWith(u8("2026/11/29(日)")) ? 1 : 0;
    EXPECT_EQ(headings, venues.size());

    // the mobile web text: one block per flat race with a ranked runner
    const QByteArray web = exported({"mobile"}, "qv_ktai261129.idx");
    EXPECT_EQ(sjis::decode(web), mobileWebText(source));
    // Counted from the evaluations rather than from the exported text, so the check does not
    // depend on mobileWebText being right.
    int expectedBlocks = 0;
    for (int r = 0; r < store.raceCount; ++r) {
        const RaceEvaluation* ev = source.evaluate(r);
        // A 0 in the first place means that no horse holds the top mark; such a race gets no
        // block, and neither does one whose surface text is the one excluded here.
        if (ev && store.race(r).surfaceText != u8("障") && ev->markedHorseNumbers[0] != 0)
            ++expectedBlocks;
    }
    // This column heading stands once in each block, so its count is the number of blocks.
    EXPECT_EQ(sjis::decode(web).count(u8("番 馬名 騎手 直前   総合 印<br />\r\n")), expectedBlocks);
}

TEST_F(ExportTextsCli, ManuscriptPagesOfTheSelectedRacesAndRefusals)
{
    // The templates go into the data folder that the suite shares, which is why they are deleted
    // again at the end of the test.
    const QString genko = dataFolder() + "Genko/";
    ASSERT_TRUE(QDir().mkpath(genko));
    const QStringList names{"index.html", "race01.html", "jrace01.html", "jrace02.html"};
    for (const QString& name : names) {
        QFile f(genko + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each template starts with its own file name, so a page shows which template it was made
        // from. The placeholders after it show what was filled in.
        f.write(name.toLatin1() + " $gen_a$$gen_b$$gen_c$ $title1_a$ $title2_b$\r\n");
    }
    const QString pages = out.filePath("pages");
    const CliRun run = corvane({"manuscript", "--select", "3,7", "-o", pages});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Two selected races give the index and two race pages; jrace02.html has a template but is not
    // written.
    EXPECT_EQ(QDir(pages).entryList(QDir::Files, QDir::Name), (QStringList{"index.html", "jrace01.html", "race01.html"}));

    const TemplateLoad load = loadManuscriptTemplates(dataFolder());
    ASSERT_TRUE(load.ok);
    // The selection has three places, and -1 marks the unused one to match the two races given to
    // the command. The texts come in the order of the names above: 1 is race01.html, 2 is
    // jrace01.html.
    const ManuscriptPages filled = fillManuscript(source, load.templates, {3, 7, -1});
    EXPECT_EQ(readFile(pages + "/race01.html"), sjis::encodeKnown(filled.texts[1]));
    EXPECT_EQ(readFile(pages + "/jrace01.html"), sjis::encodeKnown(filled.texts[2]));
    const QString index = sjis::decode(readFile(pages + "/index.html"));
    // The index keeps the $gen_ placeholders as they stand, while the title placeholders checked
    // next are gone from it.
    EXPECT_TRUE(index.startsWith("index.html $gen_a$$gen_b$$gen_c$ ")) << index.toStdString();
    EXPECT_FALSE(index.contains("$title1_a$"));
    EXPECT_FALSE(index.contains("$title2_b$"));
    EXPECT_TRUE(sjis::decode(readFile(pages + "/race01.html")).contains(u8("<P>フォーメーション<br>")));

    // no race selected: nothing to output
    EXPECT_EQ(corvane({"manuscript", "-o", pages}).exitCode, 3);
    // the template folder as output is refused and the templates stay
    const CliRun intoTemplates = corvane({"manuscript", "--select", "0", "-o", genko});
    EXPECT_EQ(intoTemplates.exitCode, 1);
    // A page written over its template would have lost the $gen_a$ placeholder, so finding it
    // shows that the template is unchanged.
    EXPECT_TRUE(readFile(genko + "race01.html").startsWith("race01.html $gen_a$"));
    for (const QString& name : names)
        QFile::remove(genko + name);
}

TEST_F(ExportTextsCli, AFailedWriteIsReportedAndAnExistingFileIsReplacedWhole)
{
    // Neither of the two folders in this path exists, so the file cannot be created.
    const QString path = out.filePath("missing/folder/x.txt");
    const CliRun run = corvane({"text-all", "-o", path});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(path)) << run.err.toStdString();

    // a file that exists is replaced whole, never half-written
    const QString old = out.filePath("old.txt");
    {
        // The inner block closes the file, and so flushes it, before the command runs on the same
        // path.
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents");
    }
    ASSERT_EQ(corvane({"maga-pc", "-o", old}).exitCode, 0);
    // Compares the whole file, so leftovers of the old contents before or after the new text would
    // fail too.
    EXPECT_EQ(sjis::decode(readFile(old)), *bulkMailMagazineText(source, true));
}
