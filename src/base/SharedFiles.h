#pragma once
// Files the program ships below share/corvane-prime/ (database schemas, deployment
// defaults, skins, help page): next to the installed program
// (<program folder>/../share/corvane-prime/), or, when the running program is one of a
// build tree, in the source tree's share folder.
//
// A build tree is recognised by the marker file kBuildTreeMarker that the build writes
// next to every program it links; the marker holds the source tree's share folder.
// Installing copies only the programs, never the marker, so an installed program reads
// nothing but its own share folder, and no path of the build machine is compiled in.

#include <QString>

namespace corvane {

// The marker's file name, next to a program of a build tree.
inline constexpr const char* kBuildTreeMarker = "corvane-build-share";

// The path of share/corvane-prime/ + relative. programFolder: the folder of the
// program (with its trailing '/'); empty: the running program's. When the file is in
// neither place, the installed path (which does not exist) is given, so a message
// can name it.
QString sharedFilePath(const QString& relative, const QString& programFolder = {});

// The share folder named by the marker next to the program in programFolder (empty:
// the running program's), or empty when there is no marker: an installed program.
QString buildTreeShareFolder(const QString& programFolder = {});

}  // namespace corvane
