/*
 * Turns evaluated races into comma-separated runner lines and writes them as one Shift_JIS text.
 * The walk in writeIdxFile hands each evaluation to idxRaceLines, which builds a race card from it
 * and copies the cell texts, so the fields match what the card displays. Writing starts only once
 * the walk has ended.
 */
#include "export/IdxFile.h"

#include "export/KmiFile.h"
#include "racecard/RaceCard.h"

namespace corvane {

QString idxFileName(const RaceDayStore& store)
{
    return qvwDayFileName(store, QString::fromUtf8(kIdxExtension));
}

QStringList idxRaceLines(const RaceDayStore& store, const RaceEvaluation& evaluation, int restDays)
{
    QStringList lines;
    if (!store.isRaceIndexValid(evaluation.raceIndex))
        return lines;
    const HeaderRecord header = store.header(evaluation.raceIndex);
    const QString race = header.venueCode() + u',' + header.text(layout::header::date) + u',' + header.raceNumber() + u',';
    const RaceCard card(store, evaluation, restDays);
    for (int row = 0; row < card.rowCount(); ++row) {
        const RaceCardRow& r = card.rowAt(row);
        const QString& overall = r.cells[CardColumn::Overall].text;
        // The comma before the last field stays even when "*" is replaced by nothing, so the
        // number of fields does not change.
        lines << race + r.cells[CardColumn::HorseNumber].text + u',' + r.cells[CardColumn::Name].text + u','
                     + (overall == QStringLiteral("*") ? QString() : overall);
    }
    return lines;
}

ExportOutcome writeIdxFile(RaceSource& source, const QString& path)
{
    QStringList lines{QString::fromUtf8(kIdxIndexName)};
    const int restDays = source.restDays();
    const bool completed = forEachRace(source, [&](int, const RaceEvaluation& evaluation) {
        lines += idxRaceLines(source.store(), evaluation, restDays);
    });

    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    ExportOutcome outcome = writeShiftJisText(path, text, true);
    // The index name counts as a line: a successful file without runners reports 1.
    outcome.lineCount = outcome.ok() ? static_cast<int>(lines.size()) : 0;
    outcome.cancelled = !completed;
    return outcome;
}

}  // namespace corvane
