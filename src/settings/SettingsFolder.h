#pragma once

#include <QString>

// The settings folder and the moving of older settings files into it, on Linux:
// the application-data folder is $XDG_CONFIG_HOME, else $HOME/.config (only
// absolute paths count), the program's folder in it is "Odliczak/", paths use "/".

// The inputs of prepareSettingsFolder, given explicitly (tests) or read from the process (below).
struct SettingsFolderInputs {
    QString configHome; // $XDG_CONFIG_HOME as set (empty when unset)
    QString home; // $HOME as set (empty when unset)
    QString executableDir; // the running executable's folder, with or without a trailing "/"
};

// The names of the settings files, moved in this order.
inline constexpr const char* LegacySettingsFiles[] = {"timer.ini", "tekst.ini"};

// The application-data folder that the inputs give (no trailing "/"), or an empty string when neither
// $XDG_CONFIG_HOME nor $HOME gives an absolute path.
QString configurationFolder(const QString& configHome, const QString& home);

// prepareSettingsFolder on explicit inputs. Returns the settings folder (always ending in "/"):
// - no configuration folder: the executable's folder; nothing is created and nothing is moved;
// - otherwise <configuration folder>/Odliczak/, created when no folder is there (with any missing
//   parent, mode 0700; the outcome is not examined), and then "timer.ini" and "tekst.ini", when a file
//   (not a folder) of that name is in the executable's folder, are moved into it, never replacing a
//   file already there, also across file systems (moveFileNoReplace). A move that fails leaves the file
//   where it was; nothing is reported. A copy that a crash cut short during an earlier start is removed.
QString prepareSettingsFolder(const SettingsFolderInputs& inputs);

// The inputs of the running process: the environment, and the folder of /proc/self/exe.
SettingsFolderInputs currentSettingsFolderInputs();

// prepareSettingsFolder() of the running process, which start-up calls once.
QString prepareSettingsFolder();

// Creates the folder with any missing parent, mode 0700 (as the XDG rules ask for the folders they name).
// True when a folder stands there afterwards.
bool createFolder(const QString& path);

// Moves a file, never replacing an existing target: a rename; across file systems a copy, made under a
// temporary name (".<name>.moving-" and random characters) in the target folder, flushed and then given
// its name, and then the removal of the source (a source that cannot be removed stays, the copy being
// made), so that a crash never leaves a cut-short file under its name. A symbolic link is moved as a
// link to the same file (a relative one becomes absolute). True when the file is at `to` afterwards.
bool moveFileNoReplace(const QString& from, const QString& to);
