#pragma once

#include <QByteArrayView>
#include <QString>

// The encodings of the INI files' bytes.
// The program writes UTF-8; a file written on Windows holds Windows-1250 text.

// Decodes bytes read from an INI file: valid UTF-8 is taken as UTF-8, anything else as Windows-1250
// (converted with glibc's iconv; the five bytes that Windows-1250 leaves undefined give U+FFFD).
QString decodeIniBytes(QByteArrayView bytes);

// Decodes bytes as Windows-1250, whatever they are.
QString DecodeWindows1250(QByteArrayView bytes);
