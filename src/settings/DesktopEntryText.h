#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The text of a Desktop Entry file (the freedesktop.org format of ".desktop" files), as far as the
// autostart entry needs it: writing a file that starts one program, and reading back what a file starts.
namespace DesktopEntryText {

// The value of an Exec key that starts this program with no arguments: the path quoted by the Exec rules
// (in double quotes when it holds a blank or a reserved character, and then " ` $ \ escaped by a
// backslash; every % doubled), then escaped as a string value (\\, \n, \t, \r).
QString execValue(const QString& program);

// A whole file that starts the program: the group "Desktop Entry" with Type, Name, Exec, Icon, Terminal.
QByteArray applicationFile(const QString& name, const QString& program, const QString& icon);

// What the group "Desktop Entry" of a file says.
struct Entry {
    bool hidden = false; // Hidden=true: the desktop is to act as if the file were not there
    QStringList command; // the Exec key split into its arguments and unquoted (empty without Exec)
    bool fieldCodes = false; // the Exec holds field codes (%f, %U, ...) that a launcher replaces
};

// Reads a file; nothing when it does not follow the format: not UTF-8, a NUL byte, a line that is neither
// blank, a comment, a group header nor a key, a key before the first group, a first group other than
// "Desktop Entry", a group or a key of that group given twice, a string escape other than \s \n \t \r \\,
// or an Exec whose quoting is broken (an unterminated quote, a reserved character outside double quotes,
// a backslash inside them before anything but " ` $ \, a % before anything but % or a field code).
std::optional<Entry> parse(const QByteArray& content);

} // namespace DesktopEntryText
