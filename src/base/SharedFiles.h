#pragma once
// Files the program ships below share/corvane-prime/ (database schemas, deployment
// defaults, skins, help page): next to the installed program
// (<program folder>/../share/corvane-prime/), or, in a build tree, in the source tree's
// share folder.

#include <QString>

namespace corvane {

// The path of share/corvane-prime/ + relative. programFolder: the folder of the
// program (with its trailing '/'); empty: the running program's. When the file is in
// neither place, the installed path (which does not exist) is given, so a message
// can name it.
QString sharedFilePath(const QString& relative, const QString& programFolder = {});

}  // namespace corvane
