#pragma once
// Where the program keeps its files. Folders are returned with a trailing '/'.
// Only the environment is consulted (XDG_DATA_HOME, XDG_CONFIG_HOME, HOME,
// CORVANE_DATA_DIR), so tests can redirect everything.

#include <QString>

namespace corvane {

// DataFolder: overrideFolder (the command line's --data-dir) if not empty, else
// $CORVANE_DATA_DIR if set and not empty, else $XDG_DATA_HOME/Corvane Prime/ (an
// XDG_DATA_HOME that is unset, empty or relative counts as ~/.local/share). Empty
// when no home folder can be determined either.
QString resolveDataFolder(const QString& overrideFolder = {});

// Creates dataFolder and its subfolders "Data", "Temp", "Customize", "Ipat" (with
// "Ipat/tmpl") and "Genko" where missing (with any missing parents). False when one of them could not be created.
bool createDataFolders(const QString& dataFolder);

// $XDG_CONFIG_HOME/Tallowmere/ (default ~/.config/Tallowmere/); empty when no home
// folder can be determined.
QString configFolder();

// The per-user settings store: configFolder() + "QVP.ini".
QString settingsStorePath();

// The folder of the running program file.
QString programFolder();

// The developer switch: "corvane-prime.ini", section "Option", key "DeveloperMode"
// (boolean, default false), next to the program or in the config folder; developer
// mode is on when either file turns it on. Empty arguments: programFolder() and
// configFolder().
bool readDeveloperMode(const QString& programFolder = {}, const QString& configFolder = {});

// Appends '/' unless path is empty or already ends with it.
QString withTrailingSlash(const QString& path);

}  // namespace corvane
