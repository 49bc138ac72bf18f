/*
 * Builds the HTML page texts and hands them to the Shift_JIS writers. For the bulk output,
 * venueGroups splits the first race day by venue, raceSections evaluates the races one by one
 * through the RaceSource and gathers one text per group, and the two builders put head, index
 * tables and tail around these texts. Building ends before writing begins; writePages then adds
 * the folder to the file names. The links of the index tables and the anchors of the sections both
 * come from VenueGroup::anchor, so both sides must count positions alike.
 */
#include "export/HtmlExport.h"

#include "export/HtmlPage.h"
#include "racecard/RaceCard.h"
#include "base/SjisCodec.h"
#include "base/TextHelpers.h"

#include <QDir>

#include <cmath>

namespace corvane {
namespace {

// The pages carry CR LF from the start; writing them with crlf set keeps each such pair as one
// line end.
const QString kCrLf = QStringLiteral("\r\n");


// Bytes 1-4 of titleLine2: the venue name (two full-width characters).
QString venueNameOf(const RaceTexts& race)
{
    // The text is encoded first because the positions count Shift_JIS bytes, of which a full-width
    // character takes two.
    return sjis::fieldText(sjis::encodeKnown(race.titleLine2), 1, 4);
}

// Bytes 5-6 of titleLine2 as an integer.
int raceNumberOf(const RaceTexts& race)
{
    // Passing through an integer drops a leading zero: "05" becomes 5 in the file name.
    return toIntOrZero(sjis::fieldText(sjis::encodeKnown(race.titleLine2), 5, 2));
}

// 0 gives "a", 1 "b", 2 "c"; venueGroups opens at most kMaxVenueGroups groups, which bounds the
// argument.
QString groupLetter(int group) { return QString(QChar(u'a' + group)); }

// The race sections of the venue groups, per group, and whether a cancel stopped them.
struct GroupSections {
    QList<QString> sections;  // per group: its race sections, concatenated
    bool cancelled = false;
};

GroupSections raceSections(RaceSource& source, const QList<VenueGroup>& groups)
{
    const QString backToTop = u8(
        "<BR><HR align=\"left\" width=\"560\" size=\"1\"><TABLE WIDTH=\"560\" BORDER=\"0\" CELLSPACING=\"0\" "
        "CELLPADDING=\"0\"><TR><TD ALIGN=\"RIGHT\"><font size=\"2\"><a href=\"#a0\">トップメニュー</a></font></TD>"
        "</TR></TABLE><BR>");
    // Kept because the loop takes the source through other races; this one is evaluated again
    // afterwards.
    const int remembered = source.currentRace();
    // The store's whole count, also races outside the groups: with 36 grouped races of 72 the loop
    // brings the gauge to 50, and the step after it to 100.
    const int total = source.store().raceCount;
    Progress& progress = source.progress();
    progress.setProgress(0, QString());

    GroupSections out;
    // One text per group from the outset, so that the builders can index by group even where a
    // cancel came first; such a group's text stays empty.
    out.sections.resize(groups.size());
    int done = 0;
    // The break below leaves only the inner loop; the cancelled test here ends the outer one.
    for (int g = 0; g < groups.size() && !out.cancelled; ++g) {
        const VenueGroup& group = groups.at(g);
        for (int k = 0; k < group.races.size(); ++k) {
            // Pending events run before the flag is read, so a cancel waiting among them takes
            // effect before the next evaluation.
            progress.processEvents();
            if (source.cancelRequested()) {
                out.cancelled = true;
                break;
            }
            const int r = group.races.at(k).raceIndex;
            // A race whose evaluation stopped (its message has been shown) gets no section.
            if (const RaceEvaluation* evaluation = source.evaluate(r)) {
                const RaceCard card(source.store(), *evaluation, source.restDays());
                QString& section = out.sections[g];
                section += QStringLiteral("<a name=\"");
                // k counts from 0 and anchors from 1: the third race of group "b" (k = 2) gets
                // "b3", the target its index row links to.
                section += group.anchor(k + 1);
                section += QStringLiteral("\"></a>");
                section += kCrLf;
                appendHtmlRaceSection(section, source.store(), *evaluation, source.openPanels(), card);
                section += backToTop;
                section += kCrLf;
                // The group's races are much alike: room for all of them after the first.
                if (k == 0)
                    section.reserve(section.size() * (group.races.size() + 1));
            }
            // A race without a section counts as done too, otherwise the gauge would lag behind.
            ++done;
            progress.setProgress(static_cast<int>(std::lround(done * 100.0 / total)), QString());
        }
    }
    if (!out.cancelled)
        progress.setProgress(100, QString());
    // Runs after a cancel as well. The index is tested because there may have been no valid
    // current race at the start.
    if (source.store().isRaceIndexValid(remembered))
        source.evaluate(remembered);
    progress.setProgress(-1, QString());
    return out;
}

QString bulkPageTop()
{
    // "a0" is the target of the link under each race section. Race anchors start at 1, so it
    // cannot clash with those of group "a".
    return htmlPageHead(u8(kHtmlBulkTitle), QStringLiteral("#FFFFFF")) + QStringLiteral("<a name=\"a0\"></a>") + kCrLf;
}

void appendResultBlockStart(QString& page)
{
    // The id ties the block to the #result rule in htmlPageHead, which sets its width and left
    // padding. appendResultBlockEnd must follow after the last section.
    page += QStringLiteral("<DIV ID=\"result\">");
    page += kCrLf;
    page += QStringLiteral("<HR align=\"left\" width=\"560\" size=\"1\">");
    page += kCrLf;
    page += QStringLiteral("<BR>");
    page += kCrLf;
}

void appendResultBlockEnd(QString& page)
{
    page += QStringLiteral("</DIV>");
    page += kCrLf;
}

ExportOutcome writePages(const HtmlBulkPages& built, const QString& folder)
{
    QList<ExportText> files;
    files.reserve(built.pages.size());
    for (const HtmlPageFile& page : built.pages)
        files.append(ExportText{QDir(folder).filePath(page.fileName), page.text});
    ExportOutcome result = writeShiftJisTexts(files, true);
    // The writer knows nothing of the cancel, so the flag is carried over from the build; the
    // status still tells how the writing went.
    result.cancelled = built.cancelled;
    return result;
}

}  // namespace

// --- names ---------------------------------------------------------------------------------

QString htmlDateStem(const RaceTexts& race)
{
    const QString& d = race.raceDateText;
    // Picks digits by position and skips the separators: "2024/05/26" gives "24", "05" and "26",
    // so "240526".
    return d.mid(2, 2) + d.mid(5, 2) + d.mid(8, 2);
}

QString htmlSingleRaceFileName(const RaceDayStore& store, int raceIndex)
{
    const RaceTexts& race = store.race(raceIndex);
    return htmlDateStem(race) + venueNameOf(race) + QString::number(raceNumberOf(race)) + u8(kHtmlDefaultExtension);
}

QString htmlJoinedFileName(const RaceDayStore& store)
{
    // Race 0 can stand for the whole page because venueGroups takes only races of its date. The
    // store must hold a race; the builders return early when there are no groups.
    return QStringLiteral("qvp") + htmlDateStem(store.race(0)) + u8(kHtmlDefaultExtension);
}

QString htmlVenueFileName(const RaceDayStore& store, const QString& letter)
{
    return QStringLiteral("qvp") + htmlDateStem(store.race(0)) + QStringLiteral("_") + letter
           + u8(kHtmlDefaultExtension);
}

QString creditLinkAddress(const DeploySettings& deploy) { return deploy.homePage; }

// --- venue groups ----------------------------------------------------------------------------

QList<VenueGroup> venueGroups(const RaceDayStore& store)
{
    QList<VenueGroup> groups;
    QString previousDate, previousVenue;
    for (int r = 0; r < store.raceCount && r < store.races.size(); ++r) {
        const RaceTexts& race = store.race(r);
        const QString date = race.titleLine1.left(10);
        const QString venue = venueNameOf(race);
        // Stopping at the first change of date leaves just the first day, even if its date came up
        // again further on.
        if (r > 0 && date != previousDate)
            break;
        // Only neighbours are compared: venues X, Y, X in store order make three groups, not two.
        if (r == 0 || venue != previousVenue) {
            // Collection ends here altogether, so later races of the venues already listed are
            // left out too. The limit also matches the size of the colour table in
            // venueHeaderColour.
            if (groups.size() == kMaxVenueGroups)
                break;
            groups.append(VenueGroup{groupLetter(static_cast<int>(groups.size())), venue, {}});
        }
        // The store index is kept for evaluating; the place in this list gives the anchor. Race 0
        // has opened a group, so last() has one to return.
        groups.last().races.append(VenueRace{r, race.conditionLine});
        previousDate = date;
        previousVenue = venue;
    }
    return groups;
}

QString venueHeaderColour(int group)
{
    static const char* const colours[kMaxVenueGroups] = {"#666633", "#660000", "#003366"};
    return group >= 0 && group < kMaxVenueGroups ? QString::fromLatin1(colours[group]) : QString();
}

QString htmlVenueIndexTable(const VenueGroup& group, int groupNumber)
{
    QString table =
        u8("<table width=\"250\" border=\"0\" cellpadding=\"2\" cellspacing=\"1\" CLASS=\"small\"><tr><td "
             "colspan=\"2\" align=\"center\" bgcolor=\"")
        + venueHeaderColour(groupNumber) + u8("\"><b><font color=\"#FFFFFF\">") + htmlText(group.venueName)
        + u8("</font></b></td></tr>") + kCrLf;
    table += u8("<tr><td width=\"20\" height=\"20\" align=\"center\" bgcolor=\"#CCCCCC\"><div "
                  "align=\"center\"><b>Ｒ</b></div></td><td width=\"230\" height=\"20\" align=\"center\" "
                  "bgcolor=\"#CCCCCC\"><b>レース名</b></td></tr>")
             + kCrLf;
    // The number shown is the position in the group, not the race number from titleLine2. Each
    // race of the group gets a row, including one that ends up without a section.
    for (int k = 1; k <= group.races.size(); ++k) {
        table += u8("<tr><td width=\"20\" height=\"20\" align=\"center\" bgcolor=\"#CCCCCC\"><div "
                      "align=\"center\"><font color=\"#000000\">")
                 + QString::number(k)
                 + u8("</font></div></td><td width=\"230\" height=\"20\" bgcolor=\"#EEEEEE\"><font "
                        "color=\"#000000\"><a HREF=\"#")
                 + group.anchor(k) + u8("\">") + htmlText(group.races.at(k - 1).conditionLine)
                 + u8("</a></font></td></tr>") + kCrLf;
    }
    table += QStringLiteral("</table>") + kCrLf;
    return table;
}

// --- pages -----------------------------------------------------------------------------------

QString htmlSingleRacePage(const QString& raceSection, const QString& creditLinkAddress)
{
    // The section goes in as finished HTML, while the address is escaped because it lands inside
    // an attribute.
    QString page = htmlPageHead(u8(kHtmlSingleRaceTitle), QStringLiteral("#EEEEEE"));
    page += QStringLiteral("<CENTER>") + kCrLf + QStringLiteral("<BR>") + kCrLf;
    page += raceSection;
    page += QStringLiteral("<BR>") + kCrLf;
    page += QStringLiteral("<TABLE CELLPADDING=\"0\" CELLSPACING=\"0\" BORDER=\"0\" WIDTH=\"500\" CLASS=\"small\">")
            + kCrLf + QStringLiteral("<TR>") + kCrLf
            + QStringLiteral("<TD ALIGN=\"CENTER\"><FONT COLOR=\"#666666\"><B><A HREF=\"") + htmlText(creditLinkAddress)
            + QStringLiteral("\">Corvane for WUX Deluxe</A></B></FONT> </TD>") + kCrLf + QStringLiteral("</TR>")
            + kCrLf + QStringLiteral("</TABLE>") + kCrLf;
    page += QStringLiteral("</CENTER>") + kCrLf;
    page += htmlPageTail();
    return page;
}

std::optional<QString> htmlSingleRacePage(const RaceSource& source)
{
    // An empty section is the sign that no race is evaluated; a built one has at least its table
    // tags.
    const QString section = htmlRaceSection(source);
    if (section.isEmpty())
        return std::nullopt;
    return htmlSingleRacePage(section, creditLinkAddress(source.deploy()));
}

HtmlBulkPages buildHtmlVenuePages(RaceSource& source)
{
    HtmlBulkPages built;
    // Must come before raceSections: a cancel left from an earlier run would end this one before
    // its first race.
    source.clearCancel();
    const QList<VenueGroup> groups = venueGroups(source.store());
    if (groups.isEmpty())
        return built;
    const GroupSections sections = raceSections(source, groups);
    built.cancelled = sections.cancelled;
    const QString top = bulkPageTop();
    const QString tail = htmlPageTail();
    for (int g = 0; g < groups.size(); ++g) {
        const QString index = htmlVenueIndexTable(groups.at(g), g);
        const QString& raceSections = sections.sections.at(g);
        QString text;
        // The extra 128 characters cover the tags of the result block, so the text is allocated
        // once.
        text.reserve(top.size() + index.size() + raceSections.size() + tail.size() + 128);
        text += top;
        text += index;
        appendResultBlockStart(text);
        text += raceSections;
        appendResultBlockEnd(text);
        text += tail;
        built.pages.append(HtmlPageFile{htmlVenueFileName(source.store(), groups.at(g).letter), std::move(text)});
    }
    return built;
}

HtmlBulkPages buildHtmlJoinedPage(RaceSource& source)
{
    HtmlBulkPages built;
    source.clearCancel();
    const QList<VenueGroup> groups = venueGroups(source.store());
    if (groups.isEmpty())
        return built;
    const GroupSections sections = raceSections(source, groups);
    built.cancelled = sections.cancelled;

    QString text = bulkPageTop();
    // The index tables stand side by side, 250 pixels each: three groups make a width of 750.
    text += QStringLiteral("<table width=\"%1\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr>")
                .arg(250 * groups.size())
            + kCrLf;
    for (int g = 0; g < groups.size(); ++g) {
        const QString& x = groups.at(g).letter;
        text += QStringLiteral("<td width=\"250\" valign=\"top\">") + kCrLf;
        text += u8("<!-- テーブル") + x + u8(" ここから -->") + kCrLf;
        text += htmlVenueIndexTable(groups.at(g), g);
        text += u8("<!-- テーブル") + x + u8(" ここまで -->") + kCrLf;
        text += QStringLiteral("</td>") + kCrLf;
    }
    text += QStringLiteral("</tr></table>") + kCrLf;
    // Summed first so that one reservation holds the sections of all venues.
    qsizetype sectionsSize = 0;
    for (const QString& groupSections : sections.sections)
        sectionsSize += groupSections.size();
    text.reserve(text.size() + sectionsSize + 256);
    appendResultBlockStart(text);
    for (const QString& groupSections : sections.sections)
        text += groupSections;
    appendResultBlockEnd(text);
    text += htmlPageTail();
    built.pages.append(HtmlPageFile{htmlJoinedFileName(source.store()), std::move(text)});
    return built;
}

// --- writing ---------------------------------------------------------------------------------

ExportOutcome exportHtmlSingleRace(const RaceSource& source, const QString& path, const RaceCard* shownCard)
{
    const RaceEvaluation* evaluation = source.currentEvaluation();
    // The window's card is taken only if it belongs to the evaluated race; otherwise one race's
    // bets would be printed above another's horses.
    if (evaluation && shownCard && !shownCard->isEmpty() && shownCard->raceIndex() == evaluation->raceIndex) {
        const QString section = htmlRaceSection(source.store(), *evaluation, source.openPanels(), *shownCard);
        return writeShiftJisText(path, htmlSingleRacePage(section, creditLinkAddress(source.deploy())), true);
    }
    // Without a usable window card, the page is built from a card made afresh from the evaluation.
    const std::optional<QString> page = htmlSingleRacePage(source);
    if (!page)
        return ExportOutcome::failed(QString());
    return writeShiftJisText(path, *page, true);
}

ExportOutcome exportHtmlVenuePages(RaceSource& source, const QString& folder)
{
    // The build is complete before the first file is touched, so a cancel shortens the pages but
    // never leaves one half written.
    return writePages(buildHtmlVenuePages(source), folder);
}

ExportOutcome exportHtmlJoinedPage(RaceSource& source, const QString& folder)
{
    return writePages(buildHtmlJoinedPage(source), folder);
}

}  // namespace corvane
