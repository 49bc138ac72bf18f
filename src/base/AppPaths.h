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
QString ResolveDataFolder(const QString& overrideFolder = {});

// Creates dataFolder and its subfolders "Data", "Temp" and "Customize" where missing
// (with any missing parents). False when one of them could not be created.
bool CreateDataFolders(const QString& dataFolder);

// $XDG_CONFIG_HOME/Tallowmere/ (default ~/.config/Tallowmere/); empty when no home
// folder can be determined.
QString ConfigFolder();

// The per-user settings store: ConfigFolder() + "QVP.ini".
QString SettingsStorePath();

// The folder of the running program file.
QString ProgramFolder();

// The developer switch: "corvane-prime.ini", section "Option", key "DeveloperMode"
// (boolean, default false), next to the program or in the config folder; developer
// mode is on when either file turns it on. Empty arguments: ProgramFolder() and
// ConfigFolder().
bool ReadDeveloperMode(const QString& programFolder = {}, const QString& configFolder = {});

// Appends '/' unless path is empty or already ends with it.
QString WithTrailingSlash(const QString& path);

}  // namespace corvane
