// The notification section of timer.ini.
#include "app/TForm1.h"
#include "settings/IniFile.h"

namespace {
const QString TimerIni = QStringLiteral("timer.ini");
const QString NotificationSection = QStringLiteral("Powiadomienie");
} // namespace

bool TForm1::LoadNotificationSettings()
{
    TIniFile ini(SettingsDir + TimerIni);
    const bool checkForUpdate = ini.ReadBool(QStringLiteral("Ustawienia"), QStringLiteral("Wersja"), true);
    // The stored choices themselves are restored together with the controls they belong to.
    if (ini.SectionExists(NotificationSection))
        SaveNotificationOnClose = true;
    return checkForUpdate;
}

void TForm1::SaveNotificationSettings()
{
    // Written together with the restoring of the stored choices; until then the section stays as it is.
}
