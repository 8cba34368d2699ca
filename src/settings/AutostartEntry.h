#pragma once

#include "platform/Errors.h"

#include <QString>

// The errors of the autostart entry, named after the entry: "Invalid data type for 'Odliczak'" when it
// cannot be read, "Failed to set data for 'Odliczak'" when it cannot be written.
class AutostartError : public Exception {
public:
    using Exception::Exception;
};

// The start-at-logon entry: "Odliczak.desktop" in the user's autostart folder, a Desktop Entry whose Exec
// is the program's full path. The desktop starts every entry of that folder when the user logs on.
class AutostartEntry {
public:
    // The entry in this autostart folder. An empty folder stands for a system without a configuration
    // folder: there is no entry, and none can be made.
    explicit AutostartEntry(const QString& folder);

    // The autostart folder of the running process: $XDG_CONFIG_HOME/autostart, else
    // $HOME/.config/autostart (only absolute paths count); empty when neither gives one.
    static QString userFolder();

    // The entry's full path (empty without a folder).
    const QString& fileName() const { return m_fileName; }
    // There is a place for the entry: the configuration folder is known.
    bool hasPlace() const { return !m_fileName.isEmpty(); }
    // Something stands under the entry's name, whatever it holds: an entry marked Hidden=true too, which
    // the desktop ignores but which is still there to remove.
    bool exists() const;
    // The entry exists, is not hidden, and its Exec, unquoted, is exactly this path (one argument, byte for
    // byte, no field codes). Throws the "Invalid data type" error when what stands there cannot be read as a
    // Desktop Entry (not a regular file, larger than MaxSize, or not following the format).
    bool startsProgram(const QString& program) const;
    // Makes the entry start this program: the autostart folder is created when missing (mode 0700), the
    // file is written under a new name beside it and renamed over the entry, so that the entry is at every
    // moment either the old one or the new one. Throws the "Failed to set data" error when refused.
    void write(const QString& program);
    // Removes the entry; the outcome is not examined.
    void remove();

    // An entry of a few hundred bytes is what the program writes; anything beyond this is not an entry.
    static constexpr qint64 MaxSize = 64 * 1024;

private:
    QString m_folder;
    QString m_fileName;
};
