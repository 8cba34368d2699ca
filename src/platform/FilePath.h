#pragma once

#include <QByteArray>
#include <QString>

// The file name part of a path: the text after its last "/" (the whole path when it has none).
QString fileNamePart(const QString& path);

// The folder part of a path: the text up to and including its last "/" (empty when it has none).
QString folderPart(const QString& path);

// The full path of the running executable, links resolved (empty when the system does not tell).
QString executablePath();

// A name as the system has it (bytes, as in argv or a path) and back. Unlike QFile's, any bytes come back as they
// were: a byte that is not part of UTF-8 is kept as the lone surrogate U+DC80 to U+DCFF, so that a file whose name
// is not UTF-8 can still be named and opened.
QString decodedName(const QByteArray& bytes);
QByteArray encodedName(const QString& name);
// Whether the name holds such a kept byte, which no UTF-8 text (a D-Bus string) can carry.
bool hasKeptBytes(const QString& name);
// The full path of a path taken from the working folder, "." and ".." taken out; any bytes kept. Empty stays empty.
QString absolutePath(const QString& path);
