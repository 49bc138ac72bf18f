// The race text, the single and bulk text files, the mail-magazine lines and the
// developer summary on small race days.

#include "export/ExportFiles.h"
#include "export/MailMagazine.h"
#include "export/TextOutput.h"

#include "TextExportFixture.h"
#include "base/SjisCodec.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test::textexport;
using corvane::test::HeaderLine;

namespace {

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QString readSjis(const QString& path)
{
    return sjis::decode(readBytes(path));
}

// 東京11R, 8 runners: 90 … 30 and one without an index (◎ 1, ○ 2, …).
HeaderLine tokyo11()
{
    return HeaderLine().venue("04").race(11);
}

// The second title line with the confidence in brackets, as the race text, the printout and the PC
// mail all show it. No line end is included.
QString confidenceLine(const TextDay& day, int r)
{
    return day.store.race(r).titleLine2 + u8(" (勝負度：") + rateConfidence(day.store, r) + u8(")");
}

RaceCardRow rowOf(const QString& number, const QString& name, const QString& weight, const QString& jockey,
                  const QStringList& runs, const QString& overall, const QString& mark)
{
    RaceCardRow row;
    auto set = [&](int column, const QString& text) { row.cells[static_cast<std::size_t>(column)].text = text; };
    set(CardColumn::HorseNumber, number);
    set(CardColumn::Name, name);
    set(CardColumn::Weight, weight);
    set(CardColumn::Jockey, jockey);
    // value() gives an empty string past the end of the list, so a row may be built with fewer
    // runs than there are slots.
    for (int s = 0; s < kRunSlotCount; ++s)
        set(CardColumn::FirstRun + s, runs.value(s));
    set(CardColumn::Overall, overall);
    set(CardColumn::Mark, mark);
    return row;
}

}  // namespace

// --- raceText ---------------------------------------------------------------------------

TEST(RaceTableLine, AlignsEachColumnAndNeverCuts)
{
    struct Case {
        RaceCardRow row;
        const char* expected;
    };
    // Widths count Shift_JIS bytes, two for a full-width character. A name is padded to 18 bytes
    // plus one space: テストホース has 12 and gets 7 spaces, ヨアケ has 6 and gets 13. The 20-byte name
    // keeps its single space and shifts the rest by two. An empty mark still takes two bytes, so
    // the second line ends in three spaces.
    const Case cases[] = {
        {rowOf("1", u8("テストホース"), "57.0", u8("騎手名"), {"*", "*", "*", "*", "90"}, "90.0", u8("◎")),
         " 1 テストホース       57.0 騎手名    *    *    *    *   90   90.0 ◎"},
        {rowOf("12", u8("ヨアケ"), "54.0", u8("武"), {"101", "88", "-7", "*", "62"}, "*", ""),
         "12 ヨアケ             54.0 武      101   88   -7    *   62      *   "},
        // a name of 20 bytes pushes the rest of the line to the right
        {rowOf("3", u8("ロンガーネームホース"), "55.0", u8("騎手名"), {"1", "2", "3", "4", "5"}, "3.0", u8("×")),
         " 3 ロンガーネームホース 55.0 騎手名    1    2    3    4    5    3.0 ×"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(raceTableLine(c.row), u8(c.expected));
}

TEST(RaceText, TitlesBetsTableAndPrintTitle)
{
    TextDay day;
    day.add(tokyo11(), runners({90, 80, 70, 60, 50, 40, 30, noIndex}));
    const std::optional<QString> text = raceText(*day.source, 0, true);
    ASSERT_TRUE(text);
    ASSERT_TRUE(text->endsWith("\r\n"));
    // Without its final line end the text splits into exactly its lines, with no empty piece at
    // the end to upset the count below.
    const QStringList lines = text->chopped(2).split("\r\n");

    // Refers to the race that raceText has just evaluated; the call has to come first.
    const RaceEvaluation& ev = *day.source->currentEvaluation();
    const QStringList bets = composeRecommendationText(ev.bets, kAllBetPanelsOpen).split("\r\n");
    QStringList expected{day.store.race(0).titleLine1, confidenceLine(day, 0)};
    expected << bets;  // begins and ends with a line end: an empty line before and after
    expected << u8(kRaceTableHeading);
    ASSERT_EQ(lines.mid(0, expected.size()), expected);
    // One row per runner, the one without an index included.
    ASSERT_EQ(lines.size(), expected.size() + 8);
    EXPECT_EQ(lines.at(2), QString());
    EXPECT_EQ(lines.at(3), u8("  単勝：1  複勝：1"));
    // The single past run stands in the rightmost of the five run columns, and the older slots
    // show an asterisk.
    EXPECT_EQ(lines.at(expected.size()), u8(" 1 テストホース       57.0 騎手名    *    *    *    *   90   90.0 ◎"));
    EXPECT_TRUE(lines.last().startsWith(u8(" 8 テストホース")));
    EXPECT_TRUE(lines.last().endsWith(u8("      *   ")));

    // the printout's title and range
    const RaceCard card = cardOf(*day.source, ev);
    // The printout's title is the part of the race text that comes before the table heading, bets
    // included. The table itself is given as a range, whose last row equals the number of runners.
    const RaceCardPrintout print = printoutOf(day.store, ev, card, kAllBetPanelsOpen);
    EXPECT_EQ(print.jobName, "Corvane");
    EXPECT_EQ(print.title, day.store.race(0).titleLine1 + "\r\n" + confidenceLine(day, 0) + "\r\n"
                               + composeRecommendationText(ev.bets, kAllBetPanelsOpen) + "\r\n");
    EXPECT_EQ(print.lastColumn, 15);
    EXPECT_EQ(print.lastRow, 8);
    EXPECT_TRUE(printLandscape(false));
    EXPECT_FALSE(printLandscape(true));
}

TEST(RaceText, ClosedPanelsBetsOnlyShownOrderAndInsufficientData)
{
    TextDay day;
    day.add(tokyo11(), runners({90, 80, 70, 60}));
    day.add(HeaderLine().race(2), runners({90, noIndex, noIndex, noIndex, noIndex}));  // 1 of 5 indexed

    // every panel closed: the two title lines, an empty line, then the table
    day.source->setOpenPanels(OpenBetPanels{});
    // With no panel open the recommendation text is empty, so the line end after it makes the one
    // empty line before the heading.
    QStringList lines = raceText(*day.source, 0, true)->split("\r\n");
    EXPECT_EQ(lines.mid(0, 4), (QStringList{day.store.race(0).titleLine1, confidenceLine(day, 0), QString(),
                                            u8(kRaceTableHeading)}));
    // without the table the text ends after the empty line
    EXPECT_EQ(*raceText(*day.source, 0, false),
              day.store.race(0).titleLine1 + "\r\n" + confidenceLine(day, 0) + "\r\n\r\n");

    // the window's card in the user's order is the order of the table
    RaceCard shown = cardOf(*day.source, *day.source->currentEvaluation());
    shown.setOrder({4, 3, 2, 1});
    lines = raceText(*day.source, 0, true, &shown)->split("\r\n");
    EXPECT_TRUE(lines.at(4).startsWith(" 4 ")) << lines.at(4).toStdString();
    EXPECT_TRUE(lines.at(7).startsWith(" 1 "));

    // a race without a recommendation: the sentence, whatever the panels
    lines = raceText(*day.source, 1, false)->split("\r\n");
    EXPECT_EQ(day.source->currentRace(), 1);  // evaluated first
    // The panels are still all closed here, yet the sentence appears, since it stands for the
    // missing recommendation and not for a panel's bets.
    EXPECT_EQ(lines.mid(2, 3), (QStringList{QString(), u8("データ充足率が規定に満たないため推奨馬券はありません"), QString()}));
}

// --- files ------------------------------------------------------------------------------

TEST(TextSaveProposals, NamesOfEachCommand)
{
    TextDay day;
    day.add(tokyo11(), runners({90}));
    day.add(HeaderLine().venue("08").race(1), runners({90}));  // 札幌1R
    struct Case {
        SaveProposal proposal;
        const char* name;
        const char* filter;
    };
    // Names start with the date as yyMMdd, and the race number has no leading zero (札幌1). The bulk
    // name carries an s when the tables are left out.
    const Case cases[] = {
        {raceTextSaveProposal(day.store, 0), "261129東京11.txt", kTextFileFilter},
        {raceTextSaveProposal(day.store, 1), "261129札幌1.txt", kTextFileFilter},
        {bulkRaceTextSaveProposal(day.store, true), "261129.txt", kTextFileFilter},
        {bulkRaceTextSaveProposal(day.store, false), "261129s.txt", kTextFileFilter},
        {mailMagazineSaveProposal(day.store, true), "261129maga_pc.txt", kTextFileFilter},
        {mailMagazineSaveProposal(day.store, false), "261129maga_ketai.txt", kTextFileFilter},
        {developerSummarySaveProposal(day.store), "261129k.txt", kTextFileFilter},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.proposal.completedName(), u8(c.name));
        EXPECT_EQ(c.proposal.filter, u8(c.filter));
        EXPECT_EQ(c.proposal.defaultExtension, ".txt");
    }
    EXPECT_EQ(u8(kOverwriteQuestion), u8("同名のファイルが存在します。上書きしてもよろしいですか？"));
    // Each separator becomes one underscore, so the name cannot lead into another folder. A name
    // of dots alone is replaced as a whole.
    EXPECT_EQ(safeFileName("a/b\\c"), "a_b_c");
    EXPECT_EQ(safeFileName(".."), "_");
}

TEST(TextFiles, SingleAndBulkFilesInShiftJisWithCrLf)
{
    QTemporaryDir dir;
    TextDay day;
    day.add(tokyo11(), runners({90, 80, 70, 60}));
    // The race text export takes in every race of the store whatever its date, where the bulk bet
    // list stops at the first other date.
    day.add(HeaderLine().venue("08").race(3).date(2026, 11, 30).weekday("03"), runners({80, 70}));  // a second day
    day.add(HeaderLine().race(5), runners({60, 50, 40}));
    // exportRaceText has no race argument and writes the current race, so this choice decides what
    // the single file holds.
    day.source->evaluate(2);

    const QString single = dir.filePath("single.txt");
    const ExportOutcome w = exportRaceText(*day.source, single);
    ASSERT_TRUE(w.ok()) << w.message.toStdString();
    EXPECT_EQ(readBytes(single), sjis::encodeKnown(*raceText(*day.source, 2, true)));

    for (bool withTables : {true, false}) {
        const QString path = dir.filePath(withTables ? "all.txt" : "bets.txt");
        const ExportOutcome out = exportBulkRaceText(*day.source, path, withTables);
        ASSERT_TRUE(out.ok()) << out.message.toStdString();
        // Must be checked before the expected text is built, because raceText moves the current
        // race. That loop ends on race 2, so the second pass starts from the same race again.
        EXPECT_EQ(day.source->currentRace(), 2);  // the race shown before is shown again
        QString expected;
        for (int r = 0; r < 3; ++r)
            expected += *raceText(*day.source, r, withTables) + "\r\n";  // every block, then an empty line
        EXPECT_EQ(readSjis(path), expected);
        EXPECT_EQ(day.progress.lastPercent, -1);
    }
}

TEST(TextFiles, EveryLineEndBecomesOneCrLf)
{
    // A CR directly followed by LF is one line end; either of them alone is one as well. So a CR,
    // CR, LF sequence holds two ends, a lone CR and a pair, and becomes two CR LF.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"a\r\nb\r\n", "a\r\nb\r\n"},                  // already CR LF: unchanged
        {"a\nb", "a\r\nb"},                            // a lone LF
        {"a\rb\r", "a\r\nb\r\n"},                      // lone CRs, one at the very end
        {"a\r\nb\nc\r\n\rd", "a\r\nb\r\nc\r\n\r\nd"},  // lone ends after CR LF pairs
        {"\n\n", "\r\n\r\n"},
        {"a\r\r\nb", "a\r\n\r\nb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withCrLf(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
    EXPECT_EQ(withCrLf(u8("東京\n中山")), u8("東京\r\n中山"));
}

TEST(TextFiles, CancelledBulkRunsWriteNothingAndAFailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    TextDay day;
    day.add(tokyo11(), runners({90, 80, 70, 60}));
    day.add(HeaderLine().race(2), runners({80, 70}));
    day.add(HeaderLine().race(3), runners({70, 60}));
    day.source->evaluate(1);
    const QString path = dir.filePath("old.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }

    day.progress.after = 1;  // cancel once the first race is done
    // The event counter runs on through all three exports. The first stops at its second race; the
    // other two find the count already above the limit and stop at their first check.
    EXPECT_TRUE(exportBulkRaceText(*day.source, path, true).cancelled);
    EXPECT_TRUE(exportMailMagazineText(*day.source, path, true).cancelled);
    EXPECT_TRUE(exportDeveloperSummary(*day.source, path).cancelled);
    EXPECT_EQ(readBytes(path), "old");
    EXPECT_EQ(day.source->currentRace(), 1);  // restored after the cancel too

    // a name with a byte Shift_JIS does not have cannot be written: the old file stays
    day.progress.after = -1;
    // With cancelling off again, the damaged byte is what stops the export. The outcome must then
    // be a failure and not a cancel, since the two are reported differently.
    day.store.entryLines[0][33] = '\xFF';
    const ExportOutcome failed = exportBulkRaceText(*day.source, path, true);
    EXPECT_FALSE(failed.cancelled);
    EXPECT_FALSE(failed.ok());
    EXPECT_TRUE(failed.message.startsWith(path + ": ")) << failed.message.toStdString();
    EXPECT_EQ(readBytes(path), "old");
}

// --- mail magazine ------------------------------------------------------------------------

TEST(MailMagazineText, PcAndMobileLines)
{
    TextDay day;
    day.add(tokyo11(), runners({90, 80, 70, 60}));
    day.add(HeaderLine().race(2), runners({90, noIndex, noIndex}));
    const QString confidence = rateConfidence(day.store, 0);

    const std::optional<QString> pc = mailMagazineText(*day.source, 0, true);
    // Belongs to race 0 because the call above evaluated it. Taken before that call, it would not
    // be this race's bets.
    const RecommendedBets& bets = day.source->currentEvaluation()->bets;
    EXPECT_EQ(*pc, confidenceLine(day, 0)
                       + composeRecommendationTextVariant(bets, kAllBetPanelsOpen, RecommendationForm::Long) + "\r\n");
    // mobile: venue (4 bytes), "11R", " 勝負度", the confidence, the short form
    EXPECT_EQ(*mailMagazineText(*day.source, 0, false),
              u8("東京11R 勝負度") + confidence
                  + u8("\r\n単勝：1 複勝：1\r\n馬連：1-2  1-3  1-4\r\n馬単：1-2  1-3  1-4\r\nワイド：1-2  1-3  1-4"
                      "\r\n3連複：[軸1頭流し] 1軸－2,3,4,0 (6点)\r\n3連単：[軸1頭1着流し] 1軸－2,3,4,0 (12点)\r\n"));

    // One of three runners has an index, too few for a recommendation. The mobile form has its own
    // shorter sentence for this, and it writes the race number with two digits.
    EXPECT_EQ(*mailMagazineText(*day.source, 1, false),
              u8("東京02R 勝負度") + rateConfidence(day.store, 1) + u8("\r\nデータ充足率に満たず推奨馬券なし\r\n"));

    // In the file the races follow each other in store order, and one more line end after each
    // block leaves an empty line between them.
    QTemporaryDir dir;
    const QString path = dir.filePath("maga.txt");
    ASSERT_TRUE(exportMailMagazineText(*day.source, path, false).ok());
    EXPECT_EQ(readSjis(path), *mailMagazineText(*day.source, 0, false) + "\r\n"
                                  + *mailMagazineText(*day.source, 1, false) + "\r\n");
}

// --- developer summary ----------------------------------------------------------------------

TEST(DeveloperSummary, QuinellaListsOfSmallAndLargeFields)
{
    TextDay day;
    day.add(tokyo11(), runners({90, 80, 70, 60, 50, 40, 30, 20}));                        // 8 runners
    day.add(tokyo11(), runners({90, 80, 70, 60, 50, 40, 30, 20, 10, 10, 10, 10}));       // 12 runners
    // Filled by hand so that the layout of the line is tested apart from how the pairs are chosen.
    RecommendedBets bets;
    bets.quinellaPairs[0] = "3-5";
    bets.quinellaPairs[1] = "3-7";
    const QString c0 = rateConfidence(day.store, 0);
    // With 8 runners each number is a single digit, so a pair is written without its hyphen: 3-5
    // becomes 35. This compact list begins with a space of its own, hence the two spaces after
    // 11R.
    EXPECT_EQ(summaryRaceLine(day.store, 0, bets), "11R  35 37 (" + c0 + ")");
    bets.quinellaPairs[1] = "3-12";
    EXPECT_EQ(summaryRaceLine(day.store, 1, bets), "11R 3-5 3-12 (" + rateConfidence(day.store, 1) + ")");

    // at most seven pairs, to the first empty slot
    for (int i = 0; i < kQuinellaSlotCount; ++i)
        bets.quinellaPairs[static_cast<std::size_t>(i)] = QStringLiteral("1-%1").arg(i + 2);
    // 9 runners is the smallest field that keeps the hyphens; the call below with 8 shows the
    // other side of the limit.
    EXPECT_EQ(summaryQuinellaList(bets, 9), "1-2 1-3 1-4 1-5 1-6 1-7 1-8");
    // The list ends at the gap although the later slots are still filled, so two pairs are left.
    bets.quinellaPairs[2].clear();
    EXPECT_EQ(summaryQuinellaList(bets, 8), " 12 13");
}

TEST(DeveloperSummary, MailHeadingsRaceLinesAndSpecialRaces)
{
    TextDay day;
    day.deploy.summarySenderAddress = "from@example.invalid";
    day.deploy.summaryRecipientAddress = "to@example.invalid";
    day.add(HeaderLine().race(1), runners({90, 80, 70, 60}));
    day.add(HeaderLine().race(2), runners({90, noIndex, noIndex}));  // no proposal: heading only
    day.add(HeaderLine().race(11).name(u8("ジャパンカップ")), runners({90, 80, 70, 60}));
    // Runner 2 has the higher index here, yet the pair is expected as 12: a quinella pair names
    // the lower number first.
    day.add(HeaderLine().venue("08").race(1), runners({50, 70}));                   // another venue
    day.add(HeaderLine().venue("08").race(2).date(2026, 11, 30).weekday("03"), runners({50, 70}));  // another date
    // Any race but the last will do: the summary walks all of them and has to come back to this
    // one.
    day.source->evaluate(3);

    const std::optional<QStringList> lines = developerSummaryLines(*day.source);
    ASSERT_TRUE(lines);
    EXPECT_EQ(day.source->currentRace(), 3);
    auto c = [&](int r) { return rateConfidence(day.store, r); };
    day.source->evaluate(2);
    // A copy, not a reference, so the bets stay those of race 2 whatever is evaluated later.
    const RecommendedBets special = day.source->currentEvaluation()->bets;
    // The details of the special race list the five run slots, then the overall index in brackets
    // and the mark.
    const QString runners = u8("1 テストホース * * * * 90 (90.0) ◎\r\n2 テストホース * * * * 80 (80.0) ○\r\n"
                              "3 テストホース * * * * 70 (70.0) ▲\r\n4 テストホース * * * * 60 (60.0) △\r\n");
    // A heading line appears when the venue or the date changes. The second race has no proposal
    // and therefore no line under 東京. The special race is one list element with line ends of its
    // own; with the one added by the join, two empty lines stand before the closing --//.
    const QStringList expected{
        "From:     QV予想 <from@example.invalid>",
        "To:       to@example.invalid",
        "Bcc:      ",
        u8("Subject:  [1/2] 明日の予想"),
        "",
        u8("東京 2026/11/29(日)"),
        "1R  12 13 14 (" + c(0) + ")",
        "11R  12 13 14 (" + c(2) + ")",
        u8("札幌 2026/11/29(日)"),
        "1R  12 (" + c(3) + ")",
        u8("札幌 2026/11/30(月)"),
        "2R  12 (" + c(4) + ")",
        u8("---以下特別レースのみ指数&3連単買い目掲載---"),
        u8("東京11R ジャパンC\r\n3連単：") + special.trifectaLabel + " " + special.trifectaText + "\r\n" + runners
            + "\r\n",
        "--//",
    };
    EXPECT_EQ(*lines, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath("k.txt");
    ASSERT_TRUE(exportDeveloperSummary(*day.source, path).ok());
    // In the file the last line is ended as well, so the text closes with a line end after --//.
    const QString file = readSjis(path);
    EXPECT_TRUE(file.endsWith(u8("(60.0) △\r\n\r\n\r\n--//\r\n"))) << file.toStdString();
    EXPECT_TRUE(file.startsWith(u8("From:     QV予想 <from@example.invalid>\r\nTo:       to@example.invalid\r\n")));
}
