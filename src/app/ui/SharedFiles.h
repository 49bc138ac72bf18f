#pragma once
// Files the program ships below share/corvane-prime/ (skins, help page): next to the
// installed program (<program folder>/../share/corvane-prime/), or, in a build tree,
// in the source tree's share folder.

#include <QString>

namespace corvane::ui {

// The path of share/corvane-prime/ + relative; empty when it is in neither place.
QString SharedFilePath(const QString& relative);

}  // namespace corvane::ui
