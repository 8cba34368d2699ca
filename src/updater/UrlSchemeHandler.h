#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Where the desktop keeps its applications and its choices among them: the XDG base folders (each absolute,
// in order of precedence), the names of the current desktop (lowercase) and the program search path.
struct XdgEnvironment {
    QString configHome;
    QStringList configDirs;
    QString dataHome;
    QStringList dataDirs;
    QStringList desktops;
    QStringList searchPath;

    // From XDG_CONFIG_HOME, XDG_CONFIG_DIRS, XDG_DATA_HOME, XDG_DATA_DIRS, XDG_CURRENT_DESKTOP, HOME and PATH,
    // with the defaults of the base directory rules; a relative folder counts as none.
    static XdgEnvironment fromProcess();
};

// The desktop file id ("org.example.Centre.desktop") of the application that the desktop opens links of this
// scheme with ("appstream" for appstream:// links), by the rules of the XDG MIME applications associations
// for x-scheme-handler/<scheme>: the mimeapps.list files' defaults and added and removed associations, then
// the desktop entries that list the type (each applications folder's mimeinfo.cache, else its entries).
// Only an installed entry counts: found in an applications folder, not Hidden, with an Exec (or D-Bus
// activation) and its TryExec program present. Nothing when no application takes such links.
std::optional<QString> urlSchemeHandler(const XdgEnvironment& environment, const QString& scheme);
