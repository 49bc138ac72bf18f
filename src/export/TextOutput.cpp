#include "export/TextOutput.h"

#include "base/SjisCodec.h"
#include "base/TextHelpers.h"

#include <QFileInfo>

namespace corvane {

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

const QString& cellText(const RaceCardRow& row, int column)
{
    return row.cells[static_cast<std::size_t>(column)].text;
}

// The rows of the card the table shows: rows 1 … n in display order, n the race's
// RunnerCountText as an integer (never more than the card has).
int tableRowCount(const RaceDayStore& store, int raceIndex, const RaceCard& card)
{
    const int n = ToIntOrZero(store.race(raceIndex).RunnerCountText);
    return qBound(0, n, card.rowCount());
}

}  // namespace

// --- shared -------------------------------------------------------------------------------

QString SaveProposal::completedName() const
{
    return QFileInfo(fileName).suffix().isEmpty() ? fileName + defaultExtension : fileName;
}

QString MidBytes(const QString& text, int pos, int len)
{
    const int from = pos - 1;
    const int to = from + len;
    QString out;
    int offset = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        int w = sjis::charWidth(c);
        qsizetype units = 1;
        if (c.isHighSurrogate() && i + 1 < text.size()) {  // one character of two code units
            units = 2;
            w += sjis::charWidth(text.at(i + 1));
        }
        if (offset >= from && offset + w <= to)
            out += text.mid(i, units);
        offset += w;
        i += units - 1;
        if (offset >= to)
            break;
    }
    return out;
}

QString DateStem(const RaceTexts& race)
{
    const QString& d = race.RaceDateText;
    return d.mid(2, 2) + d.mid(5, 2) + d.mid(8, 2);
}

QString VenueOfTitle(const RaceTexts& race)
{
    return MidBytes(race.TitleLine2, 1, 4);
}

int RaceNumberOfTitle(const RaceTexts& race)
{
    return ToIntOrZero(MidBytes(race.TitleLine2, 5, 2));
}

QString TextConfidence(const RaceDayStore& store, int raceIndex)
{
    return RateConfidence(store, raceIndex);
}

QString SafeFileName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name)
        out += (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F) ? QChar(u'_') : c;
    bool dotsOnly = true;
    for (const QChar c : out)
        dotsOnly = dotsOnly && c == u'.';
    return dotsOnly ? QStringLiteral("_") : out;
}

const RaceEvaluation* EvaluationOf(RaceSource& source, int raceIndex)
{
    const RaceEvaluation* current = source.currentEvaluation();
    if (current && source.currentRace() == raceIndex && current->RaceIndex == raceIndex)
        return current;
    return source.evaluate(raceIndex);
}

RaceCard CardOf(const RaceSource& source, const RaceEvaluation& evaluation)
{
    return RaceCard(source.store(), evaluation, source.restDays());
}

// --- RaceText -----------------------------------------------------------------------------

QString RaceTableLine(const RaceCardRow& row)
{
    QString line = PadLeft(cellText(row, CardColumn::HorseNumber), 2) + u' ' + PadRight(cellText(row, CardColumn::Name), 18)
                   + u' ' + cellText(row, CardColumn::Weight) + u' ' + PadRight(cellText(row, CardColumn::Jockey), 6)
                   + u' ';
    for (int col = CardColumn::FirstRun; col <= CardColumn::LastRun; ++col)
        line += PadLeft(cellText(row, col), 4) + u' ';
    line += PadLeft(cellText(row, CardColumn::Overall), 6) + u' ' + PadRight(cellText(row, CardColumn::Mark), 2);
    return line;
}

QString ComposeRaceText(const RaceDayStore& store, const RaceEvaluation& evaluation, const RaceCard& card,
                        const OpenBetPanels& openPanels, bool withTable)
{
    const int r = evaluation.RaceIndex;
    const RaceTexts& race = store.race(r);
    const QString crlf = u8(kCrLf);
    QStringList lines;
    lines << race.TitleLine1 + crlf + race.TitleLine2 + u8(" (勝負度：") + TextConfidence(store, r) + u8(")") + crlf
                 + ComposeRecommendationText(evaluation.Bets, openPanels);
    if (withTable) {
        lines << u8(kRaceTableHeading);
        const int n = tableRowCount(store, r, card);
        for (int i = 0; i < n; ++i)
            lines << RaceTableLine(card.rowAt(i));
    }
    return lines.join(crlf) + crlf;
}

std::optional<QString> RaceText(RaceSource& source, int raceIndex, bool withTable, const RaceCard* shownCard)
{
    const RaceEvaluation* ev = EvaluationOf(source, raceIndex);
    if (!ev)
        return std::nullopt;
    if (shownCard && shownCard->raceIndex() == raceIndex && !shownCard->isEmpty())
        return ComposeRaceText(source.store(), *ev, *shownCard, source.openPanels(), withTable);
    return ComposeRaceText(source.store(), *ev, CardOf(source, *ev), source.openPanels(), withTable);
}

// --- files --------------------------------------------------------------------------------

SaveProposal RaceTextSaveProposal(const RaceDayStore& store, int raceIndex)
{
    const RaceTexts& race = store.race(raceIndex);
    const QString name = DateStem(race) + VenueOfTitle(race) + QString::number(RaceNumberOfTitle(race));
    return {SafeFileName(name), u8(kTextDefaultExtension), u8(kTextFileFilter)};
}

SaveProposal BulkRaceTextSaveProposal(const RaceDayStore& store, bool withTables)
{
    const QString name = DateStem(store.race(0)) + (withTables ? QString() : QStringLiteral("s"));
    return {SafeFileName(name), u8(kTextDefaultExtension), u8(kTextFileFilter)};
}

std::optional<WriteResult> ExportRaceText(RaceSource& source, const QString& path, const RaceCard* shownCard)
{
    if (!source.store().isRaceIndexValid(source.currentRace()))
        return std::nullopt;
    const std::optional<QString> text = RaceText(source, source.currentRace(), true, shownCard);
    if (!text)
        return std::nullopt;
    return WriteShiftJisText(path, *text);
}

std::optional<QStringList> CollectBulkItems(RaceSource& source,
                                            const std::function<QString(int, const RaceEvaluation&)>& item)
{
    QStringList items;
    const bool finished = ForEachRace(source, [&](int r, const RaceEvaluation& ev) { items << item(r, ev); });
    if (!finished)
        return std::nullopt;
    return items;
}

QString JoinItems(const QStringList& items)
{
    QString out;
    for (const QString& item : items)
        out += item + u8(kCrLf);
    return out;
}

std::optional<QString> BulkRaceText(RaceSource& source, bool withTables)
{
    const std::optional<QStringList> items = CollectBulkItems(source, [&](int, const RaceEvaluation& ev) {
        return ComposeRaceText(source.store(), ev, CardOf(source, ev), source.openPanels(), withTables);
    });
    if (!items)
        return std::nullopt;
    return JoinItems(*items);
}

BulkTextOutcome ExportBulkRaceText(RaceSource& source, const QString& path, bool withTables)
{
    const std::optional<QString> text = BulkRaceText(source, withTables);
    if (!text)
        return {true, {}};
    return {false, WriteShiftJisText(path, *text)};
}

// --- printing -----------------------------------------------------------------------------

RaceCardPrintout PrintoutOf(const RaceDayStore& store, const RaceEvaluation& evaluation, const RaceCard& card,
                            const OpenBetPanels& openPanels)
{
    const int r = evaluation.RaceIndex;
    const RaceTexts& race = store.race(r);
    const QString crlf = u8(kCrLf);
    RaceCardPrintout p;
    p.jobName = u8(kPrintJobName);
    p.title = race.TitleLine1 + crlf + race.TitleLine2 + u8(" (勝負度：") + TextConfidence(store, r) + u8(")") + crlf
              + ComposeRecommendationText(evaluation.Bets, openPanels) + crlf;
    p.firstColumn = 0;
    p.lastColumn = kRaceCardColumnCount - 2;
    p.firstRow = 0;
    p.lastRow = card.rowCount();  // row 0 is the header row
    return p;
}

}  // namespace corvane
