// The odds pages: race codes, the page table and its requests, and the parsers on saved
// pages in the encodings the information server uses. Every fixture page has a
// scratched horse and cells that are empty, not numbers or cut off.

#include "ipat/OddsPages.h"
#include "ipat/ListOdds.h"
#include "ipat/OddsParsers.h"
#include "ipat/RaceCodes.h"

#include "fixtures/TestPaths.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::ipat;

namespace {

// A fixture that cannot be opened is reported here by name, but EXPECT_TRUE does not stop the
// test: readAll() on the closed file gives an empty array, and the caller goes on with an empty
// page.
QByteArray page(const char* name)
{
    QFile file(QString::fromUtf8(corvane::test::kSourceDir) + QStringLiteral("/tests/ipat/pages/")
               + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

const QString kTokyo11 = QStringLiteral("042026122011");  // 東京 (04), 2026-12-20 (a Sunday), race 11

TEST(RaceCodesTest, CodesVenuesNumbersAndDays)
{
    // Tokyo is 04 in a race code but '5' here, so the two numberings must not be mixed.
    EXPECT_EQ(venueCode(QStringLiteral("東京"), LetterCase::Upper), u'5');
    EXPECT_EQ(venueCode(QStringLiteral("小倉"), LetterCase::Upper), u'A');
    EXPECT_EQ(venueCode(QStringLiteral("小倉"), LetterCase::Lower), u'a');
    EXPECT_TRUE(venueCode(QStringLiteral("大井"), LetterCase::Upper).isNull());
    // Digits run to 9 and letters take over at 10, which makes 18 the ninth letter, I. 0 and 19
    // are out of range and give a null QChar.
    EXPECT_EQ(numberCode(9, LetterCase::Lower), u'9');
    EXPECT_EQ(numberCode(10, LetterCase::Lower), u'a');
    EXPECT_EQ(numberCode(18, LetterCase::Upper), u'I');
    EXPECT_TRUE(numberCode(0, LetterCase::Upper).isNull());
    EXPECT_TRUE(numberCode(19, LetterCase::Upper).isNull());
    // Days count from Sunday 1 to Saturday 7, unlike QDate::dayOfWeek(), where Monday is 1 and
    // Sunday is 7.
    EXPECT_EQ(weekdayCode(QDate(2026, 12, 20)), u'1');  // Sunday
    EXPECT_EQ(weekdayCode(QDate(2026, 12, 19)), u'7');  // Saturday
}

TEST(RaceCodesTest, MeetingDaysPastNineStayOneCharacter)
{
    // The meeting day is two two-digit numbers, and each must shrink to one character: in "0510",
    // 05 becomes 5 and 10 becomes a, the ending of "5265a". A day of 00 or a part that is not a
    // number gives an empty code.
    const struct {
        const char* meetingDay;
        const char* expected;
    } cases[] = {
        {"0508", "52658"}, {"0509", "52659"}, {"0510", "5265a"}, {"0512", "5265c"}, {"0400", ""}, {"05x1", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(oddsMeetingCode(kTokyo11, QLatin1String(c.meetingDay)), QLatin1String(c.expected)) << c.meetingDay;
    // The meeting day is valid here; the code is empty because the venue has none.
    EXPECT_EQ(oddsMeetingCode(QStringLiteral("102026122011"), QStringLiteral("0501")), QString());  // 大井
}

TEST(OddsPagesTest, NamesAndRequestsEveryPageOfTheList)
{
    // Four pages are there whatever the axes; each trio axis horse and each trifecta slot (horse,
    // then position) adds one. The digit after the race code in a file name is the bet type digit
    // of the bet lines, with win and place sharing page 0.
    BetLineAxes axes;
    axes.trioAxisHorses = {7, 12};
    axes.trifectaAxisSlots = {{12, 1}};
    const QList<OddsPage> pages = oddsPages(axes);
    QStringList names;
    for (const OddsPage& p : pages)
        names.append(oddsPageFileName(kTokyo11, p));
    EXPECT_EQ(names, QStringList({"0420261220110.htm", "0420261220113.htm", "0420261220114.htm", "0420261220115.htm",
                                  "0420261220116_7.htm", "0420261220116_12.htm", "0420261220117_12_1.htm"}));

    // The s line is the meeting code, the race number as one character (11 is b) and the axis
    // horse, 0 on this page without an axis. The j line puts the meeting code before the value of
    // g.
    EXPECT_EQ(oddsPageFormLines(pages[0], "w=W1", "5265a", 11),
              QStringList({"w=W1", "j=5265aOta01", "s=5265ab0", "g=Ota01", "c=1"}));
    EXPECT_EQ(oddsPageFormLines(pages[5], "w=W1", "5265a", 11),
              QStringList({"w=W1", "j=5265aOsa01", "s=5265abc", "g=Osa01", "c=1"}));
    // Horse 12 gives c here as on the trio page, so the s lines are equal and only j and g tell
    // the two requests apart.
    EXPECT_EQ(oddsPageFormLines(pages[6], "w=W1", "5265a", 11),
              QStringList({"w=W1", "j=5265aOst01", "s=5265abc", "g=Ost01", "c=1"}));
    // A race or axis horse of 19 has no one-character code, so the whole request is empty, not
    // just one line of it.
    EXPECT_TRUE(oddsPageFormLines(pages[0], "w=W1", "5265a", 19).isEmpty());
    EXPECT_TRUE(oddsPageFormLines({OddsPageKind::TrioAxis, 19, 0}, "w=W1", "5265a", 11).isEmpty());
}

TEST(OddsParsersTest, WinPlacePage)
{
    // Odds are whole tenths, so 157 means 15.7. The three values are win, lowest place and highest
    // place, and each cell is read on its own: horse 3 keeps its win odds although both place
    // cells are unreadable.
    const WinPlaceTable t = parseWinPlacePage(page("winplace-sjis.htm"));
    EXPECT_EQ(t.at(1), (WinPlaceOdds{157, 32, 51}));
    EXPECT_EQ(t.at(2), (WinPlaceOdds{kScratched, kScratched, kScratched}));
    EXPECT_EQ(t.at(3), (WinPlaceOdds{120, kNoOdds, kNoOdds}));  // place cells "&nbsp;" and "-"
    EXPECT_EQ(t.at(4), (WinPlaceOdds{12345, 1200, 13100}));     // thousands separators
    EXPECT_EQ(t.at(5), (WinPlaceOdds{kNoOdds, 11, 13}));        // win cell not yet a number
    // The last row's cell has no closing marker: the page ends before it.
    EXPECT_EQ(t.at(6), WinPlaceOdds{});
    // The row whose horse cell is "＊" and the row of horse 19 land nowhere.
    for (int horse = 7; horse <= kMaxHorses; ++horse)
        EXPECT_EQ(t.at(horse), WinPlaceOdds{}) << horse;
}

TEST(OddsParsersTest, QuinellaPageIsSymmetric)
{
    // A quinella has no order, so each pair must answer the same from both sides, whichever horse
    // heads the column on the page.
    const OddsTable t = parsePairPage(page("quinella-eucjp.htm"), PairPage::Quinella);
    EXPECT_EQ(t.at(1, 3), 52);
    EXPECT_EQ(t.at(3, 1), 52);
    EXPECT_EQ(t.at(1, 4), 124);
    EXPECT_EQ(t.at(3, 4), 10250);
    EXPECT_EQ(t.at(4, 5), 77);
    EXPECT_EQ(t.at(5, 4), 77);
    for (int other : {1, 3, 4, 5}) {
        EXPECT_EQ(t.at(2, other), kScratched) << other;
        EXPECT_EQ(t.at(other, 2), kScratched) << other;
    }
    EXPECT_EQ(t.at(3, 5), kNoOdds);  // "---"
    // The column headed "＊" is not horse 1's, and the column past the last head is no
    // horse's: 1-5 keeps its own odds, nothing lands on 6.
    EXPECT_EQ(t.at(1, 5), 333);
    EXPECT_EQ(t.at(6, 5), kNoOdds);
    EXPECT_EQ(t.at(5, 6), kNoOdds);
}

TEST(OddsParsersTest, WidePageFillsLowerAndUpper)
{
    // Both tables are symmetric too, which is why the horses are swapped in some of the lookups. A
    // pair can have a lower value and no upper one, as 1-4 does.
    const WideTables t = parseWidePage(page("wide-jis.htm"));
    EXPECT_EQ(t.lower.at(1, 3), 21);
    EXPECT_EQ(t.upper.at(3, 1), 29);
    EXPECT_EQ(t.lower.at(1, 4), 40);
    EXPECT_EQ(t.upper.at(1, 4), kNoOdds);  // empty cell
    EXPECT_EQ(t.lower.at(3, 4), 105);
    EXPECT_EQ(t.upper.at(4, 3), 12000);
    EXPECT_EQ(t.lower.at(2, 4), kScratched);
    EXPECT_EQ(t.upper.at(4, 2), kScratched);
    // The last row is cut inside its second cell: the page ends there.
    EXPECT_EQ(t.lower.at(1, 5), 60);
    EXPECT_EQ(t.upper.at(1, 5), kNoOdds);
}

TEST(OddsParsersTest, ExactaPageKeepsTheOrder)
{
    // The first index is the winner and the second the runner-up: 1-3 pays 15.0 and 3-1 pays 9.0.
    // Mirroring the cells as for the quinella would overwrite one with the other.
    const OddsTable t = parseOrderedPage(page("exacta-sjis.htm"));
    EXPECT_EQ(t.at(1, 3), 150);
    EXPECT_EQ(t.at(3, 1), 90);
    EXPECT_EQ(t.at(1, 12), 482);
    EXPECT_EQ(t.at(12, 1), 20013);
    EXPECT_EQ(t.at(12, 3), 615);
    EXPECT_EQ(t.at(3, 12), kNoOdds);  // empty cell
    EXPECT_EQ(t.at(1, 2), kScratched);
    EXPECT_EQ(t.at(2, 1), kScratched);
    EXPECT_EQ(t.at(3, 2), kScratched);
    EXPECT_EQ(t.at(2, 12), kScratched);
    // The second block's head "ＸＸ" is no horse: its column is skipped.
    EXPECT_EQ(t.at(1, 3), 150);
    // Odds of 1.0 with horse 3 second must not turn up under any first horse, which would mean
    // that a column without a horse had been credited to another one.
    for (int first = 1; first <= kMaxHorses; ++first)
        EXPECT_NE(t.at(first, 3), 10) << first;
}

TEST(OddsParsersTest, AxisPagesAnswerTheirCombinations)
{
    // The page of one axis is a table of the other two horses: for 1-3-4 with axis 1 the odds are
    // those of the pair 3-4, wherever the axis stands in the combination.
    const OddsTable trio = parsePairPage(page("trio-axis1-eucjp.htm"), PairPage::TrioAxis);
    EXPECT_EQ(trioAxisOdds({1, 3, 4}, 1, trio), 456);
    EXPECT_EQ(trioAxisOdds({3, 1, 5}, 1, trio), 1234);  // the axis in the middle
    EXPECT_EQ(trioAxisOdds({1, 2, 5}, 1, trio), kScratched);
    EXPECT_EQ(trioAxisOdds({1, 4, 5}, 1, trio), kNoOdds);
    // std::nullopt means that the page does not cover the combination, as the axis is not in it.
    // kNoOdds means that it does, but the cell has no price.
    EXPECT_EQ(trioAxisOdds({3, 4, 5}, 1, trio), std::nullopt);

    const OddsTable trifecta = parseOrderedPage(page("trifecta-axis1-first-sjis.htm"));
    EXPECT_EQ(trifectaAxisOdds({1, 3, 4}, 1, 1, trifecta), 2508);
    EXPECT_EQ(trifectaAxisOdds({1, 3, 5}, 1, 1, trifecta), 19999);
    EXPECT_EQ(trifectaAxisOdds({1, 2, 4}, 1, 1, trifecta), kScratched);
    EXPECT_EQ(trifectaAxisOdds({3, 1, 4}, 1, 1, trifecta), std::nullopt);  // axis not first
    // The position argument decides whether a combination fits. With 3, the axis 1 matches the end
    // of 4-5-1, so the answer is the empty pair 4-5 and not std::nullopt.
    EXPECT_EQ(trifectaAxisOdds({4, 5, 1}, 1, 3, trifecta), kNoOdds);
}

TEST(OddsParsersTest, SavedPagesReachTheList)
{
    BetList list;
    QStringList lines;
    // After the race code comes one digit for the bet type, then three two-digit horses, 00 where
    // unused: "3010300" is the quinella 1-3 and "5030100" the exacta 3-1.
    for (const char* tail : {"0010000", "0030000", "1020000", "3010300", "3030100", "5010300", "5030100", "4010400",
                             "6010304", "6030405", "7010304"})
        lines.append(kTokyo11 + QLatin1String(tail));
    list.fill(lines);
    RaceOdds odds;
    odds.winPlace = parseWinPlacePage(page("winplace-sjis.htm"));
    odds.quinella = parsePairPage(page("quinella-eucjp.htm"), PairPage::Quinella);
    odds.wide = parseWidePage(page("wide-jis.htm"));
    odds.exacta = parseOrderedPage(page("exacta-sjis.htm"));
    odds.trioAxes = {{1, parsePairPage(page("trio-axis1-eucjp.htm"), PairPage::TrioAxis)}};
    odds.trifectaAxes = {{1, 1, parseOrderedPage(page("trifecta-axis1-first-sjis.htm"))}};
    fillOdds(list, odds);
    // The order is that of the bet lines. Wide 1-4 has only a lower value and shows it alone, and
    // trio 3-4-5 stays blank because the one trio page loaded has horse 1 as its axis.
    const char* expected[] = {"15.7", "12.0", "取消", "5.2", "5.2", "15.0", "9.0", "4.0", "45.6", "", "250.8"};
    QStringList shown;
    for (const BetListRow& row : list.rows())
        shown.append(row.oddsText());
    QStringList wanted;
    for (const char* text : expected)
        wanted.append(QString::fromUtf8(text));
    EXPECT_EQ(shown, wanted);
}

TEST(OddsParsersTest, BrokenPagesGiveNoOdds)
{
    // In turn: no bytes, a head and a cell that are never closed, a head number too large for a
    // 32-bit int, and bytes that are not text. Each parser must return the same table as a
    // default-constructed one, with no cell half filled.
    const QByteArray broken[] = {
        "",
        "<TR class=\"bgccffcc\"><TH class=\"bgccffcc\">",
        "<TH class=\"title10\">3</TH><TD class=\"x\">5.0",
        "<TH colspan=\"2\" class=\"title10\">99999999999</TH><TH class=\"title10\">1</TH><TD class=\"o\">1.0</TD>",
        QByteArray::fromHex("ff00fe"),
    };
    for (const QByteArray& bytes : broken) {
        EXPECT_EQ(parseWinPlacePage(bytes), WinPlaceTable{});
        EXPECT_EQ(parsePairPage(bytes, PairPage::Quinella), OddsTable{});
        EXPECT_EQ(parseWidePage(bytes), WideTables{});
        EXPECT_EQ(parseOrderedPage(bytes), OddsTable{});
    }
}

}  // namespace
