#pragma once

#include "settings/TextSettings.h"
#include "settings/TimerSettings.h"

// Sets of choices numbered by the tests of interrupted saves: every key that the number changes tells the
// set it belongs to, so a file whose keys tell different numbers holds a set that was never saved.

inline NotificationChoices numberedChoices(qint64 i)
{
    NotificationChoices c;
    c.powerAction = c.picture = c.sound = c.program = true; // so that every key is read back
    c.powerKind = int(1 + i % 4);
    c.picturePath = QStringLiteral("/obrazy/%1.jpg").arg(i);
    c.textMessage = i % 2 == 1;
    c.alertSound = int(i % 6);
    c.soundFilePath = QStringLiteral("/dzwieki/%1.wav").arg(i);
    c.programPath = QStringLiteral("/programy/%1").arg(i);
    c.quitAtEnd = i % 3 == 1;
    return c;
}

inline TextSettings numberedText(qint64 i)
{
    TextSettings s;
    s.fontName = QStringLiteral("Czcionka %1").arg(i);
    s.charSet = int(i % 256);
    s.fontColor = StoredColor(int(i));
    s.size = int(8 + i % 40);
    s.bold = s.underline = i % 2 == 1;
    s.italic = s.strikeOut = i % 3 == 1;
    s.lines = QStringList {QStringLiteral("Wiersz %1").arg(i), QStringLiteral("koniec")};
    s.background = StoredColor(int(-i));
    return s;
}
