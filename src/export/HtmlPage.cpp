#include "export/HtmlPage.h"

#include "base/TextHelpers.h"
#include "export/RaceSource.h"
#include "base/SjisCodec.h"

namespace corvane {
namespace {

const QString kCrLf = QStringLiteral("\r\n");


QString hexColour(const RgbColour& c)
{
    return QStringLiteral("#%1%2%3")
        .arg(c.red, 2, 16, QLatin1Char('0'))
        .arg(c.green, 2, 16, QLatin1Char('0'))
        .arg(c.blue, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Lines joined, each ended by CR LF.
QString lines(std::initializer_list<QString> items)
{
    QString out;
    for (const QString& line : items)
        out += line + kCrLf;
    return out;
}

// A value text of the bet table: escaped, each "," followed by a non-breaking blank.
QString withCommaBlanks(const QString& text)
{
    QString escaped = htmlText(text);
    escaped.replace(u',', QStringLiteral(",&nbsp;"));
    return escaped;
}

QString labelCell(const char* betType)
{
    return u8("<TD ALIGN=\"CENTER\" BGCOLOR=\"#B9B9B9\" WIDTH=\"50\" NOWRAP><FONT COLOR=\"#FFFFFF\">") + u8(betType)
           + u8("</FONT></TD>");
}

QString wideCell(const QString& content)
{
    return u8("<TD COLSPAN=\"3\" BGCOLOR=\"#FFFFFF\" NOWRAP>") + content + u8("</TD>");
}

// The pair texts up to the first empty slot, escaped, joined by a full-width blank.
template <std::size_t N>
QString pairList(const std::array<QString, N>& slotTexts)
{
    QStringList pairs;
    for (const QString& pair : slotTexts) {
        if (pair.isEmpty())
            break;
        pairs << htmlText(pair);
    }
    return pairs.join(u8("　"));
}

QString cardCell(const HtmlCellStyle& style, const QString& text, int width)
{
    const int n = cellStyleClassOf(style);
    QString cell = n >= 0 ? QStringLiteral("<TD class='c%1'").arg(n)
                          // A look without a class keeps its colours inline.
                          : QStringLiteral("<TD style='%1'").arg(cellStyleDeclaration(style).mid(1).chopped(1));
    if (width > 0)
        cell += QStringLiteral(" WIDTH=\"%1\"").arg(width);
    cell += QStringLiteral(" NOWRAP>");
    cell += text.isEmpty() ? QStringLiteral("&nbsp;") : htmlText(text);
    cell += QStringLiteral("</TD>");
    return cell;
}

// The card's columns in the table: those shown at start ("展開予想" is hidden then).
constexpr int kTableColumns = CardColumn::Training + 1;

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
    QString d = QStringLiteral("{background-color: ") + hexColour(style.look.background) + QStringLiteral(";color: ")
                + hexColour(style.look.text) + QStringLiteral(";font-size:9pt;");
    if (style.look.bold)
        d += QStringLiteral("font-weight: bold;");
    d += style.headerFont ? u8("font-family: ＭＳ Ｐゴシック;") : u8("font-family: ＭＳ ゴシック;");
    if (style.alignment == CellAlignment::Centre)
        d += QStringLiteral("text-align: center;");
    else if (style.alignment == CellAlignment::Right)
        d += QStringLiteral("text-align: right;");
    d += QStringLiteral("vertical-align: middle}");
    return d;
}

int cellStyleClassOf(const HtmlCellStyle& style)
{
    static const std::array<QString, kCellStyleClassCount> declarations = [] {
        std::array<QString, kCellStyleClassCount> d;
        for (int n = 0; n < kCellStyleClassCount; ++n)
            d[static_cast<std::size_t>(n)] = u8(cellStyleClasses[static_cast<std::size_t>(n)]);
        return d;
    }();
    const QString declaration = cellStyleDeclaration(style);
    for (int n = 0; n < kCellStyleClassCount; ++n) {
        if (declaration.compare(declarations[static_cast<std::size_t>(n)], Qt::CaseInsensitive) == 0)
            return n;
    }
    return -1;
}

HtmlCellStyle cardHeaderStyle()
{
    return HtmlCellStyle{CellLook{RgbColour{0xB9, 0xB9, 0xB9}, cardcolour::white, false}, CellAlignment::Centre, true};
}

HtmlCellStyle cardCellStyle(const RaceCardCell& cell)
{
    return HtmlCellStyle{cell.screen, cell.alignment, false};
}

// --- text ----------------------------------------------------------------------------------

QString htmlText(const QString& text)
{
    const bool encodable = sjis::encode(text).ok();
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); continue;
        case u'<': out += QStringLiteral("&lt;"); continue;
        case u'>': out += QStringLiteral("&gt;"); continue;
        case u'"': out += QStringLiteral("&quot;"); continue;
        default: break;
        }
        if (encodable || c.unicode() < 0x80) {
            out += c;
            continue;
        }
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const QString pair = text.mid(i, 2);
            out += sjis::encode(pair).ok() ? pair
                                           : QStringLiteral("&#%1;").arg(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else if (c.isSurrogate()) {
            out += QStringLiteral("&#65533;");  // half a pair: the replacement character
        } else {
            out += sjis::encode(QString(c)).ok() ? QString(c) : QStringLiteral("&#%1;").arg(c.unicode());
        }
    }
    return out;
}

// --- page parts ------------------------------------------------------------------------------

QString htmlPageHead(const QString& title, const QString& background)
{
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
    const QString pickCell = u8("<TD BGCOLOR=\"#FFFFFF\" WIDTH=\"130\" NOWRAP>");
    const QString blank = u8("　");
    QString rows;
    auto group = [&rows](std::initializer_list<QString> cells) {
        rows += QStringLiteral("<TR>") + kCrLf;
        for (const QString& cell : cells)
            rows += cell + kCrLf;
        rows += QStringLiteral("</TR>") + kCrLf;
    };
    if (openPanels[WinPlacePanel]) {
        group({labelCell("単勝"), pickCell + withCommaBlanks(bets.winPick) + u8("</TD>"), labelCell("複勝"),
               pickCell + withCommaBlanks(bets.placePick) + u8("</TD>")});
    }
    if (openPanels[QuinellaPanel])
        group({labelCell("馬連"), wideCell(pairList(bets.quinellaPairs))});
    if (openPanels[ExactaPanel])
        group({labelCell("馬単"), wideCell(pairList(bets.exactaPairs))});
    if (openPanels[WidePanel])
        group({labelCell("ワイド"), wideCell(pairList(bets.widePairs))});
    if (openPanels[TrioPanel])
        group({labelCell("3連複"), wideCell(htmlText(bets.trioLabel) + blank + withCommaBlanks(bets.trioText))});
    if (openPanels[TrifectaPanel]) {
        group({labelCell("3連単"),
               wideCell(withCommaBlanks(bets.trifectaLabel) + blank + withCommaBlanks(bets.trifectaText))});
    }
    return rows;
}

QString htmlRaceCardTable(const RaceCard& card)
{
    const auto widths = columnWidths(false);
    QString table = QStringLiteral("<TABLE BORDER=\"0\" CELLSPACING=\"1\" CELLPADDING=\"2\" WIDTH=\"100%\">") + kCrLf;
    QString header = QStringLiteral("<TR>");
    for (int col = 0; col < kTableColumns; ++col) {
        header += cardCell(cardHeaderStyle(), card.headers()[static_cast<std::size_t>(col)],
                           widths[static_cast<std::size_t>(col)]);
    }
    table += header + QStringLiteral("</TR>") + kCrLf;
    for (int i = 0; i < card.rowCount(); ++i) {
        const RaceCardRow& row = card.rowAt(i);
        QString line = QStringLiteral("<TR>");
        for (int col = 0; col < kTableColumns; ++col) {
            const RaceCardCell& cell = row.cells[static_cast<std::size_t>(col)];
            line += cardCell(cardCellStyle(cell), cell.text, 0);
        }
        table += line + QStringLiteral("</TR>") + kCrLf;
    }
    table += QStringLiteral("</TABLE>") + kCrLf;
    return table;
}

QString htmlRaceSection(const RaceTexts& race, const RaceEvaluation& evaluation, const OpenBetPanels& openPanels,
                        const RaceCard& card)
{
    QString section = lines({
        u8("<TABLE CELLPADDING=\"0\" CELLSPACING=\"0\" BORDER=\"0\">"),
        u8("<TR>"),
        u8("<TD NOWRAP>"),
        u8("<SPAN CLASS=\"small\">") + htmlText(race.titleLine1) + u8("<BR>") + htmlText(race.titleLine2)
            + u8("  (勝負度：") + htmlText(evaluation.confidence) + u8(")</SPAN><BR><BR>"),
        u8("<TABLE CELLPADDING=\"0\" CELLSPACING=\"0\" BORDER=\"0\" WIDTH=\"360\">"),
        u8("<TR>"),
        u8("<TD BGCOLOR=\"#999999\"><TABLE CELLPADDING=\"2\" CELLSPACING=\"1\" BORDER=\"0\" WIDTH=\"100%\" "
           "CLASS=\"small\">"),
    });
    section += htmlBetRows(evaluation.bets, openPanels);
    section += lines({
        u8("</TABLE></TD>"),
        u8("</TR>"),
        u8("</TABLE>"),
        u8("<BR>"),
        u8("<TABLE CELLPADDING=\"0\" CELLSPACING=\"0\" BORDER=\"0\" WIDTH=\"560\">"),
        u8("<TR>"),
        u8("<TD BGCOLOR=\"#999999\">"),
    });
    section += htmlRaceCardTable(card);
    section += lines({u8("</TD>"), u8("</TR>"), u8("</TABLE>"), u8("</TD>"), u8("</TR>"), u8("</TABLE>")});
    return section;
}

QString htmlRaceSection(const RaceDayStore& store, const RaceEvaluation& evaluation, const OpenBetPanels& openPanels,
                        const RaceCard& card)
{
    RaceEvaluation shown = evaluation;
    shown.confidence = rateConfidence(store, evaluation.raceIndex);
    return htmlRaceSection(store.race(evaluation.raceIndex), shown, openPanels, card);
}

QString htmlRaceSection(const RaceSource& source)
{
    const RaceEvaluation* evaluation = source.currentEvaluation();
    if (!evaluation || !source.store().isRaceIndexValid(evaluation->raceIndex))
        return QString();
    const RaceCard card(source.store(), *evaluation, source.restDays());
    return htmlRaceSection(source.store(), *evaluation, source.openPanels(), card);
}

}  // namespace corvane
