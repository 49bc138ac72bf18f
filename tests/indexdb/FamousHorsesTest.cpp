// Famous horses: the index and summary of a famous-horse file's line, the import into
// the famous-horse database on the real embedded engine, the list and the command.

#include "indexdb/FamousHorses.h"
#include "base/SjisCodec.h"

#include "fixtures/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace corvane;

namespace {

// A famous-horse file's line: the fields of a G1 winner, any of them replaced by
// position. Bytes not set are blanks.
QByteArray famousLine(const std::map<int, QString>& changes = {})
{
    // Keys are 1-based byte positions in the Shift_JIS line, not character positions, so a
    // double-byte character takes up two of them.
    std::map<int, QString> fields = {
        {1, "05"},          {3, "12"},  {5, "25"},  {8, "5中8"},    {13, "有馬記念G1"}, {26, "16"},
        {29, " 4"},         {32, " 1"}, {35, "１"}, {40, "武　豊"}, {48, " 570"},      {52, "芝2500"},
        {60, " 2"},         {62, "31"}, {64, "9"},  {65, "   0"},   {69, " 33.8"},     {75, "468"},
        {79, "03-03-02-01"},
    };
    // Replacing in the map, before anything is written, leaves blanks behind a shorter text
    // instead of the tail of the default.
    for (const auto& [pos, text] : changes)
        fields[pos] = text;
    QByteArray line(kFamousLineMinimumBytes, ' ');
    for (const auto& [pos, text] : fields) {
        const QByteArray bytes = sjis::encode(text).bytes;
        // The line grows with blanks when a field ends beyond its present size: the 11 bytes of
        // corners at position 79 need 89 bytes.
        if (line.size() < pos - 1 + bytes.size())
            line.resize(pos - 1 + bytes.size(), ' ');
        // Position 1 is offset 0. Replacing as many bytes as are inserted keeps the later fields
        // at their positions.
        line.replace(pos - 1, bytes.size(), bytes);
    }
    return line;
}

// A temporary data folder for one test. root must stay declared before data, which is initialised
// from its path. Messages pile up over calls, so a test clears them before it checks the next
// step.
struct Folder {
    QTemporaryDir root;
    QString data = root.path() + QStringLiteral("/data/");
    QStringList messages;
    NullProgress progress;

    // The database file lies in this subfolder, and the tests also put a file there themselves.
    Folder() { QDir().mkpath(data + "Data"); }
    // Writes a famous-horse file (Shift_JIS, CR LF) named after the horse into sub.
    QString file(const QString& horse, const QList<QByteArray>& lines, const QString& sub = "in")
    {
        QDir().mkpath(root.path() + u'/' + sub);
        const QString path = root.path() + u'/' + sub + u'/' + horse + ".txt";
        QFile f(path);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QByteArray& line : lines)
            f.write(line + "\r\n");
        // The local QFile closes on return, so the lines are flushed before the caller imports the
        // path.
        return path;
    }
    FamousImportResult import(const QString& path)
    {
        return importFamousFile(path, data, DeploySettings(), progress, [this](const QString& m) { messages << m; });
    }
    FamousList list()
    {
        return showFamousHorses(data, DeploySettings(), [this](const QString& m) { messages << m; });
    }
};

}  // namespace

TEST(FamousRun, IndexFollowsTheClassSurfaceAndNiigatasStraightCourse)
{
    // A G1 winner of 16: 460 + 16 − 1 − 338 − 2 − 1 − 10 × 0.
    struct Case {
        const char* what;
        std::map<int, QString> changes;
        int index;
        bool jump = false;
    };
    // Changes count from the winner's 134: G2 and G3 lose 5, open 10, 500万 25, 未勝利 and 新馬 30,
    // while dirt gains 15. Third place with time difference 1 gives 460 + 16 − 3 − 338 − 2 − 1 −
    // 10 = 122. An unreadable time difference counts as −1 and so adds 10. On Niigata's 1000 m the
    // sum is 92, against 127 on its 1200 m, and blank first and second corners do not prevent an
    // index.
    const Case cases[] = {
        {"G1 winner", {}, 134},
        {"G2", {{13, "阪神大賞典G2"}}, 129},
        {"G3", {{13, "中山金杯G3"}}, 129},
        {"500万", {{13, "500万下"}}, 109},
        {"未勝利", {{13, "未勝利"}}, 104},
        {"新馬", {{13, "新馬"}}, 104},
        {"open", {{13, "オープン特別"}}, 124},
        {"third of 16, time difference 1", {{35, "３"}, {65, "   1"}}, 122},
        {"no time difference reads as -1", {{65, "----"}}, 144},
        {"a decimal time difference is no whole number either", {{65, " 0.3"}}, 144},
        {"dirt", {{52, "ダ1800"}}, 149},
        {"jump race", {{52, "障3000"}}, noIndex, true},
        {"did not finish", {{35, "中"}}, noIndex},
        {"no last 600 m", {{69, " ----"}}, noIndex},
        {"no third corner", {{79, "03-03-  -01"}}, noIndex},
        {"Niigata 1000 m adds c4 - 40", {{8, "2新6"}, {52, "芝1000"}, {79, "  -  -05-05"}}, 460 + 16 - 1 - 338 - 5 - 5 + 5 - 40},
        {"Niigata 1200 m", {{8, "2新6"}, {52, "芝1200"}, {79, "  -  -05-05"}}, 460 + 16 - 1 - 338 - 5 - 5},
    };
    for (const Case& c : cases) {
        // Reset for each case, so the true from the jump race cannot carry over to the runs after
        // it that have no index for other reasons.
        bool jump = false;
        EXPECT_EQ(famousRunIndex(famousLine(c.changes), &jump), c.index) << c.what;
        EXPECT_EQ(jump, c.jump) << c.what;
    }
    EXPECT_EQ(famousIndexText(134), "134");
    EXPECT_EQ(famousIndexText(noIndex), "*");
}

TEST(FamousRun, SummaryHasFourTrimmedLinesWithTheNoneTextsDropped)
{
    // The fields are joined and punctuated: 2, 31 and 9 become 2.31.9, the weight 570 becomes
    // 57.0, and the wide blank inside the jockey's name goes.
    EXPECT_EQ(famousRunSummary(famousLine()),
              "中山05.12.25 有馬記念G1 16頭 1着\r\n"
              "芝2500   2.31.9 武豊 57.0\r\n"
              "33.8 03-03-02-01\r\n"
              "0 468k 4ｹﾞ 1人");
    // With time difference, horse weight, gate and popularity all without a value, the fourth line
    // is empty, but the line break before it stays.
    EXPECT_EQ(famousRunSummary(famousLine({{8, "1札2"},
                                           {13, "札幌記念　G2"},
                                           {35, "中"},
                                           {48, "----"},
                                           {60, " -"},
                                           {62, "--"},
                                           {64, "-"},
                                           {65, "----"},
                                           {69, " ----"},
                                           {75, "---"},
                                           {29, " 0"},
                                           {32, " 0"}})),
              "札幌05.12.25 札幌記念G2 16頭 中止\r\n"
              "芝2500    武豊\r\n"  // no time, no weight
              "03-03-02-01\r\n");
}

TEST(FamousRun, LinesThatBreakTheLayoutAreNamed)
{
    EXPECT_TRUE(famousLineProblem(famousLine()).isEmpty());
    // The cut at 80 bytes falls inside the corner field, which starts at position 79.
    EXPECT_FALSE(famousLineProblem(famousLine().left(80)).isEmpty());
    EXPECT_FALSE(famousLineProblem(famousLine({{3, "13"}})).isEmpty());
    EXPECT_FALSE(famousLineProblem(famousLine({{1, "0a"}})).isEmpty());
    // The distance is there, but blanks stand where the surface character belongs.
    EXPECT_FALSE(famousLineProblem(famousLine({{52, "  2500"}})).isEmpty());
    QByteArray broken = famousLine();
    // Offset 14 is the first byte of the race name's second character. A blank is no valid second
    // byte in Shift_JIS, so the line cannot be decoded.
    broken[14] = char(0x81);  // a lead byte followed by a blank
    broken[15] = ' ';
    EXPECT_FALSE(famousLineProblem(broken).isEmpty());
}

TEST(FamousHorses, ImportKeepsLineNumbersAndStoredRowsAndTheListShowsTheThirteenInOrder)
{
    Folder f;
    const QByteArray recent = famousLine();
    // Date, race name and distance do not enter this index, so the older run also comes to 134.
    const QByteArray older = famousLine({{1, "05"}, {3, "10"}, {5, "23"}, {13, "菊花賞G1"}, {52, "芝3000"}});
    const QByteArray jump = famousLine({{52, "障3000"}});
    // Line 2 is blank and keeps its number: the runs are NUM 1, 3, 4.
    const FamousImportResult first = f.import(f.file("ディープインパクト", {recent, "   ", older, jump}));
    EXPECT_TRUE(first.ok());
    EXPECT_EQ(first.horseName, "ディープインパクト");
    EXPECT_EQ(first.lines, 4);
    EXPECT_EQ(first.stored, 3);
    EXPECT_EQ(first.jumpRaces, 1);
    EXPECT_EQ(f.messages, QStringList{"障害レース"});
    // The jump race message must go, or the count of one after the second import would fail.
    f.messages.clear();

    // A second file of the same horse with a bad line: lines 1, 3 and 4 are stored
    // already and stay as they were; line 2 is new; line 5 is refused and named.
    const QByteArray other = famousLine({{13, "ジャパンＣG1"}, {35, "２"}});
    const FamousImportResult second =
        f.import(f.file("ディープインパクト", {other, other, other, other, other.left(40)}, "again"));
    // One refused line makes the result not ok, although the good line of the same file is stored.
    EXPECT_FALSE(second.ok());
    EXPECT_EQ(second.stored, 1);
    EXPECT_EQ(second.alreadyStored, 3);
    EXPECT_EQ(second.badLines, QList<int>{5});
    ASSERT_EQ(f.messages.size(), 1);
    EXPECT_TRUE(f.messages[0].contains("ディープインパクト.txt")) << f.messages[0].toStdString();
    EXPECT_TRUE(f.messages[0].contains("5行目")) << f.messages[0].toStdString();
    f.messages.clear();

    f.import(f.file("タイキシャトル", {famousLine({{13, "マイルCSG1"}, {52, "芝1600"}})}));
    const FamousList list = f.list();
    EXPECT_TRUE(f.messages.isEmpty()) << f.messages.join('\n').toStdString();
    ASSERT_TRUE(list.connected);
    // The rows are the fixed list of horses, not the imported ones: two horses have runs here and
    // all rows still appear.
    ASSERT_EQ(list.rowCount(), kFamousHorseCount);
    EXPECT_EQ(list.horses[0].name, "ディープインパクト");
    EXPECT_EQ(list.horses[9].name, "タイキシャトル");
    EXPECT_EQ(list.horses[12].name, "タニノギムレット");
    // The column count follows the horse with the most runs, here four against one.
    EXPECT_EQ(list.famousColumns, 4);

    const FamousHorse& deep = list.horses[0];
    // Runs come in line-number order, whichever import stored them. The second file's run fills
    // the gap at number 2 with 460 + 16 − 2 − 338 − 2 − 1 = 133, and the stored jump race shows as
    // "*".
    EXPECT_EQ(deep.indexTexts, (QStringList{"134", famousIndexText(famousRunIndex(other)), "134", "*"}));
    EXPECT_EQ(deep.summaries[0], famousRunSummary(recent));
    EXPECT_EQ(deep.summaries[2], famousRunSummary(older));
    // The most recent run is rightmost, headed "1前"; fewer runs leave cells on the left.
    EXPECT_EQ(list.indexHeaders(), (QStringList{"4前", "3前", "2前", "1前"}));
    EXPECT_EQ(list.cell(0, 3).text, "134");
    EXPECT_EQ(list.hint(0, 3), famousRunSummary(recent));
    EXPECT_EQ(list.cell(0, 0).text, "*");
    // The column is the column count less 1 less the run: run 0 of four columns stands in column
    // 3. A cell without a run answers −1.
    EXPECT_EQ(list.cell(9, 3).run, 0);
    EXPECT_EQ(list.cell(9, 2).run, -1);
    EXPECT_EQ(list.horses[1].count(), 0);
}

TEST(FamousHorses, CellColoursHaveTheirOwnBands)
{
    FamousList list;
    // A list built by hand needs no database. The values sit on both sides of the limits 120, 130
    // and 140, and "*" has no number to colour.
    list.horses << FamousHorse{"x", {"119", "120", "129", "130", "139", "140", "*"}, QStringList(7, QString())};
    list.famousColumns = 7;
    const RgbColour expected[] = {cardcolour::white,       cardcolour::lightCyan, cardcolour::lightCyan,
                                  cardcolour::lightYellow, cardcolour::lightYellow, cardcolour::lightRed,
                                  cardcolour::white};
    // Run k stands in column 6 − k, since run 0 is rightmost.
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(list.cell(0, 6 - k).background, expected[k]) << list.horses[0].indexTexts[k].toStdString();
}

TEST(FamousHorses, ADatabaseThatCannotBeOpenedIsReportedAndLeavesTheNamesOnly)
{
    Folder f;
    QFile bad(f.data + "Data/MEIBA.FDB");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a database\n");
    // Closing flushes the text, so the import meets a file with content that is no database.
    bad.close();

    const FamousImportResult r = f.import(f.file("グラスワンダー", {famousLine()}));
    EXPECT_FALSE(r.connected);
    EXPECT_EQ(r.stored, 0);
    EXPECT_EQ(f.messages, QStringList{"名馬用データベースの接続に失敗しました。"});
    f.messages.clear();

    const FamousList list = f.list();
    EXPECT_FALSE(list.connected);
    // Import and list have different texts for the failed connection, so each is checked by
    // itself.
    EXPECT_EQ(f.messages, QStringList{"データベースの接続に失敗しました。"});
    EXPECT_EQ(list.rowCount(), kFamousHorseCount);
    EXPECT_FALSE(list.indexGridShown());
}

TEST(FamousHorses, CommandsImportAndList)
{
    Folder f;
    // Each call is a new process, so what one command leaves for the next passes through the data
    // folder.
    const auto corvane = [&](const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Settings are looked up under the temporary folder and the data folder variable is
        // removed, so the user's own environment does not influence the result.
        env.insert("XDG_CONFIG_HOME", f.root.path() + "/config");
        env.remove("CORVANE_DATA_DIR");
        p.setProcessEnvironment(env);
        p.start(QString::fromUtf8(test::kCliPath), QStringList{"--data-dir", f.data} + args);
        p.waitForFinished(60000);
        return std::make_tuple(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                               QString::fromUtf8(p.readAllStandardError()));
    };
    // Listing before any import does not create the database.
    const auto [noneExit, noneOut, noneErr] = corvane({"famous", "list"});
    EXPECT_EQ(noneExit, 1);
    EXPECT_FALSE(QFile::exists(f.data + "Data/MEIBA.FDB"));

    const QString deep = f.file("ディープインパクト", {famousLine(), famousLine({{35, "２"}})});
    const QString suzuka = f.file("サイレンススズカ", {famousLine({{52, "ダ1800"}}), "short line"});
    const auto [importExit, importOut, importErr] = corvane({"famous", "import", deep, suzuka});
    // Exit code 1 does not undo the import: the rows of both files are listed below.
    EXPECT_EQ(importExit, 1);  // one line refused
    EXPECT_EQ(importOut, "ディープインパクト\t2 stored\t0 already stored\t0 refused\n"
                         "サイレンススズカ\t1 stored\t0 already stored\t1 refused\n");
    EXPECT_TRUE(importErr.contains("2行目")) << importErr.toStdString();

    const auto [listExit, listOut, listErr] = corvane({"famous", "list"});
    EXPECT_EQ(listExit, 0) << listErr.toStdString();
    // Skipping empty parts drops the piece after the last line break, which would otherwise count
    // as one more line.
    const QStringList lines = listOut.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), kFamousHorseCount);
    // The command prints runs in file order, newest first, the reverse of the grid's columns.
    // Second place gives 133, one less than the win.
    EXPECT_EQ(lines[0], "ディープインパクト\t134\t133");
    EXPECT_EQ(lines[11], "サイレンススズカ\t149");
    // A horse without runs is printed as its name alone, with no tab after it.
    EXPECT_EQ(lines[1], "シンボリクリスエス");

    // A missing subcommand is a usage error with its own code 2, distinct from the 1 of a failed
    // list or import.
    const auto [usageExit, usageOut, usageErr] = corvane({"famous"});
    EXPECT_EQ(usageExit, 2);
}
