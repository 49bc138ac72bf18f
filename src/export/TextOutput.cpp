/*
 * Turns evaluated races into export text, proposes file names cut from a race's own date and title
 * texts, and hands finished text to the file writer. Single and bulk exports both go through
 * composeRaceText, fed with the card the window shows or a fresh one from cardOf. An evaluation
 * has to exist before a card or a text can be made, so evaluationOf or the bulk run comes first.
 * Stopped and cancelled runs travel upwards as nullopt, so the writer is reached only with a
 * complete text.
 */
#include "export/TextOutput.h"

#include "base/SjisCodec.h"
#include "base/TextHelpers.h"
#include "export/TextAppender.h"

#include <QFileInfo>

namespace corvane {

namespace {


const QString& cellText(const RaceCardRow& row, int column)
{
    return row.cells[static_cast<std::size_t>(column)].text;
}

// The rows of the card the table shows: rows 1 … n in display order, n the race's
// runnerCountText as an integer (never more than the card has).
int tableRowCount(const RaceDayStore& store, int raceIndex, const RaceCard& card)
{
    const int n = toIntOrZero(store.race(raceIndex).runnerCountText);
    // Clamped at both ends: a count of 16 against a card of 14 rows gives 14, and a count text
    // that yields 0 leaves a table with its heading only.
    return qBound(0, n, card.rowCount());
}

}  // namespace

// --- shared -------------------------------------------------------------------------------

QString SaveProposal::completedName() const
{
    // What follows the last dot counts as the extension: "day.csv" stays as it is, while "day"
    // becomes "day.txt" with the text default.
    return QFileInfo(fileName).suffix().isEmpty() ? fileName + defaultExtension : fileName;
}

QString midBytes(const QString& text, int pos, int len)
{
    // From here on the range is half-open and counted from 0. For "東京11" with pos 5 and len 2 it
    // is [4, 6): the two kanji take bytes 0 to 3 and are passed over, and the digits at 4 and 5
    // give "11".
    const int from = pos - 1;
    const int to = from + len;
    QString out;
    int offset = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        int w = sjis::charWidth(c);
        qsizetype units = 1;
        // A surrogate pair is measured and copied as a unit, since taking its halves singly could
        // leave half a character in the result. The extra step at the end of the loop passes over
        // the second half.
        if (c.isHighSurrogate() && i + 1 < text.size()) {  // one character of two code units
            units = 2;
            w += sjis::charWidth(text.at(i + 1));
        }
        // Both ends are tested, so "A東" cut to its first 2 bytes gives "A": the kanji would end at
        // byte 3, beyond the limit of 2.
        if (offset >= from && offset + w <= to)
            out += text.mid(i, units);
        offset += w;
        i += units - 1;
        if (offset >= to)
            break;
    }
    return out;
}

QString dateStem(const RaceTexts& race)
{
    const QString& d = race.raceDateText;
    // Offsets count from 0 here: "2026/11/29" gives "26" + "11" + "29". A shorter date text yields
    // a shorter stem, as mid returns what there is.
    return d.mid(2, 2) + d.mid(5, 2) + d.mid(8, 2);
}

QString venueOfTitle(const RaceTexts& race)
{
    return midBytes(race.titleLine2, 1, 4);
}

int raceNumberOfTitle(const RaceTexts& race)
{
    return toIntOrZero(midBytes(race.titleLine2, 5, 2));
}

QString textConfidence(const RaceDayStore& store, int raceIndex)
{
    return rateConfidence(store, raceIndex);
}

QString safeFileName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name)
        out += (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F) ? QChar(u'_') : c;
    // Starts as true, so an empty name also ends up as "_". A name such as "a/b" keeps its length
    // and becomes "a_b".
    bool dotsOnly = true;
    for (const QChar c : out)
        dotsOnly = dotsOnly && c == u'.';
    return dotsOnly ? QStringLiteral("_") : out;
}

const RaceEvaluation* evaluationOf(RaceSource& source, int raceIndex)
{
    const RaceEvaluation* current = source.currentEvaluation();
    // The source's current race and the evaluation's own index must both match. Otherwise the race
    // is evaluated anew, which changes what is current; a caller that needs the earlier race back
    // has to restore it.
    if (current && source.currentRace() == raceIndex && current->raceIndex == raceIndex)
        return current;
    return source.evaluate(raceIndex);
}

RaceCard cardOf(const RaceSource& source, const RaceEvaluation& evaluation)
{
    return RaceCard(source.store(), evaluation, source.restDays());
}

// --- raceText -----------------------------------------------------------------------------

namespace {

void appendPadded(TextAppender& out, const QString& text, int width, bool inFront)
{
    out.appendPadded(text, width, inFront);
}

void appendRaceTableLine(TextAppender& line, const RaceCardRow& row)
{
    // With five run columns a line takes 64 bytes plus the width of the weight, blanks included.
    // The weight is not padded, so the cells after it line up between runners only when the
    // weights are equally wide, and a cell wider than its column pushes the rest to the right.
    appendPadded(line, cellText(row, CardColumn::HorseNumber), 2, true);
    line += u' ';
    appendPadded(line, cellText(row, CardColumn::Name), 18, false);
    line += u' ';
    line += cellText(row, CardColumn::Weight);
    line += u' ';
    appendPadded(line, cellText(row, CardColumn::Jockey), 6, false);
    line += u' ';
    for (int col = CardColumn::FirstRun; col <= CardColumn::LastRun; ++col) {
        appendPadded(line, cellText(row, col), 4, true);
        line += u' ';
    }
    appendPadded(line, cellText(row, CardColumn::Overall), 6, true);
    line += u' ';
    appendPadded(line, cellText(row, CardColumn::Mark), 2, false);
}

}  // namespace

QString raceTableLine(const RaceCardRow& row)
{
    QString line;
    {
        // The appender hands over its last block in its destructor, so it has to end before line
        // is returned; the inner block sees to that.
        TextAppender out(line);
        appendRaceTableLine(out, row);
    }
    return line;
}

QString composeRaceText(const RaceDayStore& store, const RaceEvaluation& evaluation, const RaceCard& card,
                        const OpenBetPanels& openPanels, bool withTable)
{
    const int r = evaluation.raceIndex;
    const RaceTexts& race = store.race(r);
    // The lines, each ended by CR LF; the first holds the titles and the recommendation.
    QString text;
    {
        TextAppender out(text);
        out += race.titleLine1;
        out += u"\r\n";
        out += race.titleLine2;
        out += u" (勝負度：";
        out += textConfidence(store, r);
        out += u")\r\n";
        out += composeRecommendationText(evaluation.bets, openPanels);
        out += u"\r\n";
        if (withTable) {
            out += u8(kRaceTableHeading);
            out += u"\r\n";
            // The heading stands even when n is 0. Rows are read in the card's own order, so a
            // runner count below the card's drops the rows displayed last.
            const int n = tableRowCount(store, r, card);
            for (int i = 0; i < n; ++i) {
                appendRaceTableLine(out, card.rowAt(i));
                out += u"\r\n";
            }
        }
    }
    return text;
}

std::optional<QString> raceText(RaceSource& source, int raceIndex, bool withTable, const RaceCard* shownCard)
{
    const RaceEvaluation* ev = evaluationOf(source, raceIndex);
    if (!ev)
        return std::nullopt;
    // The window's card is used only when it belongs to this race and has rows. The recommendation
    // comes from the evaluation, whichever card supplies the table.
    if (shownCard && shownCard->raceIndex() == raceIndex && !shownCard->isEmpty())
        return composeRaceText(source.store(), *ev, *shownCard, source.openPanels(), withTable);
    return composeRaceText(source.store(), *ev, cardOf(source, *ev), source.openPanels(), withTable);
}

// --- files --------------------------------------------------------------------------------

SaveProposal raceTextSaveProposal(const RaceDayStore& store, int raceIndex)
{
    const RaceTexts& race = store.race(raceIndex);
    // Going through an integer drops a leading zero, so "05" appears as "5". The parts are joined
    // first and cleaned as one name afterwards.
    const QString name = dateStem(race) + venueOfTitle(race) + QString::number(raceNumberOfTitle(race));
    return {safeFileName(name), u8(kTextDefaultExtension), u8(kTextFileFilter)};
}

SaveProposal bulkRaceTextSaveProposal(const RaceDayStore& store, bool withTables)
{
    // Race 0 dates the whole file whichever race is shown, so the store is expected to hold a race
    // when this is called.
    const QString name = dateStem(store.race(0)) + (withTables ? QString() : QStringLiteral("s"));
    return {safeFileName(name), u8(kTextDefaultExtension), u8(kTextFileFilter)};
}

ExportOutcome exportRaceText(RaceSource& source, const QString& path, const RaceCard* shownCard)
{
    // The index is checked before anything is evaluated, because raceText passes it on without a
    // check of its own.
    if (!source.store().isRaceIndexValid(source.currentRace()))
        return ExportOutcome::failed(QString());
    const std::optional<QString> text = raceText(source, source.currentRace(), true, shownCard);
    if (!text)
        return ExportOutcome::failed(QString());
    return writeShiftJisText(path, *text);
}

ExportOutcome writeUnlessCancelled(const QString& path, const std::optional<QString>& text)
{
    // Only nullopt counts as cancelled; a run that finished with an empty text still goes to the
    // writer.
    if (!text)
        return ExportOutcome::cancelledBeforeWriting();
    return writeShiftJisText(path, *text);
}

std::optional<QStringList> collectBulkItems(RaceSource& source,
                                            const std::function<QString(int, const RaceEvaluation&)>& item)
{
    QStringList items;
    // Each evaluation is turned into a string during the run. A false result discards the items
    // gathered so far, so callers see a complete list or none.
    const bool finished = forEachRace(source, [&](int r, const RaceEvaluation& ev) { items << item(r, ev); });
    if (!finished)
        return std::nullopt;
    return items;
}

QString joinItems(const QStringList& items)
{
    qsizetype size = 0;
    // The 2 is the CR LF added per item: items of 100 and 50 code units reserve 154. A race text
    // already ends in CR LF, so the one added here shows as an empty line after it.
    for (const QString& item : items)
        size += item.size() + 2;
    QString out;
    out.reserve(size);
    for (const QString& item : items) {
        out += item;
        out += QLatin1String("\r\n");
    }
    return out;
}

std::optional<QString> bulkRaceText(RaceSource& source, bool withTables)
{
    const std::optional<QStringList> items = collectBulkItems(source, [&](int, const RaceEvaluation& ev) {
        // Each race gets a fresh card, so a row order chosen in the window has no effect on the
        // bulk text.
        return composeRaceText(source.store(), ev, cardOf(source, ev), source.openPanels(), withTables);
    });
    if (!items)
        return std::nullopt;
    return joinItems(*items);
}

ExportOutcome exportBulkRaceText(RaceSource& source, const QString& path, bool withTables)
{
    return writeUnlessCancelled(path, bulkRaceText(source, withTables));
}

// --- printing -----------------------------------------------------------------------------

RaceCardPrintout printoutOf(const RaceDayStore& store, const RaceEvaluation& evaluation, const RaceCard& card,
                            const OpenBetPanels& openPanels)
{
    const int r = evaluation.raceIndex;
    const RaceTexts& race = store.race(r);
    const QString crlf = u8(kCrLf);
    RaceCardPrintout p;
    p.jobName = u8(kPrintJobName);
    // These are the lines composeRaceText makes without its table; a change to the title layout
    // there needs the same change here.
    p.title = race.titleLine1 + crlf + race.titleLine2 + u8(" (勝負度：") + textConfidence(store, r) + u8(")") + crlf
              + composeRecommendationText(evaluation.bets, openPanels) + crlf;
    p.firstColumn = 0;
    // The range is inclusive: the last column has index count - 1, so count - 2 leaves out just
    // that one. With 16 runners the rows go from 0 to 16, runner i standing in row i + 1.
    p.lastColumn = kRaceCardColumnCount - 2;
    p.firstRow = 0;
    p.lastRow = card.rowCount();  // row 0 is the header row
    return p;
}

}  // namespace corvane
