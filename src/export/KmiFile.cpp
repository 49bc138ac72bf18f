#include "export/KmiFile.h"

#include "export/BetLines.h"
#include "export/ExportFiles.h"

#include <cmath>

namespace corvane {

namespace {

BetFileOutcome writeLines(const QString& path, const QStringList& lines)
{
    const WriteResult written = WriteShiftJisText(path, KmiText(lines), true);
    BetFileOutcome outcome;
    if (!written.ok) {
        outcome.status = BetFileOutcome::Status::Failed;
        outcome.message = written.error;
        return outcome;
    }
    outcome.status = BetFileOutcome::Status::Written;
    outcome.lineCount = static_cast<int>(lines.size());
    return outcome;
}

// The race date as the bulk walk compares it.
QString raceDate(const RaceDayStore& store, int raceIndex)
{
    return store.race(raceIndex).RaceDateText.left(10);
}

}  // namespace

QString QvwDayFileName(const RaceDayStore& store, const QString& extension)
{
    QString yymmdd;
    if (store.RaceCount > 0 && !store.Races.isEmpty()) {
        const QString date = store.race(0).RaceDateText;
        yymmdd = date.mid(2, 2) + date.mid(5, 2) + date.mid(8, 2);
    }
    return QStringLiteral("qvw") + yymmdd + extension;
}

QString BulkKmiFileName(const RaceDayStore& store)
{
    return QvwDayFileName(store, QString::fromUtf8(kKmiExtension));
}

QString KmiText(const QStringList& betLines)
{
    QString text;
    text.reserve(betLines.size() * (kBetLineLength + 2));
    for (const QString& line : betLines)
        text += line + QStringLiteral("\r\n");
    return text;
}

BetFileOutcome WriteKmiFile(RaceSource& source, const QString& path)
{
    QStringList lines;
    BuildBetLines(lines, source);
    if (lines.isEmpty()) {
        BetFileOutcome outcome;
        outcome.status = BetFileOutcome::Status::NothingToOutput;
        outcome.message = QString::fromUtf8(kKmiNothingToOutput);
        return outcome;
    }
    return writeLines(path, lines);
}

bool AllBetPanelsOpen(const OpenBetPanels& panels)
{
    for (bool open : panels)
        if (!open)
            return false;
    return true;
}

QStringList BulkBetLines(RaceSource& source, bool* cancelled)
{
    const RaceDayStore& store = source.store();
    const int count = store.RaceCount;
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
        if (i > 0 && raceDate(store, i) != raceDate(store, i - 1))
            break;  // the next race day: it and everything after it stay out
        if (evaluation)
            BuildBetLines(lines, source);
        progress.setProgress(static_cast<int>(std::lround((i + 1) * 100.0 / count)), QString());
    }
    if (!stopped)
        progress.setProgress(100, QString());
    if (store.isRaceIndexValid(remembered))
        source.evaluate(remembered);
    progress.setProgress(-1, QString());
    if (cancelled)
        *cancelled = stopped;
    return lines;
}

BetFileOutcome WriteBulkKmiFile(RaceSource& source, const QString& path)
{
    if (!AllBetPanelsOpen(source.openPanels())) {
        BetFileOutcome outcome;
        outcome.status = BetFileOutcome::Status::Refused;
        outcome.message = QString::fromUtf8(kBulkKmiNeedsAllPanels);
        return outcome;
    }
    bool cancelled = false;
    const QStringList lines = BulkBetLines(source, &cancelled);
    BetFileOutcome outcome = writeLines(path, lines);
    outcome.cancelled = cancelled;
    return outcome;
}

}  // namespace corvane
