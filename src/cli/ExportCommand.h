#pragma once
// `corvane export FORMAT ...`: the contract for scripts and tests.
//
//   corvane [--data-dir DIR] export FORMAT [--race N] [--profile NAME] [--panels LIST]
//           [--select A[,B[,C]]] -o PATH
//
// The day of the data folder is read, the profile applied (--profile NAME, "標準" for
// the standard profile; by default the active profile of the settings), race N (the
// raceIndex of `corvane races`, default 0) evaluated as the current race, and the
// format's function called. -o PATH is the file to write; when PATH is an existing
// folder the file gets the name the save dialog would propose (for the per-venue and
// joined HTML pages PATH is the output folder).

#include "cli/CliContext.h"
#include "export/RaceSource.h"

#include <QList>
#include <QString>

#include <functional>

namespace corvane::cli {

struct ExportRequest {
    CliContext& ctx;
    RaceSource& source;
    QString format;
    int raceIndex = 0;          // --race, already evaluated as the current race
    QList<int> select;          // --select
    QString outPath;            // -o as given (absolute)
    bool outIsFolder = false;   // -o names an existing folder

    // The file to write: outPath, or outPath/proposedName when it is a folder.
    QString target(const QString& proposedName) const;
    // Reports a failure (exit 1) or the "nothing to output" message (exit 3) on stderr.
    int fail(const QString& message) const;
    int nothingToOutput(const QString& message) const;
    int written() const { return kOk; }
};

using ExportFunction = std::function<int(ExportRequest&)>;

int runExport(CliContext& ctx);

}  // namespace corvane::cli
