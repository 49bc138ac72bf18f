/*
 * Writes recommended-bet lines to a file, either for the current race or for the leading run of
 * races. Both ways gather their lines through buildBetLines and end in writeBetLines, but only the
 * single-race way turns an empty list away. The bulk walk moves the source's current race as it
 * goes, so it has to put the earlier one back before it returns.
 */
#include "export/KmiFile.h"

#include "export/BetLines.h"

#include <cmath>

namespace corvane {

namespace {

ExportOutcome writeBetLines(const QString& path, const QStringList& lines)
{
    ExportOutcome outcome = writeShiftJisText(path, kmiText(lines), true);
    if (outcome.ok())
        outcome.lineCount = static_cast<int>(lines.size());
    return outcome;
}

// The race date as the bulk walk compares it.
QString raceDate(const RaceDayStore& store, int raceIndex)
{
    return store.race(raceIndex).raceDateText.left(10);
}

}  // namespace

QString qvwDayFileName(const RaceDayStore& store, const QString& extension)
{
    QString yymmdd;
    if (store.raceCount > 0 && !store.races.isEmpty()) {
        const QString date = store.race(0).raceDateText;
        yymmdd = date.mid(2, 2) + date.mid(5, 2) + date.mid(8, 2);
    }
    return QStringLiteral("qvw") + yymmdd + extension;
}

QString bulkKmiFileName(const RaceDayStore& store)
{
    return qvwDayFileName(store, QString::fromUtf8(kKmiExtension));
}

QString kmiText(const QStringList& betLines)
{
    QString text;
    // The 2 is the CR LF added to each line.
    text.reserve(betLines.size() * (kBetLineLength + 2));
    for (const QString& line : betLines)
        text += line + QStringLiteral("\r\n");
    return text;
}

ExportOutcome writeKmiFile(RaceSource& source, const QString& path)
{
    QStringList lines;
    buildBetLines(lines, source);
    if (lines.isEmpty())
        return ExportOutcome::nothingToOutput(QString::fromUtf8(kKmiNothingToOutput));
    return writeBetLines(path, lines);
}

bool allBetPanelsOpen(const OpenBetPanels& panels)
{
    for (bool open : panels)
        if (!open)
            return false;
    return true;
}

QStringList bulkBetLines(RaceSource& source, bool* cancelled)
{
    const RaceDayStore& store = source.store();
    const int count = store.raceCount;
    const int remembered = source.currentRace();
    source.clearCancel();
    Progress& progress = source.progress();
    progress.setProgress(0, QString());

    QStringList lines;
    bool stopped = false;
    for (int i = 0; i < count; ++i) {
        progress.processEvents();
        if (source.cancelRequested()) {
            stopped = true;
            break;
        }
        const RaceEvaluation* evaluation = source.evaluate(i);
        // The date is compared after the evaluation, so the first race of the next day has already
        // become current when the loop ends here.
        if (i > 0 && raceDate(store, i) != raceDate(store, i - 1))
            break;  // the next race day: it and everything after it stay out
        // buildBetLines gets the source and not the evaluation, so it must run while race i is
        // still the current one.
        if (evaluation)
            buildBetLines(lines, source);
        // With 12 races the first gives 8.33, shown as 8, and the last gives 100.
        progress.setProgress(static_cast<int>(std::lround((i + 1) * 100.0 / count)), QString());
    }
    // Leaving at a date change stops the gauge early, for example at 50 after 12 of 24 races, so
    // it is filled here.
    if (!stopped)
        progress.setProgress(100, QString());
    // This also runs after a cancel. If no valid race was current before the walk, the last one
    // evaluated stays current.
    if (store.isRaceIndexValid(remembered))
        source.evaluate(remembered);
    progress.setProgress(-1, QString());
    if (cancelled)
        *cancelled = stopped;
    return lines;
}

ExportOutcome writeBulkKmiFile(RaceSource& source, const QString& path)
{
    if (!allBetPanelsOpen(source.openPanels()))
        return ExportOutcome::refused(QString::fromUtf8(kBulkKmiNeedsAllPanels));
    bool cancelled = false;
    const QStringList lines = bulkBetLines(source, &cancelled);
    ExportOutcome outcome = writeBetLines(path, lines);
    outcome.cancelled = cancelled;
    return outcome;
}

}  // namespace corvane
