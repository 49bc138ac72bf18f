/*
 * Builds the mobile page text race by race and writes it as Shift_JIS. forEachRace drives the
 * work: each evaluated race is turned into a card, and mobileRaceBlock appends heading, bets and
 * runner table as one item. The items are joined at the end, so a cancelled walk still yields the
 * blocks finished before it.
 */
#include "export/MobileText.h"

#include "base/WidthConversion.h"
#include "base/TextHelpers.h"
#include "export/TextAppender.h"

namespace corvane {

namespace {


const QString kBr = QStringLiteral("<br />");
const QString kEnd = QStringLiteral("\r\n");

// The pairs of a list up to its first empty slot.
template <std::size_t N>
QStringList pairsOf(const std::array<QString, N>& list)
{
    QStringList pairs;
    for (const QString& pair : list) {
        // Anything after the first gap is ignored, even if a later slot is filled.
        if (pair.isEmpty())
            break;
        pairs << pair;
    }
    return pairs;
}

// Pairs separated by " ", four a line: the fifth begins a new line.
QString fourPerLine(const QStringList& pairs)
{
    QString out;
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        // Only one break is ever made: six pairs give four and two, while a ninth would stay on
        // the second line.
        if (i == 4)
            out += kBr + kEnd;
        else if (i > 0)
            out += u' ';
        out += pairs.at(i);
    }
    return out;
}

}  // namespace

QString mobileBetText(const RecommendedBets& bets, const OpenBetPanels& open)
{
    // Checked before the panels, so the no-proposal text appears even when every panel is closed.
    if (bets.winPick == u8(kNoBet))
        return kEnd + u8("推奨馬券はありません") + kBr + kEnd + kBr + kEnd;
    QString text;
    // Each panel's part starts with the line end, because the text before it stops at "<br />".
    if (open[WinPlacePanel])
        text += kEnd + u8("単勝:") + bets.winPick + u8(" 複勝:") + bets.placePick + kBr;
    if (open[QuinellaPanel])
        text += kEnd + u8("馬連:") + fourPerLine(pairsOf(bets.quinellaPairs)) + kBr;
    if (open[ExactaPanel])
        text += kEnd + u8("馬単:") + fourPerLine(pairsOf(bets.exactaPairs)) + kBr;
    if (open[WidePanel])
        text += kEnd + u8("ﾜｲﾄﾞ:") + pairsOf(bets.widePairs).join(u' ') + kBr;
    if (open[TrioPanel])
        text += kEnd + u8("3連複:") + systemHalfWidth(bets.trioLabel) + kBr + kEnd + bets.trioText + kBr;
    // This part also closes its own line and adds an empty one before the runner table.
    if (open[TrifectaPanel]) {
        text += kEnd + u8("3連単:") + systemHalfWidth(bets.trifectaLabel) + kBr + kEnd + bets.trifectaText + kBr
                + kEnd + kBr + kEnd;
    }
    return text;
}

void mobileRaceBlock(const RaceDayStore& store, const RaceEvaluation& evaluation, const RaceCard& card,
                     const OpenBetPanels& openPanels, QStringList& items)
{
    if (evaluation.markedHorseNumbers[0] == 0)
        return;
    const int r = evaluation.raceIndex;
    const RaceTexts& race = store.race(r);
    QString block = venueOfTitle(race) + race.raceNumberText + u8("R ") + race.displayTitle + kBr + kEnd
                    + race.surfaceText + race.distanceText + u8("m (勝負度:") + textConfidence(store, r) + u8(")")
                    + kBr + kEnd + kBr + mobileBetText(evaluation.bets, openPanels)
                    + u8("番 馬名 騎手 直前   総合 印") + kBr + kEnd;
    int n = 0;
    // An unreadable or negative count becomes 0, which leaves a block with headings but no runner
    // rows.
    if (!parseInt(race.runnerCountText, &n) || n < 0)
        n = 0;
    // Keeps rowAt(i - 1) in range: a count of 16 with 14 card rows lists 14.
    n = qMin(n, card.rowCount());
    {
        // The inner scope ends the appender's life before block is added to items.
        TextAppender rows(block);
        for (int i = 1; i <= n; ++i) {
            const auto& cells = card.rowAt(i - 1).cells;
            auto cell = [&](int column) -> const QString& { return cells[static_cast<std::size_t>(column)].text; };
            // Pads one-digit numbers so that " 9" and "10" line up.
            if (i < 10)
                rows += u' ';
            rows.appendNumber(i);
            rows += u' ';
            // Converted to half width first, so the limit of 4 applies to the text as it will be
            // printed.
            rows += fitRight(toHalfWidth(cell(CardColumn::Name)), 4);
            rows += u' ';
            rows += fitRight(trimmed(toHalfWidth(cell(CardColumn::Jockey))), 4);
            rows += u' ';
            rows.appendPadded(cell(CardColumn::LastRun), 4, true);
            rows += u' ';
            rows.appendPadded(cell(CardColumn::Overall), 6, true);
            rows += u' ';
            rows += cell(CardColumn::Mark);
            rows += kBr;
            rows += kEnd;
        }
        rows += kBr;
    }
    items << block;
}

SaveProposal mobileWebSaveProposal(const RaceDayStore& store)
{
    return {safeFileName(QStringLiteral("qv_ktai") + dateStem(store.race(0)) + QStringLiteral(".idx")),
            u8(kTextDefaultExtension), u8(kMobileTextFilter)};
}

QString mobileWebText(RaceSource& source, bool* cancelled)
{
    QStringList items;
    const bool finished = forEachRace(source, [&](int r, const RaceEvaluation& ev) {
        // Returning skips just this race; the walk goes on. The jump race has already been
        // evaluated by then and still counts towards the progress.
        if (source.store().race(r).surfaceText == u8("障"))
            return;
        mobileRaceBlock(source.store(), ev, cardOf(source, ev), source.openPanels(), items);
    });
    if (cancelled)
        *cancelled = !finished;
    return joinItems(items);
}

ExportOutcome exportMobileWebText(RaceSource& source, const QString& path)
{
    bool cancelled = false;
    const QString text = mobileWebText(source, &cancelled);
    ExportOutcome outcome = writeShiftJisText(path, text);
    // Set after the write because the writer's outcome knows nothing of the walk; a failed write
    // can also be marked cancelled.
    outcome.cancelled = cancelled;
    return outcome;
}

}  // namespace corvane
