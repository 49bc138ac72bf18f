/*
 * Turns rows 1 to 7 of a race card into three HTML fragments and, on request, joins them into one
 * clipboard text. CardRows reads the card by 1-based row and gives an empty text for a missing
 * one, so the builders need no check of the field size. Pieces gathers the markup. Rank comes from
 * the row position: row k is described as overall rank k, so the caller must have the card in the
 * wanted order. commentaryFragments builds the parts; commentaryClipboardText adds the headings.
 */
#include "export/Commentary.h"
#include "base/TextHelpers.h"

#include <QStringList>

#include <array>

namespace corvane {

namespace {

constexpr int kCommentaryRows = 7;
// Marks by row position, for the marks box only; the long comment reads the card's own mark column
// instead, so the two can differ.
constexpr std::array<const char*, kCommentaryRows> kMarks = {"◎", "○", "▲", "△", "×", "×", "×"};


// The card's rows 1 … 7 in display order, as the fragments read them.
class CardRows {
public:
    explicit CardRows(const RaceCard& card) : card_(card) {}
    // Column text of row k (1-based); empty for a row the card does not have.
    QString cell(int k, int column) const
    {
        // k is 1-based while rowAt takes a 0-based index: on a 5-row card k = 5 reads index 4 and
        // k = 6 returns the empty text.
        if (k < 1 || k > card_.rowCount())
            return QString();
        return card_.rowAt(k - 1).cells[static_cast<std::size_t>(column)].text;
    }
    QString number(int k) const { return cell(k, CardColumn::HorseNumber); }
    QString name(int k) const { return cell(k, CardColumn::Name); }
    QString overall(int k) const { return cell(k, CardColumn::Overall); }
    QString mark(int k) const { return cell(k, CardColumn::Mark); }
    // The five run indices 5前 … 1前 joined by "⇒".
    QString runIndices(int k) const
    {
        QStringList indices;
        for (int col = CardColumn::FirstRun; col <= CardColumn::LastRun; ++col)
            indices << cell(k, col);
        return indices.join(u8("⇒"));
    }
    // N(from) … N(to) joined by separator.
    QString numbers(int from, int to, const QString& separator) const
    {
        // A row the card lacks still adds an empty entry, so its separator stays: rows 4 to 6 of a
        // 5-row card join to two numbers and a trailing separator.
        QStringList out;
        for (int k = from; k <= to; ++k)
            out << number(k);
        return out.join(separator);
    }

private:
    const RaceCard& card_;
};

// Pieces, each followed by CR LF.
class Pieces {
public:
    Pieces& operator<<(const QString& piece)
    {
        text_ += piece + u8("\r\n");
        return *this;
    }
    Pieces& operator<<(const char* piece) { return *this << u8(piece); }
    const QString& text() const { return text_; }

private:
    QString text_;
};

QString marksBox(const CardRows& rows)
{
    Pieces p;
    p << R"(<table width="223" border="0" cellspacing="10" cellpadding="0">)" << R"(<tr><td class="kaime">)" << "<p>";
    for (int k = 1; k <= kCommentaryRows; ++k)
        p << u8(kMarks[static_cast<std::size_t>(k - 1)]) + rows.number(k) + u' ' + rows.name(k)
                 + (k < kCommentaryRows ? u8("<br>") : QString());
    p << "</p>" << "</td></tr>" << "</table>";
    return p.text();
}

// The bets are fixed patterns over the rows, not the race's recommended bets. Row 2 pairs only
// with rows 3 to 7, as 1-2 is already in the first line: 6 + 5 = 11 quinella pairs. The printed
// trifecta total is literal text, 2 firsts × 6 seconds × 5 thirds = 60, so it must change together
// with the row ranges.
QString betsBox(const CardRows& rows)
{
    const char* innerTable = R"(<TD BGCOLOR="#FFFFFF"><TABLE WIDTH="250" BORDER="0" CELLSPACING="8" CELLPADDING="0">)";
    Pieces p;
    p << R"(<TABLE WIDTH="320" BORDER="0" CELLSPACING="1" CELLPADDING="0">)" << "<TR>"
      << R"(<TD COLSPAN="2"><IMG SRC="images/kaime.gif" WIDTH="318" HEIGHT="25"></TD>)" << "</TR>";
    // 馬連
    p << "<TR>"
      << R"(<TD WIDTH="70" ALIGN="center" VALIGN="middle" BGCOLOR="#FFFFCC"><IMG SRC="images/kai_umaren.gif" WIDTH="34" HEIGHT="14"></TD>)"
      << R"(<TD WIDTH="250" BGCOLOR="#FFFFFF"><TABLE WIDTH="250" BORDER="0" CELLSPACING="8" CELLPADDING="0">)"
      << "<TR>" << R"(<TD CLASS="kaime">)"
      << u8("<P>") + rows.number(1) + u8("⇒") + rows.numbers(2, 7, u8("・")) + u8("<br>")
      << rows.number(2) + u8("⇒") + rows.numbers(3, 7, u8("・")) + u8("</P>")
      << "</TD>" << "</TR>" << "</TABLE></TD>" << "</TR>";
    // 3連複
    p << "<TR>"
      << R"(<TD ALIGN="center" VALIGN="middle" BGCOLOR="#FFFFCC"><IMG SRC="images/kai_3renpuku.gif" ALT=" " WIDTH="46" HEIGHT="14"></TD>)"
      << innerTable << "<TR>" << R"(<TD HEIGHT="18" CLASS="kaime">)"
      << u8("<P>ボックス  　") + rows.numbers(1, 6, u8("、")) + u8("</P>")
      << "</TD>" << "</TR>" << "</TABLE></TD>" << "</TR>";
    // 3連単: the three finishing lines follow each other on one line
    p << "<TR>"
      << R"(<TD ALIGN="center" VALIGN="middle" BGCOLOR="#FFFFCC"><IMG SRC="images/kai_3rentan.gif" WIDTH="46" HEIGHT="14"></TD>)"
      << innerTable << "<TR>" << R"(<TD CLASS="kaime">)" << "<P>フォーメーション<br>"
      << u8("1着　") + rows.number(1) + u8("、") + rows.number(2) + u8("<br>") + u8("2着　")
             + rows.numbers(1, 7, u8("、")) + u8("<br>") + u8("3着　") + rows.numbers(1, 7, u8("、")) + u8("<br>")
      << "　　　　　　　　　（計60点）</P>"
      << "</TD>" << "</TR>" << "</TABLE></TD>" << "</TR>";
    p << "</TABLE>";
    return p.text();
}

constexpr const char kCommentTable[] = R"(<TABLE WIDTH="580" BORDER="0" CELLPADDING="5" CELLSPACING="0" BGCOLOR="#FFFFFF">)";

// The printed rank is the loop counter, not a value looked up in the card. Rows 1 to 4 get a
// sentence each with their run indices; rows 5 to 7 share the closing one.
QString longComment(const CardRows& rows)
{
    Pieces p;
    p << kCommentTable << R"(<TR><TD height="245" CLASS="font14">)" << "<P>";
    for (int k = 1; k <= 4; ++k) {
        p << u8("　") + rows.mark(k) + u8("は総合指数") + QString::number(k) + u8("位(") + rows.overall(k) + u8(")の")
                 + rows.name(k) + u8("。近5走の指数は") + rows.runIndices(k) + u8("。。<br><br>");
    }
    p << u8("　その他、総合指数5位(") + rows.overall(5) + u8(")の") + rows.name(5) + u8("。6位(") + rows.overall(6)
             + u8(")の") + rows.name(6) + u8("。そして、7位(") + rows.overall(7) + u8(")の") + rows.name(7)
             + u8("も相手圏内だ。");
    p << "</P></TD></TR></TABLE>";
    return p.text();
}

QString shortCommentOf(const CardRows& rows)
{
    Pieces p;
    p << kCommentTable << R"(<TR><TD CLASS="font14">)";
    // The mark is a literal here, not rows.mark(1). This piece closes its own paragraph, cell and
    // row, so only the table is left to close after it.
    p << u8("<P>◎は総合指数トップ(") + rows.overall(1) + u8(")の") + rows.name(1) + u8("。近5走の指数は")
             + rows.runIndices(1) + u8("。。相手は近5走") + rows.runIndices(2) + u8("で勝っている総合指数2位(")
             + rows.overall(2) + u8(")の") + rows.name(2) + u8("を筆頭に、3位(") + rows.overall(3) + u8(")の")
             + rows.name(3) + u8("、4位(") + rows.overall(4) + u8(")の") + rows.name(4) + u8("など。</p>")
             + u8("</TD></TR>");
    p << "</TABLE>";
    return p.text();
}

}  // namespace

CommentaryTexts commentaryFragments(const RaceCard& card, bool longForm)
{
    const CardRows rows(card);
    return {marksBox(rows), betsBox(rows), longForm ? longComment(rows) : shortCommentOf(rows)};
}

QString commentaryClipboardText(const RaceCard& card, CommentaryButton button)
{
    // Right and Middle both have the short comment built; for Middle it is dropped below and the
    // text ends after the comment heading.
    const CommentaryTexts f = commentaryFragments(card, button == CommentaryButton::Left);
    // Each box already ends with CR LF, so the two added here leave two blank lines before the
    // next heading.
    QString text = u8("★★印\r\n") + f.marksBox + u8("\r\n\r\n") + u8("★★買い目\r\n") + f.betsBox + u8("\r\n\r\n")
                   + u8("★★コメント\r\n");
    if (button != CommentaryButton::Middle)
        text += f.comment;
    return text;
}

}  // namespace corvane
