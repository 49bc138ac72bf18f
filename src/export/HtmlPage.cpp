/*
 * Turns an evaluated race into HTML: the page head with its style sheet, the bet rows, the card
 * table and the section that frames both. A card cell's look becomes a declaration text that is
 * searched for in cellStyleClasses; the cell then names the class by number, or carries the style
 * inline if none matches. The head writes out the same array, which keeps numbers and rules in
 * step. Race and bet texts are escaped on the way, and characters Shift_JIS cannot hold become
 * numeric references, so that they do not make the later encoding fail. Resolved looks are
 * remembered per thread.
 */
#include "export/HtmlPage.h"

#include "base/TextHelpers.h"
#include "export/RaceSource.h"
#include "export/TextAppender.h"
#include "base/SjisCodec.h"

#include <unordered_map>

namespace corvane {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The pages are composed by appending to one text: no temporaries per cell or line.

QString hexColour(const RgbColour& c)
{
    // Each part is padded to two digits, so 8 gives "08" and the colour keeps six digits. The
    // upper case does not matter for finding a class, as that comparison ignores case.
    return QStringLiteral("#%1%2%3")
        .arg(c.red, 2, 16, QLatin1Char('0'))
        .arg(c.green, 2, 16, QLatin1Char('0'))
        .arg(c.blue, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Lines appended, each ended by CR LF.
void appendLines(QString& out, std::initializer_list<QStringView> items)
{
    // Takes views, so literals reach the page without a string being made for each line.
    for (QStringView line : items) {
        out += line;
        out += kCrLf;
    }
}

// Lines joined, each ended by CR LF.
QString lines(std::initializer_list<QString> items)
{
    // Takes whole strings, unlike appendLines, because some lines of the head are put together
    // from parts.
    QString out;
    for (const QString& line : items)
        out += line + kCrLf;
    return out;
}

// Whether a data text goes into a page as it is: no character to escape and every
// character one that Shift_JIS holds.
bool isPlainHtmlText(QStringView text)
{
    // Looks for the four markup characters first and asks the codec only when none is found, since
    // one of them already settles the answer.
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&':
        case u'<':
        case u'>':
        case u'"': return false;
        default: break;
        }
    }
    return sjis::canEncode(text);
}

void appendEscaped(QString& out, const QString& text)
{
    // Asked once for the whole text: if it can be encoded, the loop only has to replace markup
    // characters and skips the test per character.
    const bool encodable = sjis::canEncode(text);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        // continue moves on to the next character of the loop, while the break of the default case
        // only leaves the switch and lets the character reach the tests below.
        case u'&': out += QStringLiteral("&amp;"); continue;
        case u'<': out += QStringLiteral("&lt;"); continue;
        case u'>': out += QStringLiteral("&gt;"); continue;
        case u'"': out += QStringLiteral("&quot;"); continue;
        default: break;
        }
        // ASCII characters pass without asking the codec, even when something else in the text
        // cannot be encoded.
        if (encodable || c.unicode() < 0x80) {
            out += c;
            continue;
        }
        // A character beyond U+FFFF takes two QChars, which must be judged and written as one.
        // U+1F40E is stored as D83D DC0E and, if it cannot be encoded, becomes "&#128014;"; the
        // extra ++i then skips its second half.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const QStringView pair = QStringView(text).mid(i, 2);
            if (sjis::canEncode(pair))
                out += pair;
            else
                out += QStringLiteral("&#") + QString::number(QChar::surrogateToUcs4(c, text.at(i + 1))) + u';';
            ++i;
        } else if (c.isSurrogate()) {
            out += QStringLiteral("&#65533;");  // half a pair: the replacement character
        } else if (sjis::canEncode(QStringView(&c, 1))) {
            out += c;
        } else {
            // The reference is decimal: U+00E9, where it cannot be encoded, becomes "&#233;".
            out += QStringLiteral("&#") + QString::number(c.unicode()) + u';';
        }
    }
}

// htmlText(text) appended to out.
void appendHtmlText(QString& out, const QString& text)
{
    // Most of the gain lies in the first branch, which copies the text straight into the page with
    // no string in between.
    if (isPlainHtmlText(text))
        out += text;
    else
        appendEscaped(out, text);
}

// A value text of the bet table: escaped, each "," followed by a non-breaking blank.
void appendWithCommaBlanks(QString& out, const QString& text)
{
    // Escaping comes first, otherwise the "&" of the added "&nbsp;" would be escaped as well. The
    // escapes themselves contain no comma, so the search finds only commas of the text.
    const QString escaped = htmlText(text);
    QStringView rest(escaped);
    // Each pass copies up to and including a comma and goes on behind it: "1,5,7" becomes
    // "1,&nbsp;5,&nbsp;7". rest only points into escaped, which therefore has to live until the
    // end.
    for (qsizetype comma = rest.indexOf(u','); comma >= 0; comma = rest.indexOf(u',')) {
        out += rest.first(comma + 1);
        out += QStringView(u"&nbsp;");
        rest = rest.sliced(comma + 1);
    }
    out += rest;
}

void appendLabelCell(QString& out, QStringView betType)
{
    // betType goes in unescaped, so it must be a fixed label without markup characters, as in
    // appendBetRows.
    out += QStringLiteral("<TD ALIGN=\"CENTER\" BGCOLOR=\"#B9B9B9\" WIDTH=\"50\" NOWRAP><FONT COLOR=\"#FFFFFF\">");
    out += betType;
    out += QStringLiteral("</FONT></TD>");
    out += kCrLf;
}

// Spans three columns because the win and place row has four cells: label, pick, label, pick. One
// label and this cell fill the same width.
const QString kWideCellStart = QStringLiteral("<TD COLSPAN=\"3\" BGCOLOR=\"#FFFFFF\" NOWRAP>");
const QString kCellEnd = QStringLiteral("</TD>");

// The pair texts up to the first empty slot, escaped, joined by a full-width blank.
template <std::size_t N>
void appendPairList(QString& out, const std::array<QString, N>& slotTexts)
{
    // Guards the separator, so that it stands between pairs and not before the first. The slots
    // "1-2", "1-3", "" give two pairs with one blank, and anything after the empty slot is
    // ignored.
    bool first = true;
    for (const QString& pair : slotTexts) {
        if (pair.isEmpty())
            break;
        if (!first)
            out += u'\u3000';
        appendHtmlText(out, pair);
        first = false;
    }
}

// The key of a look: everything its declaration depends on.
quint64 styleKey(const HtmlCellStyle& style)
{
    // Packs a colour into 24 bits, red highest: B9, B9, B9 becomes 0xB9B9B9. The masks keep a part
    // from spilling into its neighbour.
    auto rgb = [](const RgbColour& c) {
        return (static_cast<quint64>(c.red & 0xFF) << 16) | (static_cast<quint64>(c.green & 0xFF) << 8)
               | static_cast<quint64>(c.blue & 0xFF);
    };
    // Background takes bits 0 to 23, text 24 to 47, bold 48, header font 49 and alignment those
    // from 50 on, so different looks get different keys. If cellStyleDeclaration comes to depend
    // on something more, it must be added here, or resolvedStyle would return the remembered style
    // of another look.
    return rgb(style.look.background) | (rgb(style.look.text) << 24) | (quint64(style.look.bold) << 48)
           | (quint64(style.headerFont) << 49) | (static_cast<quint64>(style.alignment) << 50);
}

int findCellStyleClass(const HtmlCellStyle& style)
{
    // Converted once, on the first call, and only read afterwards, so the threads can share it.
    static const std::array<QString, kCellStyleClassCount> declarations = [] {
        std::array<QString, kCellStyleClassCount> d;
        for (int n = 0; n < kCellStyleClassCount; ++n)
            d[static_cast<std::size_t>(n)] = u8(cellStyleClasses[static_cast<std::size_t>(n)]);
        return d;
    }();
    const QString declaration = cellStyleDeclaration(style);
    for (int n = 0; n < kCellStyleClassCount; ++n) {
        // Case is ignored because hexColour writes capitals while class 0 has "#ffffff".
        // Everything else must agree character for character, including the order of the
        // properties.
        if (declaration.compare(declarations[static_cast<std::size_t>(n)], Qt::CaseInsensitive) == 0)
            return n;
    }
    return -1;
}

// What a look resolves to, worked out once per look and thread: a page has a few dozen
// looks over thousands of cells.
struct ResolvedStyle {
    // Index into cellStyleClasses, or -1 when the look has no class.
    int classNumber = -1;
    QString cellStart;  // "<TD class='cN'" or, for a look without a class, "<TD style='…'"
};

const ResolvedStyle& resolvedStyle(const HtmlCellStyle& style)
{
    // Nothing is ever removed from this map, so the returned references and the pointers in the
    // slots last as long as the thread. Each thread has its own, hence no lock.
    thread_local std::unordered_map<quint64, ResolvedStyle> known;
    // In front of the map, a few slots remember recent looks (the map's entries never move).
    struct Slot {
        // The starting value is not what marks a slot as unused; the null style does, and it is
        // tested before the key.
        quint64 key = ~quint64(0);
        const ResolvedStyle* style = nullptr;
    };
    thread_local std::array<Slot, 64> recent;
    const quint64 key = styleKey(style);
    // The multiplication mixes the key into the upper bits, and the shift by 58 leaves six of
    // them, 0 to 63, exactly the slots of recent. Array size and shift have to change together.
    Slot& slot = recent[static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 58)];
    // Different looks can share a slot, so the full key is compared. A mismatch costs only the
    // lookup in the map, after which the newer look takes the slot.
    if (slot.style && slot.key == key)
        return *slot.style;
    auto it = known.find(key);
    if (it == known.end()) {
        ResolvedStyle resolved;
        resolved.classNumber = findCellStyleClass(style);
        // The tag is left open so that appendCardCell can add WIDTH and NOWRAP. For the inline
        // form, mid(1) and chopped(1) take the braces off the declaration, which a style attribute
        // must not have.
        resolved.cellStart = resolved.classNumber >= 0
                                 ? QStringLiteral("<TD class='c") + QString::number(resolved.classNumber) + u'\''
                                 // A look without a class keeps its colours inline.
                                 : QStringLiteral("<TD style='") + cellStyleDeclaration(style).mid(1).chopped(1)
                                       + u'\'';
        it = known.emplace(key, std::move(resolved)).first;
    }
    slot = Slot{key, &it->second};
    return it->second;
}

// htmlText(text) appended through an appender.
void appendHtmlText(TextAppender& out, const QString& text)
{
    if (isPlainHtmlText(text)) {
        out += text;
        return;
    }
    // appendEscaped writes to a QString, so the rare text that needs it takes a detour through
    // one.
    QString escaped;
    appendEscaped(escaped, text);
    out += escaped;
}

void appendCardCell(TextAppender& out, const HtmlCellStyle& style, const QString& text, int width)
{
    out += resolvedStyle(style).cellStart;
    // A width of 0 means no WIDTH attribute. Only the heading cells pass one, and the cells below
    // follow their column.
    if (width > 0) {
        out += u" WIDTH=\"";
        out.appendNumber(width);
        out += u'"';
    }
    out += u" NOWRAP>";
    // An empty text still gives the cell some content, a non-breaking blank.
    if (text.isEmpty())
        out += u"&nbsp;";
    else
        appendHtmlText(out, text);
    out += u"</TD>";
}

// The card's columns in the table: those shown at start ("展開予想" is hidden then).
constexpr int kTableColumns = CardColumn::Training + 1;

void appendBetRows(QString& rows, const RecommendedBets& bets, const OpenBetPanels& openPanels)
{
    // Two of these picks and two label cells make up the four columns of the table.
    const QString pickCell = QStringLiteral("<TD BGCOLOR=\"#FFFFFF\" WIDTH=\"130\" NOWRAP>");
    const QChar blank = u'\u3000';
    const QString rowStart = QStringLiteral("<TR>") + kCrLf;
    const QString rowEnd = QStringLiteral("</TR>") + kCrLf;
    // content appends to rows itself, between the start and the end of the cell, so it must write
    // nothing but the cell's inside.
    auto wideRow = [&](QStringView betType, auto&& content) {
        rows += rowStart;
        appendLabelCell(rows, betType);
        rows += kWideCellStart;
        content();
        rows += kCellEnd;
        rows += kCrLf;
        rows += rowEnd;
    };
    // Win and place share one panel and one row. A closed panel leaves no trace in the table, and
    // with all of them closed no row is written.
    if (openPanels[WinPlacePanel]) {
        rows += rowStart;
        appendLabelCell(rows, u"単勝");
        rows += pickCell;
        appendWithCommaBlanks(rows, bets.winPick);
        rows += kCellEnd;
        rows += kCrLf;
        appendLabelCell(rows, u"複勝");
        rows += pickCell;
        appendWithCommaBlanks(rows, bets.placePick);
        rows += kCellEnd;
        rows += kCrLf;
        rows += rowEnd;
    }
    if (openPanels[QuinellaPanel])
        wideRow(u"馬連", [&] { appendPairList(rows, bets.quinellaPairs); });
    if (openPanels[ExactaPanel])
        wideRow(u"馬単", [&] { appendPairList(rows, bets.exactaPairs); });
    if (openPanels[WidePanel])
        wideRow(u"ワイド", [&] { appendPairList(rows, bets.widePairs); });
    // The label is only escaped here, whereas the trifecta label below also gets blanks after its
    // commas. In both rows a full-width blank parts label and text.
    if (openPanels[TrioPanel]) {
        wideRow(u"3連複", [&] {
            appendHtmlText(rows, bets.trioLabel);
            rows += blank;
            appendWithCommaBlanks(rows, bets.trioText);
        });
    }
    if (openPanels[TrifectaPanel]) {
        wideRow(u"3連単", [&] {
            appendWithCommaBlanks(rows, bets.trifectaLabel);
            rows += blank;
            appendWithCommaBlanks(rows, bets.trifectaText);
        });
    }
}

void appendRaceCardTable(QString& page, const RaceCard& card)
{
    // Used for the heading row alone; the rows below pass 0.
    const auto widths = columnWidths(false);
    TextAppender table(page);
    table += u"<TABLE BORDER=\"0\" CELLSPACING=\"1\" CELLPADDING=\"2\" WIDTH=\"100%\">\r\n<TR>";
    const HtmlCellStyle header = cardHeaderStyle();
    for (int col = 0; col < kTableColumns; ++col) {
        appendCardCell(table, header, card.headers()[static_cast<std::size_t>(col)],
                       widths[static_cast<std::size_t>(col)]);
    }
    table += u"</TR>\r\n";
    for (int i = 0; i < card.rowCount(); ++i) {
        const RaceCardRow& row = card.rowAt(i);
        table += u"<TR>";
        // Stops after the Training column, like the heading row, so both have the same number of
        // cells; later columns of the card are left out.
        for (int col = 0; col < kTableColumns; ++col) {
            const RaceCardCell& cell = row.cells[static_cast<std::size_t>(col)];
            appendCardCell(table, cardCellStyle(cell), cell.text, 0);
        }
        table += u"</TR>\r\n";
    }
    table += u"</TABLE>\r\n";
}

}  // namespace

// --- the cell classes ----------------------------------------------------------------------

const std::array<const char*, kCellStyleClassCount> cellStyleClasses = {
    "{background-color: #B9B9B9;color: #ffffff;font-size:9pt;font-family: ＭＳ Ｐゴシック;text-align: center;vertical-align: middle}",
    "{background-color: #FFFFFF;color: #000000;font-size:9pt;font-family: ＭＳ ゴシック;text-align: center;vertical-align: middle}",
    "{background-color: #FFFFFF;color: #000000;font-size:9pt;font-family: ＭＳ ゴシック;text-align: right;vertical-align: middle}",
    "{background-color: #FFFFFF;color: #000000;font-size:9pt;font-family: ＭＳ ゴシック;vertical-align: middle}",
    "{background-color: #99FFFF;color: #000000;font-size:9pt;font-family: ＭＳ ゴシック;text-align: right;vertical-align: middle}",
    "{background-color: #FFFFFF;color: #008000;font-size:9pt;font-weight: bold;font-family: ＭＳ ゴシック;text-align: right;vertical-align: middle}",
    "{background-color: #FF9999;color: #000000;font-size:9pt;font-family: ＭＳ ゴシック;text-align: right;vertical-align: middle}",
    "{background-color: #000000;color: #FFFFFF;font-size:9pt;font-family: ＭＳ ゴシック;text-align: center;vertical-align: middle}",
    "{background-color: #FFFFFF;color: #808080;font-size:9pt;font-family: ＭＳ ゴシック;text-align: right;vertical-align: middle}",
    "{background-color: #FFFF99;color: #000000;font-size:9pt;font-family: ＭＳ ゴシック;text-align: right;vertical-align: middle}",
    "{background-color: #FFFFFF;color: #FF0000;font-size:9pt;font-weight: bold;font-family: ＭＳ ゴシック;text-align: right;vertical-align: middle}",
    "{background-color: #FF0000;color: #FFFFFF;font-size:9pt;font-family: ＭＳ ゴシック;text-align: center;vertical-align: middle}",
    "{background-color: #FFFFFF;color: #000000;font-size:9pt;font-weight: bold;font-family: ＭＳ ゴシック;text-align: right;vertical-align: middle}",
    "{background-color: #0000FF;color: #FFFFFF;font-size:9pt;font-family: ＭＳ ゴシック;text-align: center;vertical-align: middle}",
    "{background-color: #FFFF00;color: #000000;font-size:9pt;font-family: ＭＳ ゴシック;text-align: center;vertical-align: middle}",
    "{background-color: #008000;color: #FFFFFF;font-size:9pt;font-family: ＭＳ ゴシック;text-align: center;vertical-align: middle}",
    "{background-color: #FF9999;color: #808080;font-size:9pt;font-family: ＭＳ ゴシック;text-align: right;vertical-align: middle}",
    "{background-color: #99FFFF;color: #808080;font-size:9pt;font-family: ＭＳ ゴシック;text-align: right;vertical-align: middle}",
    "{background-color: #FFFF99;color: #808080;font-size:9pt;font-family: ＭＳ ゴシック;text-align: right;vertical-align: middle}",
    "{background-color: #FF9900;color: #000000;font-size:9pt;font-family: ＭＳ ゴシック;text-align: center;vertical-align: middle}",
    "{background-color: #FF66FF;color: #000000;font-size:9pt;font-family: ＭＳ ゴシック;text-align: center;vertical-align: middle}",
    "{background-color: #FFFFFF;color: #FFFFFF;font-size:9pt;font-family: ＭＳ ゴシック;text-align: right;vertical-align: middle}",
};

QString cellStyleDeclaration(const HtmlCellStyle& style)
{
    // Wording and order of the properties are those of cellStyleClasses, since findCellStyleClass
    // compares whole texts. Bold black on white, right-aligned and without the header font, gives
    // the text of class 12. A change here without the same change there would turn classes into
    // inline styles throughout the page.
    QString d = QStringLiteral("{background-color: ") + hexColour(style.look.background) + QStringLiteral(";color: ")
                + hexColour(style.look.text) + QStringLiteral(";font-size:9pt;");
    if (style.look.bold)
        d += QStringLiteral("font-weight: bold;");
    d += style.headerFont ? u8("font-family: ＭＳ Ｐゴシック;") : u8("font-family: ＭＳ ゴシック;");
    // Any other alignment writes no text-align at all, as in class 3.
    if (style.alignment == CellAlignment::Centre)
        d += QStringLiteral("text-align: center;");
    else if (style.alignment == CellAlignment::Right)
        d += QStringLiteral("text-align: right;");
    d += QStringLiteral("vertical-align: middle}");
    return d;
}

int cellStyleClassOf(const HtmlCellStyle& style)
{
    // Uses the same memory of looks as the table cells; -1 tells that the look is written inline.
    return resolvedStyle(style).classNumber;
}

HtmlCellStyle cardHeaderStyle()
{
    // The last value selects ＭＳ Ｐゴシック, a font that only class 0 has among the classes.
    return HtmlCellStyle{CellLook{RgbColour{0xB9, 0xB9, 0xB9}, cardcolour::white, false}, CellAlignment::Centre, true};
}

HtmlCellStyle cardCellStyle(const RaceCardCell& cell)
{
    // Takes the look the cell has on screen, so the page shows the window's colours.
    return HtmlCellStyle{cell.screen, cell.alignment, false};
}

// --- text ----------------------------------------------------------------------------------

QString htmlText(const QString& text)
{
    // A text with nothing to replace comes back as it is, which spares building a second one.
    if (isPlainHtmlText(text))
        return text;
    QString out;
    // Room for a few escapes; with more of them the string simply grows.
    out.reserve(text.size() + 8);
    appendEscaped(out, text);
    return out;
}

// --- page parts ------------------------------------------------------------------------------

QString htmlPageHead(const QString& title, const QString& background)
{
    // The title is escaped, but background goes in as given and must be a plain colour value. The
    // charset named here has to agree with the encoding the files are written in. The rules stand
    // inside an HTML comment, so that a browser without style support does not show them as text.
    QString head = lines({
        QStringLiteral("<HTML>"),
        QStringLiteral("<HEAD>"),
        QStringLiteral("<!-- This file was automatically generated by Corvane for WUX Deluxe. -->"),
        QStringLiteral("<TITLE>") + htmlText(title) + QStringLiteral("</TITLE>"),
        QStringLiteral("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=shift_jis\">"),
        QStringLiteral("<STYLE TYPE=\"text/css\">"),
        QStringLiteral("<!--"),
        QStringLiteral(".small{ font-size:12px;}"),
        QStringLiteral("a{ text-decoration: none;}"),
        QStringLiteral("a:hover{ text-decoration: underline;}"),
        QStringLiteral("a:active{ text-decoration: underline;}"),
        QStringLiteral("#result { width: 650px;\tpadding-left: 45px;}"),
    });
    // Written before the comment and the STYLE element are closed. The class name is the position
    // in the array, the same number findCellStyleClass returns, so entries can be added or moved
    // as long as both read this one array.
    for (int n = 0; n < kCellStyleClassCount; ++n)
        head += QStringLiteral(".c%1 ").arg(n) + u8(cellStyleClasses[static_cast<std::size_t>(n)]) + kCrLf;
    head += lines({
        QStringLiteral("-->"),
        QStringLiteral("</STYLE>"),
        QStringLiteral("</HEAD>"),
        QStringLiteral("<BODY BGCOLOR=\"") + background
            + QStringLiteral("\" TEXT=\"#000000\" LINK=\"#336699\" VLINK=\"#336699\" ALINK=\"#3399CC\">"),
    });
    return head;
}

QString htmlPageTail()
{
    return lines({QStringLiteral("</BODY>"), QStringLiteral("</HTML>")});
}

QString htmlBetRows(const RecommendedBets& bets, const OpenBetPanels& openPanels)
{
    QString rows;
    appendBetRows(rows, bets, openPanels);
    return rows;
}

QString htmlRaceCardTable(const RaceCard& card)
{
    QString table;
    appendRaceCardTable(table, card);
    return table;
}

void appendHtmlRaceSection(QString& section, const RaceTexts& race, const RaceEvaluation& evaluation,
                           const OpenBetPanels& openPanels, const RaceCard& card)
{
    // This outer table holds the whole section in a single cell; it stays open until the last line
    // of the method.
    appendLines(section, {
                             u"<TABLE CELLPADDING=\"0\" CELLSPACING=\"0\" BORDER=\"0\">",
                             u"<TR>",
                             u"<TD NOWRAP>",
                         });
    section += QStringLiteral("<SPAN CLASS=\"small\">");
    appendHtmlText(section, race.titleLine1);
    section += QStringLiteral("<BR>");
    appendHtmlText(section, race.titleLine2);
    section += QStringView(u"  (勝負度：");
    appendHtmlText(section, evaluation.confidence);
    section += QStringLiteral(")</SPAN><BR><BR>");
    section += kCrLf;
    // Bets and card are framed alike: a grey cell around a table with a cell spacing of 1, so that
    // the grey shows between the cells as grid lines.
    appendLines(section, {
                             u"<TABLE CELLPADDING=\"0\" CELLSPACING=\"0\" BORDER=\"0\" WIDTH=\"360\">",
                             u"<TR>",
                             u"<TD BGCOLOR=\"#999999\"><TABLE CELLPADDING=\"2\" CELLSPACING=\"1\" BORDER=\"0\" "
                             u"WIDTH=\"100%\" CLASS=\"small\">",
                         });
    appendBetRows(section, evaluation.bets, openPanels);
    appendLines(section, {
                             u"</TABLE></TD>",
                             u"</TR>",
                             u"</TABLE>",
                             u"<BR>",
                             u"<TABLE CELLPADDING=\"0\" CELLSPACING=\"0\" BORDER=\"0\" WIDTH=\"560\">",
                             u"<TR>",
                             u"<TD BGCOLOR=\"#999999\">",
                         });
    appendRaceCardTable(section, card);
    // Closes two tables, first the frame of the card and then the outer one. The frame of the bets
    // was closed before the card began.
    appendLines(section, {u"</TD>", u"</TR>", u"</TABLE>", u"</TD>", u"</TR>", u"</TABLE>"});
}

QString htmlRaceSection(const RaceTexts& race, const RaceEvaluation& evaluation, const OpenBetPanels& openPanels,
                        const RaceCard& card)
{
    QString section;
    appendHtmlRaceSection(section, race, evaluation, openPanels, card);
    return section;
}

void appendHtmlRaceSection(QString& section, const RaceDayStore& store, const RaceEvaluation& evaluation,
                           const OpenBetPanels& openPanels, const RaceCard& card)
{
    // Works on a copy, because the confidence is rated anew from the store for the page and the
    // caller's evaluation must stay as it is. The race index has to be valid in the store, as it
    // is used for the rating and for the race texts.
    RaceEvaluation shown = evaluation;
    shown.confidence = rateConfidence(store, evaluation.raceIndex);
    appendHtmlRaceSection(section, store.race(evaluation.raceIndex), shown, openPanels, card);
}

QString htmlRaceSection(const RaceDayStore& store, const RaceEvaluation& evaluation, const OpenBetPanels& openPanels,
                        const RaceCard& card)
{
    // Rates the confidence anew on a copy too, so both ways to a section show the same value.
    RaceEvaluation shown = evaluation;
    shown.confidence = rateConfidence(store, evaluation.raceIndex);
    return htmlRaceSection(store.race(evaluation.raceIndex), shown, openPanels, card);
}

QString htmlRaceSection(const RaceSource& source)
{
    const RaceEvaluation* evaluation = source.currentEvaluation();
    // The index is checked besides the pointer, since the evaluation must still refer to a race of
    // the store. The empty result makes htmlSingleRacePage return nullopt.
    if (!evaluation || !source.store().isRaceIndexValid(evaluation->raceIndex))
        return QString();
    const RaceCard card(source.store(), *evaluation, source.restDays());
    return htmlRaceSection(source.store(), *evaluation, source.openPanels(), card);
}

}  // namespace corvane
