// The commentary fragments and their clipboard text, the mobile web text and the
// manuscript pages.

#include "export/Commentary.h"
#include "export/Manuscript.h"
#include "export/MobileText.h"
#include "export/TextOutput.h"

#include "TextExportFixture.h"
#include "racedata/RaceHeader.h"
#include "base/SjisCodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test::textexport;
using corvane::test::HeaderLine;

namespace {

// Builds small race days in memory, turns them into commentary, mobile and manuscript text, and
// compares the results with literal strings down to line ends and spaces. Commentary and
// manuscript tests share one path: evaluate a race, make a card of it, sort it by overall index,
// then take the fragments. The manuscript tests add template files in a temporary folder, which
// are loaded, filled and written out again as pages. Evaluating a race also makes it the day's
// current one, so the order of evaluations matters to later lines that read the current
// evaluation.
QByteArray readBytes(const QString& path)
{
    // A file that cannot be opened gives a marker text, so a comparison fails visibly and an
    // absent file is not mistaken for an empty one.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Creates the parent folders first, because opening a QFile for writing does not. The fatal
// assertion needs a void function and leaves only this helper, so the calling test still runs on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Puts CR LF between the pieces and after the last one. Each piece is therefore one whole output
// line, and a changed split of the pieces changes the expected text.
QString lines(const QStringList& pieces)
{
    return pieces.join("\r\n") + "\r\n";
}

// 8 runners イチ … ハチ (horse 1 … 8) with overall indices 50 90 70 80 60 40 30 20:
// by overall index the order is 2 4 3 5 1 6 7 8.
QList<RunnerLines> eightRunners()
{
    const char* names[] = {"イチ", "ニノ", "サン", "ヨン", "ゴウ", "ロク", "ナナ", "ハチ"};
    const int indices[] = {50, 90, 70, 80, 60, 40, 30, 20};
    QList<RunnerLines> runners;
    for (int i = 0; i < 8; ++i)
        runners << Runner(indices[i], u8(names[i]));
    return runners;
}

// Evaluates the race and ranks its card by overall index, best first. The result of evaluate() is
// dereferenced unchecked, so the race must be one that can be evaluated. Afterwards that race is
// the current one of the source.
RaceCard sortedCard(TextDay& day, int race)
{
    RaceCard card = cardOf(*day.source, *day.source->evaluate(race));
    card.sortByHeader(CardColumn::Overall);
    return card;
}

}  // namespace

// --- commentary ---------------------------------------------------------------------------

TEST(CommentaryFragments, BoxesAndCommentsOfTheFirstSevenRows)
{
    TextDay day;
    day.add(HeaderLine(), eightRunners());
    const RaceCard card = sortedCard(day, 0);

    // The flag picks the long comment (true) or the short one (false); both forms carry the same
    // marks box.
    const CommentaryTexts longForm = commentaryFragments(card, true);
    // Seven rows get the marks ◎○▲△×××, so horse 8, ranked last, does not appear. The seventh row
    // has no <br> because the paragraph closes after it.
    EXPECT_EQ(longForm.marksBox,
              lines({R"(<table width="223" border="0" cellspacing="10" cellpadding="0">)", R"(<tr><td class="kaime">)",
                     "<p>", u8("◎2 ニノ<br>"), u8("○4 ヨン<br>"), u8("▲3 サン<br>"), u8("△5 ゴウ<br>"),
                     u8("×1 イチ<br>"), u8("×6 ロク<br>"), u8("×7 ナナ"), "</p>", "</td></tr>", "</table>"}));
    const QString inner = R"(<TD BGCOLOR="#FFFFFF"><TABLE WIDTH="250" BORDER="0" CELLSPACING="8" CELLPADDING="0">)";
    // The bets follow from rank alone. Pairs: the first horse with the next six, then the second
    // with the five below it. The box takes the top six. The formation has two horses for first
    // place and seven each for second and third, which gives 2 × 6 × 5 = 60 combinations, the
    // count printed at its end.
    EXPECT_EQ(longForm.betsBox,
              lines({
                  R"(<TABLE WIDTH="320" BORDER="0" CELLSPACING="1" CELLPADDING="0">)", "<TR>",
                  R"(<TD COLSPAN="2"><IMG SRC="images/kaime.gif" WIDTH="318" HEIGHT="25"></TD>)", "</TR>",
                  "<TR>",
                  R"(<TD WIDTH="70" ALIGN="center" VALIGN="middle" BGCOLOR="#FFFFCC"><IMG SRC="images/kai_umaren.gif" WIDTH="34" HEIGHT="14"></TD>)",
                  R"(<TD WIDTH="250" BGCOLOR="#FFFFFF"><TABLE WIDTH="250" BORDER="0" CELLSPACING="8" CELLPADDING="0">)",
                  "<TR>", R"(<TD CLASS="kaime">)", u8("<P>2⇒4・3・5・1・6・7<br>"), u8("4⇒3・5・1・6・7</P>"),
                  "</TD>", "</TR>", "</TABLE></TD>", "</TR>",
                  "<TR>",
                  R"(<TD ALIGN="center" VALIGN="middle" BGCOLOR="#FFFFCC"><IMG SRC="images/kai_3renpuku.gif" ALT=" " WIDTH="46" HEIGHT="14"></TD>)",
                  inner, "<TR>", R"(<TD HEIGHT="18" CLASS="kaime">)", u8("<P>ボックス  　2、4、3、5、1、6</P>"),
                  "</TD>", "</TR>", "</TABLE></TD>", "</TR>",
                  "<TR>",
                  R"(<TD ALIGN="center" VALIGN="middle" BGCOLOR="#FFFFCC"><IMG SRC="images/kai_3rentan.gif" WIDTH="46" HEIGHT="14"></TD>)",
                  inner, "<TR>", R"(<TD CLASS="kaime">)", u8("<P>フォーメーション<br>"),
                  u8("1着　2、4<br>2着　2、4、3、5、1、6、7<br>3着　2、4、3、5、1、6、7<br>"),
                  u8("　　　　　　　　　（計60点）</P>"), "</TD>", "</TR>", "</TABLE></TD>", "</TR>",
                  "</TABLE>",
              }));
    const QString table = R"(<TABLE WIDTH="580" BORDER="0" CELLPADDING="5" CELLSPACING="0" BGCOLOR="#FFFFFF">)";
    // The top four each get a paragraph of their own, while ranks five to seven share the closing
    // sentence. The overall index is printed with one decimal, the past runs as whole numbers, and
    // a run without an index as *.
    EXPECT_EQ(longForm.comment,
              lines({table, R"(<TR><TD height="245" CLASS="font14">)", "<P>",
                     u8("　◎は総合指数1位(90.0)のニノ。近5走の指数は*⇒*⇒*⇒*⇒90。。<br><br>"),
                     u8("　○は総合指数2位(80.0)のヨン。近5走の指数は*⇒*⇒*⇒*⇒80。。<br><br>"),
                     u8("　▲は総合指数3位(70.0)のサン。近5走の指数は*⇒*⇒*⇒*⇒70。。<br><br>"),
                     u8("　△は総合指数4位(60.0)のゴウ。近5走の指数は*⇒*⇒*⇒*⇒60。。<br><br>"),
                     u8("　その他、総合指数5位(50.0)のイチ。6位(40.0)のロク。そして、7位(30.0)のナナも相手圏内だ。"),
                     "</P></TD></TR></TABLE>"}));

    const CommentaryTexts shortForm = commentaryFragments(card, false);
    EXPECT_EQ(shortForm.marksBox, longForm.marksBox);
    // The short form puts everything in one paragraph: past runs for the first two horses only,
    // then just index and name for the third and fourth. Ranks five to seven are not mentioned.
    EXPECT_EQ(shortForm.comment,
              lines({table, R"(<TR><TD CLASS="font14">)",
                     u8("<P>◎は総合指数トップ(90.0)のニノ。近5走の指数は*⇒*⇒*⇒*⇒90。。相手は近5走*⇒*⇒*⇒*⇒80で勝っている"
                       "総合指数2位(80.0)のヨンを筆頭に、3位(70.0)のサン、4位(60.0)のゴウなど。</p></TD></TR>"),
                     "</TABLE>"}));
}

TEST(CommentaryClipboard, ButtonsChooseTheCommentAndTheCardOrderIsTaken)
{
    TextDay day;
    day.add(HeaderLine(), eightRunners());
    const RaceCard sorted = sortedCard(day, 0);
    const CommentaryTexts l = commentaryFragments(sorted, true);
    const CommentaryTexts s = commentaryFragments(sorted, false);
    // Both boxes and all three headings come out whichever button is used. Only the text after the
    // last heading differs, and the middle button leaves it empty.
    const QString head = u8("★★印\r\n") + l.marksBox + u8("\r\n\r\n★★買い目\r\n") + l.betsBox + u8("\r\n\r\n★★コメント\r\n");
    EXPECT_EQ(commentaryClipboardText(sorted, CommentaryButton::Left), head + l.comment);
    EXPECT_EQ(commentaryClipboardText(sorted, CommentaryButton::Right), head + s.comment);
    EXPECT_EQ(commentaryClipboardText(sorted, CommentaryButton::Middle), head);

    // the card as the user left it (horse-number order here) is the ranking used
    const RaceCard unsorted = cardOf(*day.source, *day.source->currentEvaluation());
    // The current evaluation is still that of race 0, made by sortedCard() above. The fragments do
    // not sort: ◎ goes to horse 1 with index 50 because it stands in the first row, although horse
    // 2 has 90.
    EXPECT_TRUE(commentaryFragments(unsorted, true).marksBox.contains(u8("<p>\r\n◎1 イチ<br>\r\n○2 ニノ<br>")));

    // fewer than seven runners: the missing rows are empty
    TextDay small;
    // Marks and separators stay when a row is missing; only number and name drop out. With three
    // runners the first horse still has six partner places, two filled and four empty, hence the
    // run of ・ after the 3.
    small.add(HeaderLine(), runners({90, 80, 70}));
    const CommentaryTexts few = commentaryFragments(sortedCard(small, 0), true);
    EXPECT_TRUE(few.marksBox.contains(u8("▲3 テストホース<br>\r\n△ <br>\r\n× <br>\r\n× <br>\r\n× \r\n")));
    EXPECT_TRUE(few.betsBox.contains(u8("<P>1⇒2・3・・・・<br>")));
}

// --- mobile web text ------------------------------------------------------------------------

TEST(MobileBetText, PanelsLineBreaksAndNoProposal)
{
    // The bets are filled in by hand, so the layout is checked without any evaluation behind it.
    RecommendedBets bets;
    bets.winPick = "7,3";
    bets.placePick = "7";
    const QStringList six{"3-7", "7-12", "1-7", "7-9", "7-15", "4-7"};
    for (int i = 0; i < 6; ++i)
        bets.quinellaPairs[static_cast<std::size_t>(i)] = six.at(i);
    for (int i = 0; i < 4; ++i)
        bets.exactaPairs[static_cast<std::size_t>(i)] = QStringLiteral("7-%1").arg(i + 1);
    // The empty third pair must vanish together with its separating space, so the line ends
    // directly after 7-12.
    bets.widePairs = {"3-7", "7-12", ""};
    bets.trioLabel = u8("[ボックス]");
    bets.trioText = u8("7-3-12-1-9 (10点)");
    bets.trifectaLabel = u8("[軸1頭マルチ]");
    bets.trifectaText = u8("7軸－3,12,1,9 (36点)");

    // Katakana in the labels becomes half-width, where a voiced character takes two: ボ turns into
    // ﾎﾞ. The label and the bet text stand on separate lines for the last two bet types.
    EXPECT_EQ(mobileBetText(bets, kAllBetPanelsOpen),
              u8("\r\n単勝:7,3 複勝:7<br />"
                "\r\n馬連:3-7 7-12 1-7 7-9<br />\r\n7-15 4-7<br />"   // six pairs: four, then two
                "\r\n馬単:7-1 7-2 7-3 7-4<br />"                      // four pairs: no break
                "\r\nﾜｲﾄﾞ:3-7 7-12<br />"
                "\r\n3連複:[ﾎﾞｯｸｽ]<br />\r\n7-3-12-1-9 (10点)<br />"
                "\r\n3連単:[軸1頭ﾏﾙﾁ]<br />\r\n7軸－3,12,1,9 (36点)<br />\r\n<br />\r\n"));
    // The empty braces set every panel to closed, so just the two opened below may add text. The
    // closing blank line seen in the full text is absent from this result too.
    OpenBetPanels some{};
    some[QuinellaPanel] = true;
    some[TrioPanel] = true;
    EXPECT_EQ(mobileBetText(bets, some),
              u8("\r\n馬連:3-7 7-12 1-7 7-9<br />\r\n7-15 4-7<br />\r\n3連複:[ﾎﾞｯｸｽ]<br />\r\n7-3-12-1-9 (10点)<br />"));

    EXPECT_EQ(mobileBetText(noRecommendedBets(), kAllBetPanelsOpen),
              u8("\r\n推奨馬券はありません<br />\r\n<br />\r\n"));
}

TEST(MobileWebText, BlocksOmitJumpRacesAndUnrankedRaces)
{
    TextDay day;
    day.add(HeaderLine(), {Runner(90, u8("イチ")), Runner(80, u8("ニノ"))});
    day.add(HeaderLine().race(2).jump(true), runners({90, 80}));              // a jump race
    day.add(HeaderLine().race(3), runners({noIndex, noIndex}));                // nobody ranked
    QList<RunnerLines> ten = runners({90, 80, 70, 60});                        // 4 of 10: no proposal
    for (int i = 0; i < 6; ++i)
        ten << Runner(noIndex);
    day.add(HeaderLine().race(4), ten);
    // Makes the second race current before the export, so that the check after it shows the run
    // leaves the user's race as it was, although it evaluates others.
    day.source->evaluate(1);

    // Starts as true so that the check fails unless the export itself sets the flag to false.
    bool cancelled = true;
    const QString text = mobileWebText(*day.source, &cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(day.source->currentRace(), 1);

    // The export left race 1 current, so race 0 has to be evaluated again before its bets can be
    // read from the current evaluation.
    day.source->evaluate(0);
    const RaceEvaluation& ev = *day.source->currentEvaluation();
    // Names are converted to half-width and fill four cells plus a space: ｲﾁ is padded with three
    // spaces, while the longer test name further down is cut to ﾃｽﾄﾎ.
    const QString first = u8("東京01R ") + day.store.race(0).displayTitle + u8("<br />\r\n芝1600m (勝負度:")
                          + rateConfidence(day.store, 0) + u8(")<br />\r\n<br />")
                          + mobileBetText(ev.bets, kAllBetPanelsOpen)
                          + u8("番 馬名 騎手 直前   総合 印<br />\r\n"
                              " 1 ｲﾁ   騎手   90   90.0 ◎<br />\r\n"
                              " 2 ﾆﾉ   騎手   80   80.0 ○<br />\r\n"
                              "<br />\r\n");  // the block's closing "<br />", then the line end after each block
    // Race 4 must follow directly on the first block, which leaves no room for even an empty line
    // from the two skipped races.
    EXPECT_TRUE(text.startsWith(first + u8("東京04R "))) << text.toStdString();
    EXPECT_EQ(text.count(u8("番 馬名 騎手")), 2);  // races 2 (jump) and 3 (nobody ranked) left out
    const QString fourth = text.mid(first.size());
    EXPECT_TRUE(fourth.contains(u8("推奨馬券はありません")));
    // A runner without an index gets * in both value columns and no mark, but the space before the
    // mark remains.
    EXPECT_TRUE(fourth.endsWith(u8("<br />\r\n 9 ﾃｽﾄﾎ 騎手    *      * <br />\r\n10 ﾃｽﾄﾎ 騎手    *      * <br />\r\n<br />\r\n")))
        << fourth.toStdString();

    EXPECT_EQ(mobileWebSaveProposal(day.store).completedName(), "qv_ktai261129.idx");
    EXPECT_EQ(mobileWebSaveProposal(day.store).filter, u8("テキストファイル(*.txt)|*.txt"));
}

TEST(MobileWebText, ACancelledRunWritesTheRacesDone)
{
    QTemporaryDir dir;
    TextDay day;
    day.add(HeaderLine(), runners({90, 80}));
    day.add(HeaderLine().race(2), runners({90, 80}));
    const QString path = dir.filePath("qv_ktai.idx");
    writeBytes(path, "old");
    // Cancels the run after the first race. Cancellation is reported apart from failure: the
    // outcome is both cancelled and ok, and the old content is replaced by the blocks finished so
    // far.
    day.progress.after = 1;
    const ExportOutcome out = exportMobileWebText(*day.source, path);
    EXPECT_TRUE(out.cancelled);
    ASSERT_TRUE(out.ok()) << out.message.toStdString();
    const QString written = sjis::decode(readBytes(path));
    EXPECT_TRUE(written.startsWith(u8("東京01R ")));
    EXPECT_FALSE(written.contains(u8("東京02R")));
    EXPECT_TRUE(written.endsWith("<br />\r\n"));
}

// --- manuscript -------------------------------------------------------------------------------

class ManuscriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = dir.path() + "/data/";
        genko = data + "Genko/";
        writeBytes(genko + "index.html", sjis::encodeKnown(u8("I:$title1_a$|$title1_b$|$title2_a$|$title3_a$|$title3_b$\r\n")));
        // This template ends in a bare line feed, unlike the others, so the written page shows
        // whether line ends are converted.
        writeBytes(genko + "race01.html", "R1:$gen_a$$gen_b$$gen_c$ $title1_a$\n");
        writeBytes(genko + "jrace01.html", "J1:$gen_c$\r\n");
        writeBytes(genko + "jrace02.html", "J2:$gen_c$ $title3_b$\r\n");
        day = std::make_unique<TextDay>(data);
        // The races are added as 11, 2 and 5, so the store index differs from the race number;
        // selections and captions() use the index.
        day->add(HeaderLine().race(11).name(u8("ジャパンカップ")).grade("0"), eightRunners());
        day->add(HeaderLine().race(2), runners({90, 80}));
        day->add(HeaderLine().race(5), eightRunners());
    }
    RaceCaptionText captions(int r) const { return raceCaptionParts(raceCaptionInputOf(day->store, r)); }

    // Declared before the day, so the folder outlives it: members are destroyed in reverse order.
    QTemporaryDir dir;
    QString data;
    QString genko;
    std::unique_ptr<TextDay> day;
};

TEST_F(ManuscriptTest, FillsTheMarkedRacesPagesAndTheCaptions)
{
    const TemplateLoad load = loadManuscriptTemplates(data);
    ASSERT_TRUE(load.ok) << load.error.toStdString();

    // The three slots hold store indexes, and -1 leaves a slot empty. Slot one feeds race01, slot
    // two jrace01, slot three jrace02, and each also supplies its own titles to the index page.
    const ManuscriptPages pages = fillManuscript(*day->source, load.templates, {0, -1, 2});
    EXPECT_EQ(pages.filled, (std::array<bool, 4>{true, true, false, true}));
    const RaceCaptionText c1 = captions(0);
    const RaceCaptionText c3 = captions(2);
    EXPECT_EQ(c1.title, u8("ジャパンＣ（Ｇ１）"));
    // The second slot has no race, so its placeholder stays in the text as it is and is not
    // blanked.
    EXPECT_EQ(pages.texts[0], "I:" + c1.title + "|" + c1.place + "|$title2_a$|" + c3.title + "|" + c3.place + "\r\n");

    const CommentaryTexts f1 = commentaryFragments(sortedCard(*day, 0), true);
    EXPECT_EQ(pages.texts[1], "R1:" + f1.marksBox + f1.betsBox + f1.comment + " " + c1.title + "\n");
    EXPECT_EQ(pages.texts[2], "J1:$gen_c$\r\n");
    // The first slot's page takes the long comment, this one the short comment.
    EXPECT_EQ(pages.texts[3], "J2:" + commentaryFragments(sortedCard(*day, 2), false).comment + " " + c3.place + "\r\n");
    EXPECT_TRUE(f1.marksBox.contains(u8("◎2 ニノ")));  // sorted by the overall index

    const QString out = dir.path() + "/out";
    const ExportOutcome written = writeManuscriptPages(out, pages, data);
    ASSERT_TRUE(written.ok()) << written.message.toStdString();
    // Only filled pages are written, so the page of the empty slot must not exist afterwards.
    EXPECT_EQ(written.written, (QStringList{out + "/index.html", out + "/race01.html", out + "/jrace02.html"}));
    EXPECT_FALSE(QFile::exists(out + "/jrace01.html"));
    EXPECT_EQ(readBytes(out + "/race01.html"), sjis::encodeKnown(withCrLf(pages.texts[1])));

    // without a selection nothing is filled
    const ManuscriptPages none = fillManuscript(*day->source, load.templates, kNoManuscriptSelection);
    EXPECT_EQ(none.filled, (std::array<bool, 4>{}));

    const QList<ManuscriptRaceRow> list = manuscriptRaceList(day->store);
    ASSERT_EQ(list.size(), 3);
    // The number is the position in the day counted from 1, not the race number: the third entry
    // is race 5, as its caption says.
    EXPECT_EQ(list.at(2).number, 3);
    EXPECT_EQ(list.at(2).placeCaption, u8("東京・日曜５Ｒ 芝1600ｍ"));
}

TEST_F(ManuscriptTest, TemplatesAndTextsCannotRedirectThePages)
{
    // a placeholder inside the text put in is not replaced again
    EXPECT_EQ(replacePlaceholders("a$x$b$y$", {{"$x$", "$y$"}, {"$y$", "Y"}}), "a$y$bY");

    ManuscriptPages pages;
    pages.filled = {true, false, false, false};
    // A page text that looks like a path is content only; the file names come from the fixed page
    // set.
    pages.texts[0] = "../../escape.html";

    // the template folder itself is refused: the pages would replace the templates
    const ExportOutcome intoTemplates = writeManuscriptPages(genko, pages, data);
    EXPECT_FALSE(intoTemplates.ok());
    EXPECT_EQ(readBytes(genko + "index.html").left(8), "I:$title");

    // a page name that is a symbolic link is not followed
    const QString out = dir.path() + "/out/";
    const QString outside = dir.path() + "/outside.html";
    ASSERT_TRUE(QDir().mkpath(out));
    writeBytes(outside, "keep");
    ASSERT_TRUE(QFile::link(outside, out + "index.html"));
    const ExportOutcome viaLink = writeManuscriptPages(out, pages, data);
    EXPECT_FALSE(viaLink.ok());
    EXPECT_TRUE(viaLink.message.startsWith(out + "index.html: ")) << viaLink.message.toStdString();
    EXPECT_EQ(readBytes(outside), "keep");
    // Lists plain files directly in the temporary folder, so the refused write must not have left
    // any further file beside the link's target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"outside.html"});

    // a missing template stops the loading at that file
    QFile::remove(genko + "jrace01.html");
    const TemplateLoad load = loadManuscriptTemplates(data);
    EXPECT_FALSE(load.ok);
    EXPECT_TRUE(load.error.startsWith(genko + "jrace01.html: ")) << load.error.toStdString();

    DeploySettings deploy;
    // Without a configured folder the pages go to a subfolder of the templates, not the template
    // folder itself, which is refused above. A configured folder gets a closing slash if it lacks
    // one.
    EXPECT_EQ(manuscriptOutputFolderOf(deploy, data), data + "Genko/Output/");
    deploy.manuscriptOutputFolder = "/srv/pages";
    EXPECT_EQ(manuscriptOutputFolderOf(deploy, data), "/srv/pages/");
}
