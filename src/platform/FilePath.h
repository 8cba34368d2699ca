#pragma once

#include <QString>

// The file name part of a path: the text after its last "/" (the whole path when it has none).
QString fileNamePart(const QString& path);
