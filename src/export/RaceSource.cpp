/*
 * Runs a callback over the day's races, with progress and cancelling, and then puts the earlier
 * race back.
 */
#include "export/RaceSource.h"

#include <cmath>

namespace corvane {

bool forEachRace(RaceSource& source, const std::function<void(int, const RaceEvaluation&)>& perRace)
{
    const int remembered = source.currentRace();
    const int count = source.store().raceCount;
    source.clearCancel();
    Progress& progress = source.progress();
    progress.setProgress(0, QString());
    bool cancelled = false;
    for (int r = 0; r < count; ++r) {
        progress.processEvents();
        // Asked right after the pending events have run, so a cancel among them stops the walk
        // before the next evaluation.
        if (source.cancelRequested()) {
            cancelled = true;
            break;
        }
        if (const RaceEvaluation* ev = source.evaluate(r))
            perRace(r, *ev);
        // Three races give 33, 67 and 100.
        progress.setProgress(static_cast<int>(std::lround((r + 1) * 100.0 / count)), QString());
    }
    progress.setProgress(-1, QString());
    if (source.store().isRaceIndexValid(remembered))
        source.evaluate(remembered);
    return !cancelled;
}

}  // namespace corvane
