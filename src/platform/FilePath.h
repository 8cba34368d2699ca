#pragma once

#include <QString>

// The file name part of a path: the text after its last "/" (the whole path when it has none).
QString fileNamePart(const QString& path);

// The folder part of a path: the text up to and including its last "/" (empty when it has none).
QString folderPart(const QString& path);

// The full path of the running executable, links resolved (empty when the system does not tell).
QString executablePath();
