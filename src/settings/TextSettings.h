#pragma once

#include "settings/StoredColor.h"

#include <QString>
#include <QStringList>

// The file of the end-of-countdown text message, in the settings folder.
inline constexpr const char* TextSettingsFile = "tekst.ini";

// What tekst.ini holds: the message lines, their font and the background. The values given here are the
// design values of the windows that read the file; a missing or unreadable key leaves them in place.
struct TextSettings {
    // "Czcionka": the font. `charSet` is the Windows character-set number (0 to 255), kept as it is.
    QString fontName = QStringLiteral("Tahoma");
    int charSet = 1;
    StoredColor fontColor = StoredColor::system(StoredColor::WindowTextIndex);
    int size = 8; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    // "Tekst": the lines (comma text in the file) and the background colour.
    QStringList lines;
    StoredColor background = StoredColor::system(StoredColor::ButtonFaceIndex);

    friend bool operator==(const TextSettings&, const TextSettings&) = default;
};

// The longest font name the windows take from the file; a longer one is cut.
inline constexpr qsizetype FontNameLimit = 31;

// Reads tekst.ini at `path` over `current`, each key with the current value as its default: an empty
// name keeps the current one, the character set keeps its low 8 bits, styles read as true are added to
// the current ones (never removed), and the lines are replaced.
TextSettings readTextSettings(const QString& path, const TextSettings& current);

// Writes the ten keys, "Czcionka" first, in their fixed order, together in one replacement of the file
// (IniStoreBatch). A refused write throws IniStoreError and leaves the file as it was.
void writeTextSettings(const QString& path, const TextSettings& settings);
